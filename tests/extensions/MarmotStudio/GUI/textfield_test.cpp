/*
 * Exercises a text field through taps, typed keys and direct setters, checking the stored text,
 * the shown label and the reported events. SetUp puts one field in the scene with the log as its
 * listener, and attach() opens the keyboard before a test types through the harness. Text changes
 * can be read at once, but events reach the log only in the next frame(), so tests run a frame
 * before reading it. TearDown closes the keyboard before the base fixture is taken down.
 */
#include <gtest/gtest.h>

#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/UICCTextField.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

// Control keys go to harness->keyDown as character codes: return closes the keyboard and backspace
// removes one character.
const int kKeyReturn = '\r';
const int kKeyBackspace = '\b';

class FieldLog : public test::EventLog {
public:
    // Logs the event as a number; in these tests 0 follows opening the keyboard, 1 closing it, 2
    // typing and 3 deleting.
    void onField(MMObject*, TextFieldEventType type) { add("field", static_cast<int>(type)); }
};

class TextFieldTest : public test::WidgetTest {
protected:
    TextField* field = nullptr;
    FieldLog log;

    // A text field at (160, 160), in the scene and attached to the keyboard.
    void SetUp() override
    {
        // The base goes first, because the lines below use its group and frame().
        test::WidgetTest::SetUp();
        field = TextField::create();
        field->setTextFieldEventListener(&log, textfieldeventselector(FieldLog::onField));
        field->setPosition(MMPoint(160, 160));
        group->addWidget(field);
        frame();
    }
    void TearDown() override
    {
        // Closes a keyboard that a test left open, while the field is still in the scene. The null
        // test covers a SetUp that stopped before making the field.
        if (field) field->didNotSelectSelf();
        test::WidgetTest::TearDown();
    }
    void attach()
    {
        tap(160, 160);
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // the keyboard closed.
        ASSERT_TRUE(harness->view()->isTextInputActive());
    }
    // What the label shows (the style characters in password mode).
    std::string shown() { return field->getTextFieldRenderer()->MMLabelTTF::getString(); }
};

} // namespace

TEST_F(TextFieldTest, NewFieldShowsItsPlaceholderAndOpensTheKeyboardWhenTouched)
{
    EXPECT_STREQ(field->getPlaceHolder(), "input words here");
    // The placeholder is only shown by the label; it never counts as the field's text.
    EXPECT_STREQ(field->getStringValue(), "");
    EXPECT_EQ(shown(), "input words here");
    EXPECT_STREQ(field->getTextFieldRenderer()->getFontName(), "Thonburi");
    EXPECT_EQ(field->getTextFieldRenderer()->getFontSize(), 20);
    EXPECT_TRUE(field->isTouchEnabled());
    EXPECT_FALSE(harness->view()->isTextInputActive());
    attach();
    frame();
    EXPECT_EQ(log.joined(), "field:0");
    // Closes the keyboard at once, while event 1 waits for the next frame.
    field->didNotSelectSelf();
    EXPECT_FALSE(harness->view()->isTextInputActive());
    frame();
    EXPECT_EQ(log.joined(), "field:0 field:1");
}

