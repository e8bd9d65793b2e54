// Widget file loading: the version picks the reader, failures give null with
// their messages, design sizes are recorded, loads do not nest, custom widget
// classes get their properties, and "GUIComponent" render components show layouts.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "extensions/MarmotStudio/Components/ComponentSerializeData.h"
#include "extensions/MarmotStudio/Components/MMComRender.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"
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
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0300.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/cocoa/MMArray.h"
#include "rapidjson/document.h"
#include "tests/extensions/MarmotStudio/Reader/reader_test_support.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::kBothForms;
using marmot::test::ReaderTest;
using marmot::test::WidgetFileWriter;
using marmot::test::WidgetSpec;

namespace {

// A custom widget class: an image view under a name of its own, without a reader of its own.
class Badge : public ui::ImageView {
public:
    // This has the signature that the ObjectFactory::TInfo registrations below take. The badge
    // comes back autoreleased, so a caller that wants to keep it must retain it.
    static MMObject* createInstance()
    {
        Badge* badge = new Badge();
        badge->init();
        return badge->autorelease();
    }
};

// Receives custom widgets' properties; can try to load a file while a tree is built.
class CustomProperties : public MMObject {
public:
    // One entry per onParse call, in call order, as "class:type:stars " with a trailing space.
    // Comparing the whole string therefore checks the number and order of the calls too.
    std::string seen;
    std::string nestedFile;
    // Starts true so that a later false proves two things: onParse ran, and the nested load gave
    // null.
    bool nestedMade = true;

