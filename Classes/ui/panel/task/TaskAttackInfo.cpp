// The sweep result popup, its list and its rows.
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/ui/panel/task/TaskAttackInfo.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/TaskAttackAwardData.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/task/TaskAttackCell.h"
#include "Classes/ui/panel/task/TaskAwardTable.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::MMPoint;
using marmot::MMSize;
using marmot::extension::MMTableView;
using marmot::extension::MMTableViewCell;

namespace {

// A row is 215 high in a view of 477, so a little over two runs are visible at once.
const MMSize kListSize(526, 477);
const MMSize kRowSize(526, 215);

}  // namespace

// ---- Popup ----

TaskAttackInfo::~TaskAttackInfo()
{
    marmot::MMLog("TaskAttackInfo进入析沟");
    // Balances the retain in init. The frame is held just as a child, so it is not released here,
    // and a failed init may leave the table null.
    MM_SAFE_RELEASE(m_table);
}

TaskAttackInfo* TaskAttackInfo::create()
{
    auto* popup = new TaskAttackInfo();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TaskAttackInfo::init()
{
    if (!TipLayer::init()) return false;
    // The cast also rejects a layout whose root is of another class; init then fails and create
    // returns null.
    m_frame = dynamic_cast<CommonInfo*>(UIHelper::getCCBLayer("mmb/", "CommonInfo", CommonInfoLoader::loader(), nullptr));
    if (m_frame == nullptr) {
        marmot::MMLog("TaskAttackInfo: the popup frame cannot be read");
        return false;
    }
    addChild(m_frame);
    m_frame->setInfoBtnType(1);
    m_frame->setInfoUIType(4);
    m_frame->setLabelString(CommonInfo_BtnMiddle, "确定");
    m_frame->setBtnCallBack(CommonInfo_BtnMiddle, this,
                            static_cast<CommonInfo::Callback>(&TaskAttackInfo::callBackClose));
    m_frame->showDownBg(true);
    m_frame->setSubTitle("", false);
    // Hiding the frame's close button leaves the middle button, whose callback is callBackClose.
    if (marmot::MMNode* close = m_frame->getBtnByType(CommonInfo_BtnClose)) close->setVisible(false);
    m_frame->setTitle("扫荡获得", true);

    m_table = TaskAwardTable::create();
    if (m_table == nullptr) return false;
    // A reference of the popup's own, besides the one addChild takes, so m_table stays valid until
    // the destructor.
    m_table->retain();
    // The list view sits 10 to the right inside the table, so it spans -263 to 263 and is centred
    // across the popup; upwards it spans -217 to 260.
    m_table->setPosition(MMPoint(-273, -217));
    addChild(m_table);
    // A starting value; setTipLayerTouchPriority replaces it with one relative to the popup's
    // priority.
    m_table->setTouchPriority(-2048);
    return true;
}

void TaskAttackInfo::onEnter()
{
    TipLayer::onEnter();
}

void TaskAttackInfo::onExit()
{
    TipLayer::onExit();
}

void TaskAttackInfo::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    // Lower values are asked first: for priority -200 the frame gets -201 and the list -202, so
    // the list hears a touch before the frame and the popup behind it.
    if (m_frame) m_frame->setTipLayerTouchPriority(priority - 1, false);
    if (m_table) m_table->setTouchPriority(priority - 2);
}

void TaskAttackInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void TaskAttackInfo::setData(marmot::MMObject* array)
{
    if (m_table == nullptr) return;
    auto* runs = dynamic_cast<marmot::MMArray*>(array);
    if (runs == nullptr) marmot::MMLog("TaskAttackInfo: the sweep result is no list; shown empty");
    // A null list is passed on as well, which drops the former runs. The data must be set before
    // the reload, because the reload asks for the row count.
    m_table->setData(runs);
    m_table->reloadTable();
}

void TaskAttackInfo::callBackClose(marmot::MMObject*)
{
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    // Keep the popup alive through the observers' work.
    retain();
    // Observers run inside postNotification, so the work of both messages is done before the popup
    // leaves its parent.
    centre->postNotification("UIUpdateFightResult", nullptr);
    centre->postNotification("UI_Task_RefreshLevel", nullptr);
    removeFromParentAndCleanup(true);
    release();
}

// ---- List ----

