#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "extensions/GUI/MMEditBox/MMEditBoxImplLinux.h"
#include "extensions/GUI/MMEditBox/MMEditBoxNativeField.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMLinuxSettings.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Key codes as the platform layer names them.
const int kKeyReturn = '\r';
const int kKeyBackspace = '\b';
const char* const kDot = "\xE2\x97\x8F";

std::string dots(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += kDot;
    return s;
}

// Notes the touches that reach the game under the boxes.
class Below : public MMLayer {
public:
    int began = 0;
    static Below* make()
    {
        Below* b = new Below();
        b->init();
        b->setTouchMode(kMMTouchesOneByOne);
        b->setTouchPriority(10);
        b->setTouchEnabled(true);
        b->autorelease();
        return b;
    }
    bool mmTouchBegan(MMTouch*, MMEvent*) override
    {
        ++began;
        return true;
    }
};

// A 300x300 window; the simulated keyboard covers its lowest 120 units.
class EditBoxTest : public test::SpriteRenderTest {
protected:
    Below* below = nullptr;
    float savedFraction = 0.4f;

    int windowSize() const override { return 300; }
    void SetUp() override
    {
        savedFraction = MMLinuxSettings::shared().keyboardHeightFraction;
        MMLinuxSettings::shared().keyboardHeightFraction = 0.4f;
        test::SpriteRenderTest::SetUp();
        below = Below::make();
        scene->addChild(below);
        harness->frame(1.0 / 60);
    }
    void TearDown() override
    {
        harness->view()->setIMEKeyboardState(false);
        test::SpriteRenderTest::TearDown();
        MMLinuxSettings::shared().keyboardHeightFraction = savedFraction;
    }
    // A 160x36 box anchored at its lower-left corner at (20, y), as the game makes them.
    MMEditBox* box(float y, const MMSize& size = MMSize(160, 36))
    {
        MMEditBox* b = MMEditBox::create(size, MMScale9Sprite::create());
        EXPECT_NE(b, nullptr);
        b->setPlaceHolder("name");
        b->setReturnType(kKeyboardReturnTypeDone);
        b->setAnchorPoint(MMPointZero);
        b->setPosition(MMPoint(20, y));
        scene->addChild(b);
        harness->frame(1.0 / 60);
        return b;
    }
    static MMEditBoxImplLinux* impl(MMEditBox* b) { return static_cast<MMEditBoxImplLinux*>(b->getEditBoxImpl()); }
    static MMEditBoxNativeField* field(MMEditBox* b) { return impl(b)->getNativeField(); }
    // Taps the middle of a box (GL points to window points).
    void tap(MMEditBox* b)
    {
        MMPoint c = b->convertToWorldSpace(MMPoint(b->getContentSize().width / 2, b->getContentSize().height / 2));
        tapAt(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    void tapAt(int x, int y)
    {
        harness->mouseDown(x, 300 - y);
        harness->mouseUp(x, 300 - y);
    }
    float lift() { return harness->view()->getContentLift(); }
};

} // namespace

TEST_F(EditBoxTest, StartsWithThePlaceholderAndLabelsSizedFromTheHeight)
{
    MMEditBox* b = box(200);
    EXPECT_TRUE(b->getContentSize().equals(MMSize(160, 36)));
    EXPECT_FALSE(b->getZoomOnTouchDown());
    MMLabelTTF* label = impl(b)->getLabel();
    MMLabelTTF* placeholder = impl(b)->getLabelPlaceHolder();
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_STREQ(placeholder->getString(), "name");
    EXPECT_FLOAT_EQ(label->getFontSize(), 24);
    EXPECT_FLOAT_EQ(placeholder->getFontSize(), 24);
    EXPECT_TRUE(label->getPosition().equals(MMPoint(5, 18)));
    EXPECT_TRUE(mmc3BEqual(placeholder->getColor(), mmc3(166, 166, 166)));
    const float s = harness->view()->getScaleX() / harness->view()->getContentScaleFactor();
    EXPECT_FLOAT_EQ(field(b)->getFontSize(), 24 * s);
    EXPECT_TRUE(field(b)->isHidden());
    EXPECT_STREQ(b->getText(), "");
    // The field sits over the box: its top-left corner in view points, y down.
    EXPECT_TRUE(field(b)->getFrame().equals(MMRect(20, 300 - 236, 160, 36)))
        << field(b)->getFrame().origin.x << "," << field(b)->getFrame().origin.y;
    EXPECT_EQ(field(b)->getReturnKeyType(), kReturnKeyDone);
}

TEST_F(EditBoxTest, TypedTextArrivesThroughTheInputMethodAndReturnEndsEditing)
{
    MMEditBox* b = box(200);
    tap(b);
    EXPECT_TRUE(field(b)->isFirstResponder());
    EXPECT_TRUE(impl(b)->isEditState());
    EXPECT_TRUE(harness->view()->isTextInputActive());
    EXPECT_FALSE(impl(b)->getLabelPlaceHolder()->isVisible());
    EXPECT_FALSE(field(b)->isHidden());
    EXPECT_EQ(below->began, 0);

    harness->textInput("Ma");
    harness->textInput("rmot");
    // Readable before editing ends, and drawn by the engine meanwhile.
    EXPECT_STREQ(b->getText(), "Marmot");
    EXPECT_TRUE(field(b)->getDisplayLabel()->isVisible());
    EXPECT_STREQ(field(b)->getDisplayLabel()->getString(), "Marmot");
    harness->keyDown(kKeyBackspace);
    EXPECT_STREQ(b->getText(), "Marmo");

    harness->keyDown(kKeyReturn);
    EXPECT_FALSE(field(b)->isFirstResponder());
    EXPECT_FALSE(impl(b)->isEditState());
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_TRUE(field(b)->isHidden());
    EXPECT_FALSE(field(b)->getDisplayLabel()->isVisible());
    EXPECT_TRUE(impl(b)->getLabel()->isVisible());
    EXPECT_FALSE(impl(b)->getLabelPlaceHolder()->isVisible());
    EXPECT_STREQ(impl(b)->getLabel()->getString(), "Marmo");
    EXPECT_STREQ(b->getText(), "Marmo");

    // Typing now reaches nobody.
    harness->textInput("x");
    EXPECT_STREQ(b->getText(), "Marmo");
}

TEST_F(EditBoxTest, TheLengthLimitRefusesAWholeChangeCountedInUTF16Units)
{
    MMEditBox* b = box(200);
    b->setMaxLength(5);
    EXPECT_EQ(b->getMaxLength(), 5);
    tap(b);
    harness->textInput("abc");
    harness->textInput("def");  // would make 6: refused as a whole
    EXPECT_STREQ(b->getText(), "abc");
    harness->textInput("de");
    harness->textInput("f");
    EXPECT_STREQ(b->getText(), "abcde");
    harness->keyDown(kKeyBackspace);
    harness->textInput("\xF0\x9F\x98\x80");  // two UTF-16 units: 6
    EXPECT_STREQ(b->getText(), "abcd");
    harness->keyDown(kKeyBackspace);
    harness->textInput("\xF0\x9F\x98\x80");  // 3 + 2
    EXPECT_STREQ(b->getText(), "abc\xF0\x9F\x98\x80");
    harness->keyDown(kKeyBackspace);  // the whole character goes
    EXPECT_STREQ(b->getText(), "abc");
    harness->keyDown(kKeyReturn);

    // Without a limit any length is taken.
    b->setMaxLength(-1);
    tap(b);
    std::string longText;
    for (int i = 0; i < 10; ++i) {
        std::string chunk(30, static_cast<char>('a' + i));  // one text event holds at most 31 bytes
        harness->textInput(chunk.c_str());
        longText += chunk;
    }
    EXPECT_EQ(std::string(b->getText()), "abc" + longText);
}

TEST_F(EditBoxTest, PasswordBoxesShowDotsAndLongTextIsCut)
{
    MMEditBox* b = box(200);
    b->setInputFlag(kEditBoxInputFlagPassword);
    EXPECT_TRUE(field(b)->isSecureTextEntry());
    b->setText("abc");
    EXPECT_TRUE(impl(b)->getLabel()->isVisible());
    EXPECT_FALSE(impl(b)->getLabelPlaceHolder()->isVisible());
    EXPECT_EQ(std::string(impl(b)->getLabel()->getString()), dots(3));
    EXPECT_STREQ(b->getText(), "abc");
    // One dot per byte while inactive.
    b->setText("\xC3\xA9");
    EXPECT_EQ(std::string(impl(b)->getLabel()->getString()), dots(2));

    // While typing the field shows one dot per character.
    tap(b);
    harness->textInput("\xC3\xA9x");
    EXPECT_EQ(std::string(field(b)->getDisplayLabel()->getString()), dots(3));
    harness->keyDown(kKeyReturn);

    b->setText("");
    EXPECT_FALSE(impl(b)->getLabel()->isVisible());
    EXPECT_TRUE(impl(b)->getLabelPlaceHolder()->isVisible());

    // A plain box narrower than its text shows its left part, content width - 10 wide.
    MMEditBox* narrow = box(150, MMSize(40, 36));
    narrow->setText("a rather long name for a small box");
    EXPECT_FLOAT_EQ(impl(narrow)->getLabel()->getTextureRect().size.width, 30);
    EXPECT_FLOAT_EQ(impl(narrow)->getLabel()->getTextureRect().origin.x, 0);
}

TEST_F(EditBoxTest, TheFontReachesTheFieldOnceNameAndSizeAreBothGiven)
{
    MMEditBox* b = box(200);
    const float s = harness->view()->getScaleX() / harness->view()->getContentScaleFactor();
    b->setFontName("Helvetica-Bold");
    EXPECT_EQ(field(b)->getFontName(), MMEditBoxNativeField::kSystemFontName);
    EXPECT_FLOAT_EQ(field(b)->getFontSize(), 24 * s);
    b->setFontSize(20);
    EXPECT_EQ(field(b)->getFontName(), "Helvetica-Bold");
    EXPECT_FLOAT_EQ(field(b)->getFontSize(), 20 * s);
    EXPECT_FLOAT_EQ(impl(b)->getLabel()->getFontSize(), 20);

    // The other order works the same.
    MMEditBox* c = box(100);
    c->setFontSize(18);
    EXPECT_FLOAT_EQ(field(c)->getFontSize(), 24 * s);
    c->setFontName("Arial");
    EXPECT_FLOAT_EQ(field(c)->getFontSize(), 18 * s);

    // Placeholder fonts are kept only; colours go to their labels.
    c->setPlaceholderFontName("Courier");
    c->setPlaceholderFontSize(40);
    EXPECT_FLOAT_EQ(impl(c)->getLabelPlaceHolder()->getFontSize(), 18);
    c->setPlaceholderFontColor(mmc3(1, 2, 3));
    c->setFontColor(mmc3(4, 5, 6));
    EXPECT_TRUE(mmc3BEqual(impl(c)->getLabelPlaceHolder()->getColor(), mmc3(1, 2, 3)));
    EXPECT_TRUE(mmc3BEqual(impl(c)->getLabel()->getColor(), mmc3(4, 5, 6)));
    EXPECT_TRUE(mmc3BEqual(field(c)->getTextColor(), mmc3(4, 5, 6)));

    // Null texts are ignored.
    c->setText("kept");
    c->setText(nullptr);
    c->setPlaceHolder(nullptr);
    EXPECT_STREQ(c->getText(), "kept");
    EXPECT_STREQ(impl(c)->getLabelPlaceHolder()->getString(), "name");
}

TEST_F(EditBoxTest, TheKeyboardMovesTheViewUpForACoveredBoxAndBack)
{
    // A marker square at (150, 100)..(160, 110), under the keyboard.
    MMLayerColor* marker = MMLayerColor::create(mmc4(255, 0, 0, 255), 10, 10);
    marker->setPosition(150, 100);
    scene->addChild(marker);

    MMEditBox* low = box(100);  // bottom 100, keyboard top 120: half covered
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(155, 105)), "255,0,0");

    tap(low);
    ASSERT_TRUE(harness->view()->isKeyboardShown());
    // Keyboard top minus box bottom, plus the 4-unit margin.
    EXPECT_FLOAT_EQ(low->getAdjustHeight(), 24);
    EXPECT_FLOAT_EQ(lift(), 24 * harness->view()->getScaleY());
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(155, 105 + 24)), "255,0,0");
    EXPECT_EQ(test::rgb(harness->pixel(155, 102)), "0,0,0");

    harness->keyDown(kKeyReturn);
    EXPECT_FLOAT_EQ(lift(), 0);
    harness->frame(1.0 / 60);
    EXPECT_EQ(test::rgb(harness->pixel(155, 105)), "255,0,0");

    // A box well above the keyboard leaves the view where it is.
    MMEditBox* high = box(220);
    tap(high);
    ASSERT_TRUE(harness->view()->isKeyboardShown());
    EXPECT_FLOAT_EQ(lift(), 0);
    harness->keyDown(kKeyReturn);
}