    void onParse(const std::string& className, MMObject* widget, const rapidjson::Value& custom)
    {
        // The typeid is that of the object itself, since MMObject is polymorphic, so a badge is
        // told apart from a plain image view. IsObject must be asked before HasMember, which
        // rapidjson allows only on objects; a custom value of another kind is logged as "null".
        seen += className + ":" + typeid(*widget).name() + ":" +
                (custom.IsObject() && custom.HasMember("stars") ? std::to_string(custom["stars"].GetInt()) : "null") + " ";
        // This runs while the outer tree is still being built, which is the moment the nesting
        // test needs.
        if (!nestedFile.empty()) nestedMade = GUIReader::shareReader()->widgetFromJsonFile(nestedFile.c_str()) != nullptr;
    }
};

// Each case writes two layouts with the same version and loads both in one form. Which of the two
// comes back non-null tells which reader handled the file.
TEST_F(ReaderTest, TheVersionPicksTheReader)
{
    // A list view exists only for the newer reader; "DragPanel" only for the legacy one.
    struct Case {
        const char* version;
        Form form;
        bool newer;
        bool legacy;
    };
    const Case cases[] = {
        {"0.2.5.0", kJson, true, false},   {"1.6.0.0", kJson, true, false},
        {"0.2.4.9", kJson, false, true},   {"", kJson, false, true},
        {"0.2.5", kJson, false, true},     {"0.2.5.0", kBinary, true, false},
        {"0.2.5.0", kPackedBinary, true, false}, {"0.2.4.9", kBinary, false, false},
        {"", kBinary, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + formName(c.form));
        WidgetFileWriter file;
        file.version = c.version;
        file.root = {"ListView", R"("width": 100, "height": 100)", {}};
        writeLayout("list", file);
        // Only the root is replaced; the version set above stays, so both files differ in nothing
        // but the widget class.
        file.root = {"DragPanel", R"("width": 100, "height": 100)", {}};
        writeLayout("drag", file);
        ui::Widget* list = load("list", c.form);
        EXPECT_EQ(list != nullptr, c.newer);
        if (list) {
            EXPECT_NE(dynamic_cast<ui::ListView*>(list), nullptr);
        }
        ui::Widget* drag = load("drag", c.form);
        EXPECT_EQ(drag != nullptr, c.legacy);
        if (drag) {
            // Comparing typeids demands exactly a ScrollView; a dynamic_cast would also let a
            // subclass through.
            EXPECT_EQ(typeid(*drag), typeid(ui::ScrollView));
        }
    }
}

TEST_F(ReaderTest, VersionTextsBecomeOneNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"0.2.5.0", 250},     {"0.2.4.9", 249},  {"1.2.3.4", 1234}, {"1.10.0.0", 2000}, {"1.6.0.0", 1600},
        {"0.2.5", 0},         {"", 0},           {"x.y.z.w", 0},
        // Without a "." the part is all that is left, and the next part loses its last character.
        {"1.2.3456", 36105},
        // Absurd parts saturate instead of overflowing.
        {"99999999999.0.0.0", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(reader()->getVersionInteger(c.first), c.second) << c.first;
    // A null text counts as 0, just like an empty one, so it would rank below 0.2.5.0.
    EXPECT_EQ(reader()->getVersionInteger(nullptr), 0);
}

TEST_F(ReaderTest, FilesThatCannotBeReadGiveNull)
{
    // The inner check covers the returned pointer, the outer one the complete output, so an
    // additional log line would fail the test as well.
    EXPECT_EQ(printed([&] { EXPECT_EQ(reader()->widgetFromJsonFile("ui/none.json"), nullptr); }),
              "read json file[ui/none.json] error!\n");
    // The explicit length 3 keeps the leading zero byte; built from the literal alone, the string
    // would end there and be empty. A file that begins with a zero byte is reported just like a
    // missing one.
    fixture->writeResource("ui/zero.json", std::string("\0{}", 3));
    EXPECT_EQ(printed([&] { EXPECT_EQ(reader()->widgetFromJsonFile("ui/zero.json"), nullptr); }),
              "read json file[ui/zero.json] error!\n");
    EXPECT_EQ(reader()->widgetFromBinaryFile("ui/none.csb"), nullptr);
    fixture->writeResource("ui/empty.csb", "");
    EXPECT_EQ(reader()->widgetFromBinaryFile("ui/empty.csb"), nullptr);

    // Text that does not parse is an empty document: the legacy reader finds no root.
    fixture->writeResource("ui/broken.json", R"({"version": "0.2.5.0", "widgetTree": {)");
    std::string out = printed([&] { EXPECT_EQ(reader()->widgetFromJsonFile("ui/broken.json"), nullptr); });
    EXPECT_NE(out.find("has no root widget"), std::string::npos) << out;

    // A binary root that is no object.
    fixture->writeResource("ui/text.csb", WidgetFileWriter::binaryOf(R"({"a": "b"})"));
    EXPECT_EQ(reader()->widgetFromBinaryFile("ui/text.csb"), nullptr);
}

// Each form goes through three layouts: a panel with a design size, the same panel without one,
// and an image view as root. The file is rewritten under a new name each time, so the recorded
// sizes do not overwrite each other.
TEST_F(ReaderTest, TheDesignSizeIsStoredAndSizesAnEmptyRoot)
{
    for (Form form : kBothForms) {
        SCOPED_TRACE(formName(form));
        WidgetFileWriter file;
        file.designWidth = "480";
        file.designHeight = "800";
        file.root = {"Panel", "", {}};
        writeLayout("sized", file);
        ui::Widget* root = nullptr;
        // With a design size present the load must print nothing. The root is declared outside the
        // lambda because the checks below still need it.
        EXPECT_EQ(printed([&] { root = load("sized", form); }), "");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getSize().width, 480);
        EXPECT_EQ(root->getSize().height, 800);
        // Sizes are looked up by the same path the load was given, so the JSON and binary files of
        // one layout have separate entries.
        EXPECT_TRUE(reader()->getFileDesignSize(fileOf("sized", form).c_str()).equals(MMSize(480, 800)));

        // Without a design size the window's is stored; only JSON says so.
        file.designWidth = "";
        writeLayout("unsized", file);
        const std::string out = printed([&] { root = load("unsized", form); });
        EXPECT_EQ(out, form == kJson ? "Read design size error!\n" : "");
        ASSERT_NE(root, nullptr);
        // Only the width was cleared, while the height setting is still 800. The result is
        // nevertheless the window's 320 x 320, not a mix such as 320 x 800.
        EXPECT_TRUE(reader()->getFileDesignSize(fileOf("unsized", form).c_str()).equals(MMSize(320, 320)));

        // In JSON a root of any kind without a size takes the design size; in binary only a layout.
        file.designWidth = "480";
        file.root = {"ImageView", R"("ignoreSize": false)", {}};
        writeLayout("image", file);
        root = load("image", form);
        ASSERT_NE(root, nullptr);
        // The image view gives no width of its own. JSON fills in 480 from the design size, while
        // binary leaves the custom width at 0.
        EXPECT_EQ(root->getCustomSize().width, form == kJson ? 480 : 0);
    }

