// The speech bubble: typing by whole characters, taps, the close delay, the
// one "Typewriter" post per bubble, wrapping and placement by direction.
#include "BattleFixture.h"

#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "Classes/ui/battle/typewriter/TypewriterCtrl.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/NotificationLog.h"

#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

#include <string>
#include <vector>

using namespace marmot;
using marmot::test::NotificationLog;

namespace battletest {
namespace {

// Counts the touches that reach it at the battle screen's menu priority.
struct Beneath : MMLayer {
    void onEnter() override
    {
        MMLayer::onEnter();
        MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -16394, true);
    }
    void onExit() override
    {
        MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        MMLayer::onExit();
    }
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

class TypewriterTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        for (const char* name : {"bg_zhandou_001.png", "bg_zhandou_002.png"}) {
            files.writeResource(std::string("image/ui/fight/disable/") + name,
                                test::encodePng(test::solidRGBA(30, 30, 40, 40, 40, 255), 30, 30, true));
        }
        host = MMNode::create();
        scene->addChild(host);
        speaker = MMNode::create();
        speaker->setPosition(MMPoint(200, 300));
        host->addChild(speaker);
    }

    Typewriter* bubble() { return dynamic_cast<Typewriter*>(host->getChildByTag(Typewriter::kTag)); }
    // Frames of 1/30 s, the game's rate: the typing timer runs once a frame.
    void frames(int n) { harness->frames(n, 1.0 / 30); }
    void tap()
    {
        harness->mouseDown(320, 480);
        harness->mouseUp(320, 480);
    }

    MMNode* host = nullptr;
    MMNode* speaker = nullptr;
    NotificationLog log{"Typewriter"};
};

TEST_F(TypewriterTest, TypesWholeCharactersThenClosesAfterThreeSeconds)
{
    Typewriter* shown = TypewriterCtrl::speak(host, speaker, -1, "A中b文");
    ASSERT_EQ(shown, bubble());
    EXPECT_TRUE(shown->isVisible());
    frames(1);  // a timer's first frame only starts it
    std::vector<std::string> typed;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        typed.push_back(shown->getLabel()->getString());
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"A", "A中", "A中b", "A中b文"}));
    EXPECT_TRUE(shown->isSpeaking());
    frames(1);  // the step past the end completes the line
    EXPECT_FALSE(shown->isSpeaking());
    EXPECT_EQ(log.count("Typewriter"), 0u);

    frames(80);  // 2.7 s: still shown
    EXPECT_EQ(bubble(), shown);
    frames(15);
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(log.count("Typewriter"), 1u);
    frames(120);
    EXPECT_EQ(log.count("Typewriter"), 1u);
}

TEST_F(TypewriterTest, TapCompletesTheLineASecondTapClosesAndTouchesStayWithTheBubble)
{
    // A handler beneath at the battle screen's menu priority never sees a tap.
    Beneath* beneath = new Beneath();
    beneath->autorelease();
    scene->addChild(beneath);

    Typewriter* shown = TypewriterCtrl::speak(host, speaker, 1, "战况紧张，小心应对");
    frames(3);
    ASSERT_TRUE(shown->isSpeaking());
    tap();
    frames(1);
    EXPECT_FALSE(shown->isSpeaking());
    EXPECT_STREQ(shown->getLabel()->getString(), "战况紧张，小心应对");
    EXPECT_EQ(log.count("Typewriter"), 0u);
    tap();
    frames(1);
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(log.count("Typewriter"), 1u);
    EXPECT_EQ(beneath->touches, 0);
    frames(120);
    EXPECT_EQ(log.count("Typewriter"), 1u);
    // With the bubble gone the button takes taps again.
    tap();
    frames(1);
    EXPECT_EQ(beneath->touches, 1);
}

TEST_F(TypewriterTest, EmptyLineCompletesAtOnceAndWaitsOrCloses)
{
    Typewriter* shown = TypewriterCtrl::speak(host, speaker, -1, "");
    frames(2);
    EXPECT_FALSE(shown->isSpeaking());
    frames(60);
    EXPECT_EQ(bubble(), shown);
    tap();
    frames(1);
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(log.count("Typewriter"), 1u);

    // Left alone, an empty line closes after 3 s.
    TypewriterCtrl::speak(host, speaker, -1, "");
    frames(95);
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(log.count("Typewriter"), 2u);
}

