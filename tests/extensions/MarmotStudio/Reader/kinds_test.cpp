// The properties of each widget kind, read from JSON and from the binary form:
// a table of options per kind and the widget state they give, the deliberate
// differences between the two forms included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/ActionTimeline/TimelineActionData.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/UICCTextField.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "tests/extensions/MarmotStudio/Reader/reader_test_support.h"
#include "tests/extensions/MarmotStudio/Reader/resource_and_colour_text.h"
#include "tests/support/FntFixture.h"

using namespace marmot;
using namespace marmot::ui;
using marmot::test::ReaderTest;
using marmot::test::WidgetFileWriter;
using marmot::test::WidgetSpec;
using Form = ReaderTest::Form;

namespace {

using readertest::res;
using readertest::colour;

// %g drops trailing zeros, so a check can be written as "2,0,0,0" and a failure prints the whole
// rectangle. Four numbers of at most 13 characters, three commas and the terminator need 56
// characters, which fit in the 80.
std::string rect(const MMRect& r)
{
    char text[80];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

// Follows the same rule as rect: a width of 30 and a height of 20 give "30x20".
std::string size(const MMSize& s)
{
    char text[40];
    std::snprintf(text, sizeof text, "%gx%g", s.width, s.height);
    return text;
}

// One row of a kind's table. The options are the members of the widget's JSON object without the
// outer braces, and the same options are written in both forms. The check receives the form, so a
// single row can state where JSON and binary differ.
template <class T>
struct Case {
    // Shown in the failure trace after the name of the form.
    const char* what;
    std::string options;
    std::function<void(T*, Form)> check;
};

// Drives the tables: run goes through the forms and rows, read turns the options of a row into a
// widget of its own, and the row's check looks at that widget.
class KindsTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        solidPng("ui/img/bar.png", 60, 10, 0, 0, 255);
        // Rows measure these images: a Button that loads box.png reports a width of 16.
        solidPng("ui/img/box.png", 16, 16, 255, 0, 0);
    }

