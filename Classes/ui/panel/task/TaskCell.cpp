/*
 * Turns a DT_TaskLevelCell record into a row and passes presses on to the behaviour object for its
 * kind. The layout reader binds the nodes by name and resolves the two menu selectors; setData
 * then picks the behaviour, hands it those nodes and adds or removes the detail below, so it has
 * to run after the layout is loaded. Touches take a second path: the row's own handler records in
 * m_touchInside whether the finger lifted within the scroll view, and onAttack reads that flag
 * when the menu fires.
 */
#include "Classes/ui/panel/task/TaskCell.h"

#include <cstring>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExAward.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExBtn.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExLevel.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExLevelEx.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// The rectangle of a node in world space: its local origin and its size.
marmot::MMRect worldRect(marmot::MMNode* node, const marmot::MMSize& size)
{
    // Only the origin is converted and the size is used as given, so the result fits nodes drawn
    // without scaling or rotation.
    const marmot::MMPoint origin = node->convertToWorldSpace(marmot::MMPointZero);
    return marmot::MMRect(origin.x, origin.y, size.width, size.height);
}

// An unknown kind gives null, which setData logs and treats as a row without behaviour.
TaskCellEx* logicFor(int type)
{
    switch (type) {
    case 1: return TaskCellExLevel::create();
    case 2: return TaskCellExAward::create();
    case 3: return TaskCellExLevelEx::create();
    case 4: return TaskCellExBtn::create();
    default: return nullptr;
    }
}

}  // namespace

TaskCell::~TaskCell()
{
    MM_SAFE_RELEASE(m_taskNode);
    MM_SAFE_RELEASE(m_taskExNode);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_btnLabel);
    MM_SAFE_RELEASE(m_record);
    MM_SAFE_RELEASE(m_logic);
}

TaskCell* TaskCell::create()
{
    auto* cell = new TaskCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TaskCell::init()
{
    return marmot::MMLayer::init();
}

void TaskCell::onEnter()
{
    marmot::MMLayer::onEnter();
    auto* menu = m_btnNode ? dynamic_cast<marmot::MMMenu*>(m_btnNode->getChildByTag(0)) : nullptr;
    // Lower numbers are served first, so one below the menu's priority lets mmTouchEnded set its
    // flag before the menu calls onAttack: a menu at -128 puts the row at -129. The final false
    // leaves touches unswallowed, so the button still receives them.
    const int priority = (menu ? menu->getTouchPriority() : 0) - 1;
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, priority, false);
    m_registered = true;
}

void TaskCell::onExit()
{
    if (m_registered) marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    m_registered = false;
    marmot::MMLayer::onExit();
}

bool TaskCell::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    // Cleared on each new touch so that an earlier press cannot let onAttack through. If this
    // method returns false, mmTouchEnded does not follow and the flag stays false.
    m_touchInside = false;
    marmot::MMNode* background = m_taskExNode ? m_taskExNode->getChildByTag(3) : nullptr;
    if (background == nullptr || !isVisible()) return false;
    return worldRect(background, background->getContentSize()).containsPoint(touch->getLocation());
}

void TaskCell::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent*)
{
    // The row sits in a table cell, in the scroll container, in the table view.
    marmot::MMNode* node = getParent();
    // Two more steps up from the direct parent lead to the table view. At a depth where the cast
    // below finds no scroll view, the flag stays false and the attack button has no effect.
    for (int i = 0; i < 2 && node != nullptr; ++i) node = node->getParent();
    auto* view = dynamic_cast<marmot::extension::MMScrollView*>(node);
    if (view == nullptr) return;
    m_touchInside = worldRect(view, view->getViewSize()).containsPoint(touch->getLocation());
}

bool TaskCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "taskNode") bindLayoutMember(m_taskNode, node, name);
    else if (member == "taskExNode") bindLayoutMember(m_taskExNode, node, name);
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else if (member == "btnLabel") bindLayoutMember(m_btnLabel, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TaskCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onAttack") == 0) return menu_selector(TaskCell::onAttack);
    if (std::strcmp(name, "onIcon") == 0) return menu_selector(TaskCell::onIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TaskCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TaskCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Order 10 draws the button group above siblings of a lower order.
    if (m_btnNode && m_btnNode->getParent()) m_btnNode->getParent()->reorderChild(m_btnNode, 10);
}

void TaskCell::setData(marmot::MMObject* object)
{
    auto* record = dynamic_cast<DT_TaskLevelCell*>(object);
    if (record == nullptr) return;
    if (m_taskNode) m_taskNode->setVisible(false);
    if (m_taskExNode) m_taskExNode->setVisible(false);

    // Compared before m_record is replaced, since the old record is what tells the previous kind.
    // For an unchanged kind the behaviour object, row size and button position are kept and only
    // the data is renewed.
    const bool kindChanged = m_record == nullptr || m_record->getDataType() != record->getDataType();
    // Retaining before the release keeps the record alive when the same one is set again.
    record->retain();
    MM_SAFE_RELEASE(m_record);
    m_record = record;

    if (kindChanged) {
        MM_SAFE_RELEASE_NULL(m_logic);
        const int type = record->getDataType();
        TaskCellEx* logic = logicFor(type);
        if (logic == nullptr) {
            marmot::MMLog("TaskCell: row kind %d is unknown; the row stays empty", type);
            return;
        }
        if (type == 1 || type == 2) logic->setMainNode(m_taskNode);
        if (type == 3) logic->setMainNode(m_taskExNode);
        if (m_btnNode) m_btnNode->setPositionX(type == 4 ? 0 : 240);
        // The background with tag 3 gives the row its size, and the same node bounds the touch
        // area in mmTouchBegan. Kind 4 keeps that width but is 90 high.
        marmot::MMNode* background = m_taskExNode ? m_taskExNode->getChildByTag(3) : nullptr;
        marmot::MMSize size = background ? background->getContentSize() : getContentSize();
        if (type == 4) size.height = 90;
        setContentSize(size);
        logic->setMenuNode(m_btnNode);
        logic->retain();
        m_logic = logic;
    }
    // Null here means that the same unknown kind came again; it was logged the first time.
    if (m_logic == nullptr) return;
    m_logic->setData(record->getData());

    marmot::MMNode* detail = getChildByTag(kDetailTag);
    if (!record->getNeedDetail()) {
        if (detail) detail->removeFromParentAndCleanup(true);
        return;
    }
    // The detail is built once and reused while the records ask for it; order -1 draws it behind
    // the row's other nodes.
    if (detail == nullptr) {
        detail = UIHelper::getCCBLayer("mmb/", "TaskInfo", TaskInfoLoader::loader(), nullptr);
        if (detail == nullptr) {
            marmot::MMLog("TaskCell: the level detail layout cannot be read");
            return;
        }
        detail->setPosition(marmot::MMPoint(0, -280));
        addChild(detail, -1, kDetailTag);
    }
    if (auto* info = dynamic_cast<TaskInfo*>(detail)) info->setData(record->getData());
}

void TaskCell::onAttack(marmot::MMObject*)
{
    if (!m_touchInside || m_logic == nullptr || m_record == nullptr) return;
    m_logic->menuClick(m_record->getData());
}

void TaskCell::onIcon(marmot::MMObject*)
{
    if (m_logic == nullptr || m_record == nullptr) return;
    m_logic->iconClick(m_record->getData());
}

TaskCellLoader* TaskCellLoader::loader()
{
    auto* loader = new TaskCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TaskCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TaskCell::create();
}