TEST_F(EditBoxTest, UnderADrawnKeyboardTouchingTheGameWhileTypingEndsEditingAndTheTouchGoesNowhere)
{
    MMLinuxSettings::shared().onScreenKeyboard = true;
    MMEditBox* b = box(100);
    tap(b);
    harness->textInput("hi");
    ASSERT_GT(lift(), 0);
    tapAt(250, 280);
    EXPECT_FALSE(field(b)->isFirstResponder());
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_FLOAT_EQ(lift(), 0);
    EXPECT_EQ(below->began, 0);
    EXPECT_STREQ(impl(b)->getLabel()->getString(), "hi");
    // The next touch reaches the game again.
    tapAt(250, 280);
    EXPECT_EQ(below->began, 1);
    MMLinuxSettings::shared().onScreenKeyboard = false;
}

// On a desktop nothing covers the game: a click beside the box ends the
// editing and reaches what it was aimed at; one on the box (where it is
// drawn, lifted) types on.
TEST_F(EditBoxTest, OnADesktopAClickBesideTheBoxEndsEditingAndReachesTheGame)
{
    MMEditBox* b = box(100);
    tap(b);
    harness->textInput("hi");
    ASSERT_GT(lift(), 0);
    const int drawnAt = 100 + 18 + static_cast<int>(lift() / harness->view()->getScaleY());
    tapAt(100, drawnAt);
    EXPECT_TRUE(field(b)->isFirstResponder());
    EXPECT_EQ(below->began, 0) << "the box took its click";
    harness->textInput("!");
    tapAt(250, 280);
    EXPECT_FALSE(field(b)->isFirstResponder());
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_FLOAT_EQ(lift(), 0);
    EXPECT_EQ(below->began, 1);
    EXPECT_STREQ(impl(b)->getLabel()->getString(), "hi!");
}