    // The widget of `kind`, read from `options` as the only child of a root of another
    // kind (so no reader's carried-over values come from the root).
    template <class T>
    T* read(const std::string& kind, const std::string& options, Form form)
    {
        // An ImageView gets a Panel as its root and every other kind gets an ImageView, so the
        // root and the child are never of the same kind.
        const char* wrapper = kind == "ImageView" ? "Panel" : "ImageView";
        ui::Widget* root = loadOne({wrapper, "", {{kind, options, {}}}}, form, "kind");
        // Null stands for a failed load or a missing child here, and for a child of another class
        // in the cast below. Callers have to check the pointer before they use it.
        if (!root || root->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<T*>(root->getChildren()->objectAtIndex(0));
    }

    // Goes through the whole table in one form before it starts the other. The ASSERT leaves run
    // at the first widget that cannot be read, so the rows after it are not tried, while a failed
    // check lets the loop go on. Rows of one table load the same kind one after another, so in
    // binary a size that a row leaves out can come from an earlier row; rows that depend on a size
    // should spell it out.
    template <class T>
    void run(const std::string& kind, const std::vector<Case<T>>& cases)
    {
        for (Form form : test::kBothForms) {
            for (const Case<T>& c : cases) {
                SCOPED_TRACE(std::string(formName(form)) + ": " + c.what);
                T* widget = read<T>(kind, c.options, form);
                ASSERT_NE(widget, nullptr);
                c.check(widget, form);
            }
        }
    }
    // The name a widget reports for a file resource: the layout's folder in front of the path from
    // the options. Frame names come back without the folder and are compared as written.
    std::string ui(const std::string& path) { return uiFolder() + path; }
};

// Uses a Button as the sample for the keys that kinds share: position, scale, tags, colour,
// visibility and the layout parameter.
TEST_F(KindsTest, CommonProperties)
{
    // The first row writes width and height as 0 so that the binary form does not show a size held
    // over from an earlier Button.
    run<Button>("Button", {
        {"no common keys", R"("width": 0, "height": 0)",
         [](Button* b, Form form) {
             // JSON switches touch off when the key is missing; binary leaves the button's own.
             EXPECT_EQ(b->isTouchEnabled(), form == ReaderTest::kBinary);
             EXPECT_EQ(b->getScaleX(), 1.0f);
             // A missing name becomes the word "default" and not an empty string.
             EXPECT_STREQ(b->getName(), "default");
             EXPECT_EQ(size(b->getCustomSize()), "0x0");
             EXPECT_EQ(b->getAnchorPoint().x, 0.5f);
             EXPECT_EQ(b->getOpacity(), 255);
             EXPECT_TRUE(b->isVisible());
         }},
        {"set keys", R"("width": 30, "height": 20, "x": 5, "y": 6, "tag": 9, "actiontag": 11, "touchAble": true,
                        "name": "ok", "scaleX": 2, "scaleY": 3, "rotation": 45, "ZOrder": 4, "flipX": true,
                        "anchorPointX": 0.25, "opacity": 300, "colorR": 10, "colorG": 20, "colorB": 30)",
         [](Button* b, Form) {
             EXPECT_EQ(size(b->getCustomSize()), "30x20");
             EXPECT_EQ(b->getPosition().x, 5);
             EXPECT_EQ(b->getPosition().y, 6);
             EXPECT_EQ(b->getTag(), 9);
             EXPECT_EQ(b->getActionTag(), 11);
             EXPECT_TRUE(b->isTouchEnabled());
             EXPECT_STREQ(b->getName(), "ok");
             EXPECT_EQ(b->getScaleX(), 2);
             EXPECT_EQ(b->getScaleY(), 3);
             EXPECT_EQ(b->getRotation(), 45);
             EXPECT_EQ(b->getZOrder(), 4);
             EXPECT_TRUE(b->isFlipX());
             // Only anchorPointX is among the options, so y keeps the widget's 0.5.
             EXPECT_EQ(b->getAnchorPoint().x, 0.25f);
             EXPECT_EQ(b->getAnchorPoint().y, 0.5f);
             EXPECT_EQ(b->getOpacity(), 44);  // the low 8 bits of 300
             EXPECT_EQ(colour(b->getColor()), "10,20,30");
         }},
        {"colour needs all three keys in JSON; binary takes each", R"("colorR": 10, "colorG": 20)",
         [](Button* b, Form form) { EXPECT_EQ(colour(b->getColor()), form == ReaderTest::kJson ? "255,255,255" : "10,20,255"); }},
        {"a boolean is only the number 1 in binary", R"("visible": "true", "touchAble": 1, "flipY": 2)",
         [](Button* b, Form form) {
             // The word true is false in binary, and JSON takes no text for a boolean either.
             EXPECT_FALSE(b->isVisible());
             // touchAble is the number 1, which both forms take as true. flipY is 2, which JSON
             // takes as true and binary does not.
             EXPECT_TRUE(b->isTouchEnabled());
             EXPECT_EQ(b->isFlipY(), form == ReaderTest::kJson);
         }},
        {"action tags", R"("actiontag": 3, "actionTag": 8)",
         [](Button* b, Form form) {
             // "actiontag" and "actionTag" differ in one letter's case and are separate keys: the
             // 3 goes to the widget and the 8 to the timeline data.
             EXPECT_EQ(b->getActionTag(), 3);
             // "actionTag" only makes timeline data, and only in JSON.
             auto* data = dynamic_cast<marmotstudio::timeline::TimelineActionData*>(b->getUserObject());
             // Comparing presence with the form checks both directions: the data has to be there
             // in JSON and has to be absent in binary. The 8 is then read only where there is data
             // to read it from.
             ASSERT_EQ(data != nullptr, form == ReaderTest::kJson);
             if (data) {
                 EXPECT_EQ(data->getActionTag(), 8);
             }
         }},
        {"linear parameter", R"("layoutParameter": {"type": 1, "gravity": 2, "marginLeft": 1, "marginTop": 2,
                                                     "marginRight": 3, "marginDown": 4})",
         [](Button* b, Form) {
             // Type 1 selects the linear parameter, and gravity 2 means top. The file's
             // "marginDown" arrives as the margin's bottom.
             auto* p = dynamic_cast<LinearLayoutParameter*>(b->getLayoutParameter(kLayoutParameterLinear));
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getGravity(), kLinearGravityTop);
             EXPECT_EQ(p->getMargin().left, 1);
             EXPECT_EQ(p->getMargin().bottom, 4);
         }},
        {"relative parameter", R"("layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "you",
                                                       "align": 5, "marginRight": 7})",
         [](Button* b, Form) {
             // Type 2 selects the relative parameter, and align 5 means the centre of the parent.
             // The file's "relativeToName" arrives as the relative widget name.
             auto* p = dynamic_cast<RelativeLayoutParameter*>(b->getLayoutParameter(kLayoutParameterRelative));
             ASSERT_NE(p, nullptr);
             EXPECT_STREQ(p->getRelativeName(), "me");
             EXPECT_STREQ(p->getRelativeToWidgetName(), "you");
             EXPECT_EQ(p->getAlign(), kRelativeAlignParentCenter);
             EXPECT_EQ(p->getMargin().right, 7);
         }},
        {"no parameter without a known type", R"("layoutParameter": {"type": 3, "gravity": 2, "marginLeft": 1})",
         [](Button* b, Form) {
             // Type 3 is neither linear nor relative, so no parameter is made and the gravity and
             // margin beside it have nowhere to go.
             EXPECT_EQ(b->getLayoutParameter(kLayoutParameterLinear), nullptr);
             EXPECT_EQ(b->getLayoutParameter(kLayoutParameterRelative), nullptr);
         }},
        {"values a widget cannot take are skipped", R"("sizeType": 7, "positionType": -1, "x": "inf",
                                                        "layoutParameter": {"type": 1, "gravity": 99})",
         [](Button* b, Form) {
             // Each bad value is skipped by itself: 7 is no size type, -1 no position type, "inf"
             // no usable coordinate and 99 no gravity. The linear parameter is still made, because
             // its type 1 is valid; only its gravity stays at none.
             EXPECT_EQ(b->getSizeType(), kSizeAbsolute);
             EXPECT_EQ(b->getPositionType(), kPositionAbsolute);
             EXPECT_EQ(b->getPosition().x, 0);
             auto* p = dynamic_cast<LinearLayoutParameter*>(b->getLayoutParameter(kLayoutParameterLinear));
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getGravity(), kLinearGravityNone);
         }},
    });

    // A layout hangs from its corner when the file gives no anchor.
    run<Layout>("Panel", {{"container anchor", "", [](Layout* l, Form) { EXPECT_EQ(l->getAnchorPoint().x, 0); }}});
}

