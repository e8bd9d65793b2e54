// The guide's overlay on a headless screen of 640 x 960 and 640 x 1136: the
// hole over the button, the pointer and the bubble of each step, the taps it
// takes and the ones it lets through, read back from the drawn pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/guide/GuideData.h"
#include "Classes/ui/guide/GuideOverlay.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/guide/NewPlayerGuidePanel.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/misc_nodes/MMClippingNode.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/StagedGameResources.h"

namespace {

using marmot::MMPoint;

// The steps the guide reports done, and the touches that reach the screen
// beneath it.
class Beneath : public marmot::MMLayer {
public:
    static Beneath* make()
    {
        auto* layer = new Beneath();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void registerWithTouchDispatcher() override
    {
        marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) override
    {
        ++touches;
        return true;
    }
    void onStep(marmot::MMObject* object)
    {
        if (auto* text = dynamic_cast<marmot::MMString*>(object)) steps.push_back(text->getCString());
    }
    int touches = 0;
    std::vector<std::string> steps;
};

class GuideOverlayTest : public ::testing::TestWithParam<int> {
protected:
    GuideOverlayTest() : kit(files, 640, GetParam(), static_cast<float>(GetParam()))
    {
        marmot::test::searchStagedGameResources();
        Singleton<NewPlayerGuideManager>::release();
        // A white screen beneath that counts the touches it gets.
        beneath = Beneath::make();
        beneath->setTouchEnabled(true);
        kit.scene()->addChild(beneath);
        beneath->addChild(marmot::MMLayerColor::create(marmot::mmColor4B{255, 255, 255, 255}, 640, GetParam()));
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            beneath, callfuncO_selector(Beneath::onStep), "UINewPlaerGuide", nullptr);
    }
    ~GuideOverlayTest() override
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(beneath);
        manager()->removeGuide();
        Singleton<NewPlayerGuideManager>::release();
        AnalyticsTracker::getInstance()->resetForTests();
        AnalyticsRecorder::shared()->resetForTests();
    }

    static NewPlayerGuideManager* manager() { return Singleton<NewPlayerGuideManager>::getInstance(); }
    static NewPlayerGuideStep* step() { return manager()->getGuidePanel()->getGuideStep(); }
    static const GuideOverlay& overlay() { return step()->getOverlay(); }
    float height() const { return static_cast<float>(GetParam()); }
    float offset() const { return 480 - height() / 2; }

    // The holes in the stencil, by tag.
    static std::vector<int> holes()
    {
        std::vector<int> tags;
        marmot::MMArray* children = overlay().m_pHoleStencil->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
            tags.push_back(static_cast<marmot::MMNode*>(children->objectAtIndex(i))->getTag());
        return tags;
    }
    // A hole's centre in window points.
    static MMPoint holeInWindow(int tag)
    {
        marmot::MMNode* hole = overlay().m_pHoleStencil->getChildByTag(tag);
        return overlay().m_pOuterClipper->convertToWorldSpace(hole->getPosition());
    }
    MMPoint inWindow(MMPoint centred) const { return MMPoint(320 + centred.x, height() / 2 + centred.y); }
    int red(MMPoint at)
    {
        return kit.harness().pixel(static_cast<int>(at.x), static_cast<int>(at.y))[0];
    }
    // How far the pointer's centre stands from the hole's centre, and how
    // straight it points at it (1: dead on); the arrow points down unturned.
    static void pointerFromHole(MMPoint hole, float& distance, float& aim)
    {
        const MMPoint at = overlay().m_pHandSprite->getPosition();
        const float r = overlay().m_pHandSprite->getRotation() * 3.14159265f / 180;
        const float dx = hole.x - at.x, dy = hole.y - at.y;
        distance = std::sqrt(dx * dx + dy * dy);
        aim = distance > 0 ? (-std::sin(r) * dx - std::cos(r) * dy) / distance : 0;
    }
    // The pointer's tip at the edge of the button's hole (radius 70), or
    // lifted off it by its bob (up to 10 points), turned to it.
    static void expectPointsAtTheHole()
    {
        float distance = 0, aim = 0;
        pointerFromHole(overlay().m_pGuideButton->getPosition(), distance, aim);
        const float rest = 70 + 2 + overlay().m_pHandSprite->getContentSize().height / 2;
        EXPECT_GE(distance, rest - 0.5f);
        EXPECT_LE(distance, rest + 10.5f);
        EXPECT_GT(aim, 0.999f);
    }
    // The pointer's world box (turned by quarter turns only).
    static marmot::MMRect pointerBox() { return overlay().m_pHandSprite->boundingBox(); }
    void start(int index)
    {
        manager()->setGuideIndex(index);
        manager()->showGuideStep(index);
        manager()->setGuideVisible(true);
        kit.frame(1.0 / 60);
    }

