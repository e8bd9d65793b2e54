/*
 * Builds a row of seven tagged buttons in a horizontal scroll view and keeps a highlight and red
 * points on them. A tap only posts "uiChangePanel"; the highlight moves later, when
 * "CHANGE_PANEL_RESULT" reports the panel that was opened, so a refused switch leaves it in place.
 * The red points are worked out again from RemindManager and the player's recruit timers on
 * "UPDATEPANELPOINT" or when the three-second poll finds the model's flag set. A button's tag is
 * its index and its panel type, which ties these paths together.
 */
#include "Classes/ui/uiMain/BottomMenu.h"

#include <ctime>
#include <string>

#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/RemindManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

BottomMenu* s_instance = nullptr;
std::function<long()> s_clock;

// One seventh of the bar, as the single-precision value the buttons use.
const float kStep = 640.0f / 7;

long now()
{
    return s_clock ? s_clock() : static_cast<long>(std::time(nullptr));
}

std::string highlightFrame(int index)
{
    // Index 0 gives "ic_030.png" and index 6 "ic_036.png"; the number stays three digits long for
    // the bar's indices.
    return "ic_0" + std::to_string(index + 30) + ".png";
}

}  // namespace

BottomMenu* BottomMenu::getInstance()
{
    if (!s_instance) {
        s_instance = create();
        // create returns an autoreleased node; this reference keeps the bar alive while no host
        // holds it. If create fails the pointer stays null and the next call tries again.
        if (s_instance) s_instance->retain();
    }
    return s_instance;
}

void BottomMenu::resetForTests()
{
    if (s_instance) {
        s_instance->removeFromParentAndCleanup(true);
        // The highlight's own reference goes with the bar.
        if (s_instance->m_highlight) s_instance->m_highlight->release();
        s_instance->m_highlight = nullptr;
        // Gives back the reference taken in getInstance, last, because the lines above still use
        // the object.
        s_instance->release();
        s_instance = nullptr;
    }
    s_clock = nullptr;
}

void BottomMenu::setClockForTests(std::function<long()> clock)
{
    s_clock = std::move(clock);
}

BottomMenu* BottomMenu::create()
{
    auto* bar = new BottomMenu();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool BottomMenu::init()
{
    // Set before the loop below, which gives the highlight to the button whose index equals it.
    m_currentIndex = 0;
    m_tapped = false;
    setContentSize(marmot::MMSize(640, 177));
    if (marmot::MMSprite* background =
            marmot::MMSprite::create("image/ui/common/disable/bg_045.png", marmot::MMRect(0, 0, 640, 154))) {
        background->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
        background->setPosition(marmot::MMPoint(320, 72));
        addChild(background, 0);
    }
    marmot::MMLayer* container = marmot::MMLayer::create();
    container->setAnchorPoint(marmot::MMPoint(0, 0));
    container->setPosition(marmot::MMPoint(0, 0));
    auto* scroll = marmot::extension::MMScrollView::create(getContentSize(), container);
    scroll->setPosition(marmot::MMPoint(0, 0));
    scroll->setTouchPriority(-522);
    scroll->setDirection(marmot::extension::kMMScrollViewDirectionHorizontal);
    addChild(scroll, 5, kScrollTag);
    for (int i = 0; i < kButtons; ++i) {
        extool::MMSpriteEx* button = extool::MMSpriteEx::create();
        const std::string frame = "ic_00" + std::to_string(i + 2) + ".png";
        button->initWithSpriteFrameName(frame.c_str());
        // The tag is what getButton searches for and what menuHandler posts as the panel type, so
        // it must equal the index.
        button->setTag(i);
        // Centres stand one step of about 91.43 apart: button 0 at x 45.7, button 6 at 594.3.
        button->setPosition(marmot::MMPoint(kStep / 2 + i * kStep, 45));
        button->setTouchPriority(-512);
        button->setCovered(true);
        button->setSelectorWithTarget(this, static_cast<extool::MMSpriteEx::TapSelector>(&BottomMenu::menuHandler),
                                      false);
        button->setParentScrollView(scroll, marmot::MMRect(0, 0, 650, button->getContentSize().height));
        button->setTouchEnable(true);
        container->addChild(button);
        const marmot::MMSize size = button->getContentSize();
        if (marmot::MMSprite* picture = marmot::MMSprite::createWithSpriteFrameName(frame.c_str())) {
            picture->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
            button->addChild(picture, 2);
        }
        if (marmot::MMSprite* point = marmot::MMSprite::createWithSpriteFrameName("bg_072.png")) {
            // A quarter of the way across, lowered by half the point's height so that its top
            // meets the button's top edge.
            point->setPosition(marmot::MMPoint(size.width / 4, size.height - point->getContentSize().height / 2));
            point->setVisible(false);
            button->addChild(point, 5, kPointTag);
        }
        if (i == m_currentIndex) {
            m_highlight = marmot::MMSprite::createWithSpriteFrameName(highlightFrame(i).c_str());
            if (m_highlight) {
                // Extra reference: clickResultCbk takes the sprite off one button before adding it
                // to the next, and it would be destroyed in between without this.
                m_highlight->retain();
                // Round the button's middle (the seventh of the bar's width
                // by 90 a button of that size has): a ring placed for a
                // larger button than the bar's would stand off its middle
                // and down against the screen's edge.
                m_highlight->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
                button->addChild(m_highlight, 1, kHighlightTag);
            }
        }
    }
    // Needs the buttons in place, since it reaches them through the scroll view's tag.
    updatePoint(nullptr);
    return true;
}

void BottomMenu::onEnter()
{
    marmot::MMNode::onEnter();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(BottomMenu::clickResultCbk), "CHANGE_PANEL_RESULT", nullptr);
    centre->addObserver(this, callfuncO_selector(BottomMenu::updatePoint), "UPDATEPANELPOINT", nullptr);
    schedule(schedule_selector(BottomMenu::schedulePoint), 3.0f);
}

