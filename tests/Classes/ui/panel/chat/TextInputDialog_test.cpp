// The text-input dialog: typed text through the keyboard's dispatcher, the
// length limit in UTF-16 code units, its two buttons tapped on screen, and
// the confirmed text handed over with one reference for the receiver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/ui/panel/chat/ChatOC.h"
#include "Classes/ui/panel/chat/UIAlertViewManage.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

namespace {

// Keeps the handed texts and gives their reference back, as a receiver must.
class Receiver : public marmot::MMObject {
public:
    void on(marmot::MMObject* object)
    {
        auto* text = dynamic_cast<marmot::MMString*>(object);
        texts.push_back(text ? text->getString() : "?");
        if (text) {
            // Read before the release, so the number still includes the reference handed to this
            // receiver. The string was copied on the line above for the same reason.
            references.push_back(text->retainCount());
            text->release();
        }
    }
    std::vector<std::string> texts;
    std::vector<unsigned> references;
};

class TextInputDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.ok());
        receiver = new Receiver();
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            receiver, callfuncO_selector(Receiver::on), "Data_FromUIAlertView", nullptr);
    }
    void TearDown() override
    {
        // The dialog is closed while the screen still exists, and the observer is removed before
        // the receiver it points to is released.
        ChatOC::resetForTests();
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(receiver);
        receiver->release();
    }

    void chat(const char* initial = "", int limit = 76)
    {
        // The default limit of 76 is in UTF-16 units. A call while a dialog is open replaces that
        // dialog.
        Singleton<UIAlertViewManage>::getInstance()->showAlertView("聊天输入框", "请输入聊天内容", "取消", "发送",
                                                                   initial, limit);
        kit.frame();
    }
    static void type(const std::string& text)
    {
        marmot::MMIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
    void press(int index)
    {
        marmot::MMNode* button = ChatOC::getInstance()->button(index);
        ASSERT_NE(button, nullptr);
        // The buttons are 0 for cancel and 1 for confirm, in the order their captions are passed
        // to showAlertView().
        const marmot::MMPoint at = button->getParent()->convertToWorldSpace(button->getPosition());
        kit.tap(at.x, at.y);
        kit.frame();
    }

    // Declared before `kit`, which is built from it and so has to be destroyed first.
    marmot::test::GameResourceFixture files;
    uikit::KitScreen kit{files};
    Receiver* receiver = nullptr;
};

TEST_F(TextInputDialog, LimitCountsUtf16UnitsAndRefusesAWholePaste)
{
    chat();
    ChatOC* dialog = ChatOC::getInstance();
    ASSERT_TRUE(dialog->isShowing());
    EXPECT_EQ(dialog->layer()->getParent(), static_cast<marmot::MMNode*>(kit.scene()));
    // Keys come in, but no simulated keyboard takes the buttons' touches.
    marmot::MMEGLView* view = marmot::MMDirector::sharedDirector()->getOpenGLView();
    EXPECT_TRUE(view->isTextInputActive());
    EXPECT_FALSE(view->isKeyboardShown());

    // 80 units do not fit into 76, and the whole paste is dropped rather than cut to the first 76.
    type(std::string(80, 'x'));
    EXPECT_EQ(dialog->text(), "") << "a paste over the limit inserts nothing";
    // 75 and "b" make exactly 76, so "b" is accepted and "c" would be the 77th.
    type(std::string(75, 'a'));
    type("b");
    type("c");
    EXPECT_EQ(dialog->text(), std::string(75, 'a') + "b") << "the 77th character is refused";
    // Back to 75 units, one short of the limit: the emoji needs 2 and is refused, while "中" needs
    // 1 and fills the last place, although it takes 3 bytes in UTF-8.
    marmot::MMIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    type("😀");
    EXPECT_EQ(dialog->text(), std::string(75, 'a')) << "a character outside the basic plane counts 2";
    type("中");
    EXPECT_EQ(ChatOC::utf16Length(dialog->text()), 76u);

    // 1 + 1 + 2 units; counting UTF-8 bytes would give 8, and counting characters 3.
    EXPECT_EQ(ChatOC::utf16Length("a中😀"), 4u);
}

TEST_F(TextInputDialog, ConfirmHandsTheTextOverAndCancelPostsNothing)
{
    chat();
    type("a b");
    press(0);
    EXPECT_FALSE(ChatOC::getInstance()->isShowing());
    // Cancel closes the dialog and drops what was typed; the receiver would have logged even an
    // empty text.
    EXPECT_TRUE(receiver->texts.empty());
    EXPECT_FALSE(marmot::MMDirector::sharedDirector()->getOpenGLView()->isTextInputActive());

    chat();
    type("a b ");
    press(1);
    EXPECT_FALSE(ChatOC::getInstance()->isShowing());
    ASSERT_EQ(receiver->texts, (std::vector<std::string>{"a b "})) << "not trimmed";
    // Two references at the time of the call: a receiver that does not release its own would leak
    // the string.
    EXPECT_EQ(receiver->references, (std::vector<unsigned>{2u})) << "the receiver's and the autorelease pool's";

    // An empty text is handed over too; the return key confirms.
    chat();
    // The newline acts as confirm and is not part of the text, so the receiver gets "" and not
    // "\n".
    type("\n");
    EXPECT_EQ(receiver->texts.back(), "");
}

TEST_F(TextInputDialog, InitialTextIsNotLimitedAndANewDialogReplacesTheOld)
{
    // 300 units are already over the limit of 255. The limit is checked on typing and not on the
    // initial text, so the name stays whole but not even one "x" can be added.
    const std::string name(300, 'n');
    Singleton<UIAlertViewManage>::getInstance()->showAlertView("角色名输入框", "请输入角色名", "取消", "确定",
                                                               name.c_str(), 255);
    kit.frame();
    EXPECT_EQ(ChatOC::getInstance()->text(), name);
    type("x");
    EXPECT_EQ(ChatOC::getInstance()->text(), name);

    marmot::MMLayer* first = ChatOC::getInstance()->layer();
    // Keeps the old layer alive after the new dialog replaces it, so that its parent can still be
    // checked.
    first->retain();
    chat("旧");
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    EXPECT_EQ(ChatOC::getInstance()->text(), "旧");
    press(1);
    // One entry in all: replacing the first dialog posts nothing, and the long name is not handed
    // over.
    EXPECT_EQ(receiver->texts, (std::vector<std::string>{"旧"}));
}

}  // namespace