    // Binary design sizes count only before the tree.
    WidgetFileWriter late;
    // The regular design size is left empty so that the pair in extraMembers, which follows the
    // tree, is the only one in the file.
    late.designWidth = "";
    late.designHeight = "";
    late.root = {"Panel", "", {}};
    late.extraMembers = R"("designWidth": 480, "designHeight": 800)";
    writeLayout("late", late);
    ASSERT_NE(load("late", kBinary), nullptr);
    EXPECT_TRUE(reader()->getFileDesignSize("ui/late.csb").equals(MMSize(320, 320)));
}

TEST_F(ReaderTest, AWidgetThatCannotBeMadeIsDroppedWithItsChildren)
{
    for (Form form : kBothForms) {
        SCOPED_TRACE(formName(form));
        // "lost" hangs below the unknown "Mystery" and must vanish with it, while its sibling
        // "kept" must survive.
        WidgetSpec root{"Panel", R"("width": 10, "height": 10)",
                        {{"Mystery", "", {{"Button", R"("name": "lost")", {}}}}, {"Button", R"("name": "kept")", {}},
                         // Known to the reader table but to no widget class.
                         {"LabelArea", "", {}}}};
        ui::Widget* made = nullptr;
        std::string out = printed([&] { made = loadOne(root, form); });
        ASSERT_NE(made, nullptr);
        // A count of 1 shows that "lost" was not moved up to the panel. It is an ASSERT because
        // the next line reads index 0.
        ASSERT_EQ(made->getChildrenCount(), 1u);
        EXPECT_STREQ(static_cast<ui::Widget*>(made->getChildren()->objectAtIndex(0))->getName(), "kept");
        EXPECT_NE(out.find("widget class \"Mystery\" cannot be made"), std::string::npos) << out;
        EXPECT_NE(out.find("widget class \"LabelArea\" cannot be made"), std::string::npos) << out;

        // A root that cannot be made: null, and the animation never reaches the action manager.
        WidgetFileWriter file;
        file.root = {"Mystery", "", {}};
        file.animation = R"({"actionlist": []})";
        writeLayout("noroot", file);
        out = printed([&] { EXPECT_EQ(load("noroot", form), nullptr); });
        EXPECT_NE(out.find("has no root widget"), std::string::npos) << out;
        // Action lists are looked up by the layout's file name, so null here means that nothing
        // was stored for the failed load, although the file does contain an animation.
        EXPECT_EQ(ActionManager::shareManager()->getActionList(fileOf("noroot", form).c_str()), nullptr);
    }
}

