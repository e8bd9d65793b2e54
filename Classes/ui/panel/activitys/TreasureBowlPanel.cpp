/*
 * Keeps the page's texts in step with the shared ActivityManager and plays a raise's win as
 * rolling digits. Entering the page registers for "UIUpdateTreasureBowl" and then asks for the
 * status; updateLvupUI handles each notification, refreshing the texts through setData and, for a
 * raise, starting the roll. From there the scheduler takes over: updateNumber settles the
 * positions, then showResultMsgSchedule announces the win. A separate timer, showTotalTime, counts
 * down the time stored in ActivityManager. A press on the button just sends a command, so the
 * figures change when a notification comes, not on the press.
 */
#include "Classes/ui/panel/activitys/TreasureBowlPanel.h"
#include "Classes/framework/utils/UIHelper.h"

#include <ctime>
#include <random>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
// callBackBtn stores this value when it opens the "not enough ingots" box, and msgBoxCallBackOK
// compares it before leading to the top-up screen.
const int kRechargeCase = 0;
// Ticks of 0.05 s each position rolls before it settles (units last in the array, first to settle).
const int kTicksPerDigit[TreasureBowlPanel::kDigits] = {2, 2, 2, 2, 20};
const marmot::mmColor3B kRollingColour = {49, 33, 21};
const marmot::mmColor3B kSettledColour = {245, 73, 66};

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

ActivityManager* bowl()
{
    return Singleton<ActivityManager>::getInstance();
}

// One generator serves every instance of the page. It supplies just the passing digits of a roll;
// the digits a roll settles on come from m_winDigits, so seeding by the clock has no effect on the
// win.
std::minstd_rand& digitSource()
{
    static std::minstd_rand source;
    return source;
}

}  // namespace

// m_rolling and m_counting decide which timers are unscheduled here, so each flag has to change
// together with its timer.
TreasureBowlPanel::~TreasureBowlPanel()
{
    if (m_rolling) unschedule(schedule_selector(TreasureBowlPanel::updateNumber));
    if (m_counting) unschedule(schedule_selector(TreasureBowlPanel::showTotalTime));
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_chanceLabel);
    MM_SAFE_RELEASE(m_timeNode);
    MM_SAFE_RELEASE(m_menu);
    MM_SAFE_RELEASE(m_btn);
    for (marmot::MMLabelTTF*& digit : m_numbers) MM_SAFE_RELEASE(digit);
    MM_SAFE_RELEASE(m_dollar);
    MM_SAFE_RELEASE(m_btnLabel);
    MM_SAFE_RELEASE(m_btnNode);
}

TreasureBowlPanel* TreasureBowlPanel::create()
{
    auto* page = new TreasureBowlPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool TreasureBowlPanel::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_TreasureBowl);
    setPanelTouchPriority(kPagePriority);
    return true;
}