// The binary reader of a kind holds on to the size values it read last, and the next widget of
// that kind takes them over when its own keys are missing. The order of the loads matters: the
// first fills the reader, the second shows what it held, the JSON one shows a fresh start, and the
// last puts neutral values back.
TEST_F(KindsTest, BinarySizesCarryOverToTheNextWidgetOfTheSameKind)
{
    for (const char* kind : {"CheckBox", "Button"}) {
        SCOPED_TRACE(kind);
        // adaptScreen gives the widget the whole 320 x 320 window as its size, which no default
        // would produce, so the same size on the second widget can only have been carried over.
        ui::Widget* first = read<ui::Widget>(kind, R"("adaptScreen": true, "sizePercentX": 0.5)", ReaderTest::kBinary);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(size(first->getCustomSize()), "320x320");
        // The next widget of the kind lacks the keys and keeps what the reader holds.
        ui::Widget* second = read<ui::Widget>(kind, R"("name": "next")", ReaderTest::kBinary);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(size(second->getCustomSize()), "320x320");
        // The percent is carried over together with the size.
        EXPECT_EQ(second->getSizePercent().x, 0.5f);
        // Not so in JSON, and not for position, colour, opacity or anchor.
        ui::Widget* json = read<ui::Widget>(kind, R"("name": "json")", ReaderTest::kJson);
        EXPECT_EQ(size(json->getCustomSize()), "0x0");
        // Writes neutral values for the keys used above, so that the state held by the reader does
        // not reach later tests of the same kind.
        read<ui::Widget>(kind, R"("adaptScreen": false, "width": 0, "height": 0, "sizePercentX": 0)", ReaderTest::kBinary);
    }
}

TEST_F(KindsTest, Button)
{
    run<Button>("Button", {
        {"textures of both types", R"("normalData": )" + res("img/box.png") + R"(, "pressedData": )" + res("p.png", 1) +
                                       R"(, "disabledData": )" + res("d.png", 2),
         [this](Button* b, Form) {
             // A resource without a type is a file and gets the layout's folder in front. Type 1
             // is a frame name and is kept as written.
             EXPECT_EQ(b->getNormalFileName(), ui("img/box.png"));
             EXPECT_EQ(b->getSize().width, 16);
             EXPECT_EQ(b->getPressedFileName(), "p.png");
             EXPECT_EQ(b->getDisabledFileName(), "");  // type 2 loads nothing
         }},
        {"short paths", R"("normalData": )" + res("ab") + R"(, "pressedData": )" + res("abc"),
         [this](Button* b, Form form) {
             // Binary drops paths shorter than three bytes.
             EXPECT_EQ(b->getNormalFileName(), form == ReaderTest::kJson ? ui("ab") : "");
             // "ab" has two bytes and "abc" has exactly three, so the pair marks the limit from
             // both sides: in binary the first is dropped and the second is kept.
             EXPECT_EQ(b->getPressedFileName(), ui("abc"));
         }},
        {"scale-9 without its size", R"("width": 50, "height": 40, "scale9Enable": true, "capInsetsX": 2)",
         [](Button* b, Form form) {
             EXPECT_TRUE(b->isScale9Enabled());
             // Only capInsetsX is given, and the other three values are 0 in both forms. An
             // ImageView differs here, since JSON fills in a width and height of 1 for it.
             EXPECT_EQ(rect(b->getCapInsetsNormal()), "2,0,0,0");
             // JSON sets the scale-9 size only when both keys are there; binary always.
             EXPECT_EQ(size(b->getCustomSize()), form == ReaderTest::kJson ? "50x40" : "0x0");
         }},
        {"scale-9 with its size", R"("width": 50, "height": 40, "scale9Enable": true, "scale9Width": 70, "scale9Height": 30)",
         [](Button* b, Form) { EXPECT_EQ(size(b->getCustomSize()), "70x30"); }},
        {"scale-9 written as a word", R"("scale9Enable": "true")",
         [](Button* b, Form) { EXPECT_FALSE(b->isScale9Enabled()); }},
        {"no title keys", "",
         [](Button* b, Form form) {
             EXPECT_STREQ(b->getTitleText(), "");
             EXPECT_EQ(colour(b->getTitleColor()), "255,255,255");
             if (form == ReaderTest::kJson) {
                 EXPECT_EQ(b->getTitleFontSize(), 14);
                 EXPECT_STREQ(b->getTitleFontName(), "微软雅黑");
             } else {
                 // The binary font name is not pinned; this only rules out that the JSON default
                 // is used there too.
                 EXPECT_STRNE(b->getTitleFontName(), "微软雅黑");
             }
         }},
        {"title keys", R"("text": "Go", "textColorR": 300, "textColorG": 1, "textColorB": 2, "fontSize": 22, "fontName": "Serif")",
         [](Button* b, Form) {
             EXPECT_STREQ(b->getTitleText(), "Go");
             // A colour part keeps its low 8 bits here as well: 300 - 256 = 44.
             EXPECT_EQ(colour(b->getTitleColor()), "44,1,2");
             EXPECT_EQ(b->getTitleFontSize(), 22);
             EXPECT_STREQ(b->getTitleFontName(), "Serif");
         }},
        {"an empty text is set in binary only", R"("text": null)",
         [](Button* b, Form) { EXPECT_STREQ(b->getTitleText(), ""); }},
        {"a type-1 texture without a path", R"("normalData": {"resourceType": 1})",
         [](Button* b, Form) { EXPECT_EQ(b->getNormalFileName(), ""); }},
    });
    // Two "normalData" in one binary node: both load, the second stays.
    WidgetSpec twice{"Button", R"("normalData": )" + res("one.png"), {}, ""};
    // The options are joined as text, so both members reach the writer, and in this order.
    twice.options += R"(, "normalData": )" + res("two.png");
    // Read in the binary form only. A lookup by name through DictionaryHelper gives the first of
    // two equal keys, the opposite of what is expected here.
    Button* button = read<Button>("Button", twice.options, ReaderTest::kBinary);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalFileName(), ui("two.png"));
}