void BottomMenu::onExit()
{
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->removeObserver(this, "CHANGE_PANEL_RESULT");
    centre->removeObserver(this, "UPDATEPANELPOINT");
    marmot::MMNode::onExit();
    unschedule(schedule_selector(BottomMenu::schedulePoint));
}

marmot::MMSprite* BottomMenu::getButton(int index)
{
    auto* scroll = dynamic_cast<marmot::extension::MMScrollView*>(getChildByTag(kScrollTag));
    if (!scroll || !scroll->getContainer() || index < 0 || index >= kButtons) return nullptr;
    return dynamic_cast<marmot::MMSprite*>(scroll->getContainer()->getChildByTag(index));
}

bool BottomMenu::isPointShown(int index)
{
    marmot::MMSprite* button = getButton(index);
    marmot::MMNode* point = button ? button->getChildByTag(kPointTag) : nullptr;
    return point && point->isVisible();
}

void BottomMenu::menuHandler(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (!button) return;
    // Set before the post, so that the flag already stands if the answer arrives during the call.
    m_tapped = true;
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(button->getTag()));
    showPointByIndex(6, isShowShopPoint());
}

void BottomMenu::clickResultCbk(marmot::MMObject* object)
{
    // Only a switch begun by a tap here resets the saved sub-indices; one asked for elsewhere
    // keeps them. The flag is spent on the first answer, whatever it carries.
    if (m_tapped) {
        GameInfo::getInstance()->initAllSubIndex();
        GameInfo::getInstance()->setIsSetChangeOffSet(false);
        m_tapped = false;
    }
    auto* integer = dynamic_cast<marmot::MMInteger*>(object);
    if (!integer) return;
    const int t = integer->getValue();
    if (t == m_currentIndex || t < 0 || t >= kButtons) return;
    // Panel 2 selects top menu type 1, panel 5 type 2 and the others type 0.
    TopMenu::getInstance()->setMenuType(t == 2 ? 1 : t == 5 ? 2 : 0);
    marmot::MMSprite* target = getButton(t);
    if (m_highlight && target) {
        m_highlight->removeFromParentAndCleanup(false);
        if (marmot::MMSpriteFrame* frame =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(highlightFrame(t).c_str()))
            m_highlight->setDisplayFrame(frame);
        target->addChild(m_highlight, 1, kHighlightTag);
    }
    m_currentIndex = t;
}

void BottomMenu::updatePoint(marmot::MMObject* object)
{
    // Points are only switched on below, apart from the shop's, so all are cleared first;
    // otherwise one whose reason has gone would stay lit.
    initShowAllPoint();
    RemindManager* remind = RemindManager::getInstance();
    if (remind->isShowPointOfRenwu() > 0) showPointByIndex(1, true);
    const int w = remind->getUnOpitionStatus();
    // The status is a set of bits: 1 or 2 lights button 0, 4 button 4 and 8 button 5. A value of 6
    // therefore lights buttons 0 and 4.
    if (w & 3) showPointByIndex(0, true);
    if (remind->isHaveMailAward() > 0) showPointByIndex(0, true);
    if (w & 4) showPointByIndex(4, true);
    if (w & 8) showPointByIndex(5, true);
    showPointByIndex(6, isShowShopPoint());
}

void BottomMenu::schedulePoint(float dt)
{
    GameInfo* info = GameInfo::getInstance();
    if (!info->getIsUpdatePointPossible()) return;
    updatePoint(nullptr);
    // Cleared only after the refresh, so one change costs one refresh and idle polls do nothing.
    info->setIsUpdatePointPossible(false);
}

bool BottomMenu::isShowShopPoint()
{
    Person* person = PersonManager::shareManager()->getMe();
    if (!person) return false;
    const long t = now();
    // Seconds left are the stored wait minus the time since its base. With a wait of 600 and a
    // base of 1000, the clock at 1500 leaves 100 and at 1600 leaves 0.
    const double low = person->getNextRecruitLowTime() - std::difftime(t, person->getBaseLowTime());
    const int lowLeft = low > 0 ? static_cast<int>(low) : 0;
    // The low timer counts only with a daily count of at least 1; the middle and high timers have
    // no such condition.
    if (lowLeft == 0 && person->getTodayRecruitLowCount() >= 1) return true;
    if (person->getNextRecruitMiddleTime() - std::difftime(t, person->getBaseMiddleTime()) <= 0) return true;
    return person->getNextRecruitHighTime() - std::difftime(t, person->getBaseHighTime()) <= 0;
}

void BottomMenu::showPointByIndex(int index, bool show)
{
    if (index < 0 || index >= kButtons) return;
    marmot::MMSprite* button = getButton(index);
    if (marmot::MMNode* point = button ? button->getChildByTag(kPointTag) : nullptr) point->setVisible(show);
}

void BottomMenu::initShowAllPoint()
{
    for (int i = 0; i < kButtons; ++i) showPointByIndex(i, false);
}

void BottomMenu::showUp()
{
    setZOrder(400);
}

void BottomMenu::showDown()
{
    setZOrder(-1);
}

void BottomMenu::setBtnTouchEnable(bool on)
{
    for (int i = 0; i < kButtons; ++i) {
        if (auto* button = dynamic_cast<extool::MMSpriteEx*>(getButton(i))) button->setTouchEnable(on);
    }
}