TaskAwardTable::~TaskAwardTable()
{
    // Drops the reference setData took on the runs.
    MM_SAFE_RELEASE(m_data);
}

TaskAwardTable* TaskAwardTable::create()
{
    auto* table = new TaskAwardTable();
    if (!table->init()) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TaskAwardTable::init()
{
    if (!marmot::MMLayer::init()) return false;
    // The table is the view's data source and its delegate, so the view calls back into the
    // methods below for row count, size and cells.
    MMTableView* view = MMTableView::create(this, kListSize);
    view->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    view->setPosition(MMPoint(10, 0));
    view->setDelegate(this);
    // Puts index 0, the first run of the array, at the top.
    view->setVerticalFillOrder(marmot::extension::kMMTableViewFillTopDown);
    view->setTag(kTableTag);
    addChild(view);
    return true;
}

void TaskAwardTable::onEnter()
{
    marmot::MMLayer::onEnter();
}

void TaskAwardTable::onExit()
{
    marmot::MMLayer::onExit();
}

void TaskAwardTable::setTouchPriority(int priority)
{
    if (MMTableView* view = getTableView()) view->setTouchPriority(priority);
}

// The view is not kept in a member but found by its tag, so callers must expect null.
MMTableView* TaskAwardTable::getTableView()
{
    return dynamic_cast<MMTableView*>(getChildByTag(kTableTag));
}

marmot::MMArray* TaskAwardTable::getData()
{
    return m_data;
}

void TaskAwardTable::setData(marmot::MMArray* runs)
{
    // The same array is left alone. Otherwise the new one is retained before the old one is
    // released. The visible rows change only with reloadTable.
    if (runs == m_data) return;
    MM_SAFE_RETAIN(runs);
    MM_SAFE_RELEASE(m_data);
    m_data = runs;
}

void TaskAwardTable::reloadTable()
{
    if (MMTableView* view = getTableView()) view->reloadData();
}

void TaskAwardTable::scrollViewDidScroll(marmot::extension::MMScrollView*) {}

void TaskAwardTable::scrollViewDidZoom(marmot::extension::MMScrollView*) {}

void TaskAwardTable::tableCellTouched(MMTableView*, MMTableViewCell*) {}

MMSize TaskAwardTable::tableCellSizeForIndex(MMTableView*, unsigned int)
{
    return kRowSize;
}

unsigned int TaskAwardTable::numberOfCellsInTableView(MMTableView*)
{
    // Before setData, or after a null list, there are no rows.
    return m_data ? m_data->count() : 0;
}

MMTableViewCell* TaskAwardTable::tableCellAtIndex(MMTableView* table, unsigned int index)
{
    // The index is checked against the current array; past its end the record is null, which
    // TaskAttackCell::setData ignores.
    marmot::MMObject* record = m_data && index < m_data->count() ? m_data->objectAtIndex(index) : nullptr;
    if (MMTableViewCell* reused = table->dequeueCell()) {
        marmot::MMArray* children = reused->getChildren();
        // A cell made below has the row as its one child, so child 0 is the row. A cell whose
        // layout could not be read has none and is returned empty.
        auto* row = children && children->count() > 0 ? dynamic_cast<TaskAttackCell*>(children->objectAtIndex(0))
                                                       : nullptr;
        if (row) row->setData(record);
        return reused;
    }
    auto* cell = new MMTableViewCell();
    cell->autorelease();
    marmot::MMNode* row = UIHelper::getCCBLayer("mmb/", "TaskAttackCell", TaskAttackCellLoader::loader(), nullptr);
    if (auto* attackCell = dynamic_cast<TaskAttackCell*>(row)) {
        // The middle of the cell, (263, 107.5).
        attackCell->setPosition(MMPoint(kRowSize.width / 2, kRowSize.height / 2));
        // Filled before it is attached; from then on the cell owns the row and takes it along when
        // reused.
        attackCell->setData(record);
        cell->addChild(attackCell);
    } else {
        marmot::MMLog("TaskAwardTable: the row layout cannot be read");
    }
    return cell;
}

// ---- Row ----

TaskAttackCell::~TaskAttackCell()
{
    marmot::MMLog("TaskAttackCell进入析沟");
    // The bound layout members and the record are held by reference. Those the layout did not
    // supply are still null and are skipped.
    MM_SAFE_RELEASE(m_headNode);
    MM_SAFE_RELEASE(m_basicAwardNode);
    MM_SAFE_RELEASE(m_titleLabel);
    MM_SAFE_RELEASE(m_desLabel);
    MM_SAFE_RELEASE(m_grayBg);
    MM_SAFE_RELEASE(m_record);
}

TaskAttackCell* TaskAttackCell::create()
{
    auto* cell = new TaskAttackCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TaskAttackCell::init()
{
    return true;
}

// Matches the layout's member names to the fields. False means the name was not taken here, either
// because it is unknown or because it is meant for another target.
bool TaskAttackCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "headNode") bindLayoutMember(m_headNode, node, name);
    else if (member == "basicAwardNode") bindLayoutMember(m_basicAwardNode, node, name);
    else if (member == "titleLabel") bindLayoutMember(m_titleLabel, node, name);
    else if (member == "desLabel") bindLayoutMember(m_desLabel, node, name);
    else if (member == "grayBg") bindLayoutMember(m_grayBg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TaskAttackCell::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TaskAttackCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                      const char*)
{
    return nullptr;
}

void TaskAttackCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Relies on grayBg being bound by the time the row is loaded; without it the size stays as it
    // was.
    if (m_grayBg) setContentSize(m_grayBg->getContentSize());
}