TEST_F(KindsTest, CheckBox)
{
    run<CheckBox>("CheckBox", {
        {"five images", R"("backGroundBoxData": )" + res("img/box.png") + R"(, "backGroundBoxSelectedData": )" +
                            res("sel.png", 1) + R"(, "frontCrossData": )" + res("cross.png", 2) +
                            R"(, "backGroundBoxDisabledData": )" + res("") + R"(, "frontCrossDisabledData": )" +
                            res("img/cross_off.png"),
         [this](CheckBox* c, Form) {
             // The five keys carry different references: a file, a frame name, a type 2 resource,
             // an empty path and another file. A value that landed in the wrong slot would
             // therefore fail one of the checks.
             EXPECT_EQ(c->getBackGroundFileName(), ui("img/box.png"));
             EXPECT_EQ(c->getBackGroundSelectedFileName(), "sel.png");
             // Type 2 loads nothing, as with the Button's textures.
             EXPECT_EQ(c->getFrontCrossFileName(), "");
             // An empty path has to leave the name empty and not turn into the bare folder.
             EXPECT_EQ(c->getBackGroundDisabledFileName(), "");
             EXPECT_EQ(c->getFrontCrossDisabledFileName(), ui("img/cross_off.png"));
         }},
    });
}

TEST_F(KindsTest, ImageView)
{
    run<ImageView>("ImageView", {
        {"scale-9 with nothing else", R"("width": 100, "height": 40, "scale9Enable": true)",
         [](ImageView* i, Form form) {
             EXPECT_TRUE(i->isScale9Enabled());
             // Missing cap insets get a width and height of 1 in JSON and 0 in binary.
             EXPECT_EQ(rect(i->getCapInsets()), form == ReaderTest::kJson ? "0,0,1,1" : "0,0,0,0");
             // JSON fills in a scale-9 size of 80 x 80 when its keys are missing and puts it above
             // the width and height. That is also why scale9Width 200 alone gives 200x80 in the
             // next row.
             EXPECT_EQ(size(i->getCustomSize()), form == ReaderTest::kJson ? "80x80" : "100x40");
         }},
        {"scale-9 size against width and height", R"("scale9Enable": true, "scale9Width": 200, "width": 100, "height": 40)",
         [](ImageView* i, Form form) {
             // Binary ends with the width and height, JSON with the scale-9 size.
             EXPECT_EQ(size(i->getCustomSize()), form == ReaderTest::kJson ? "200x80" : "100x40");
         }},
        {"no scale-9 key", R"("capInsetsX": 5, "fileNameData": )" + res("img/box.png"),
         [this](ImageView* i, Form) {
             // The options do contain capInsetsX 5, but it has no effect while scale-9 is off.
             EXPECT_FALSE(i->isScale9Enabled());
             EXPECT_EQ(rect(i->getCapInsets()), "0,0,0,0");
             EXPECT_STREQ(i->getTextureFile(), ui("img/box.png").c_str());
         }},
        {"a frame name", R"("fileNameData": )" + res("frame.png", 1),
         [](ImageView* i, Form) {
             EXPECT_STREQ(i->getTextureFile(), "frame.png");
             // The type is stored along with the name: a frame name is looked up among sprite
             // frames, so it gets no folder.
             EXPECT_EQ(i->getTextureType(), kTextureSpriteFrame);
         }},
    });
}

TEST_F(KindsTest, Slider)
{
    // With scale-9 on and no length key, JSON uses a length of 290 and binary uses 0. Neither is
    // the 60 of the bar image, so the image's own width does not decide the result.
    run<Slider>("Slider", {
        {"scale-9 without a length", R"("height": 10, "scale9Enable": true, "barFileNameData": )" + res("img/bar.png"),
         [](Slider* s, Form form) { EXPECT_EQ(s->getSize().width, form == ReaderTest::kJson ? 290 : 0); }},
        {"length without scale-9", R"("width": 30, "height": 10, "length": 120, "barFileNameData": )" + res("img/bar.png"),
         [this](Slider* s, Form) {
             EXPECT_FALSE(s->isScale9Enabled());
             EXPECT_EQ(s->getBarFileName(), ui("img/bar.png"));
             // The length counts only with scale-9. The check rules out 120 and does not fix the
             // width that the bar takes instead.
             EXPECT_NE(s->getSize().width, 120);
         }},
        {"percent before the images", R"("percent": 150, "ballNormalData": )" + res("b.png", 1) +
                                          R"(, "progressBarData": )" + res("img/bar.png"),
         [this](Slider* s, Form) {
             // 150 is cut to 100. The images come after the percent in the options, and loading
             // them must not reset it.
             EXPECT_EQ(s->getPercent(), 100);
             EXPECT_EQ(s->getBallNormalFileName(), "b.png");
             EXPECT_EQ(s->getProgressBarFileName(), ui("img/bar.png"));
         }},
    });
}

