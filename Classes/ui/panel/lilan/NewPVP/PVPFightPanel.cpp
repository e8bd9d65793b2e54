/*
 * Fills the debate's fight page from the status record held by LundaoManager and runs its
 * countdown. The layout reader makes the page through the loader, binds labels and rows by name,
 * and then onNodeLoaded builds the scrolling list. Every onEnter calls setData, which keeps the
 * record, writes the labels, passes the positions to showData and starts the one-second timer when
 * time is left. The timer counts down inside that same record, so the record's end time,
 * m_counting and the schedule have to change together.
 */
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"

#include <cinttypes>
#include <cstdio>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPRuleInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// The touch dispatcher asks lower numbers first, so the page at -512 sees a touch before the list
// at -129. The list still receives it because onEnter registers the page without swallowing.
const int kPagePriority = -512;
const int kListPriority = -129;
const int kSecondsPerDay = 86400;

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

std::string decimal(long long value)
{
    return std::to_string(value);
}

}  // namespace

// Gives back the references held since bindLayoutMember, init and setData. A newly bound member
// needs its release here as well as its branch in onAssignCCBMemberVariable.
PVPFightPanel::~PVPFightPanel()
{
    marmot::MMLog("PVPFightPanel进入西沟");
    if (m_counting) unschedule(schedule_selector(PVPFightPanel::showTotalTime));
    MM_SAFE_RELEASE(m_lPVPFirstName);
    MM_SAFE_RELEASE(lvLabel);
    MM_SAFE_RELEASE(m_lPVPFirstGanwu);
    MM_SAFE_RELEASE(m_lPVPValue);
    MM_SAFE_RELEASE(m_lItemValue);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m1);
    MM_SAFE_RELEASE(m2);
    MM_SAFE_RELEASE(cell0);
    MM_SAFE_RELEASE(cell1);
    MM_SAFE_RELEASE(timeNode);
    MM_SAFE_RELEASE(m_cells);
    MM_SAFE_RELEASE(m_status);
}

PVPFightPanel* PVPFightPanel::create()
{
    auto* page = new PVPFightPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    // The pointer goes out autoreleased, so the caller has to add it to a parent or retain it
    // before the pool drains.
    page->autorelease();
    return page;
}

bool PVPFightPanel::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_PVPFight);
    setPanelTouchPriority(kPagePriority);
    m_pageIndex = 0;
    m_pageSize = 2;
    // The reference from new belongs to the page until the destructor. The array has to exist
    // before onNodeLoaded, which adds the rows without checking it.
    m_cells = new marmot::MMArray();
    m_cells->init();
    // createCCNode gets here through create, so the sheet's frames are cached before the reader
    // fills in the page's children.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/risk/NewPVPRes.plist");
    return true;
}

// A false result tells the reader that the name was not taken here. The null check precedes the
// std::string because building one from a null pointer is undefined.
bool PVPFightPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_lPVPFirstName") bindLayoutMember(m_lPVPFirstName, node, name);
    else if (member == "lvLabel") bindLayoutMember(lvLabel, node, name);
    else if (member == "m_lPVPFirstGanwu") bindLayoutMember(m_lPVPFirstGanwu, node, name);
    else if (member == "m_lPVPValue") bindLayoutMember(m_lPVPValue, node, name);
    else if (member == "m_lItemValue") bindLayoutMember(m_lItemValue, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m1") bindLayoutMember(m1, node, name);
    else if (member == "m2") bindLayoutMember(m2, node, name);
    else if (member == "cell0") bindLayoutMember(cell0, node, name);
    else if (member == "cell1") bindLayoutMember(cell1, node, name);
    else if (member == "timeNode") bindLayoutMember(timeNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler PVPFightPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "callBackRuleBtn") return menu_selector(PVPFightPanel::callBackRuleBtn);
    if (selector == "pre") return menu_selector(PVPFightPanel::pre);
    if (selector == "next") return menu_selector(PVPFightPanel::next);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PVPFightPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Relies on the members being bound already. cell0 goes in before cell1 because showData uses the
// index in m_cells as the slot on the page.
void PVPFightPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (cell0) m_cells->addObject(cell0);
    if (cell1) m_cells->addObject(cell1);
    setTimeLabel(0);
    MMTableViewLayer* table = MMTableViewLayer::create();
    addChild(table);
    m_table = table;
    table->setTouchPriority(kListPriority);
    // The list starts above the bottom bar's background (331 points below the
    // page's centre), so that the last row's buttons show whole.
    table->setTablePar(marmot::MMSize(640, 461), marmot::MMPoint(-320, -331), marmot::MMSize(640, 190),
                       CellType_PVPFightCell, false);
    table->setInitContenOffSetMax(false);
}