// Binds nodes by their layout name and returns false for a name it doesn't know. The digit labels
// are "number0" to "number4": the length check comes first, so "number10" is refused, and
// "number3" gives index '3' - '0' = 3. Index 0 is the ten-thousands place and index 4 the units.
bool TreasureBowlPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "chanceLabel") bindLayoutMember(m_chanceLabel, node, name);
    else if (member == "timeNode") bindLayoutMember(m_timeNode, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_menu, node, name);
    else if (member == "m_pBtn") bindLayoutMember(m_btn, node, name);
    else if (member == "dollar") bindLayoutMember(m_dollar, node, name);
    else if (member == "btnLabel") bindLayoutMember(m_btnLabel, node, name);
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else if (member.size() == 7 && member.compare(0, 6, "number") == 0 && member[6] >= '0' && member[6] <= '4')
        bindLayoutMember(m_numbers[member[6] - '0'], node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TreasureBowlPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                          const char* name)
{
    if (target == this && name != nullptr && std::string(name) == "callBackBtn")
        return menu_selector(TreasureBowlPanel::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TreasureBowlPanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void TreasureBowlPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Stays hidden until setData knows whether any raises are left.
    if (m_btnLabel) m_btnLabel->setVisible(false);
}

void TreasureBowlPanel::onEnter()
{
    // The layer's entry only: a hub page is not a panel of the registry.
    marmot::MMLayer::onEnter();
    // Registered before the request below, so an update posted as soon as the request goes out
    // already finds the page listening.
    centre()->addObserver(this, callfuncO_selector(TreasureBowlPanel::updateLvupUI), "UIUpdateTreasureBowl", nullptr);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    GameManager::shareManager()->askForScreen(this, "JubaopenStatus");
}

void TreasureBowlPanel::onExit()
{
    centre()->removeAllObservers(this);
    GameManager::shareManager()->screenLeft(this);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMLayer::onExit();
}

bool TreasureBowlPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

// The notification's object is optional: null or anything but a string counts as 0, which
// refreshes the texts and starts no roll. setData runs first in either case, so price and raises
// left are current before the digits move.
void TreasureBowlPanel::updateLvupUI(marmot::MMObject* object)
{
    auto* text = dynamic_cast<marmot::MMString*>(object);
    const int kind = text ? text->intValue() : 0;
    setData();
    if (kind < 1) return;
    m_win = bowl()->getTreasureDollar();
    const int w = m_win;
    // Splits the win from the ten-thousands down, keeping leading zeros: 12345 gives 1, 2, 3, 4, 5
    // and 420 gives 0, 0, 4, 2, 0. Each entry is a single digit for wins from 0 to 99999.
    const int digits[kDigits] = {w / 10000, w % 10000 / 1000, w % 1000 / 100, w % 100 / 10, w % 10};
    for (int i = 0; i < kDigits; ++i) m_winDigits[i] = digits[i];
    if (m_rolling) {
        // The positions already settled take the new win too, so the roll ends on it.
        for (int i = m_position + 1; i < kDigits; ++i)
            if (m_numbers[i]) m_numbers[i]->setString(UIHelper::shownFigure(std::to_string(m_winDigits[i])).c_str());
    }
    showRandomNumber();
}

void TreasureBowlPanel::setData()
{
    ActivityManager* state = bowl();
    if (m_dollar) m_dollar->setString(UIHelper::shownFigure(std::to_string(state->getTreasureBowlCoin())).c_str());
    // Level and maximum together give the raises left: level 3 of 10 shows 7. Once the level
    // reaches the maximum, m_btnLabel takes the place of m_btnNode.
    const bool used = state->getTreasureBowlLevel() >= state->getTreasureMaxLevel();
    if (m_btnLabel) m_btnLabel->setVisible(used);
    if (m_btnNode) m_btnNode->setVisible(!used);
    if (m_chanceLabel)
        m_chanceLabel->setString(
            UIHelper::shownFigure(std::to_string(state->getTreasureMaxLevel() - state->getTreasureBowlLevel())).c_str());
    const long seconds = state->getTreasureTime();
    setTimeLabel(seconds);
    // With no time left no timer is started. One that is already running needs no stop here, as
    // showTotalTime ends itself at its next tick.
    if (seconds > 0) {
        schedule(schedule_selector(TreasureBowlPanel::showTotalTime), 1.0f);
        m_counting = true;
    }
}

void TreasureBowlPanel::setTimeLabel(long seconds)
{
    activity::showCountdown(m_timeNode, seconds);
}

void TreasureBowlPanel::showTotalTime(float)
{
    // The remaining time lives in ActivityManager, so each tick reads it, takes off one second and
    // writes it back. From 1 the next tick shows 0; the tick after that gets -1, stops the timer
    // and leaves the 0 on display.
    const long seconds = bowl()->getTreasureTime() - 1;
    if (seconds < 0) {
        unschedule(schedule_selector(TreasureBowlPanel::showTotalTime));
        m_counting = false;
        return;
    }
    bowl()->setTreasureTime(seconds);
    setTimeLabel(seconds);
}

// The checks run from the cheapest refusal to the costly one: a roll in progress, no raises left,
// then the price. Having exactly the price is enough, and without a Person the ingots count as 0.
// The command carries no amount.
void TreasureBowlPanel::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_rolling) return;
    ActivityManager* state = bowl();
    if (state->getTreasureBowlLevel() >= state->getTreasureMaxLevel()) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("财神赐福次数已用完");
        return;
    }
    Person* me = PersonManager::shareManager()->getMe();
    const int ingots = me ? strtoi(me->dollar) : 0;
    if (ingots >= state->getTreasureBowlCoin()) {
        GameManager::shareManager()->sendMessage("LevelUpJubaopen");
        return;
    }
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    boxes->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, this, true, false);
    boxes->setMsgLabel("元宝不足", "充    值", "取    消");
    setMessageBoxCase(kRechargeCase);
}

void TreasureBowlPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    if (getMessageBoxCase() == kRechargeCase) activity::showRechargeFrom(ScrollPanelType_TreasureBowl);
}

// Sets up the state updateNumber works on. The early return protects m_position and m_ticks of a
// roll under way, which would otherwise start over from the units.
void TreasureBowlPanel::showRandomNumber()
{
    if (m_rolling) return;
    digitSource().seed(static_cast<unsigned int>(std::time(nullptr)));
    for (marmot::MMLabelTTF* digit : m_numbers) {
        if (digit == nullptr) continue;
        digit->setColor(kRollingColour);
        digit->enableShadow(marmot::MMSize(0, 0), 255, 0, true);
    }
    // m_position is the next position to settle. Those above it have settled, and it and those
    // below it still roll.
    m_position = kDigits - 1;
    m_ticks = 0;
    // The overlay outlasts the roll itself: showResultMsgSchedule removes it, after the pause that
    // follows the last digit.
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(true, false);
    schedule(schedule_selector(TreasureBowlPanel::updateNumber), 0.05f);
    m_rolling = true;
}

// Takes the digit from m_winDigits at the moment of settling, so positions still rolling pick up a
// win that arrived meanwhile.
void TreasureBowlPanel::settle(int position)
{
    marmot::MMLabelTTF* digit = m_numbers[position];
    if (digit == nullptr) return;
    digit->setString(UIHelper::shownFigure(std::to_string(m_winDigits[position])).c_str());
    digit->setColor(kSettledColour);
    digit->enableShadow(marmot::MMSize(0, -2), 200, 0, true);
}

// One tick of the roll. Missing labels are skipped but the ticks still count, so a layout without
// some digit cannot stall the roll or keep the overlay up.
void TreasureBowlPanel::updateNumber(float)
{
    for (int i = 0; i <= m_position; ++i)
        if (m_numbers[i]) m_numbers[i]->setString(UIHelper::shownFigure(std::to_string(digitSource()() % 10)).c_str());
    // The units take 20 ticks of 0.05 s, which is 1 s; each later position takes 2 ticks at its
    // own, longer interval.
    if (++m_ticks < kTicksPerDigit[m_position]) return;
    settle(m_position);
    m_ticks = 0;
    --m_position;
    // Position 0 has settled. The timer must stop here, since another tick would index the tables
    // with -1.
    if (m_position < 0) {
        unschedule(schedule_selector(TreasureBowlPanel::updateNumber));
        m_rolling = false;
        scheduleOnce(schedule_selector(TreasureBowlPanel::showResultMsgSchedule), 1.0f);
        return;
    }
    // Slows the roll for the next position: position 3 ticks every 2 * 0.05 + 0.1 = 0.2 s,
    // position 0 every 0.35 s. The four together last 0.4 + 0.5 + 0.6 + 0.7 = 2.2 s after the
    // units.
    schedule(schedule_selector(TreasureBowlPanel::updateNumber), (5 - m_position) * 0.05f + 0.1f);
}

void TreasureBowlPanel::showResultMsgSchedule(float)
{
    // Reads m_win when the box opens, so it names the latest win received.
    Singleton<MessageBoxManager>::getInstance()->setMsg(("恭喜你，获得元宝" + std::to_string(m_win)).c_str(), 0,
                                                        nullptr, true, false);
    Singleton<UILoadingOfLocal>::getInstance()->removeLoading();
}

TreasureBowlPanelLoader* TreasureBowlPanelLoader::loader()
{
    auto* loader = new TreasureBowlPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TreasureBowlPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TreasureBowlPanel::create();
}