void TaskAttackCell::setData(marmot::MMObject* object)
{
    auto* record = dynamic_cast<TaskAttackAwardData*>(object);
    // Anything but an award record, null included, leaves the row showing what it showed before.
    if (record == nullptr) return;
    // Must come before showAwardHead, which reads m_record rather than a parameter.
    keepRecord(m_record, record);
    if (m_titleLabel) {
        // For times "3" the title reads "第3次".
        m_titleLabel->setString(marmot::MMString::createWithFormat("第%s次", record->times.c_str())->getCString());
    }
    showAwardHead();
    // The figures are found by tag inside basicAwardNode, 0 for experience and 1 for coins; a
    // missing node or label is passed over.
    auto* exp = dynamic_cast<marmot::MMLabelTTF*>(m_basicAwardNode ? m_basicAwardNode->getChildByTag(0) : nullptr);
    auto* coin = dynamic_cast<marmot::MMLabelTTF*>(m_basicAwardNode ? m_basicAwardNode->getChildByTag(1) : nullptr);
    if (exp) exp->setString(("+" + UIHelper::shownFigure(record->exp)).c_str());
    if (coin) coin->setString(UIHelper::shownFigure(record->coin).c_str());
}

void TaskAttackCell::showAwardHead()
{
    marmot::MMNode* companionMark = m_headNode ? m_headNode->getChildByTag(2) : nullptr;
    // The returned award carries a reference that this method must release. The early return below
    // happens only for null, when there is nothing to release.
    AwardV* award = UIHelper::getAwardV(m_record->otherAward);
    // A run without a further award shows an empty head and no description.
    if (companionMark) companionMark->setVisible(award != nullptr && award->kind == 2);
    if (m_headNode) m_headNode->setVisible(award != nullptr);
    if (award == nullptr) {
        if (m_desLabel) m_desLabel->setString("");
        return;
    }
    // Within the head, tag 0 is the quality background, 1 the icon and 2 the mark shown for awards
    // of kind 2.
    auto* icon = dynamic_cast<marmot::MMSprite*>(m_headNode ? m_headNode->getChildByTag(1) : nullptr);
    marmot::MMSpriteFrame* frame =
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(award->icon.c_str());
    // If the frame is not in the cache, the icon keeps its present picture.
    if (icon && frame) icon->setDisplayFrame(frame);
    UIHelper::setQualityBgFrame(award->quality,
                                dynamic_cast<marmot::MMSprite*>(m_headNode ? m_headNode->getChildByTag(0) : nullptr),
                                icon);
    if (m_desLabel) m_desLabel->setString(award->description.c_str());
    // Comes last, because the icon name, quality and description above are read from the award.
    award->release();
}

TaskAttackCellLoader* TaskAttackCellLoader::loader()
{
    auto* loader = new TaskAttackCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TaskAttackCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // The cell comes back autoreleased, or null if its init fails; the parent argument is not used
    // here.
    return TaskAttackCell::create();
}
