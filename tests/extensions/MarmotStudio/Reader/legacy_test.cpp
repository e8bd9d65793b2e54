// The legacy reader (JSON files before 0.2.5.0) and the built-in setters of the
// newer reader, which only a derived reader reaches.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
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
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0250.h"
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0300.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "rapidjson/document.h"
#include "tests/extensions/MarmotStudio/Reader/reader_test_support.h"
#include "tests/extensions/MarmotStudio/Reader/resource_and_colour_text.h"

using namespace marmot;
using namespace marmot::ui;
using marmot::extension::WidgetPropertiesReader0250;
using marmot::extension::WidgetPropertiesReader0300;
using marmot::test::ReaderTest;
using marmot::test::WidgetFileWriter;
using marmot::test::WidgetSpec;

namespace {

using readertest::colour;

// Gives the tests two ways to reach the readers. The first four write a JSON layout, load it
// through the fixture and inspect the widgets that come out; the last two skip loading and hand
// parsed options straight to the setters of a counting reader. Expected texture names tell which
// path was taken: the layout's folder in front means a file on disk, a bare name means a frame of
// a sprite sheet.
class LegacyTest : public ReaderTest {
protected:
    // A legacy file (no version) of one root with children; the root.
    Widget* loadLegacy(const WidgetSpec& root, const std::string& name = "legacy")
    {
        WidgetFileWriter file;
        file.version = "";
        file.root = root;
        writeLayout(name, file);
        return load(name, kJson);
    }
    // Gives null both when no child has that name and when the child is of another type, so a
    // non-null result proves the widget class as well. The root itself is dereferenced unchecked,
    // so callers assert it first.
    template <class T>
    T* child(Widget* root, const char* name)
    {
        return dynamic_cast<T*>(root->getChildByName(name));
    }
};

// Covers how old class names map to widgets, what absent keys fall back to, and how out-of-range
// numbers are stored.
TEST_F(LegacyTest, OldClassNamesAndTheLegacyDefaults)
{
    // Six children are written but five are expected below: the list view is a kind this reader
    // does not know, so it is dropped while its siblings still load.
    Widget* root = loadLegacy({"Panel", "", {
        {"TextArea", R"("name": "area", "text": "old")", {}},
        {"TextButton", R"("name": "button", "normal": "img/a.png", "colorR": 10)", {}},
        {"DragPanel", R"("name": "drag", "width": 50, "height": 50, "clipAble": true, "direction": 1.9)", {}},
        {"Label", R"("name": "plain", "opacity": 300, "colorG": 300)", {}},
        {"Label", R"("name": "untitled")", {}},
        {"ListView", R"("name": "newer kinds are unknown")", {}},
    }});
    // An assertion rather than an expectation, because it leaves the test at once and every check
    // below goes through this pointer.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 5u);
    // A root without a size takes the design size; a container hangs from its corner.
    EXPECT_EQ(root->getSize().width, 320);
    EXPECT_EQ(root->getAnchorPoint().x, 0);

    // The old name "TextArea" has to produce a plain label; the cast would give null for any other
    // kind.
    Label* area = child<Label>(root, "area");
    ASSERT_NE(area, nullptr);
    EXPECT_STREQ(area->getStringValue(), "old");
    EXPECT_EQ(colour(area->getColor()), "255,255,255");  // white without colour keys
    EXPECT_EQ(area->getAnchorPoint().x, 0.5f);

    Button* button = child<Button>(root, "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalFileName(), uiFolder() + "img/a.png");
    // Only the red channel is written, as 10, so green and blue must come from the default of 255
    // and not from zero.
    EXPECT_EQ(colour(button->getColor()), "10,255,255");  // each missing channel white
    EXPECT_EQ(colour(button->getTitleColor()), "255,255,255");

    ScrollView* drag = child<ScrollView>(root, "drag");
    ASSERT_NE(drag, nullptr);
    // The cast in child() would also accept a class derived from ScrollView, so the exact type is
    // compared here.
    EXPECT_EQ(typeid(*drag), typeid(ScrollView));
    // Compares with a fresh scroll view instead of a fixed value, so the check holds whatever the
    // widget's own default is: the "clipAble": true in the file must leave it untouched.
    EXPECT_EQ(drag->isClippingEnabled(), ScrollView::create()->isClippingEnabled());  // "clipAble" is not for it
    // The file holds the fraction 1.9, which must still end up as the vertical direction.
    EXPECT_EQ(drag->getDirection(), kScrollDirVertical);

    Label* plain = child<Label>(root, "plain");
    // Opacity is kept in eight bits, so 300 wraps to 300 - 256 = 44 and is not clamped to 255. The
    // green channel on the next line wraps the same way, while the missing red and blue stay 255.
    EXPECT_EQ(plain->getOpacity(), 44);
    EXPECT_EQ(colour(plain->getColor()), "255,44,255");
    // A label without its text shows the empty text.
    EXPECT_STREQ(child<Label>(root, "untitled")->getStringValue(), "");
}

// Sets widgets with "useMergedTexture" beside widgets without it, so both ways of naming a texture
// are checked from one layout.
TEST_F(LegacyTest, MergedTexturesNameSheetFrames)
{
    Widget* root = loadLegacy({"Panel", R"("width": 10, "height": 10)", {
        {"Button", R"("name": "merged", "useMergedTexture": true, "normal": "n.png", "pressed": "", "scale9Enable": true,
                      "scale9Width": 40, "scale9Height": 30, "capInsetsX": 3)", {}},
        {"Button", R"("name": "files", "normal": "n.png", "pressed": "")", {}},
        {"CheckBox", R"("name": "box", "backGroundBox": "box.png", "frontCrossDisabled": "cross.png")", {}},
        {"ImageView", R"("name": "image", "fileName": "i.png", "useMergedTexture": true)", {}},
        {"LoadingBar", R"("name": "bar", "texture": "bar.png", "direction": 1, "percent": 30)", {}},
        {"Slider", R"("name": "slider", "length": 200, "barTextureScale9Enable": true, "ballNormal": "ball.png")", {}},
        {"Panel", R"("name": "panel", "backGroundImage": "bg.png", "backGroundScale9Enable": true, "capInsetsWidth": 6,
                     "colorType": 1, "bgColorR": 300)", {}},
    }});
    ASSERT_NE(root, nullptr);
    Button* merged = child<Button>(root, "merged");
    // With merged textures the name is a key into the loaded frames, so it must stay exactly as
    // written; the folder in front would make it match no frame.
    EXPECT_EQ(merged->getNormalFileName(), "n.png");
    EXPECT_EQ(merged->getNormalTextureType(), kTextureSpriteFrame);
    EXPECT_EQ(merged->getPressedFileName(), "");
    // The custom size comes from "scale9Width" and the inset from "capInsetsX"; both are given
    // together with "scale9Enable".
    EXPECT_EQ(merged->getCustomSize().width, 40);
    EXPECT_EQ(merged->getCapInsetsNormal().origin.x, 3);
    Button* files = child<Button>(root, "files");
    // The same "n.png" as above, but without the merged flag it becomes a path below the layout's
    // folder and a local file.
    EXPECT_EQ(files->getNormalFileName(), uiFolder() + "n.png");
    EXPECT_EQ(files->getNormalTextureType(), kTextureLocalFile);
    EXPECT_EQ(files->getPressedFileName(), "");
    CheckBox* box = child<CheckBox>(root, "box");
    EXPECT_EQ(box->getBackGroundFileName(), uiFolder() + "box.png");
    EXPECT_EQ(box->getFrontCrossDisabledFileName(), uiFolder() + "cross.png");
    // The flag works for image views too: the name carries no folder.
    EXPECT_STREQ(child<ImageView>(root, "image")->getTextureFile(), "i.png");
    LoadingBar* bar = child<LoadingBar>(root, "bar");
    EXPECT_EQ(bar->getTextureFile(), uiFolder() + "bar.png");
    EXPECT_EQ(bar->getDirection(), kLoadingBarRight);
    // Without "barFileName" no bar is loaded and the length is not applied.
    Slider* slider = child<Slider>(root, "slider");
    EXPECT_EQ(slider->getBarFileName(), "");
    EXPECT_NE(slider->getSize().width, 200);
    // The ball is loaded independently of the bar, so it has its texture even though the bar has
    // none.
    EXPECT_EQ(slider->getBallNormalFileName(), uiFolder() + "ball.png");
    Layout* panel = child<Layout>(root, "panel");
    EXPECT_EQ(panel->getBackGroundImageFileName(), uiFolder() + "bg.png");
    EXPECT_EQ(panel->getBackGroundImageCapInsets().size.width, 6);
    // Background channels wrap like the widget colours: 300 is stored as 44.
    EXPECT_EQ(panel->getBackGroundColor().r, 44);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 0);  // legacy background defaults are 0
}

// Shows that the legacy reader turns cell sizes from pixels into points, and that an atlas with an
// incomplete set of keys is left unset.
TEST_F(LegacyTest, AtlasCellsAreDividedByTheContentScale)
{
    solidPng("ui/digits.png", 120, 16, 255, 255, 255);
    // Must be set before the load, since the cell sizes are divided while the file is read: 24 / 2
    // = 12 wide and 32 / 2 = 16 high.
    MMDirector::sharedDirector()->setContentScaleFactor(2.0f);
    // Holds four of the keys an atlas needs. The first atlas below adds "startCharMap" as the
    // fifth; the second does without it.
    const std::string five = R"("stringValue": "42", "charMapFile": "digits.png", "itemWidth": 24, "itemHeight": 32)";
    Widget* root = loadLegacy({"Panel", R"("width": 10, "height": 10)", {
        {"LabelAtlas", R"("name": "scaled", "startCharMap": "0", )" + five, {}},
        {"LabelAtlas", R"("name": "four keys", )" + five, {}},
    }});
    // The director is shared by the whole process, so the scale is put back before the first
    // assertion. A failing ASSERT returns from the test, and a later reset would then be skipped,
    // leaving a scale of 2 for the tests that follow.
    MMDirector::sharedDirector()->setContentScaleFactor(1.0f);
    ASSERT_NE(root, nullptr);
    LabelAtlas* scaled = child<LabelAtlas>(root, "scaled");
    EXPECT_EQ(scaled->getItemWidth(), 12);
    EXPECT_EQ(scaled->getItemHeight(), 16);
    EXPECT_EQ(scaled->getCharMapFileName(), uiFolder() + "digits.png");
    // Without "startCharMap" the whole atlas setup is skipped, so even the character map that was
    // given is not taken.
    EXPECT_EQ(child<LabelAtlas>(root, "four keys")->getCharMapFileName(), "");
}

TEST_F(LegacyTest, TextsFontsAndTheDesignSize)
{
    WidgetFileWriter file;
    file.version = "0.2.4.9";
    // A zero width is refused as a design size, which triggers the message and the fallback
    // checked below.
    file.designWidth = "0";
    file.root = {"Panel", "", {
        {"TextField", R"("name": "field", "maxLength": 3, "text": "abcdef", "passwordEnable": false, "passwordStyleText": "#")", {}},
        {"LabelBMFont", R"("name": "font", "text": "12")", {}},
        {"Mystery", R"("name": "skipped")", {}},
    }};
    writeLayout("design", file);
    Widget* root = nullptr;
    // The load runs inside the capture because its messages are part of what is checked; the
    // widget comes out through the captured reference.
    const std::string out = printed([&] { root = load("design", kJson); });
    ASSERT_NE(root, nullptr);
    EXPECT_NE(out.find("Read design size error!\n"), std::string::npos);
    EXPECT_NE(out.find("widget class \"Mystery\" cannot be made"), std::string::npos);
    // The root is sized to the file's own (refused) values; the window's are stored.
    EXPECT_EQ(root->getSize().width, 0);
    EXPECT_TRUE(reader()->getFileDesignSize("ui/design.json").equals(MMSize(320, 320)));
    // The unknown "Mystery" is reported and skipped, and the two other children survive it.
    EXPECT_EQ(root->getChildrenCount(), 2u);
    TextField* field = child<TextField>(root, "field");
    // "maxLength" alone does not switch the limit on, so all six letters of "abcdef" stay although
    // the length is 3.
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_STREQ(field->getStringValue(), "abcdef");
    // The style text is taken only when the password mode is on, and here it is false.
    EXPECT_STRNE(field->getPasswordStyleText(), "#");
    // A missing font file name is the empty text: the layout's folder alone, which is no font.
    LabelBMFont* font = child<LabelBMFont>(root, "font");
    EXPECT_EQ(font->getFntFileName(), uiFolder());
    EXPECT_STREQ(font->getStringValue(), "12");
}

// A derived reader: counts the colour passes and exposes the setters' folder.
template <class Base>
class CountingReader : public Base {
public:
    // Adds up over the reader's whole life; a test that wants a count for one setter resets it
    // first.
    int colourPasses = 0;
    // The setters are called here without a load that would record the folder, so it is set by
    // hand. The "this->" is required: the base depends on the template parameter, and a bare
    // m_filePath would not be looked up in it.
    void setFolder(const std::string& folder) { this->m_filePath = folder; }
    // Counts a pass only if the base setters call this method virtually, which is what the test
    // relies on. It then forwards to the base, so colours are applied as usual.
    void setColorPropsForWidgetFromJsonDictionary(Widget* widget, const rapidjson::Value& options) override
    {
        ++colourPasses;
        Base::setColorPropsForWidgetFromJsonDictionary(widget, options);
    }
};

// Adds the outer braces, so callers write only the members. A syntax error is recorded with the
// offending text but does not stop the test. RapidJSON copies the strings while parsing, so the
// document may outlive the temporary text.
rapidjson::Document parse(const std::string& options)
{
    rapidjson::Document document;
    document.Parse(("{" + options + "}").c_str());
    EXPECT_FALSE(document.HasParseError()) << options;
    return document;
}

// A derived reader can replace one step, such as the colour pass, only while the setters reach
// each other through virtual calls. The counts fix how often that step runs for each widget kind,
// for both reader versions.
TEST_F(LegacyTest, SettersCallEachOtherThroughTheirSlots)
{
    // A scroll view gets the colour pass twice (its own and its layout's), a list view once.
    CountingReader<WidgetPropertiesReader0250>* legacy = new CountingReader<WidgetPropertiesReader0250>();
    rapidjson::Document none = parse("");
    legacy->setPropsForScrollViewFromJsonDictionary(ScrollView::create(), none);
    EXPECT_EQ(legacy->colourPasses, 2);
    legacy->release();

    CountingReader<WidgetPropertiesReader0300>* newer = new CountingReader<WidgetPropertiesReader0300>();
    newer->setPropsForScrollViewFromJsonDictionary(ScrollView::create(), none);
    EXPECT_EQ(newer->colourPasses, 2);
    // Without the reset the list view's single pass would be added to the scroll view's two and
    // read as 3.
    newer->colourPasses = 0;
    newer->setPropsForListViewFromJsonDictionary(ListView::create(), none);
    EXPECT_EQ(newer->colourPasses, 1);
    newer->release();
}

// Calls the newer reader's setters one by one on bare widgets, so each result comes from that
// setter and its options alone.
TEST_F(LegacyTest, TheNewerReadersBuiltInSetters)
{
    CountingReader<WidgetPropertiesReader0300>* setters = new CountingReader<WidgetPropertiesReader0300>();
    setters->setFolder(uiFolder());

    Layout* layout = Layout::create();
    rapidjson::Document options = parse(R"("adaptScreen": true, "width": 5, "layoutType": 2,
        "layoutParameter": {"type": 1, "gravity": 3, "marginLeft": 2}, "backGroundImageData": {"resourceType": 2, "path": "x.png"})");
    setters->setPropsForLayoutFromJsonDictionary(layout, options);
    // "adaptScreen" wins over the written width of 5: the layout takes the full 320 by 320.
    EXPECT_TRUE(layout->getSize().equals(MMSize(320, 320)));
    EXPECT_EQ(layout->getLayoutType(), kLayoutLinearHorizontal);
    // Parameter type 1 is stored as a linear parameter; the lookup goes by kind, and the cast
    // confirms the class before the margin is read.
    auto* linear = dynamic_cast<LinearLayoutParameter*>(layout->getLayoutParameter(kLayoutParameterLinear));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->getMargin().left, 2);
    EXPECT_EQ(layout->getBackGroundImage(), nullptr);  // resource type 2 loads nothing

    // No size in the common setter; the scale value only when present.
    Button* button = Button::create();
    // A value other than the usual 1, so that a setter writing a default scale for the absent key
    // would be noticed.
    button->setScaleX(3);
    options = parse(R"("width": 50, "normalData": {"resourceType": 0, "path": ""}, "pressedData": {"resourceType": 1, "path": "p.png"},
                       "layoutParameter": {"type": 0})");
    setters->setPropsForButtonFromJsonDictionary(button, options);
    EXPECT_EQ(button->getCustomSize().width, 0);
    EXPECT_EQ(button->getScaleX(), 3);
    EXPECT_EQ(button->getNormalFileName(), "");
    // Resource type 1 names a sheet frame, so no folder is put in front.
    EXPECT_EQ(button->getPressedFileName(), "p.png");
    // Parameter type 0 creates nothing, unlike type 1 for the layout above.
    EXPECT_EQ(button->getLayoutParameter(kLayoutParameterLinear), nullptr);

    // The atlas needs all five keys and a file character map; its cells stay as written.
    const std::string five = R"("stringValue": "7", "charMapFile": "", "itemWidth": 24, "itemHeight": 32, "startCharMap": "0")";
    LabelAtlas* atlas = LabelAtlas::create();
    // "charMapFile" only has to be present; the name used comes from "charMapFileData", where type
    // 0 means a file below the folder.
    options = parse(five + R"(, "charMapFileData": {"resourceType": 0, "path": "digits.png"})");
    setters->setPropsForLabelAtlasFromJsonDictionary(atlas, options);
    EXPECT_EQ(atlas->getItemWidth(), 24);
    EXPECT_EQ(atlas->getCharMapFileName(), uiFolder() + "digits.png");
    // A fresh atlas, since the first one already holds a map name that would hide whether this
    // call set one.
    LabelAtlas* frame = LabelAtlas::create();
    options = parse(five + R"(, "charMapFileData": {"resourceType": 1, "path": "digits.png"})");
    setters->setPropsForLabelAtlasFromJsonDictionary(frame, options);
    EXPECT_EQ(frame->getCharMapFileName(), "");

    // The slider's bar only with "barFileName".
    Slider* slider = Slider::create();
    options = parse(R"("barFileNameData": {"resourceType": 1, "path": "bar.png"})");
    setters->setPropsForSliderFromJsonDictionary(slider, options);
    EXPECT_EQ(slider->getBarFileName(), "");
    // The same bar data as before with "barFileName" added: the key's presence lets the bar load,
    // while the name still comes from the data entry.
    options = parse(R"("barFileName": "", "barFileNameData": {"resourceType": 1, "path": "bar.png"})");
    setters->setPropsForSliderFromJsonDictionary(slider, options);
    EXPECT_EQ(slider->getBarFileName(), "bar.png");
    setters->release();
}

}  // namespace
