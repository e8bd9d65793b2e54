// The message text field: the keyboard opens at once and after taps inside,
// and typed text never passes the byte limit, cuts no character in half and
// keeps no control characters.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <string>

#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;

TEST(KeTextFieldTTF, TypedTextObeysTheByteLimit)
{
    test::GameResourceFixture files;
    uikit::KitScreen kit(files);
    ASSERT_TRUE(kit.ok());
    KeTextFieldTTF* field = KeTextFieldTTF::create(MMSize(510, 324), "image/ui/common/disable/bg_029.png");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->maxLength, 200);
    field->maxLength = 64;
    field->setPosition(MMPoint(320, 480));
    kit.scene()->addChild(field);

    // Open without a tap.
    kit.harness().textInput("abc");
    EXPECT_EQ(field->getText(), "abc");

    struct Case {
        const char* before;
        const char* typed;
        std::string after;
    };
    const std::string a60(60, 'a');
    const std::string a62(62, 'a');
    const std::string a64(64, 'a');
    const Case cases[] = {
        {"", "中文", "中文"},
        {a60.c_str(), "bc中d", a60 + "bc"},         // whole characters only, within 64 bytes
        {a60.c_str(), "中", a60 + "中"},              // 63 bytes
        {a62.c_str(), "中", a62},                    // would make 65: refused
        {a62.c_str(), "x\ty\x7f", a62 + "xy"},        // control characters dropped
        {a64.c_str(), "z", a64},
    };
    for (const Case& c : cases) {
        field->setText(c.before);
        kit.harness().textInput(c.typed);
        EXPECT_EQ(field->getText(), c.after) << c.typed;
        EXPECT_LE(field->getText().size(), 64u);
    }

    // Deleting still works at the limit; the return key closes the keyboard.
    kit.harness().keyDown(SDLK_BACKSPACE);
    EXPECT_EQ(field->getText(), std::string(63, 'a'));
    kit.harness().keyDown(SDLK_RETURN);
    kit.harness().textInput("q");
    EXPECT_EQ(field->getText(), std::string(63, 'a'));

    // A tap outside the field's rectangle is declined; one inside reopens it.
    kit.tap(20, 20);
    kit.harness().textInput("q");
    EXPECT_EQ(field->getText().size(), 63u);
    kit.tap(330, 470);
    kit.harness().textInput("q");
    EXPECT_EQ(field->getText(), std::string(63, 'a') + "q");

    field->setText("");
    EXPECT_EQ(field->getText(), "");
    EXPECT_STREQ(field->getTextField()->getPlaceHolder(), "请输入留言信息");
}

TEST(KeTextFieldTTF, LeavingTheStageClosesTheKeyboard)
{
    test::GameResourceFixture files;
    uikit::KitScreen kit(files);
    ASSERT_TRUE(kit.ok());
    KeTextFieldTTF* field = KeTextFieldTTF::create(MMSize(510, 324), "image/ui/common/disable/bg_029.png");
    ASSERT_NE(field, nullptr);
    field->retain();
    field->setPosition(MMPoint(320, 480));
    kit.scene()->addChild(field);
    MMEGLView* view = MMDirector::sharedDirector()->getOpenGLView();
    EXPECT_TRUE(view->isKeyboardShown());

    // Re-added (as a popup does to change its priority): the keyboard comes back.
    field->removeFromParentAndCleanup(false);
    EXPECT_FALSE(view->isKeyboardShown()) << "no keyboard over the screen once the box is gone";
    kit.scene()->addChild(field);
    EXPECT_TRUE(view->isKeyboardShown());
    kit.harness().textInput("a");
    EXPECT_EQ(field->getText(), "a");

    // Closed by the player before it leaves: it stays closed.
    kit.harness().keyDown(SDLK_RETURN);
    field->removeFromParentAndCleanup(false);
    kit.scene()->addChild(field);
    EXPECT_FALSE(view->isKeyboardShown());
    field->removeFromParentAndCleanup(true);
    field->release();
}

namespace {

// A button of the game's kind: a menu item, which acts once its click is
// released on it.
class Presses : public MMObject {
public:
    int count = 0;
    void pressed(MMObject*) { ++count; }
};

}  // namespace

// On a desktop a click beside the field ends the typing and reaches the
// button it was aimed at, in the same click, through the window's own
// event pump; a click on the field types on.
TEST(KeTextFieldTTF, AClickBesideTheTypingFieldEndsTheTypingAndPressesItsButton)
{
    test::GameResourceFixture files;
    uikit::KitScreen kit(files);
    ASSERT_TRUE(kit.ok());
    KeTextFieldTTF* field = KeTextFieldTTF::create(MMSize(510, 324), "image/ui/common/disable/bg_029.png");
    ASSERT_NE(field, nullptr);
    field->setPosition(MMPoint(320, 600));
    kit.scene()->addChild(field);
    Presses presses;
    MMMenuItem* item = MMMenuItem::create(&presses, menu_selector(Presses::pressed));
    item->setContentSize(MMSize(160, 60));
    item->setAnchorPoint(MMPoint(0.5f, 0.5f));
    item->setPosition(MMPoint(320, 150));
    MMMenu* menu = MMMenu::create(item, nullptr);
    menu->setPosition(MMPointZero);
    kit.scene()->addChild(menu);
    kit.frame();

    MMEGLView* view = MMDirector::sharedDirector()->getOpenGLView();
    kit.harness().textInput("hello");
    ASSERT_TRUE(view->isKeyboardShown());
    // The button's middle, window points from the top left.
    kit.harness().click(320, 960 - 150);
    EXPECT_EQ(presses.count, 1);
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);
    kit.harness().textInput("!");
    EXPECT_EQ(field->getText(), "hello");

    // A click on the field takes the keyboard again and types on.
    kit.harness().click(330, 960 - 590);
    EXPECT_TRUE(view->isKeyboardShown());
    kit.harness().textInput(" again");
    EXPECT_EQ(field->getText(), "hello again");
    EXPECT_EQ(presses.count, 1);
}