namespace {

// A button that acts once its click is released inside it, as most buttons do.
class ReleaseCounter : public MMObject {
public:
    int acted = 0;
    void act(MMObject*, unsigned int) { ++acted; }
};

} // namespace

// The click that ends the typing in a lifted box reaches the button drawn
// where it was aimed, press and release alike: the content comes down under
// the pointer between them, and the click must not follow it.
TEST_F(EditBoxTest, AClickThatEndsTypingInALiftedBoxActsOnTheButtonWhereItWasAimed)
{
    MMEditBox* b = box(100);
    ReleaseCounter counter;
    MMControlButton* button = MMControlButton::create(MMScale9Sprite::create());
    ASSERT_NE(button, nullptr);
    button->setPreferredSize(MMSize(80, 40));
    button->setAnchorPoint(MMPointZero);
    button->setPosition(MMPoint(200, 40));
    button->addTargetWithActionForControlEvents(&counter, cccontrol_selector(ReleaseCounter::act),
                                                MMControlEventTouchUpInside);
    scene->addChild(button);
    harness->frame(1.0 / 60);

    tap(b);
    harness->textInput("hi");
    ASSERT_FLOAT_EQ(lift(), 24);
    // The button's middle as the player sees it, lifted with the content.
    harness->click(240, 300 - (60 + 24));
    EXPECT_FALSE(field(b)->isFirstResponder());
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_FLOAT_EQ(lift(), 0);
    EXPECT_EQ(counter.acted, 1) << "the button under the pointer took the click";
    EXPECT_EQ(below->began, 0);
    EXPECT_STREQ(b->getText(), "hi");
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);

    // The next click, with nothing lifted, lands as plainly.
    harness->click(240, 300 - 60);
    EXPECT_EQ(counter.acted, 2);
    button->removeFromParentAndCleanup(true);
}