TEST_F(KindsTest, LoadingBar)
{
    // Every row starts with this member, and further keys are added after a comma.
    const std::string bar = R"("textureData": )" + res("img/bar.png");
    // In binary a missing percent and a bad one end differently: without the key the bar goes to
    // 0, while 120 is skipped and the bar keeps the 100 it had. In JSON both end at 100. This also
    // differs from a Slider, which cuts 150 down to 100.
    run<LoadingBar>("LoadingBar", {
        {"no percent", bar,
         [](LoadingBar* l, Form form) { EXPECT_EQ(l->getPercent(), form == ReaderTest::kJson ? 100 : 0); }},
        {"a percent out of range is ignored", bar + R"(, "percent": 120)",
         [](LoadingBar* l, Form) { EXPECT_EQ(l->getPercent(), 100); }},
        {"scale-9 without cap insets", bar + R"(, "scale9Enable": true, "width": 90, "height": 12)",
         [](LoadingBar* l, Form form) {
             // The same fill-in as for an ImageView: a width and height of 1 in JSON, 0 in binary.
             EXPECT_EQ(rect(l->getCapInsets()), form == ReaderTest::kJson ? "0,0,1,1" : "0,0,0,0");
             EXPECT_EQ(size(l->getCustomSize()), "90x12");
         }},
        {"from the right", bar + R"(, "direction": 1, "percent": 40)",
         [](LoadingBar* l, Form) {
             EXPECT_EQ(l->getDirection(), kLoadingBarRight);
             EXPECT_EQ(l->getPercent(), 40);
         }},
    });
}

TEST_F(KindsTest, Label)
{
    run<Label>("Label", {
        {"no label keys", "",
         [](Label* l, Form form) {
             if (form == ReaderTest::kJson) {
                 EXPECT_STREQ(l->getStringValue(), "Text Label");
                 EXPECT_EQ(l->getFontSize(), 20);
                 EXPECT_STREQ(l->getFontName(), "微软雅黑");
             } else {
                 // Binary has no substitute text. Its font size and font name are left unchecked.
                 EXPECT_STREQ(l->getStringValue(), "");
             }
             EXPECT_FALSE(l->isTouchScaleChangeEnabled());
             EXPECT_EQ(size(l->getTextAreaSize()), "0x0");
         }},
        {"a font file", R"("fontName": "fonts/Round.Ttf", "text": "A", "fontSize": 12)",
         [this](Label* l, Form) {
             // The ending ".Ttf" counts as a font file in spite of its capital, so the folder goes
             // in front. "Serif.Bold" in the next row has a dot but no font ending, and JSON keeps
             // it as a system font name.
             EXPECT_EQ(l->getFontName(), ui("fonts/Round.Ttf"));
             EXPECT_EQ(l->getFontSize(), 12);
         }},
        {"a system font", R"("fontName": "Serif.Bold")",
         [this](Label* l, Form form) {
             // Binary always puts the layout's folder in front.
             EXPECT_EQ(l->getFontName(), form == ReaderTest::kJson ? "Serif.Bold" : ui("Serif.Bold"));
         }},
        // (A label fits its text area to its size mode again, so the area keys leave no trace.)
        {"alignments", R"("areaWidth": 100, "areaHeight": 40, "hAlignment": 2, "vAlignment": 1,
                          "touchScaleEnable": true)",
         [](Label* l, Form) {
             // The two keys carry different numbers, 2 for right and 1 for centre, so a reader
             // that swapped them would fail both checks.
             EXPECT_EQ(l->getTextHorizontalAlignment(), kMMTextAlignmentRight);
             EXPECT_EQ(l->getTextVerticalAlignment(), kMMVerticalTextAlignmentCenter);
             EXPECT_TRUE(l->isTouchScaleChangeEnabled());
         }},
    });
}