void PVPFightPanel::onEnter()
{
    // A page of the trials pager: not a panel of the registry.
    marmot::MMLayer::onEnter();
    reLayout();
    if (marmot::MMNode* bottom = getChildByTag(kBottomTag)) bottom->setVisible(false);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    // The record may have changed while the page was off screen, so each entry refills from the
    // manager.
    setData(nullptr);
}

void PVPFightPanel::onExit()
{
    marmot::MMLayer::onExit();
    // Pairs with addTargetedDelegate in onEnter; left registered, the page would go on receiving
    // touches after it leaves the screen.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool PVPFightPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void PVPFightPanel::msgBoxCallBackOK(marmot::MMObject*) {}

void PVPFightPanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void PVPFightPanel::msgBoxCallBackClose(marmot::MMObject*) {}

// The status and its fight part must exist when this runs, as both are read straight away.
// keepRecord comes first because showData and showTotalTime work on m_status, not on the manager.
void PVPFightPanel::setData(marmot::MMObject*)
{
    keepRecord(m_status, Singleton<LundaoManager>::getInstance()->getLundaoStatusData());
    LundaoFightStatusData* fight = m_status->getLundaoFightStatusData();
    if (m_lPVPValue) m_lPVPValue->setString(UIHelper::shownFigure(decimal(fight->getGanwuToday())).c_str());
    if (m_lItemValue) m_lItemValue->setString(UIHelper::shownFigure(decimal(fight->getJinxianlingCount())).c_str());
    if (fight->getHasTopPlayer()) {
        OtherPlayerData* top = fight->getOtherPlayerData();
        // The champion's name ends before his level.
        UIHelper::showName(m_lPVPFirstName, top->getName(), 200);
        if (m_lPVPFirstGanwu) m_lPVPFirstGanwu->setString(UIHelper::shownFigure(decimal(fight->getTopPlayerGanwu())).c_str());
        if (lvLabel) {
            // An earlier refresh without a top player hides this label, so it has to be shown
            // again.
            lvLabel->setVisible(true);
            lvLabel->setString(UIHelper::levelText(decimal(top->getLevel())).c_str());
        }
    } else {
        // Placeholders replace the previous champion's texts, which would otherwise stay on the
        // labels.
        if (m_lPVPFirstName) m_lPVPFirstName->setString("----------");
        if (m_lPVPFirstGanwu) m_lPVPFirstGanwu->setString("0");
        if (lvLabel) lvLabel->setVisible(false);
    }
    showData();
    const int64_t t = m_status->getEndTime();
    setTimeLabel(static_cast<long>(t));
    // A status at 0 starts no timer; its first tick would bring the time below 0 and ask for yet
    // another status.
    if (t > 0) {
        // Scheduling again only changes the interval: one countdown runs.
        schedule(schedule_selector(PVPFightPanel::showTotalTime), 1.0f);
        m_counting = true;
    }
}

// Once onNodeLoaded has set m_table, the whole position list goes to the table and the method ends
// there. The loop below serves the bound rows when there is no table.
void PVPFightPanel::showData()
{
    if (m_status == nullptr) return;
    marmot::MMArray* positions = m_status->getLundaoFightStatusData()->getPositionStatusArr();
    if (m_table) {
        m_table->reload(positions, CellType_PVPFightCell, true);
        return;
    }
    const int count = static_cast<int>(positions->count());
    // Page 2 of size 2 covers positions 4 and 5. With 5 positions, slot 0 shows position 4 and
    // slot 1 is hidden, because 5 is past the end. The loop stops early when fewer rows were bound
    // than the page size.
    for (int i = m_pageIndex * m_pageSize; i < (m_pageIndex + 1) * m_pageSize; ++i) {
        const int slot = i - m_pageIndex * m_pageSize;
        if (slot >= static_cast<int>(m_cells->count())) break;
        auto* cell = static_cast<PVPFightCell*>(m_cells->objectAtIndex(static_cast<unsigned int>(slot)));
        const bool shown = i >= 0 && i < count;
        if (shown) cell->setData(positions->objectAtIndex(static_cast<unsigned int>(i)));
        cell->setVisible(shown);
    }
}

// Negative input counts as 0. For 93784 the parts are 1 day, 7384 / 3600 = 2 hours, 184 / 60 = 3
// minutes and 4 seconds.
void PVPFightPanel::setTimeLabel(long seconds)
{
    if (timeNode == nullptr) return;
    if (seconds < 0) seconds = 0;
    // Whole days by division: a calendar day-of-month wraps after a month.
    const long parts[] = {seconds / kSecondsPerDay, seconds % kSecondsPerDay / 3600, seconds % 3600 / 60,
                          seconds % 60};
    // The child tags 0 to 3 are also the indexes into parts, from days to seconds. A child that is
    // missing or is no label is skipped.
    for (int tag = 0; tag < 4; ++tag) {
        if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(timeNode->getChildByTag(tag)))
            label->setString(UIHelper::shownFigure(std::to_string(parts[tag])).c_str());
    }
}