TEST_F(EditBoxTest, ASecondBoxTakingTheKeyboardMovesTheViewThroughTheReplayedNotice)
{
    MMEditBox* high = box(220);
    MMEditBox* low = box(60);
    tap(high);
    harness->textInput("one");
    EXPECT_FLOAT_EQ(lift(), 0);
    // A "next" button of the screen moves the typing to the second box.
    low->sendActionsForControlEvents(MMControlEventTouchUpInside);
    EXPECT_TRUE(field(low)->isFirstResponder());
    EXPECT_FALSE(field(high)->isFirstResponder());
    EXPECT_TRUE(harness->view()->isKeyboardShown());
    EXPECT_FLOAT_EQ(lift(), (120 - 56) * harness->view()->getScaleY());
    EXPECT_STREQ(impl(high)->getLabel()->getString(), "one");
    harness->textInput("two");
    EXPECT_STREQ(low->getText(), "two");
    EXPECT_STREQ(high->getText(), "one");
    harness->keyDown(kKeyReturn);
    EXPECT_FLOAT_EQ(lift(), 0);
}

TEST_F(EditBoxTest, LeavingTheSceneOrGoingAwayWhileTypingGivesTheKeyboardBack)
{
    MMEditBox* b = box(100);
    b->retain();
    tap(b);
    harness->textInput("abc");
    b->removeFromParentAndCleanup(true);
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_FALSE(harness->view()->isTextInputActive());
    EXPECT_FLOAT_EQ(lift(), 0);
    EXPECT_EQ(MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    EXPECT_STREQ(b->getText(), "abc");
    b->release();

    // A box opened from code and destroyed while it is being typed in: no
    // exit of its own, the destructor gives the keyboard back.
    MMEditBox* c = MMEditBox::create(MMSize(100, 30), MMScale9Sprite::create());
    ASSERT_NE(c, nullptr);
    c->touchDownAction(c, MMControlEventTouchUpInside);
    ASSERT_TRUE(harness->view()->isKeyboardShown());
    EXPECT_EQ(MMEditBoxNativeField::currentFirstResponder(), field(c));
    harness->textInput("abc");
    EXPECT_STREQ(c->getText(), "abc");
    harness->frame(1.0 / 60);  // the autorelease pool lets it go
    EXPECT_EQ(MMEditBoxNativeField::currentFirstResponder(), nullptr);
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_EQ(MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    harness->textInput("late");
    harness->frame(1.0 / 60);
}
