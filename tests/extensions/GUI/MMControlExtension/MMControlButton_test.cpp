/*
 * Presses, drags and releases a control button through simulated mouse input and compares what it
 * sends with an expected sequence. Recorders attached to the button write name, event bit and
 * state into one shared log, and a layer at a later touch priority adds an entry for a touch that
 * no button claimed. Tests take the log after a step, which also empties it for the next one.
 * Further tests look at sizes, at the labels and backgrounds chosen for the current state, and at
 * rendered pixels, which need a new frame after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMLinuxSettings.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Shared by the recorders and the layer, so the order of entries across them is kept.
std::vector<std::string> g_log;

class Recorder : public MMObject {
public:
    explicit Recorder(const char* name) : m_name(name) {}
    void onEvent(MMObject* sender, unsigned int e)
    {
        MMControl* c = dynamic_cast<MMControl*>(sender);
        // An entry such as "B:16/s1" reads: recorder B, event 16, sent while the state was 1. A
        // sender that is not a control is logged with state 0.
        g_log.push_back(m_name + ":" + std::to_string(e) + "/s" + std::to_string(c ? c->getState() : 0));
    }
    // Changes the sender from inside its own event, to test that a handler may disable the button
    // during a press.
    void disableSender(MMObject* sender, unsigned int)
    {
        static_cast<MMControl*>(sender)->setEnabled(false);
    }

private:
    std::string m_name;
};

// A layer under every button (priority 10) that notes the touches left to it.
class Below : public MMLayer {
public:
    static Below* make()
    {
        Below* b = new Below();
        b->init();
        b->setTouchMode(kMMTouchesOneByOne);
        b->setTouchPriority(10);
        b->setTouchEnabled(true);
        // The caller adds the layer to the scene, which retains it, so the creating reference is
        // given up here.
        b->autorelease();
        return b;
    }
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        // Only the beginning is logged, so a press and release that reach the layer leave a single
        // "below".
        g_log.push_back("below");
        return true;
    }
};

class ButtonTest : public test::SpriteRenderTest {
protected:
    Recorder rec{"B"};

    void SetUp() override
    {
        // Comes first, because the scene and harness used below are set up by the base class.
        test::SpriteRenderTest::SetUp();
        g_log.clear();
        scene->addChild(Below::make());
        harness->frame(1.0 / 60);
    }
    // A 40x20 button centred at (64, 64) listening to every event.
    MMControlButton* button(MMNode* parent = nullptr, bool zoom = false)
    {
        MMControlButton* b = MMControlButton::create();
        EXPECT_NE(b, nullptr);
        b->setPreferredSize(MMSize(40, 20));
        b->setZoomOnTouchDown(zoom);
        b->setPosition(64, 64);
        // 0x1ff sets the nine lowest bits, so event values from 1 to 256 all reach the recorder.
        b->addTargetWithActionForControlEvents(&rec, cccontrol_selector(Recorder::onEvent), 0x1ff);
        (parent ? parent : scene)->addChild(b);
        harness->frame(1.0 / 60);
        return b;
    }
    // GL points (origin bottom left) to window points.
    void down(int x, int y) { harness->mouseDown(x, 128 - y); }
    // The window is 128 points high, so y is flipped: GL y 70 is window y 58.
    void move(int x, int y) { harness->mouseMove(x, 128 - y); }
    void up(int x, int y) { harness->mouseUp(x, 128 - y); }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with an empty vector hands the entries over and clears the log in one go.
        out.swap(g_log);
        return out;
    }
    using V = std::vector<std::string>;
};

} // namespace

TEST_F(ButtonTest, PressDragAndReleaseSendTheEventSequence)
{
    MMControlButton* b = button();
    EXPECT_EQ(b->getContentSize().width, 40);
    EXPECT_EQ(b->getContentSize().height, 20);

    // The button covers x 44 to 84 and y 54 to 74. State 2 is highlighted and 1 is normal; the
    // press sends event 1 with the highlight already set.
    down(64, 64);
    EXPECT_EQ(take(), (V{"B:1/s2"}));
    EXPECT_TRUE(b->isPushed());
    EXPECT_TRUE(b->isHighlighted());
    move(66, 64);
    EXPECT_EQ(take(), (V{"B:2/s2"}));
    move(100, 64);  // out of 44..84
    // The move that crosses the edge sends the exit event (16) alone; the plain outside drag (4)
    // starts with the next move. Coming back in works the same way, with 8 first and then 2.
    EXPECT_EQ(take(), (V{"B:16/s1"}));
    move(110, 70);
    EXPECT_EQ(take(), (V{"B:4/s1"}));
    move(80, 70);
    EXPECT_EQ(take(), (V{"B:8/s2"}));
    move(70, 60);
    EXPECT_EQ(take(), (V{"B:2/s2"}));
    up(70, 60);
    EXPECT_EQ(take(), (V{"B:32/s1"}));
    EXPECT_FALSE(b->isPushed());
    EXPECT_FALSE(b->isHighlighted());

    // A release outside ends with 64 instead of 32, so a handler can tell a completed click from
    // one that was dragged away.
    down(50, 60);
    move(10, 10);
    up(10, 10);
    EXPECT_EQ(take(), (V{"B:1/s2", "B:16/s1", "B:64/s1"}));
}

TEST_F(ButtonTest, ACancelledTouchSendsTouchCancel)
{
    MMControlButton* b = button();
    down(64, 64);
    // A keyboard drawn over the window (a phone's) coming up takes the touch
    // from the engine: it ends as cancelled.
    MMLinuxSettings::shared().onScreenKeyboard = true;
    harness->view()->setIMEKeyboardState(true);
    // The touch has already ended as cancelled, so this release must add no further event.
    up(64, 64);
    harness->view()->setIMEKeyboardState(false);
    // The settings object is shared by the whole process, so the switch is put back for later
    // tests.
    MMLinuxSettings::shared().onScreenKeyboard = false;
    EXPECT_EQ(take(), (V{"B:1/s2", "B:128/s1"}));
    EXPECT_FALSE(b->isPushed());
}

TEST_F(ButtonTest, TouchesOutsideOrOnDisabledOrHiddenButtonsPassOn)
{
    MMNode* holder = MMNode::create();
    scene->addChild(holder);
    MMControlButton* b = button(holder);

    down(20, 20);
    up(20, 20);
    EXPECT_EQ(take(), (V{"below"}));

    b->setEnabled(false);
    EXPECT_EQ(b->getState(), 4u);
    down(64, 64);
    up(64, 64);
    EXPECT_EQ(take(), (V{"below"}));

    b->setEnabled(true);
    // Only the parent is hidden and the button's own flag stays true, so the button has to look at
    // its ancestors too.
    holder->setVisible(false);
    down(64, 64);
    up(64, 64);
    EXPECT_EQ(take(), (V{"below"}));

    holder->setVisible(true);
    b->setVisible(false);
    down(64, 64);
    up(64, 64);
    EXPECT_EQ(take(), (V{"below"}));
}

TEST_F(ButtonTest, ALowerTouchPriorityIsAskedFirstAndSwallows)
{
    MMControlButton* first = button();
    Recorder other("C");
    MMControlButton* second = MMControlButton::create();
    second->setPreferredSize(MMSize(40, 20));
    second->setPosition(64, 64);
    // Mask 1 asks for the touch-down event alone, which is why no release shows up for C in the
    // log.
    second->addTargetWithActionForControlEvents(&other, cccontrol_selector(Recorder::onEvent), 1);
    scene->addChild(second);
    harness->frame(1.0 / 60);
    (void)first;

    // The button added last keeps its place in the scene throughout; the number alone decides who
    // is asked first. At -522 it comes before the first button, at 5 after it, and the one that
    // claims the touch keeps the other and the layer from seeing it.
    second->setTouchPriority(-522);
    down(64, 64);
    up(64, 64);
    EXPECT_EQ(take(), (V{"C:1/s2"}));
    second->setTouchPriority(5);
    down(64, 64);
    up(64, 64);
    EXPECT_EQ(take(), (V{"B:1/s2", "B:32/s1"}));
}

TEST_F(ButtonTest, DisablingFromTheTouchDownHandlerSilencesMovesButNotTheEnd)
{
    MMControlButton* b = button();
    Recorder disabler("D");
    b->addTargetWithActionForControlEvents(&disabler, cccontrol_selector(Recorder::disableSender), 1);
    down(64, 64);
    // Disabling leaves the highlight in place for the moment; the next move clears it and sends
    // nothing.
    EXPECT_TRUE(b->isHighlighted());
    move(66, 64);
    EXPECT_FALSE(b->isHighlighted());
    move(120, 120);
    up(64, 64);
    // The touch was claimed while the button was enabled, so its end is still reported, here as 32
    // because the release lies inside.
    EXPECT_EQ(take(), (V{"B:1/s2", "B:32/s1"}));
    EXPECT_FALSE(b->isEnabled());
    // The release sets the state back to normal (1) although the button stays disabled, so the
    // state alone does not tell whether it is enabled.
    EXPECT_EQ(b->getState(), 1u);
}

TEST_F(ButtonTest, ZoomsWhilePressedUnlessSelected)
{
    MMControlButton* b = button(nullptr, true);
    EXPECT_TRUE(b->getZoomOnTouchDown());
    down(64, 64);
    ASSERT_NE(b->getActionByTag(kZoomActionTag), nullptr);
    // Four frames of 0.02 make 0.08 seconds, enough for the zoom action to finish.
    harness->frames(4, 0.02);
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    up(64, 64);
    harness->frames(4, 0.02);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);

    // The zoom is absolute: a layout scale is not restored.
    b->setScale(0.5f);
    b->setSelected(true);
    down(64, 64);
    harness->frames(4, 0.02);
    // A selected button goes to 1.0 rather than 1.1 when pressed, and the 0.5 set before is gone.
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    up(64, 64);
    take();
}

TEST_F(ButtonTest, BackgroundIsSizedAroundTheTitleOrToThePreferredSize)
{
    MMControlButton* b = MMControlButton::create("Play", "Helvetica", 12);
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    MMNode* label = b->getTitleLabel();
    ASSERT_NE(label, nullptr);
    MMSize ls = label->boundingBox().size;
    ASSERT_GT(ls.width, 0);
    MMScale9Sprite* bg = b->getBackgroundSprite();
    ASSERT_NE(bg, nullptr);
    // The default margins are 8 at each side and 2 above and below, counted twice in the totals.
    EXPECT_FLOAT_EQ(bg->getContentSize().width, ls.width + 16);
    EXPECT_FLOAT_EQ(bg->getContentSize().height, ls.height + 4);
    EXPECT_FLOAT_EQ(b->getContentSize().width, ls.width + 16);
    EXPECT_FLOAT_EQ(b->getContentSize().height, ls.height + 4);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(bg->isVisible());
    // Both sit at the centre of the button.
    EXPECT_FLOAT_EQ(label->getPosition().x, b->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(bg->getPosition().y, b->getContentSize().height / 2);

    b->setPreferredSize(MMSize(0, 40));
    EXPECT_FALSE(b->doesAdjustBackgroundImage());
    // A zero in one direction means that the title's own size is used there, without margins; the
    // other direction takes the preferred 40.
    EXPECT_FLOAT_EQ(bg->getContentSize().width, ls.width);
    EXPECT_FLOAT_EQ(bg->getContentSize().height, 40);

    // With both values zero the button returns to title plus margins.
    b->setPreferredSize(MMSize(0, 0));
    EXPECT_TRUE(b->doesAdjustBackgroundImage());
    EXPECT_FLOAT_EQ(bg->getContentSize().width, ls.width + 16);

    b->setMargins(20, 10);
    EXPECT_EQ(b->getHorizontalOrigin(), 20);
    EXPECT_EQ(b->getVerticalMargin(), 10);
    // The new margins also count twice: 2 * 20 in width and 2 * 10 in height.
    EXPECT_FLOAT_EQ(b->getContentSize().width, ls.width + 40);
    EXPECT_FLOAT_EQ(b->getContentSize().height, ls.height + 20);

    // A new background for the current state shows at once, at the preferred size.
    b->setPreferredSize(MMSize(90, 30));
    MMScale9Sprite* other = MMScale9Sprite::create();
    b->setBackgroundSpriteForState(other, MMControlStateNormal);
    EXPECT_EQ(b->getBackgroundSprite(), other);
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(other->getParent(), b);
    EXPECT_EQ(bg->getParent(), nullptr);
    EXPECT_FLOAT_EQ(other->getContentSize().width, 90);
    EXPECT_FLOAT_EQ(b->getContentSize().height, 30);
}

TEST_F(ButtonTest, TitlesAndColoursFollowTheStateAndFallBackToNormal)
{
    MMControlButton* b = button();
    b->setTitleForState(MMString::create("Go"), MMControlStateNormal);
    b->setTitleColorForState(mmc3(10, 20, 30), MMControlStateNormal);
    b->setTitleForState(MMString::create("Hi"), MMControlStateHighlighted);
    b->setTitleColorForState(mmc3(200, 0, 0), MMControlStateHighlighted);

    // States without a label of their own share this one and only its text and colour are swapped,
    // so the pointer stays good through the press below.
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(b->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "Go");
    EXPECT_TRUE(mmc3BEqual(label->getColor(), mmc3(10, 20, 30)));
    down(64, 64);
    EXPECT_STREQ(b->getCurrentTitle()->getCString(), "Hi");
    EXPECT_STREQ(label->getString(), "Hi");
    EXPECT_TRUE(mmc3BEqual(b->getCurrentTitleColor(), mmc3(200, 0, 0)));
    up(64, 64);
    EXPECT_STREQ(label->getString(), "Go");

    // Disabled has nothing of its own: the normal state's entries are used.
    EXPECT_STREQ(b->getTitleForState(MMControlStateDisabled)->getCString(), "Go");
    EXPECT_TRUE(mmc3BEqual(b->getTitleColorForState(MMControlStateDisabled), mmc3(10, 20, 30)));
    EXPECT_EQ(b->getTitleLabelForState(MMControlStateDisabled), label);
    EXPECT_EQ(b->getBackgroundSpriteForState(MMControlStateDisabled), b->getBackgroundSprite());

    // A null title removes the entry; with neither entry there is none.
    b->setTitleForState(nullptr, MMControlStateHighlighted);
    EXPECT_STREQ(b->getTitleForState(MMControlStateHighlighted)->getCString(), "Go");
    b->setTitleForState(nullptr, MMControlStateNormal);
    EXPECT_EQ(b->getTitleForState(MMControlStateNormal), nullptr);
    // ... and a missing title leaves the label's text as it was.
    EXPECT_STREQ(label->getString(), "Go");
}

TEST_F(ButtonTest, SystemFontTitleLabelsPerState)
{
    MMControlButton* b = button();
    b->setTitleForState(MMString::create("Buy"), MMControlStateNormal);
    // Naming a font for one state gives that state its own label, which takes its text from the
    // normal title. It is added to the button at once but stays hidden until the state is entered.
    b->setTitleTTFForState("Arial", MMControlStateDisabled);
    MMLabelTTF* disabled = dynamic_cast<MMLabelTTF*>(b->getTitleLabelForState(MMControlStateDisabled));
    ASSERT_NE(disabled, nullptr);
    EXPECT_NE(disabled, b->getTitleLabel());
    EXPECT_STREQ(disabled->getString(), "Buy");
    EXPECT_FLOAT_EQ(disabled->getFontSize(), 12);
    EXPECT_EQ(disabled->getParent(), b);
    EXPECT_EQ(disabled->getZOrder(), 1);
    EXPECT_FALSE(disabled->isVisible());
    b->setTitleTTFSizeForState(18, MMControlStateDisabled);
    EXPECT_FLOAT_EQ(b->getTitleTTFSizeForState(MMControlStateDisabled), 18);
    EXPECT_STREQ(b->getTitleTTFForState(MMControlStateDisabled), disabled->getFontName());
    // The label uses a system font, so there is no bitmap font to name and the answer is an empty
    // string.
    EXPECT_STREQ(b->getTitleBMFontForState(MMControlStateDisabled), "");

    // Changing state swaps which label is current and visible; the text itself is not rebuilt into
    // the other label.
    b->setEnabled(false);
    EXPECT_EQ(b->getTitleLabel(), disabled);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(b->getTitleLabelForState(MMControlStateNormal)->isVisible());
    b->setEnabled(true);
    EXPECT_NE(b->getTitleLabel(), disabled);
}

TEST_F(ButtonTest, ColourAndOpacityGoToTheBackgroundsNotTheLabels)
{
    MMControlButton* b = button();
    MMScale9Sprite* pressed = MMScale9Sprite::create();
    b->setBackgroundSpriteForState(pressed, MMControlStateHighlighted);
    MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(b->getTitleLabel());
    ASSERT_NE(label, nullptr);
    // Read before the button is coloured, so the comparison below shows that the label was left
    // alone.
    mmColor3B before = label->getColor();
    b->setColor(mmc3(1, 2, 3));
    b->setOpacity(77);
    EXPECT_TRUE(mmc3BEqual(b->getColor(), mmc3(1, 2, 3)));
    EXPECT_EQ(b->getOpacity(), 77);
    EXPECT_TRUE(mmc3BEqual(label->getColor(), before));
    EXPECT_TRUE(b->isOpacityModifyRGB());
}

TEST_F(ButtonTest, EachStateDrawsItsOwnBackgroundFrame)
{
    tools::SpriteSheetPacker p;
    p.addSolidFrame("up", 30, 30, 0, 0, 255, 255);
    p.addSolidFrame("down", 30, 30, 255, 0, 0, 255, 0, {false, true, {}});
    p.addSolidFrame("off", 30, 30, 0, 255, 0, 255);
    ASSERT_TRUE(p.pack());
    // The sheet has to be on disk before the frame cache is asked to load its plist.
    ASSERT_TRUE(p.writeFiles(fixture->resourcePath("sheets"), "button", 2));
    frames()->addSpriteFramesWithFile("sheets/button.plist");

    MMControlButton* b = button();
    b->setBackgroundSpriteFrameForState(frames()->spriteFrameByName("up"), MMControlStateNormal);
    b->setBackgroundSpriteFrameForState(frames()->spriteFrameByName("down"), MMControlStateHighlighted);
    b->setBackgroundSpriteFrameForState(frames()->spriteFrameByName("off"), MMControlStateDisabled);
    // Were null to clear the entry, the green frame expected for the disabled state further down
    // would be gone.
    b->setBackgroundSpriteFrameForState(nullptr, MMControlStateDisabled);  // ignored
    harness->frame(1.0 / 60);
    // 40x20 centred at (64, 64): the preferred size reached every state's background.
    EXPECT_EQ(test::rgb(harness->pixel(64, 64)), "0,0,255");
    // (46, 56) lies just inside the lower left corner, while (42, 64) is left of 44 and (64, 76)
    // above 74. The 30x30 frames are thus stretched to 40x20 and not drawn at their own size.
    EXPECT_EQ(test::rgb(harness->pixel(46, 56)), "0,0,255");
    EXPECT_EQ(test::rgb(harness->pixel(42, 64)), "0,0,0");
    EXPECT_EQ(test::rgb(harness->pixel(64, 76)), "0,0,0");

    down(64, 64);
    // Pixels come from the last frame drawn, so a state change is visible only after another one.
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(64, 64)), "255,0,0");
    EXPECT_EQ(test::rgb(harness->pixel(82, 72)), "255,0,0");
    up(64, 64);
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(64, 64)), "0,0,255");

    b->setEnabled(false);
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(64, 64)), "0,255,0");

    // Colour reaches every state's background: blue tinted by (255, 0, 0) is black.
    b->setEnabled(true);
    // Tinting multiplies channel by channel: (0, 0, 255) with (255, 0, 0) leaves 0 everywhere.
    b->setColor(mmc3(255, 0, 0));
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(64, 64)), "0,0,0");
    // This background is not on screen at the moment, so its colour is read from the sprite
    // itself.
    EXPECT_TRUE(mmc3BEqual(b->getBackgroundSpriteForState(MMControlStateDisabled)->getColor(), mmc3(255, 0, 0)));
    take();
}