TEST_F(KindsTest, LabelAtlasAndBitmapFontLabel)
{
    // Ten cells of 24 x 32, which matches the item size that JSON falls back to when the keys are
    // missing.
    solidPng("ui/img/digits.png", 240, 32, 255, 255, 255);
    run<LabelAtlas>("LabelAtlas", {
        {"a file character map only", R"("charMapFileData": )" + res("img/digits.png"),
         [this](LabelAtlas* a, Form form) {
             EXPECT_EQ(a->getCharMapFileName(), ui("img/digits.png"));
             if (form == ReaderTest::kJson) {
                 // JSON falls back to the ten digits in cells of 24 x 32. Binary has no such
                 // fallback, so its item width stays 0.
                 EXPECT_STREQ(a->getStringValue(), "0123456789");
                 EXPECT_EQ(a->getItemWidth(), 24);
                 EXPECT_EQ(a->getItemHeight(), 32);
             } else {
                 EXPECT_EQ(a->getItemWidth(), 0);
             }
             EXPECT_EQ(a->getStartCharMap(), "");
         }},
        {"keys in any order", R"("startCharMap": "0", "stringValue": "42", "itemHeight": 32, "itemWidth": 24.9,
                                 "charMapFileData": )" + res("img/digits.png"),
         [](LabelAtlas* a, Form) {
             // The start character and the text stand before the image and the item size in the
             // options, and must still be there once all keys are read.
             EXPECT_STREQ(a->getStringValue(), "42");
             // 24.9 is cut to 24, not rounded to 25.
             EXPECT_EQ(a->getItemWidth(), 24);
             EXPECT_EQ(a->getStartCharMap(), "0");
         }},
        {"a frame character map", R"("stringValue": "42", "charMapFileData": )" + res("digits.png", 1),
         [](LabelAtlas* a, Form) {
             // A character map given as a frame is not taken. Without a map the text is not
             // applied either, so "42" is lost.
             EXPECT_EQ(a->getCharMapFileName(), "");
             EXPECT_STREQ(a->getStringValue(), "");
         }},
    });

    // Two glyphs that each advance by 9, so the text "12" measures 18 below. The font is written
    // to the place that res("fonts/digits.fnt") resolves to.
    test::FntFixture font;
    font.addGlyph({'1', 0, 0, 8, 16, 0, 0, 9, 255, 0, 0});
    font.addGlyph({'2', 8, 0, 8, 16, 0, 0, 9, 0, 255, 0});
    font.write(fixture->resourcePath("ui/fonts"), "digits");
    run<LabelBMFont>("LabelBMFont", {
        {"text before the font", R"("text": "12", "fileNameData": )" + res("fonts/digits.fnt"),
         [this](LabelBMFont* l, Form) {
             EXPECT_EQ(l->getFntFileName(), ui("fonts/digits.fnt"));
             // The text comes before the font in the options and has to survive the later font
             // load.
             EXPECT_STREQ(l->getStringValue(), "12");
             EXPECT_EQ(l->getContentSize().width, 18);  // two advances of 9
         }},
        {"a frame font and no text", R"("fileNameData": )" + res("fonts/digits.fnt", 1),
         [](LabelBMFont* l, Form form) {
             // Type 1 loads no font, but the text does not depend on that: JSON still sets its
             // default and binary leaves it empty.
             EXPECT_EQ(l->getFntFileName(), "");
             EXPECT_STREQ(l->getStringValue(), form == ReaderTest::kJson ? "Text Label" : "");
         }},
    });
}

TEST_F(KindsTest, TextField)
{
    run<TextField>("TextField", {
        {"no field keys", "",
         [](TextField* t, Form form) {
             // The defaults for placeholder, text and font are pinned for JSON only; the two
             // switches below are off in both forms.
             if (form == ReaderTest::kJson) {
                 EXPECT_STREQ(t->getPlaceHolder(), "inputs words here");
                 EXPECT_STREQ(t->getStringValue(), "Text Field");
                 EXPECT_EQ(t->getTextFieldRenderer()->getFontSize(), 20);
                 EXPECT_STREQ(t->getTextFieldRenderer()->getFontName(), "微软雅黑");
             }
             EXPECT_FALSE(t->isMaxLengthEnabled());
             EXPECT_FALSE(t->isPasswordEnabled());
         }},
        {"length limit without a length", R"("text": "abcdefghijklmnop", "maxLengthEnable": true)",
         [](TextField* t, Form form) {
             EXPECT_TRUE(t->isMaxLengthEnabled());
             if (form == ReaderTest::kJson) {
                 // JSON takes a limit of 10 when maxLength is missing, so the sixteen letters are
                 // cut to the first ten. The binary result is not pinned.
                 EXPECT_STREQ(t->getStringValue(), "abcdefghij");
             }
         }},
        {"a length without the limit", R"("maxLength": 4, "maxLengthEnable": false, "text": "abcdef")",
         [](TextField* t, Form form) {
             EXPECT_FALSE(t->isMaxLengthEnabled());
             // Binary stores it all the same.
             if (form == ReaderTest::kBinary) {
                 EXPECT_EQ(t->getMaxLength(), 4);
             }
             // All six letters stay, in binary too, where the length of 4 is stored but the limit
             // is off.
             EXPECT_STREQ(t->getStringValue(), "abcdef");
         }},
        {"password without a style text", R"("passwordEnable": true)",
         [](TextField* t, Form form) {
             EXPECT_TRUE(t->isPasswordEnabled());
             // The switch alone gives binary no mask text; JSON falls back to an asterisk.
             EXPECT_STREQ(t->getPasswordStyleText(), form == ReaderTest::kJson ? "*" : "");
         }},
        {"alignments, in JSON only", R"("hAlignment": 2, "vAlignment": 2)",
         [](TextField* t, Form form) {
             const bool json = form == ReaderTest::kJson;
             // Both options are 2, which means right and bottom in JSON. Binary passes over the
             // keys and the renderer stays at left and top.
             EXPECT_EQ(t->getTextFieldRenderer()->getHorizontalAlignment(), json ? kMMTextAlignmentRight : kMMTextAlignmentLeft);
             EXPECT_EQ(t->getTextFieldRenderer()->getVerticalAlignment(),
                       json ? kMMVerticalTextAlignmentBottom : kMMVerticalTextAlignmentTop);
         }},
        {"touch size, one side first", R"("touchSizeHeight": 30, "touchSizeWidth": 80, "fontName": "fonts/A.ttf")",
         [](TextField* t, Form) {
             // The height comes first in the options, so setting one side must not wipe out the
             // other. With the width alone, as in the last row, JSON sets nothing and binary gives
             // 80x0.
             EXPECT_EQ(size(t->getTouchSize()), "80x30");
             EXPECT_STREQ(t->getTextFieldRenderer()->getFontName(), "fonts/A.ttf");  // never a file beside the layout
         }},
        {"one side of the touch size", R"("touchSizeWidth": 80)",
         [](TextField* t, Form form) { EXPECT_EQ(size(t->getTouchSize()), form == ReaderTest::kJson ? "0x0" : "80x0"); }},
    });
}