TEST_F(TypewriterTest, LongLineWrapsAt280AndTheBoxGrowsWithIt)
{
    Typewriter* one = TypewriterCtrl::speak(host, speaker, -1, "短句");
    const float oneLine = one->getTextHeight();
    EXPECT_FLOAT_EQ(one->getContentSize().height, oneLine + 26);
    one->speakEnd();
    one->speakEnd();
    ASSERT_EQ(bubble(), nullptr);

    const std::string text = "这是一句很长的对白，用来检查气泡在二百八十点处换行，并且气泡的框随文字一同长高。";
    Typewriter* shown = TypewriterCtrl::speak(host, speaker, -1, text);
    shown->speakEnd();  // the whole line in the label
    MMLabelTTF* label = shown->getLabel();
    EXPECT_FLOAT_EQ(label->getDimensions().width, 280);
    EXPECT_LE(label->getContentSize().width, 280);
    EXPECT_GT(shown->getTextHeight(), 2 * oneLine - 1);
    // The box is measured as the label lays the line out.
    EXPECT_FLOAT_EQ(shown->getTextHeight(), label->getContentSize().height);
    EXPECT_FLOAT_EQ(shown->getContentSize().height, shown->getTextHeight() + 26);
    EXPECT_FLOAT_EQ(shown->getContentSize().width, label->getContentSize().width + 26);
}

TEST_F(TypewriterTest, BubbleStandsBesideTheSpeakerOnEitherSide)
{
    struct Case {
        int direction;
        float anchorX;  // the bubble's point that is placed
        MMPoint expected;
    };
    for (const Case& c : {Case{-1, 0, MMPoint(250, 270)}, Case{1, 1, MMPoint(150, 270)}}) {
        Typewriter* shown = TypewriterCtrl::speak(host, speaker, c.direction, "你好");
        const MMSize size = shown->getContentSize();
        const MMPoint placed =
            host->convertToNodeSpace(shown->convertToWorldSpace(MMPoint(c.anchorX * size.width, size.height / 2)));
        EXPECT_NEAR(placed.x, c.expected.x, 0.01) << c.direction;
        EXPECT_NEAR(placed.y, c.expected.y, 0.01) << c.direction;
        // The tail points back at the speaker.
        MMNode* tail = shown->getBgNode()->getChildByTag(250);
        ASSERT_NE(tail, nullptr);
        const float tailX = host->convertToNodeSpace(tail->convertToWorldSpace(MMPointZero)).x;
        if (c.direction == -1) EXPECT_NEAR(tailX + tail->getContentSize().width, placed.x + 2, 0.01);
        else EXPECT_NEAR(tailX, placed.x - 2, 0.01);
        // The text's top left corner is 13 inside the box.
        const MMPoint textTop = shown->getLabel()->getPosition();
        EXPECT_FLOAT_EQ(textTop.x, 13);
        EXPECT_FLOAT_EQ(textTop.y, size.height - 13);
        shown->speakEnd();
        shown->speakEnd();
    }
    // A second line while a bubble is shown reuses it.
    Typewriter* first = TypewriterCtrl::speak(host, speaker, 7, "甲");
    EXPECT_EQ(TypewriterCtrl::speak(host, speaker, 7, "乙"), first);
    EXPECT_EQ(first->getPosition().x, 200);
}

// A long line toward the middle would lie over the other side's fighter of
// the speaker's row: the bubble stands on the speaker's outer side instead,
// its lines as narrow as the room to the screen's edge, clear of the other.
TEST_F(TypewriterTest, ABubbleThatWouldCoverAnotherFighterTurnsToTheOuterSide)
{
    const std::string line = "此路是我开，留下买路钱！";
    struct Case {
        int direction;  // the speaker's side
        float speakerX;
        float otherX;
    };
    for (const Case& c : {Case{1, 415, 225}, Case{-1, 225, 415}}) {
        SCOPED_TRACE(c.direction);
        MMNode* sides = MMNode::create();
        scene->addChild(sides);
        MMNode* own = MMNode::create();
        MMNode* across = MMNode::create();
        sides->addChild(own);
        sides->addChild(across);
        MMNode* talker = MMNode::create();
        talker->setPosition(MMPoint(c.speakerX, 300));
        own->addChild(talker);
        MMSprite* card = MMSprite::create();
        card->setTextureRect(MMRectMake(0, 0, 100, 140));
        card->setPosition(MMPoint(c.otherX, 290));
        across->addChild(card);

        Typewriter* shown = TypewriterCtrl::speak(sides, talker, c.direction, line);
        ASSERT_NE(shown, nullptr);
        const MMRect box = MMRectApplyAffineTransform(
            MMRect(0, 0, shown->getContentSize().width, shown->getContentSize().height), shown->nodeToWorldTransform());
        EXPECT_FALSE(box.intersectsRect(card->boundingBox())) << box.origin.x << " " << box.size.width;
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), 640);
        EXPECT_LT(shown->getWrapWidth(), Typewriter::kLabelWidth);
        // The text still fits its box.
        EXPECT_FLOAT_EQ(shown->getContentSize().width, shown->getLabel()->getContentSize().width + 26);
        shown->speakEnd();
        shown->speakEnd();
        sides->removeFromParent();
    }
}

}  // namespace
}  // namespace battletest