    marmot::test::GameResourceFixture files;
    uikit::KitScreen kit;
    Beneath* beneath = nullptr;
};

TEST_P(GuideOverlayTest, OneHoleAtTheButtonThatMovesWithTheTap)
{
    ASSERT_TRUE(kit.ok());
    start(0);
    EXPECT_EQ(holes(), std::vector<int>{0});
    const MMPoint button = overlay().m_pGuideButton->getPosition();
    EXPECT_EQ(button.x, 0);
    EXPECT_EQ(button.y, -225);
    const MMPoint hole = holeInWindow(0);
    EXPECT_FLOAT_EQ(hole.x, inWindow(button).x);
    EXPECT_FLOAT_EQ(hole.y, inWindow(button).y);
    // Dimmed outside the hole, clear inside it.
    EXPECT_EQ(red(inWindow(button)), 255);
    EXPECT_NEAR(red(MMPoint(320, height() - 40)), 255 - 60, 3);
    EXPECT_NEAR(red(MMPoint(40, 40)), 255 - 60, 3);

    kit.tap(inWindow(button).x, inWindow(button).y);
    EXPECT_EQ(beneath->steps, std::vector<std::string>{"0"});
    EXPECT_EQ(step()->getGuideIndex(), 1);
    EXPECT_EQ(holes(), std::vector<int>{1});

    // Step 2's button stands elsewhere: so does its hole and the clear spot.
    manager()->setGuideIndex(2);
    manager()->showGuideStep(2);
    kit.frame(1.0 / 60);
    const MMPoint third = inWindow(MMPoint(150, -417));
    EXPECT_FLOAT_EQ(holeInWindow(2).x, third.x);
    EXPECT_FLOAT_EQ(holeInWindow(2).y, third.y);
    EXPECT_EQ(red(third), 255);
    EXPECT_NEAR(red(inWindow(MMPoint(0, -225))), 255 - 60, 3);
}

TEST_P(GuideOverlayTest, StepSixSitsByTheWindowOffset)
{
    ASSERT_TRUE(kit.ok());
    start(6);
    const float g = offset();
    EXPECT_EQ(overlay().m_pGuideButton->getPosition().x, -261);
    EXPECT_FLOAT_EQ(overlay().m_pGuideButton->getPosition().y, g - 340);
    if (GetParam() == 1136) EXPECT_FLOAT_EQ(overlay().m_pGuideButton->getPosition().y, -428);
    const MMPoint button = inWindow(overlay().m_pGuideButton->getPosition());
    EXPECT_FLOAT_EQ(holeInWindow(6).x, button.x);
    EXPECT_FLOAT_EQ(holeInWindow(6).y, button.y);
    EXPECT_EQ(red(button), 255);
    // Nothing else on this screen: the pointer stands on the coded hand's
    // side, above the hole, pointing down at it.
    expectPointsAtTheHole();
    EXPECT_EQ(overlay().m_pHandSprite->getRotation(), 0);
    EXPECT_GT(overlay().m_pHandSprite->getPosition().y, overlay().m_pGuideButton->getPosition().y);
    // It lifts 10 points off the hole's edge and back, two seconds a cycle.
    float rest = 0, aim = 0;
    pointerFromHole(overlay().m_pGuideButton->getPosition(), rest, aim);
    kit.frame(1.0);
    float lifted = 0;
    pointerFromHole(overlay().m_pGuideButton->getPosition(), lifted, aim);
    EXPECT_NEAR(lifted - rest, 10, 1);
    kit.frame(1.0);
    float back = 0;
    pointerFromHole(overlay().m_pGuideButton->getPosition(), back, aim);
    EXPECT_NEAR(back, rest, 1);
}