TEST_F(KindsTest, Layout)
{
    run<Layout>("Panel", {
        {"no layout keys", "",
         [](Layout* l, Form form) {
             // The forms differ most in the background. With no keys JSON gives a solid
             // 150,200,255 at opacity 100 and a gradient vector with y at -0.5, while binary ends
             // with no colour type, black and 0.
             const bool json = form == ReaderTest::kJson;
             EXPECT_EQ(size(l->getSize()), "0x0");
             EXPECT_FALSE(l->isClippingEnabled());
             EXPECT_FALSE(l->isBackGroundImageScale9Enabled());
             EXPECT_EQ(l->getBackGroundColorType(), json ? kLayoutColorSolid : kLayoutColorNone);
             EXPECT_EQ(colour(l->getBackGroundColor()), json ? "150,200,255" : "0,0,0");
             EXPECT_EQ(colour(l->getBackGroundStartColor()), json ? "255,255,255" : "0,0,0");
             EXPECT_EQ(colour(l->getBackGroundEndColor()), json ? "150,200,255" : "0,0,0");
             EXPECT_EQ(l->getBackGroundColorVector().y, json ? -0.5f : 0.0f);
             EXPECT_EQ(l->getBackGroundColorOpacity(), json ? 100 : 0);
             // No image is made without image data, yet its colour and opacity can still be asked
             // for and give white and 255.
             EXPECT_EQ(l->getBackGroundImage(), nullptr);
             EXPECT_EQ(colour(l->getBackGroundImageColor()), "255,255,255");
             EXPECT_EQ(l->getBackGroundImageOpacity(), 255);
             EXPECT_EQ(l->getLayoutType(), kLayoutAbsolute);
         }},
        {"adapt to the screen", R"("adaptScreen": true, "width": 100, "height": 10)",
         [](Layout* l, Form) { EXPECT_EQ(size(l->getSize()), "320x320"); }},
        {"background keys", R"("adaptScreen": false, "width": 100, "height": 10, "clipAble": true, "colorType": 2,
                               "bgColorR": 300, "bgStartColorG": 7, "bgEndColorB": 9, "vectorX": 1, "bgColorOpacity": "x",
                               "backGroundImageData": )" + res("img/box.png") + R"(, "colorR": 1, "colorG": 2, "colorB": 3,
                               "opacity": 128, "layoutType": 1)",
         [this](Layout* l, Form form) {
             // The options switch adaptScreen off explicitly, because the row before switched it
             // on for the same kind.
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(l->getBackGroundColorType(), kLayoutColorGradient);
             // 300 keeps its low 8 bits, 44, as in the Button rows.
             EXPECT_EQ(l->getBackGroundColor().r, 44);
             EXPECT_EQ(l->getBackGroundStartColor().g, 7);
             EXPECT_EQ(l->getBackGroundEndColor().b, 9);
             EXPECT_EQ(l->getBackGroundColorVector().x, 1);
             // A text where a number belongs: JSON's default, binary's 0.
             EXPECT_EQ(l->getBackGroundColorOpacity(), form == ReaderTest::kJson ? 100 : 0);
             EXPECT_EQ(l->getBackGroundImageFileName(), ui("img/box.png"));
             // In a layout the plain colour and opacity keys are seen on the background image; the
             // background colour has keys of its own that start with "bg".
             EXPECT_EQ(colour(l->getBackGroundImageColor()), "1,2,3");
             EXPECT_EQ(l->getBackGroundImageOpacity(), 128);
             // layoutType 1 is the vertical linear layout.
             EXPECT_EQ(l->getLayoutType(), kLayoutLinearVertical);
         }},
        {"cap insets before the scale-9 switch", R"("capInsetsX": 4, "backGroundScale9Enable": true,
                                                    "backGroundImageData": )" + res("bg.png", 1),
         [](Layout* l, Form form) {
             // capInsetsX comes before the switch that makes it count, so the reader must not lose
             // the 4 when it meets scale-9 later. The width and height are again 1 in JSON and 0
             // in binary.
             EXPECT_EQ(rect(l->getBackGroundImageCapInsets()), form == ReaderTest::kJson ? "4,0,1,1" : "4,0,0,0");
             EXPECT_EQ(l->getBackGroundImageFileName(), "bg.png");
         }},
        {"cap insets without scale-9", R"("capInsetsX": 4, "backGroundImageData": )" + res(""),
         [](Layout* l, Form) {
             // With scale-9 off the 4 is not used, and the empty path makes no image.
             EXPECT_EQ(rect(l->getBackGroundImageCapInsets()), "0,0,0,0");
             EXPECT_EQ(l->getBackGroundImage(), nullptr);
         }},
    });
}

