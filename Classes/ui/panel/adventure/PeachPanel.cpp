/*
 * Shows the two daily peach windows and sends the request to eat. onEnter subscribes to two
 * notifications and asks the server for the status; refresh then copies the server time into
 * m_clock, restarts the timer and redraws the cells and the button. timeSchedule advances m_clock
 * and asks again at a window edge, while onEat checks the same clock before it sends. The result
 * of eating arrives in updataUI, which shows the message and ends in refresh, so the drawn state
 * comes from the player record and not from the tap.
 */
#include "Classes/ui/panel/adventure/PeachPanel.h"

#include <ctime>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
// The eat button answers before the page.
const int kButtonPriority = kPagePriority - 10;
const int kAmountWithoutReply = 10;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

}  // namespace

PeachPanel::~PeachPanel()
{
    unscheduleAllSelectors();
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_infoNode);
}

PeachPanel* PeachPanel::create()
{
    auto* page = new PeachPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool PeachPanel::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_Peach);
    setPanelTouchPriority(kPagePriority);
    return true;
}

const char* PeachPanel::stateText(int state)
{
    switch (state) {
    case kEaten: return "吃过了";
    case kOpen: return "可以品尝啦";
    case kNotYet: return "未到";
    // Covers kPassed and also a value outside the enum.
    default: return "已过";
    }
}

bool PeachPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "btnNode") bindLayoutMember(m_btnNode, node, "btnNode");
    else if (member == "infoNode") bindLayoutMember(m_infoNode, node, "infoNode");
    else return false;
    return true;
}

marmot::SEL_MenuHandler PeachPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PeachPanel::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                   const char* name)
{
    if (target == this && name && std::string(name) == "onEat") return cccontrol_selector(PeachPanel::onEat);
    return nullptr;
}

void PeachPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The button stays hidden after loading until optBtnNode, called from refresh, finds an open
    // window with an uneaten peach.
    if (m_btnNode) m_btnNode->setVisible(false);
}

void PeachPanel::onEnter()
{
    // The layer's entry only: a hub page is not a panel of the registry.
    marmot::MMLayer::onEnter();
    // Both observers are in place before askForScreen sends the request, so its reply finds
    // refresh already listening.
    centre()->addObserver(this, callfuncO_selector(PeachPanel::refresh), "UIUpdataTodayEatPeach", nullptr);
    centre()->addObserver(this, callfuncO_selector(PeachPanel::updataUI), "UIUpdataEatPeach", nullptr);
    GameManager::shareManager()->askForScreen(this, "TodayPeachStatus", true);
    // The last argument is false: the page does not swallow the touch, so delegates with a higher
    // priority number still receive it.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void PeachPanel::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    centre()->removeAllObservers(this);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMLayer::onExit();
}

bool PeachPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    // Claiming the touch makes the dispatcher deliver its later move and end events to this page.
    return true;
}

int PeachPanel::hour() const
{
    const std::time_t at = static_cast<std::time_t>(m_clock);
    std::tm parts{};
    // gmtime_r keeps the device's time zone out of the result. A clock of 43200 gives hour 12 on
    // every device.
    gmtime_r(&at, &parts);
    return parts.tm_hour;
}

int PeachPanel::getEatStatus(int start, int end) const
{
    // The start hour is inside the window and the end hour is outside. For 12 and 14, hour 11
    // gives kNotYet, 12 and 13 give kOpen, and 14 gives kPassed.
    const int h = hour();
    if (h < start) return kNotYet;
    if (h >= end) return kPassed;
    return kOpen;
}

void PeachPanel::showCell(int tag, int state)
{
    marmot::MMNode* cell = m_infoNode ? m_infoNode->getChildByTag(tag) : nullptr;
    auto* label = cell ? dynamic_cast<marmot::MMLabelTTF*>(cell->getChildByTag(0)) : nullptr;
    if (label) label->setString(stateText(state));
}

void PeachPanel::refresh(marmot::MMObject*)
{
    Person* person = me();
    if (person == nullptr) return;
    // The clock is set first because getEatStatus, called below and again in optBtnNode, reads the
    // hour from it.
    m_clock = person->getPeachEatenLocalTime();
    // Drops the timer of the previous refresh before a new one starts, so that m_clock moves by
    // one step a second however many replies arrive.
    unscheduleAllSelectors();
    schedule(schedule_selector(PeachPanel::timeSchedule), 1.0f);
    // The eaten flag wins over the hour: a noon peach eaten at 12:30 still reads as eaten at
    // 15:00, not as passed. Tag 0 is the noon cell and tag 1 the evening cell.
    showCell(0, person->getPeachEatNoon() ? kEaten : getEatStatus(12, 14));
    showCell(1, person->getPeachEatNight() ? kEaten : getEatStatus(18, 20));
    optBtnNode();
}

void PeachPanel::optBtnNode()
{
    Person* person = me();
    if (person == nullptr || m_btnNode == nullptr) return;
    // Each window counts only with its own flag. At 13:00 with the noon peach eaten the button is
    // hidden, and at 18:00 it returns if the evening one is not eaten.
    const bool shown = (!person->getPeachEatNoon() && getEatStatus(12, 14) == kOpen) ||
                       (!person->getPeachEatNight() && getEatStatus(18, 20) == kOpen);
    m_btnNode->setVisible(shown);
    if (!shown) return;
    // The priority becomes -522 against the page's -512; the lower number is served first.
    if (auto* button = dynamic_cast<marmot::extension::MMControlButton*>(m_btnNode->getChildByTag(0)))
        button->setTouchPriority(kButtonPriority);
}

void PeachPanel::timeSchedule(float)
{
    ++m_clock;
    const std::time_t at = static_cast<std::time_t>(m_clock);
    std::tm parts{};
    gmtime_r(&at, &parts);
    const bool boundary = parts.tm_hour == 12 || parts.tm_hour == 14 || parts.tm_hour == 18 || parts.tm_hour == 20;
    // Matches a single second, which works because the clock advances by exactly one per tick:
    // 11:59:59 becomes 12:00:00 and sends once. Nothing is redrawn here; the cells and the button
    // change when the reply leads to refresh.
    if (boundary && parts.tm_min == 0 && parts.tm_sec == 0) GameManager::shareManager()->sendMessage("TodayPeachStatus");
}

void PeachPanel::onEat(marmot::MMObject*, unsigned int)
{
    if (isConditionTrue()) return;
    Person* person = me();
    if (person == nullptr) return;
    // The window is checked again at the tap because the button reflects the last refresh while
    // the clock has moved on. At 14:00:00 it can still be visible until the reply arrives, and the
    // tap then sends nothing. These hours must match the 12 to 14 and 18 to 20 passed to
    // getEatStatus.
    const int h = hour();
    const bool noon = (h == 12 || h == 13) && !person->getPeachEatNoon();
    const bool evening = (h == 18 || h == 19) && !person->getPeachEatNight();
    if (noon || evening) GameManager::shareManager()->sendMessage("EatDailyPeach");
}

void PeachPanel::updataUI(marmot::MMObject* object)
{
    // The cast gives null both for a missing object and for one that is not an MMString; either
    // way the message uses the default amount.
    auto* amount = dynamic_cast<marmot::MMString*>(object);
    const int added = amount ? amount->intValue() : kAmountWithoutReply;
    const std::string text = WordFormat::format("味道好极了，体力恢复%d点", {added});
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
    refresh();
}

PeachPanelLoader* PeachPanelLoader::loader()
{
    auto* loader = new PeachPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* PeachPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PeachPanel::create();
}