// A step's hole, button and hand go where its screen has put what the step
// asks for (here step 0's: the middle button of the newest popup's frame),
// and follow it while it moves; the coded place holds while there is none.
TEST_P(GuideOverlayTest, TheHoleHoldsWhatTheStepAsksFor)
{
    ASSERT_TRUE(kit.ok());
    marmot::MMNode* container = Singleton<TipManager>::getInstance()->getContainer();
    kit.scene()->addChild(container, 800);
    auto* frame = dynamic_cast<CommonInfo*>(UIHelper::getCCBLayer("mmb/", "CommonInfo", CommonInfoLoader::loader(), nullptr));
    ASSERT_NE(frame, nullptr);
    frame->setInfoBtnType(1);
    frame->setPosition(MMPoint(300, height() / 2 + 60));
    Singleton<TipManager>::getInstance()->addTip(frame);
    start(0);
    auto centreOf = [](marmot::MMNode* node) {
        const marmot::MMSize& size = node->getContentSize();
        return node->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
    };
    marmot::MMNode* confirm = frame->getBtnByType(CommonInfo_BtnMiddle);
    EXPECT_EQ(step()->getTarget(), confirm);
    for (const MMPoint at : {MMPoint(300, height() / 2 + 60), MMPoint(340, height() / 2 - 100)}) {
        frame->setPosition(at);
        kit.frame(1.0 / 60);
        const MMPoint target = centreOf(confirm);
        const MMPoint hole = holeInWindow(0);
        EXPECT_NEAR(hole.x, target.x, 0.5f);
        EXPECT_NEAR(hole.y, target.y, 0.5f);
        const MMPoint button = centreOf(overlay().m_pGuideButton);
        EXPECT_NEAR(button.x, target.x, 0.5f);
        EXPECT_NEAR(button.y, target.y, 0.5f);
        // The pointer goes with it, below the hole as the step has it.
        expectPointsAtTheHole();
        EXPECT_LT(overlay().m_pHandSprite->getPosition().y, overlay().m_pGuideButton->getPosition().y);
        EXPECT_TRUE(step()->getHoleBox().containsPoint(target));
    }
    // A control below the hole: the pointer turns to another side, clear of
    // it and of the screen's edges.
    auto* other = marmot::MMMenuItemSprite::create(marmot::MMSprite::create(), nullptr);
    other->setContentSize(marmot::MMSize(160, 60));
    other->setAnchorPoint(MMPoint(0.5f, 0.5f));
    auto* menu = marmot::MMMenu::create(other, nullptr);
    menu->setPosition(MMPoint(0, 0));
    kit.scene()->addChild(menu);
    const MMPoint target = centreOf(confirm);
    other->setPosition(MMPoint(target.x, target.y - 110));
    for (int frames = 0; frames < 20; ++frames) kit.frame(1.0 / 60);
    expectPointsAtTheHole();
    const marmot::MMRect box = marmot::MMRectApplyAffineTransform(pointerBox(), step()->nodeToWorldTransform());
    EXPECT_FALSE(box.intersectsRect(other->boundingBox())) << "the pointer lies over the other control";
    EXPECT_GE(box.getMinY(), 0);
    menu->removeFromParentAndCleanup(true);
    // The popup gone, the step has nothing to point at: the hole stays.
    Singleton<TipManager>::getInstance()->removeAllTips();
    kit.frame(1.0 / 60);
    EXPECT_EQ(step()->getTarget(), nullptr);
    container->removeFromParentAndCleanup(true);
}