TEST_F(ReaderTest, CustomClassesGetTheirKindsPropertiesThenTheirOwn)
{
    // Constructing the TInfo registers the name with the shared factory. It has to happen before
    // the loads, which look the class up by name.
    ObjectFactory::TInfo badgeType("TestBadge", &Badge::createInstance);
    // The test owns this reference and gives it up at the end, after the reader has been told to
    // forget the receiver.
    CustomProperties* receiver = new CustomProperties();
    reader()->registerCustomWidget("TestBadge", receiver, parseselector(CustomProperties::onParse));
    // "TextArea" asks for a reader no class registers, so it takes the custom path too.
    reader()->registerCustomWidget("TextArea", receiver, parseselector(CustomProperties::onParse));
    for (Form form : kBothForms) {
        SCOPED_TRACE(formName(form));
        // Both forms share the receiver; without this the second pass would still hold the entries
        // of the first.
        receiver->seen.clear();
        // The raw string keeps the backslashes, so customProperty is a JSON string that itself
        // holds JSON and is parsed a second time. The second badge's "not json" fails that parse
        // and arrives as null, yet the widget is still made.
        WidgetSpec root{"Panel", R"("width": 10, "height": 10)",
                        {{"TestBadge", R"("name": "badge", "customProperty": "{\"stars\": 3}")", {}},
                         {"TestBadge", R"("customProperty": "not json")", {}},
                         {"TextArea", R"("text": "old name")", {}}}};
        ui::Widget* made = loadOne(root, form);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->getChildrenCount(), 3u);
        EXPECT_NE(dynamic_cast<Badge*>(made->getChildByName("badge")), nullptr);
        // The entries follow the order of the children. The third carries the class name from the
        // file, "TextArea", beside the type actually made, ui::Label.
        EXPECT_EQ(receiver->seen, std::string("TestBadge:") + typeid(Badge).name() + ":3 TestBadge:" +
                                      typeid(Badge).name() + ":null TextArea:" + typeid(ui::Label).name() + ":null ");
        ui::Label* label = dynamic_cast<ui::Label*>(made->getChildren()->objectAtIndex(2));
        ASSERT_NE(label, nullptr);
        // onParse only records what it is given, so this text must have been set by the reading of
        // the label's ordinary properties.
        EXPECT_STREQ(label->getStringValue(), "old name");
    }
    // The reader and the factory are shared by the whole process, and later tests register
    // "TestBadge" again, so each name is taken out here.
    reader()->unregisterCustomWidget("TestBadge");
    reader()->unregisterCustomWidget("TextArea");
    ObjectFactory::getInstance()->unregisterType("TestBadge");
    receiver->release();
}

TEST_F(ReaderTest, ALoadDuringAnotherIsRefused)
{
    ObjectFactory::TInfo badgeType("TestBadge", &Badge::createInstance);
    CustomProperties* receiver = new CustomProperties();
    // A non-empty name makes onParse try this load from inside the outer one.
    receiver->nestedFile = "ui/inner.json";
    reader()->registerCustomWidget("TestBadge", receiver, parseselector(CustomProperties::onParse));
    WidgetFileWriter inner;
    // The inner layout is valid by itself, so the refusal can only come from the nesting.
    inner.root = {"Panel", "", {}};
    writeLayout("inner", inner);

    // The refusal concerns the inner file alone; the outer load must still return its root.
    std::string out = printed([&] { EXPECT_NE(loadOne({"TestBadge", "", {}}, kJson, "outer"), nullptr); });
    EXPECT_FALSE(receiver->nestedMade);
    EXPECT_NE(out.find("ui/inner.json not loaded: another widget file is being built"), std::string::npos) << out;
    // Once the outer load is done, the inner file loads.
    EXPECT_FALSE(reader()->isBuilding());
    EXPECT_NE(load("inner", kJson), nullptr);

    reader()->unregisterCustomWidget("TestBadge");
    ObjectFactory::getInstance()->unregisterType("TestBadge");
    receiver->release();
}