TEST_F(TextFieldTest, LimitCutsTypedTextInWholeCharactersAndReturnStillCloses)
{
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    field->setText("abc");
    attach();
    // Three of five characters are held, so "de" is taken and "fg" dropped.
    harness->textInput("defg");
    EXPECT_STREQ(field->getStringValue(), "abcde");
    harness->textInput("x");
    EXPECT_STREQ(field->getStringValue(), "abcde");
    // The field is full here, yet return must get past the limit, since it closes the keyboard and
    // is not text.
    harness->keyDown(kKeyReturn);
    EXPECT_FALSE(harness->view()->isTextInputActive());

    // Three-byte characters: two held, two typed with room for one.
    field->setMaxLength(3);
    // Six bytes but two characters: the limit of 3 counts characters, so nothing is cut.
    field->setText("\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_STREQ(field->getStringValue(), "\xe4\xbd\xa0\xe5\xa5\xbd");
    // The return key closed the keyboard above, so it has to be opened again before typing.
    attach();
    harness->textInput("\xe4\xb8\x96\xe7\x95\x8c");
    EXPECT_STREQ(field->getStringValue(), "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96");
    // Mixed widths never split a sequence.
    field->setMaxLength(2);
    field->setText("a\xc3\xa9z");
    // The limit of 2 keeps three bytes: one for the first character and two for the second.
    EXPECT_STREQ(field->getStringValue(), "a\xc3\xa9");

    field->setMaxLength(10);
    field->setText("abcdef");
    EXPECT_STREQ(field->getStringValue(), "abcdef");
    // Lowering the limit cuts the text already held, without another setText.
    field->setMaxLength(3);
    EXPECT_STREQ(field->getStringValue(), "abc");

    // At zero nothing is typed and setText keeps nothing.
    field->setMaxLength(0);
    EXPECT_STREQ(field->getStringValue(), "");
    // Nothing has closed the keyboard since the last attach(), so it is the limit that refuses
    // this key.
    harness->textInput("q");
    EXPECT_STREQ(field->getStringValue(), "");
    field->setText("\xe4\xbd\xa0");
    EXPECT_STREQ(field->getStringValue(), "");
}

TEST_F(TextFieldTest, PasswordShowsStyleCharactersAndRefusesBadStyles)
{
    field->setPasswordEnabled(true);
    field->setText("secret");
    // Password mode changes only what is shown; the stored text stays readable, with one style
    // character for each of its own.
    EXPECT_STREQ(field->getStringValue(), "secret");
    EXPECT_EQ(shown(), "******");
    // The renderer takes a single printable one-byte character. Two characters, a space, an empty
    // string, a control code and a two-byte character each leave the former "*" in place.
    for (const char* bad : {"##", " ", "", "\x01", "\xc3\xa9"}) {
        field->setPasswordStyleText(bad);
        EXPECT_STREQ(field->getTextFieldRenderer()->getPasswordStyleText(), "*") << bad;
    }
    EXPECT_STREQ(field->getPasswordStyleText(), "\xc3\xa9");  // the widget keeps what it was given
    field->setPasswordStyleText("#");
    EXPECT_EQ(shown(), "######");

    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    EXPECT_STREQ(field->getStringValue(), "secr");
    EXPECT_EQ(shown(), "####");
    attach();
    // Backspace removes a stored character, and the label loses one style character with it.
    harness->keyDown(kKeyBackspace);
    EXPECT_STREQ(field->getStringValue(), "sec");
    EXPECT_EQ(shown(), "###");
    // Three of four are held, so only "a" fits.
    harness->textInput("ab");
    EXPECT_STREQ(field->getStringValue(), "seca");
    EXPECT_EQ(shown(), "####");

    TextField* copy = static_cast<TextField*>(field->clone());
    EXPECT_STREQ(copy->getStringValue(), "seca");
    EXPECT_TRUE(copy->isPasswordEnabled());
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 4);
    // Asks the clone's renderer, because the widget's own copy of the style can differ from the
    // one in use, as seen above.
    EXPECT_STREQ(copy->getTextFieldRenderer()->getPasswordStyleText(), "#");
    EXPECT_STREQ(copy->getPlaceHolder(), "input words here");
}

TEST_F(TextFieldTest, HappeningsBecomeOneEventEachOnTheNextFrame)
{
    attach();
    frame();
    // Drops the event from opening the keyboard, so that only typing is counted below.
    log.clear();
    harness->textInput("a");
    harness->textInput("b");
    EXPECT_TRUE(log.events.empty());
    // Taken after typing but before the frame: the widget's size catches up with the new text only
    // in frame().
    float before = field->getSize().width;
    frame();
    // Two insertions within one frame give a single event.
    EXPECT_EQ(log.joined(), "field:2");
    EXPECT_GT(field->getSize().width, 0);
    EXPECT_NE(field->getSize().width, before);
    harness->keyDown(kKeyBackspace);
    frame();
    // The second frame shows that a reported deletion is not reported again.
    frame();
    EXPECT_EQ(log.joined(), "field:2 field:3");
    EXPECT_STREQ(field->getStringValue(), "a");
}

TEST_F(TextFieldTest, TouchAreaReplacesTheWidgetsRectangle)
{
    // The area is centred on the field, 110..210 by 130..190. Its edges belong to it, so 50 and 30
    // away still hit while 51 and 31 miss.
    field->setTouchSize(MMSize(100, 60));
    EXPECT_TRUE(field->hitTest(MMPoint(160 - 50, 160 - 30)));
    EXPECT_TRUE(field->hitTest(MMPoint(160 + 50, 160 + 30)));
    EXPECT_FALSE(field->hitTest(MMPoint(160 + 51, 160)));
    EXPECT_FALSE(field->hitTest(MMPoint(160, 160 - 31)));
}
