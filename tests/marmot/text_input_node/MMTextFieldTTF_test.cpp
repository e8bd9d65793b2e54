/*
 * Drives a text field the way a user would: typed text and key presses enter through the harness
 * or straight through the shared input dispatcher, and the checks read the stored text, the label
 * and the keyboard state. The stored text and the visible label are separate values, since the
 * label may hold the placeholder or bullets while getString returns what was typed. The fixture
 * builds one shown field per test and detaches it afterwards. A recording delegate set by some
 * tests logs each offer it gets and vetoes it through its flags, where returning true means
 * "refuse" or "handled".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "marmot/text_input_node/MMTextFieldTTF.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

using namespace marmot;

namespace {

// SDL key codes of the keys the view turns into editing (they equal ASCII).
const int kKeyBackspace = 8;
const int kKeyReturn = 13;

// Each flag is returned as it stands from its callback, so true stops the field's default action
// and the initial false lets it proceed. The two vectors keep the offers in call order, which lets
// a test check how one input was split.
struct RecordingDelegate : MMTextFieldDelegate {
    std::vector<std::string> inserts;
    std::vector<std::string> deletes;
    bool refuseInsert = false;
    bool keepKeyboardOnReturn = false;
    bool refuseAttach = false;
    bool drawItself = false;

    bool onTextFieldAttachWithIME(MMTextFieldTTF*) override { return refuseAttach; }
    bool onTextFieldInsertText(MMTextFieldTTF*, const char* text, int len) override
    {
        // The text is recorded before the decision, so a refused insertion still shows up in
        // inserts. The length is passed on because the callback gets a byte count along with the
        // pointer.
        inserts.emplace_back(text, static_cast<size_t>(len));
        // A lone newline is answered by its own flag, ahead of refuseInsert. For that one byte
        // true means that the keyboard stays open, not that text is turned away.
        if (len == 1 && text[0] == '\n') return keepKeyboardOnReturn;
        return refuseInsert;
    }
    bool onTextFieldDeleteBackward(MMTextFieldTTF*, const char* text, int len) override
    {
        deletes.emplace_back(text, static_cast<size_t>(len));
        return false;
    }
    bool onDraw(MMTextFieldTTF*) override { return drawItself; }
};

class TextField : public test::SpriteRenderTest {
protected:
    MMTextFieldTTF* field = nullptr;

    void SetUp() override
    {
        // The base set-up must come first, because show and the keyboard query work through what
        // it prepares.
        test::SpriteRenderTest::SetUp();
        field = MMTextFieldTTF::textFieldWithPlaceHolder("名字", MMSizeZero, kMMTextAlignmentLeft, "Helvetica", 20);
        ASSERT_NE(field, nullptr);
        field->setPosition(64, 64);
        show(field);
    }
    void TearDown() override
    {
        // Detaching comes before the base tear-down, while the field still exists, so the shared
        // dispatcher does not carry an attached field into the next test.
        field->detachWithIME();
        test::SpriteRenderTest::TearDown();
    }
    // What the label shows (placeholder, text or bullets).
    std::string shown() { return field->MMLabelTTF::getString(); }
    bool keyboardShown() { return harness->view()->isKeyboardShown(); }
};

} // namespace

TEST_F(TextField, TypingDeletingAndReturnThroughTheInputMethod)
{
    EXPECT_EQ(shown(), "名字");
    EXPECT_STREQ(field->getString(), "");
    EXPECT_GT(field->getContentSize().width, 0);

    ASSERT_TRUE(field->attachWithIME());
    EXPECT_EQ(MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), field);
    EXPECT_TRUE(keyboardShown());

    harness->textInput("ab");
    harness->textInput("中");
    EXPECT_STREQ(field->getString(), "ab中");
    EXPECT_EQ(shown(), "ab中");
    // Characters are counted, not bytes: "ab中" takes 1 + 1 + 3 = 5 bytes in UTF-8 but counts as 3.
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_STREQ(MMIMEDispatcher::sharedDispatcher()->getContentText(), "ab中");

    harness->keyDown(kKeyBackspace);  // the whole three-byte character goes
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_EQ(field->getCharCount(), 2);
    harness->keyDown(kKeyBackspace);
    // This second press on "ab" empties the text, and with that the label falls back to the
    // placeholder.
    harness->keyDown(kKeyBackspace);
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(shown(), "名字");
    harness->keyDown(kKeyBackspace);  // nothing left: nothing happens
    EXPECT_EQ(shown(), "名字");

    harness->textInput("x");
    harness->keyDown(kKeyReturn);  // return closes the keyboard
    // The return key adds nothing to the text: it is still "x", with no newline behind it.
    EXPECT_STREQ(field->getString(), "x");
    EXPECT_EQ(MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    EXPECT_FALSE(keyboardShown());
    harness->frame(1.0 / 60);
}

TEST_F(TextField, InsertedNewlineCutsTheTextAndIsOfferedAlone)
{
    RecordingDelegate d;
    field->setDelegate(&d);
    ASSERT_TRUE(field->attachWithIME());
    // Of the five bytes, "ab" is offered first and stored, then the newline is offered by itself.
    // The "cd" behind it is neither offered nor stored, and as keepKeyboardOnReturn is false the
    // keyboard closes.
    MMIMEDispatcher::sharedDispatcher()->dispatchInsertText("ab\ncd", 5);
    ASSERT_EQ(d.inserts.size(), 2u);
    EXPECT_EQ(d.inserts[0], "ab");
    EXPECT_EQ(d.inserts[1], "\n");
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_FALSE(keyboardShown());

    // A delegate that takes the return key keeps the keyboard open.
    d.keepKeyboardOnReturn = true;
    // The previous newline detached the field, so it has to be attached again before more input
    // can reach it.
    ASSERT_TRUE(field->attachWithIME());
    MMIMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
    EXPECT_EQ(d.inserts.back(), "\n");
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_TRUE(keyboardShown());

    // Refused insertions change nothing.
    d.refuseInsert = true;
    harness->textInput("zz");
    EXPECT_STREQ(field->getString(), "ab");

    // Deletions report the bytes of the last character.
    d.refuseInsert = false;
    harness->textInput("中");
    harness->keyDown(kKeyBackspace);
    // One press gives one report holding all three bytes of "中", so a delegate never sees part of
    // a character here.
    ASSERT_EQ(d.deletes.size(), 1u);
    EXPECT_EQ(d.deletes[0], "中");
    // The delegate lives on this test's stack while the field is still used in TearDown, so the
    // pointer is cleared before d goes away.
    field->setDelegate(nullptr);
}

TEST_F(TextField, DelegateMayRefuseAttaching)
{
    RecordingDelegate d;
    d.refuseAttach = true;
    field->setDelegate(&d);
    // The delegate's true turns into a false result from attachWithIME, and the keyboard never
    // opens.
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(keyboardShown());
    field->setDelegate(nullptr);
}

TEST_F(TextField, SecureEntryShowsOneBulletPerByte)
{
    field->setString("abc");
    field->setSecureTextEntry(true);
    EXPECT_EQ(shown(), "•••");
    EXPECT_STREQ(field->getString(), "abc");
    // One character of three UTF-8 bytes gives three bullets, while getCharCount still reports 1.
    // The number of bullets is therefore no measure of the characters typed.
    field->setString("中");
    EXPECT_EQ(shown(), "•••");
    EXPECT_EQ(field->getCharCount(), 1);
    // Turning secure entry off rebuilds the label from the stored text, without a new setString.
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(), "中");
}

TEST_F(TextField, PlaceholderDrawsInItsOwnColour)
{
    field->setPlaceHolder("WWWW");
    field->setColorSpaceHolder(mmc3(0, 0, 255));
    field->setColor(mmc3(255, 0, 0));
    // With the anchor at zero, the position (2, 2) is the label's corner, which is where the pixel
    // scan below starts.
    field->setAnchorPoint(MMPointZero);
    field->setPosition(2, 2);
    harness->frame(1.0 / 60);
    MMSize s = field->getContentSize();
    // The strongest value of each channel is kept because glyph edges are blended and much of the
    // box is background. Only a solid part of a letter gets blue above 200, and red staying under
    // 30 shows that the label colour was not used for the placeholder.
    int maxBlue = 0, maxRed = 0;
    for (int y = 2; y < 2 + static_cast<int>(s.height); ++y)
        for (int x = 2; x < 2 + static_cast<int>(s.width) && x < 128; ++x) {
            maxBlue = std::max(maxBlue, static_cast<int>(harness->pixel(x, y)[2]));
            maxRed = std::max(maxRed, static_cast<int>(harness->pixel(x, y)[0]));
        }
    EXPECT_GT(maxBlue, 200);
    EXPECT_LT(maxRed, 30);
    // The fill colour is the label's again after the draw.
    EXPECT_EQ(field->getColor().r, 255);

    // A delegate that draws the field itself leaves the screen to it.
    RecordingDelegate d;
    d.drawItself = true;
    field->setDelegate(&d);
    harness->frame(1.0 / 60);
    // The size measured earlier gives the middle of the field. Blue near zero there means that the
    // field drew nothing after onDraw returned true.
    EXPECT_LT(harness->pixel(2 + static_cast<int>(s.width) / 2, 2 + static_cast<int>(s.height) / 2)[2], 10);
    field->setDelegate(nullptr);
}