// The bubble keeps off the lit ring round the step's target: at its step's
// place when that is clear, else under the ring when there is room below,
// else over it; always whole on the screen and at least 8 points from the
// ring. An overlay of its own, its owner at the window's centre as a step's.
TEST_P(GuideOverlayTest, TheBubbleKeepsOffTheRingAndOnTheScreen)
{
    ASSERT_TRUE(kit.ok());
    marmot::MMLayer* owner = marmot::MMLayer::create();
    owner->setPosition(MMPoint(320, height() / 2));
    kit.scene()->addChild(owner, 10);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(GuideOverlay::kSheet);
    GuideOverlay talk;
    GuideOverlay::Style style;
    style.firstText = "";
    talk.build(owner, style, nullptr);
    GuideData record;
    record.m_strText = "点这里";
    talk.show(record);
    const marmot::MMSize bubble = talk.m_pTalkLayer->getContentSize();
    ASSERT_GT(bubble.height, 0);
    const float half = height() / 2;
    enum Goes { Rest, Under, Over };
    const struct {
        const char* name;
        float rest;           // the bubble's place (its lower edge) as the step gives it
        marmot::MMRect ring;  // in the owner's space: the window's centre at (0, 0)
        Goes goes;
    } cases[] = {
        {"a ring clear of the bubble", 40, marmot::MMRect(-70, -300, 140, 140), Rest},
        {"a ring over the bubble's lower edge", 40, marmot::MMRect(-70, 0, 140, 140), Under},
        {"a ring over the bubble's upper edge", 40, marmot::MMRect(-70, 100, 140, 140), Under},
        {"a ring at the screen's foot", -half + 10, marmot::MMRect(-70, -half + 30, 140, 140), Over},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record.m_talkPos = MMPoint(-300, c.rest);
        talk.show(record);
        talk.keepTalkClearOf(c.ring);
        const MMPoint at = talk.m_pTalkLayer->getPosition();
        const marmot::MMRect box(at.x, at.y, bubble.width, bubble.height);
        const marmot::MMRect around(c.ring.origin.x - 8, c.ring.origin.y - 8, c.ring.size.width + 16,
                                    c.ring.size.height + 16);
        const bool overlaps = box.getMaxX() > around.getMinX() && box.getMinX() < around.getMaxX() &&
                              box.getMaxY() > around.getMinY() && box.getMinY() < around.getMaxY();
        EXPECT_FALSE(overlaps) << "the bubble at y " << at.y << " comes within 8 points of the ring";
        EXPECT_GE(box.getMinY(), -half) << "the bubble leaves the screen at its foot";
        EXPECT_LE(box.getMaxY(), half) << "the bubble leaves the screen at its top";
        EXPECT_EQ(at.x, -300) << "the bubble moved across";
        switch (c.goes) {
        case Rest: EXPECT_EQ(at.y, c.rest); break;
        case Under: EXPECT_LE(box.getMaxY(), around.getMinY()); break;
        case Over: EXPECT_GE(box.getMinY(), around.getMaxY()); break;
        }
    }
    talk.release();
    owner->removeFromParentAndCleanup(true);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(GuideOverlay::kSheet);
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideOverlayTest, ::testing::Values(960, 1136));

class GuideSteps : public GuideOverlayTest {};

TEST_P(GuideSteps, BubblesOnlyAtSixSevenAndThirteen)
{
    ASSERT_TRUE(kit.ok());
    for (int index = 0; index < NewPlayerGuideStep::kStepCount; ++index) {
        SCOPED_TRACE(index);
        manager()->setGuideIndex(index);
        manager()->showGuideStep(index);
        const GuideData* record = step()->getGuideData(index);
        const bool talks = index == 6 || index == 7 || index == 13;
        EXPECT_EQ(overlay().m_pTalkLayer->isVisible(), talks);
        if (talks) EXPECT_EQ(std::string(overlay().m_pLabel->getString()), record->m_strText);
        EXPECT_EQ(overlay().m_pTalkLayer->getPosition().x, record->m_talkPos.x);
        expectPointsAtTheHole();
        EXPECT_EQ(holes(), std::vector<int>{index});
    }
    // The last step's button stands by the offset.
    EXPECT_FLOAT_EQ(overlay().m_pGuideButton->getPosition().y, 180 - offset());
}

TEST_P(GuideSteps, AnIndexBeyondTheStepsBuildsTheOverlayOnly)
{
    ASSERT_TRUE(kit.ok());
    manager()->setGuideIndex(14);
    manager()->showGuideStep(14);
    EXPECT_FLOAT_EQ(overlay().m_pGuideButton->getPosition().x, -95.9f);
    EXPECT_FLOAT_EQ(overlay().m_pGuideButton->getPosition().y, -519.2f);
    EXPECT_EQ(overlay().m_pHandSprite->getPosition().x, -91);
    EXPECT_EQ(overlay().m_pHandSprite->getPosition().y, -404);
    EXPECT_TRUE(holes().empty());
}