// Runs once a second while m_counting is set. The end time is a number of seconds left, not a
// clock time, and is lowered in the record itself: from 3 it goes to 2, 1 and 0, and the third
// tick stops the timer and asks the server for a fresh status.
void PVPFightPanel::showTotalTime(float)
{
    if (m_status == nullptr) return;
    const int64_t t = m_status->getEndTime();
    m_status->setEndTime(t - 1);
    if (m_status->getEndTime() > 0) {
        setTimeLabel(static_cast<long>(t));
        return;
    }
    unschedule(schedule_selector(PVPFightPanel::showTotalTime));
    m_counting = false;
    GameManager::shareManager()->sendMessage("GetLundaoStatus", false);
}

// Opens the popup in the form that PVPRuleInfo::onNodeLoaded leaves, so setRuleType is not needed
// here. The cast gives null both for a failed load and for a node of another type.
void PVPFightPanel::callBackRuleBtn(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    auto* popup = dynamic_cast<PVPRuleInfo*>(UIHelper::getCCBLayer(
        "mmb/", "PVPRuleInfo", PVPRuleInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (popup == nullptr) {
        marmot::MMLog("PVPFightPanel: the rules could not be loaded");
        return;
    }
    popup->setPosition(marmot::MMPoint(320, 480));
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Page 0 is the lower bound: there the tap gives a message and the rows stay as they are.
void PVPFightPanel::pre(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    if (m_pageIndex > 0) {
        --m_pageIndex;
        showData();
    } else {
        toast("没有上一页了");
        m_pageIndex = 0;
    }
}

void PVPFightPanel::next(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    const int count = m_status ? static_cast<int>(m_status->getLundaoFightStatusData()->getPositionStatusArr()->count())
                               : 0;
    // The last page's index: 5 positions at 2 a page give 5 / 2 = 2, for pages 0 to 2. An exact
    // multiple would count one page too many, so 4 positions give 2 and then 1.
    int last = count / m_pageSize;
    if (count % m_pageSize == 0) --last;
    if (m_pageIndex < last) {
        ++m_pageIndex;
        showData();
    } else {
        toast("没有下一页了");
        // Pulls the index back if the list has become shorter since the page was chosen: index 3
        // with 5 positions becomes 2.
        m_pageIndex = last;
    }
}

// The loader is autoreleased, so it is meant to be passed straight to the layout call that uses
// it.
PVPFightPanelLoader* PVPFightPanelLoader::loader()
{
    auto* made = new PVPFightPanelLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* PVPFightPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PVPFightPanel::create();
}