// getWidgetReaderClassName has two overloads: one takes the class name written in a file, the
// other an existing widget whose type decides.
TEST_F(ReaderTest, ReadersAreFoundByFileClassNameOrByWidgetKind)
{
    WidgetPropertiesReader0300* properties = new WidgetPropertiesReader0300();
    // Older class names map to current readers, as "TextButton" does to "ButtonReader". "TextArea"
    // instead yields a reader name that is not registered, which is why creating it further down
    // gives null.
    const std::pair<const char*, const char*> byName[] = {
        {"Panel", "LayoutReader"}, {"LabelArea", "LabelReader"}, {"TextButton", "ButtonReader"},
        {"TextArea", "TextAreaReader"}, {"Slider", "SliderReader"},
    };
    for (const auto& c : byName) EXPECT_EQ(properties->getWidgetReaderClassName(std::string(c.first)), c.second);

    ObjectFactory::TInfo badgeType("TestBadge", &Badge::createInstance);
    // The badge shows that a custom class falls back to the reader of the widget it derives from,
    // and a null widget gives an empty name.
    const std::pair<ui::Widget*, const char*> byKind[] = {
        {ui::Button::create(), "ButtonReader"},         {ui::CheckBox::create(), "CheckBoxReader"},
        {ui::ImageView::create(), "ImageViewReader"},   {ui::Label::create(), "LabelReader"},
        {ui::LabelAtlas::create(), "LabelAtlasReader"}, {ui::LabelBMFont::create(), "LabelBMFontReader"},
        {ui::LoadingBar::create(), "LoadingBarReader"}, {ui::Slider::create(), "SliderReader"},
        {ui::TextField::create(), "TextFieldReader"},   {ui::ListView::create(), "ListViewReader"},
        {ui::ScrollView::create(), "ScrollViewReader"}, {ui::PageView::create(), "PageViewReader"},
        {ui::Layout::create(), "LayoutReader"},         {ui::Widget::create(), "WidgetReader"},
        {static_cast<ui::Widget*>(Badge::createInstance()), "ImageViewReader"},
        {nullptr, ""},
    };
    for (const auto& c : byKind) EXPECT_EQ(properties->getWidgetReaderClassName(c.first), c.second);

    // Readers are shared: every request for a name gives the one instance.
    EXPECT_EQ(properties->createWidgetReaderProtocol("ButtonReader"),
              properties->createWidgetReaderProtocol("ButtonReader"));
    EXPECT_EQ(properties->createWidgetReaderProtocol("TextAreaReader"), nullptr);
    // "LabelArea" maps to a reader name above, yet no widget can be made from it; the two lookups
    // are independent.
    EXPECT_EQ(properties->createGUI("LabelArea"), nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(properties->createGUI("Panel")), nullptr);
    ObjectFactory::getInstance()->unregisterType("TestBadge");
    properties->release();
}

TEST_F(ReaderTest, GUIComponentsShowTheLayoutInATouchGroup)
{
    WidgetFileWriter file;
    file.root = {"Panel", R"("name": "shown", "width": 40, "height": 30)", {}};
    writeLayout("hook", file);
    // The first two paths cover both file forms. The upper-case one was not written, and serialize
    // must report that as false.
    for (const char* path : {"ui/hook.json", "ui/hook.csb", "ui/HOOK.JSON"}) {
        SCOPED_TRACE(path);
        rapidjson::Document record;
        // Parse copies the strings it needs, so the temporary text may go away after this
        // statement. The record itself must outlive serialize, because data only points to it.
        record.Parse((R"({"classname": "GUIComponent", "fileData": {"path": ")" + std::string(path) +
                      R"(", "plistFile": "", "resourceType": 0}})")
                         .c_str());
        ComponentSerializeData data;
        data.jsonRecord = &record;
        MMComRender* render = MMComRender::create();
        const bool exists = std::string(path) != "ui/HOOK.JSON";
        EXPECT_EQ(render->serialize(&data), exists);
        // A failed serialize leaves no layout to look at, so the checks on the node are skipped.
        if (!exists) continue;
        ui::TouchGroup* group = dynamic_cast<ui::TouchGroup*>(render->getNode());
        ASSERT_NE(group, nullptr);
        // The layout's root is not the group's root widget but a child of it, so it is searched
        // for by name.
        ui::Widget* root = group->getRootWidget()->getChildByName("shown");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getSize().width, 40);
    }
}

}  // namespace