TEST_P(GuideSteps, OutsideTapsAreClaimedOnlyWhileTouchIsOn)
{
    ASSERT_TRUE(kit.ok());
    start(0);
    const MMPoint button = inWindow(MMPoint(0, -225));
    // Touches off (as the player record leaves the guide): taps elsewhere
    // reach the screen, the button still answers.
    manager()->setGuideTouchEnable(false);
    kit.tap(40, 40);
    EXPECT_EQ(beneath->touches, 1);
    kit.tap(button.x, button.y);
    EXPECT_EQ(beneath->steps, std::vector<std::string>{"0"});

    manager()->setGuideTouchEnable(true);
    kit.tap(40, 40);
    kit.tap(600, height() - 40);
    EXPECT_EQ(beneath->touches, 1);
    kit.tap(button.x, button.y);
    EXPECT_EQ(beneath->steps, (std::vector<std::string>{"0", "1"}));

    // Hidden, the button takes nothing either.
    manager()->setGuideVisible(false);
    manager()->setGuideTouchEnable(false);
    kit.tap(button.x, button.y);
    EXPECT_EQ(beneath->steps.size(), 2u);
    EXPECT_EQ(beneath->touches, 2);
}

TEST_P(GuideSteps, TheLastTapEndsTheGuideFromInsideItsPost)
{
    ASSERT_TRUE(kit.ok());
    AnalyticsTracker::getInstance()->setUsername("guest", "42");
    start(12);
    // The host ends the guide while the tap is still being handled.
    struct Host : marmot::MMObject {
        void on(marmot::MMObject* object)
        {
            if (std::string(static_cast<marmot::MMString*>(object)->getCString()) == "13")
                Singleton<NewPlayerGuideManager>::getInstance()->removeGuide();
        }
    } host;
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        &host, callfuncO_selector(Host::on), "UINewPlaerGuide", nullptr);
    MMPoint button = inWindow(overlay().m_pGuideButton->getPosition());
    kit.tap(button.x, button.y);
    button = inWindow(overlay().m_pGuideButton->getPosition());
    kit.tap(button.x, button.y);
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&host);
    EXPECT_EQ(beneath->steps, (std::vector<std::string>{"12", "13"}));
    EXPECT_EQ(manager()->getGuidePanel(), nullptr);
    kit.frame(1.0 / 60);
    EXPECT_EQ(red(MMPoint(40, 40)), 255);
    // The steps reported: the campaign's mission begun at 13, done at 14.
    EXPECT_EQ(AnalyticsRecorder::shared()->lines(),
              (std::vector<std::string>{"account guest@42", "guest@42 missionCompleted Guide=>12", "guest@42 missionBegin Guide=>13",
                                        "guest@42 event 2Guide=>13", "guest@42 missionCompleted 引导副本"}));
}

// The overlay takes the taps a box under it would need (the evolution's
// "化身成功" at step 8): the player's next step answers the boxes, a box of
// one button by that button, a question by Cancel.
TEST_P(GuideSteps, TheNextStepAnswersTheBoxesUnderTheOverlay)
{
    ASSERT_TRUE(kit.ok());
    struct Asker : marmot::MMObject, MessageBoxCallBack {
        void msgBoxCallBackOK(marmot::MMObject*) override { answers.push_back("ok"); }
        void msgBoxCallBackCancel(marmot::MMObject*) override { answers.push_back("cancel"); }
        void msgBoxCallBackClose(marmot::MMObject*) override { answers.push_back("close"); }
        std::vector<std::string> answers;
    } asker;
    start(9);
    manager()->setGuideTouchEnable(true);
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    ASSERT_NE(boxes->setMsg("化身成功", 0, &asker, true, false), nullptr);
    ASSERT_NE(boxes->setMsg("要去商城吗？", 1, &asker, true, false), nullptr);
    kit.frame(1.0 / 60);
    const auto boxesShown = [] {
        std::vector<std::string> texts;
        marmot::MMArray* children = marmot::MMDirector::sharedDirector()->getRunningScene()->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
            if (auto* panel = dynamic_cast<MessageBoxPanel*>(children->objectAtIndex(i)))
                texts.push_back(panel->getMessageBox()->getMessageLabel()->getString());
        return texts;
    };
    // The boxes' buttons (a box's lower middle) lie under the overlay: a tap there reaches nothing.
    kit.tap(320, 360);
    kit.tap(420, 360);
    EXPECT_TRUE(asker.answers.empty());
    EXPECT_EQ(boxesShown().size(), 2u);

    const MMPoint button = inWindow(overlay().m_pGuideButton->getPosition());
    kit.tap(button.x, button.y);
    EXPECT_EQ(beneath->steps, std::vector<std::string>{"9"});
    EXPECT_EQ(asker.answers, (std::vector<std::string>{"cancel", "close"}));
    EXPECT_TRUE(boxesShown().empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideSteps, ::testing::Values(960));

}  // namespace