TEST_F(KindsTest, ScrollListAndPageViews)
{
    // JSON background defaults follow the kind; binary leaves them black and off.
    const char* box = R"("width": 100, "height": 100)";
    // The JSON defaults here are not those of a Panel, 150,200,255, so a page view that fell back
    // to the Panel's colours would fail.
    run<PageView>("PageView", {{"page view", box, [](PageView* p, Form form) {
                                    EXPECT_EQ(colour(p->getBackGroundColor()), form == ReaderTest::kJson ? "150,150,100" : "0,0,0");
                                    EXPECT_EQ(colour(p->getBackGroundEndColor()), form == ReaderTest::kJson ? "255,150,100" : "0,0,0");
                                }}});
    run<ScrollView>("ScrollView", {
        {"no scroll keys", box,
         [](ScrollView* s, Form form) {
             EXPECT_EQ(colour(s->getBackGroundColor()), form == ReaderTest::kJson ? "255,150,100" : "0,0,0");
             // JSON asks for 200 x 200, binary for 0 x 0: both are raised to the view's size.
             EXPECT_EQ(size(s->getInnerContainerSize()), form == ReaderTest::kJson ? "200x200" : "100x100");
             // Without a direction key a ScrollView is vertical in both forms, unlike a ListView,
             // which JSON makes horizontal.
             EXPECT_EQ(s->getDirection(), kScrollDirVertical);
             EXPECT_FALSE(s->isBounceEnabled());
         }},
        {"a fractional direction", std::string(box) + R"(, "direction": 1.9, "bounceEnable": true, "innerWidth": 50)",
         [](ScrollView* s, Form) {
             // 1.9 is cut to 1, which is vertical; rounding would have given 2.
             EXPECT_EQ(s->getDirection(), kScrollDirVertical);
             EXPECT_TRUE(s->isBounceEnabled());
             // An innerWidth of 50 is below the view's 100 and is raised to it.
             EXPECT_EQ(s->getInnerContainerSize().width, 100);
         }},
    });
    run<ListView>("ListView", {
        {"no list keys", box,
         [](ListView* l, Form form) {
             const bool json = form == ReaderTest::kJson;
             EXPECT_EQ(colour(l->getBackGroundColor()), json ? "150,150,255" : "0,0,0");
             // A missing direction is horizontal in JSON, while an unknown one such as 3 ends
             // vertical in both forms, as a later row shows.
             EXPECT_EQ(l->getDirection(), json ? kScrollDirHorizontal : kScrollDirVertical);
             // Binary leaves the gravity that a new list has, so the expected value is taken from
             // a fresh ListView and not written out.
             EXPECT_EQ(l->getGravity(), json ? kListViewGravityTop : ListView::create()->getGravity());
             EXPECT_EQ(l->getItemsMargin(), 0);
         }},
        {"direction set twice", std::string(box) + R"(, "direction": 1, "gravity": 2, "itemMargin": 5)",
         [](ListView* l, Form) {
             EXPECT_EQ(l->getDirection(), kScrollDirVertical);
             // Gravity 2 is the horizontal centre for a list, while the same number is top in a
             // linear layout parameter.
             EXPECT_EQ(l->getGravity(), kListViewGravityCenterHorizontal);
             EXPECT_EQ(l->getItemsMargin(), 5);
         }},
        {"a direction a list does not take", std::string(box) + R"(, "direction": 3)",
         [](ListView* l, Form) { EXPECT_EQ(l->getDirection(), kScrollDirVertical); }},
        {"the direction sets the layout type again", std::string(box) + R"(, "layoutType": 0, "direction": 2)",
         [](ListView* l, Form) { EXPECT_EQ(l->getLayoutType(), kLayoutLinearHorizontal); }},
        {"without a direction the layout type stays", std::string(box) + R"(, "layoutType": 1)",
         [](ListView* l, Form form) {
             // JSON still applies its default direction, horizontal, and that replaces layoutType
             // 1. Binary applies no direction when the key is missing, so the vertical type from
             // the file remains.
             EXPECT_EQ(l->getLayoutType(), form == ReaderTest::kJson ? kLayoutLinearHorizontal : kLayoutLinearVertical);
         }},
    });
}

TEST_F(KindsTest, AWidgetOfNoBuiltInKindGetsTheSharedKeysOnly)
{
    // Creating the TInfo makes the name known to the factory, so the loader can build a plain
    // Widget for a kind that has no reader of its own.
    extension::ObjectFactory::TInfo plain("TestPlainWidget", [] { return static_cast<MMObject*>(Widget::create()); });
    for (Form form : test::kBothForms) {
        SCOPED_TRACE(formName(form));
        Widget* widget = read<Widget>("TestPlainWidget", R"("x": 7, "opacity": 10, "anchorPointX": 0.1, "width": 5)", form);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getPosition().x, 7);
        EXPECT_EQ(widget->getCustomSize().width, 5);
        // The options hold an opacity of 10 and an anchor of 0.1, but neither reaches a kind
        // without a reader; the position and the size above do.
        EXPECT_EQ(widget->getOpacity(), 255);
        EXPECT_EQ(widget->getAnchorPoint().x, 0.5f);
    }
    // The factory is one shared instance, so the name would otherwise stay known to the tests that
    // run later.
    extension::ObjectFactory::getInstance()->unregisterType("TestPlainWidget");
}

}  // namespace
