// Tree building: one layout of every kind, written in both forms, builds the
// same tree (children by the parent's kind, sheets loaded before the widgets
// that use their frames, the animation handed on); damaged files give null or
// a partial tree with a log line.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "extensions/MarmotStudio/Action/ActionNode.h"
#include "extensions/MarmotStudio/Action/ActionObject.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/extensions/MarmotStudio/Reader/reader_test_support.h"
#include "tests/extensions/MarmotStudio/Reader/resource_and_colour_text.h"
#include "tests/support/ArmatureFixtures.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;
using namespace marmot::extension;
using marmot::test::ReaderTest;
using marmot::test::WidgetFileWriter;
using marmot::test::WidgetSpec;

namespace {

using readertest::res;

// Class, name and children of a tree, one line per widget, indented by depth.
std::string describe(ui::Widget* widget, int depth = 0)
{
    // One widget gives one line of two spaces per depth level, its description and its name, so a
    // grandchild of the root starts with four spaces. The recursion visits children in array
    // order, which makes the resulting text sensitive to order as well as to nesting.
    std::string out = std::string(depth * 2, ' ') + widget->getDescription() + " " + widget->getName() + "\n";
    // Three sources of children: a list view is asked for its items and a page view for its pages,
    // because their contents are checked through those arrays. Any other widget uses its plain
    // child array.
    MMArray* children = widget->getChildren();
    if (ui::ListView* list = dynamic_cast<ui::ListView*>(widget)) children = list->getItems();
    if (ui::PageView* pages = dynamic_cast<ui::PageView*>(widget)) children = pages->getPages();
    // The null test lets a widget without an array end the recursion with just its own line.
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        out += describe(static_cast<ui::Widget*>(children->objectAtIndex(i)), depth + 1);
    }
    return out;
}

// Adds the shared layout for the comparison of forms; loading, drawing and log capture come from
// the base fixture.
class TreeTest : public ReaderTest {
protected:
    // Every kind under one panel, a sheet frame for the star, files for the rest.
    WidgetFileWriter everyKind()
    {
        // The sheet has to be on disk before the layout is loaded. It lands in ui/sheets, while
        // the layout names it as sheets/icons.plist, since paths in a layout are relative to the
        // layout's own folder.
        tools::SpriteSheetPacker packer;
        packer.addSolidFrame("star.png", 20, 20, 0, 255, 0, 255);
        EXPECT_TRUE(packer.pack());
        EXPECT_TRUE(packer.writeFiles(fixture->resourcePath("ui/sheets"), "icons", 2));
        solidPng("ui/img/red.png", 40, 20, 255, 0, 0);
        solidPng("ui/img/blue.png", 60, 10, 0, 0, 255);

        WidgetFileWriter file;
        file.textures = {"sheets/icons.plist"};
        // ActionTag 7 is the link to the widget: the star image below carries actiontag 7, and the
        // test later checks that the timeline node holds that very widget.
        file.animation = R"({"actionlist": [{"name": "Intro", "unittime": 0.1, "actionnodelist": [
            {"ActionTag": 7, "actionframelist": [{"frameid": 0, "rotation": 0}, {"frameid": 10, "rotation": 90}]}]}]})";
        // The containers sit clear of the images: JSON gives them a background colour.
        const std::string box = R"(, "x": 210, "width": 100, "height": 100)";
        // The button named notAPage sits in the page view on purpose. It is no Panel, so the
        // expected tree leaves it out while page1 and page2 stay.
        file.root = {
            "Panel",
            R"("name": "root", "width": 320, "height": 320, "colorType": 0)",
            {
                {"Button", R"("name": "button", "x": 60, "y": 40, "normalData": )" + res("img/red.png") + R"(, "text": "OK")", {}},
                {"CheckBox", R"("name": "check", "backGroundBoxData": )" + res("img/red.png") +
                                 R"(, "frontCrossData": )" + res("star.png", 1),
                 {}},
                {"ImageView", R"("name": "star", "x": 250, "y": 250, "actiontag": 7, "fileNameData": )" + res("star.png", 1), {}},
                {"Slider", R"("name": "slider", "barFileNameData": )" + res("img/blue.png") + R"(, "percent": 30)", {}},
                {"LoadingBar", R"("name": "bar", "textureData": )" + res("img/blue.png") + R"(, "percent": 50)", {}},
                {"Label", R"("name": "label", "text": "Hi")", {}},
                {"LabelBMFont", R"("name": "bmfont", "text": "12")", {}},
                {"LabelAtlas", R"("name": "atlas")", {}},
                {"TextField", R"("name": "field")", {}},
                {"ScrollView", R"("name": "scroll")" + box, {{"Button", R"("name": "inScroll")", {}}}},
                {"ListView", R"("name": "list")" + box,
                 {{"Button", R"("name": "item1")", {}}, {"Label", R"("name": "item2")", {}}}},
                {"PageView", R"("name": "pages")" + box,
                 {{"Panel", R"("name": "page1")", {}}, {"Button", R"("name": "notAPage")", {}},
                  {"Panel", R"("name": "page2")", {}}}},
            }};
        return file;
    }
};

TEST_F(TreeTest, BothFormsBuildTheSameTree)
{
    writeLayout("every", everyKind());
    // The description printed for a Panel is Layout, so the root and both pages appear under that
    // word. Child order must match the order in the file.
    const std::string expected =
        "Layout root\n"
        "  Button button\n"
        "  CheckBox check\n"
        "  ImageView star\n"
        "  Slider slider\n"
        "  LoadingBar bar\n"
        "  Label label\n"
        "  LabelBMFont bmfont\n"
        "  LabelAtlas atlas\n"
        "  TextField field\n"
        "  ScrollView scroll\n"
        "    Button inScroll\n"
        "  ListView list\n"
        "    Button item1\n"
        "    Label item2\n"
        "  PageView pages\n"
        "    Layout page1\n"
        "    Layout page2\n";
    // The layout is written once and then loaded from each form against one expected text, so a
    // difference between the readers shows up as a failure of a single form.
    for (Form form : {kJson, kBinary, kPackedBinary}) {
        SCOPED_TRACE(formName(form));
        ui::Widget* root = load("every", form);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(describe(root), expected);
        EXPECT_TRUE(reader()->getFileDesignSize(fileOf("every", form).c_str()).equals(MMSize(320, 320)));

        // The timeline reached the action manager under the file's name and found its widget.
        MMArray* timelines = ActionManager::shareManager()->getActionList(fileOf("every", form).c_str());
        // Both fatal checks guard the objectAtIndex call that follows.
        ASSERT_NE(timelines, nullptr);
        ASSERT_EQ(timelines->count(), 1u);
        ActionObject* intro = static_cast<ActionObject*>(timelines->objectAtIndex(0));
        EXPECT_STREQ(intro->getName(), "Intro");
        ASSERT_EQ(intro->getActionNodeList()->count(), 1u);
        // Compares pointers, not names: the node must drive the star of the tree just built, not
        // one left from the form loaded before.
        EXPECT_EQ(static_cast<ActionNode*>(intro->getActionNodeList()->objectAtIndex(0))->getObject(),
                  root->getChildByName("star"));

        // Drawn: the sheet frame (green) and the file image (red) where the file placed them.
        group->clear();
        // The star's position is sampled directly. For the button, a 40 by 20 image centred on
        // (60, 40) covers x 40 to 80 and y 30 to 50, so (44, 33) lies near its corner, away from
        // the caption in the middle.
        group->addWidget(root);
        frame();
        EXPECT_EQ(pixelAt(250, 250), "0,255,0");
        EXPECT_EQ(pixelAt(44, 33), "255,0,0");
        // Takes this form's tree off the screen so that the next pass starts with an empty group.
        group->clear();
    }
}

TEST_F(TreeTest, TheFirstAnimationCountsAndSheetsLoadWhereTheyStand)
{
    tools::SpriteSheetPacker packer;
    packer.addSolidFrame("dot.png", 8, 8, 0, 0, 255, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(fixture->resourcePath("ui"), "late", 2));

    // Binary: members are read in file order, so a sheet after the tree comes too late
    // for its widgets, and a second "animation" is ignored.
    WidgetFileWriter file;
    // Type 1 asks for a sheet frame, so the image depends on late.plist having been loaded by the
    // time the widget is built.
    file.root = {"ImageView", R"("fileNameData": )" + res("dot.png", 1), {}};
    file.animation = R"({"actionlist": [{"name": "First"}]})";
    // These members follow the tree in the file, which is what puts the sheet too late and makes
    // this animation the second one.
    file.extraMembers = R"("animation": {"actionlist": [{"name": "Second"}, {"name": "Third"}]}, "textures": ["late.plist"])";
    writeLayout("order", file);
    ui::ImageView* image = dynamic_cast<ui::ImageView*>(load("order", kBinary));
    ASSERT_NE(image, nullptr);
    MMArray* timelines = ActionManager::shareManager()->getActionList("ui/order.csb");
    ASSERT_NE(timelines, nullptr);
    // One timeline means only the first animation was used: two would mean the second had replaced
    // it, three that they had been merged.
    ASSERT_EQ(timelines->count(), 1u);
    EXPECT_STREQ(static_cast<ActionObject*>(timelines->objectAtIndex(0))->getName(), "First");
    // The frame is 8 pixels wide, so a width of 0 shows that it was not found when the widget was
    // made.
    EXPECT_EQ(image->getVirtualRenderer()->getContentSize().width, 0);  // the frame was not there yet
}

TEST_F(TreeTest, DamagedBinaryFilesGiveNullOrAPartialTree)
{
    WidgetFileWriter file;
    file.root = {"Panel", R"("width": 50, "height": 50, "backGroundImageData": )" + res("img/a.png"),
                 {{"Button", R"("name": "b", "normalData": )" + res("img/b.png"), {}}}};
    // Each byte-level case below edits its own copy of this valid file, so only the one damage can
    // cause the refusal.
    const std::string good = file.binary();
    const test::MarmotBinaryLayout layout = test::readMarmotLayout(good);

    struct Case {
        const char* what;
        std::string bytes;
        bool made;
    };
    std::vector<Case> cases;
    // 60 bytes end before the field at byte 80 that a later case patches, so the header itself is
    // incomplete.
    cases.push_back({"truncated header", good.substr(0, 60), false});
    // Here the header is whole but the data behind it is 40 bytes short.
    cases.push_back({"truncated body", good.substr(0, good.size() - 40), false});
    std::string offsets = good;
    test::putU32(offsets, 80, layout.stringOffset + 4096);
    cases.push_back({"node area past the end", offsets, false});
    std::string looping = good;
    // The root's first child points back at the root: a cycle.
    test::putU32(looping, 88 + layout.nodeOffset + 12, 0);
    // A reader that followed this link without a check would recurse without end, so the file has
    // to be refused as a whole.
    cases.push_back({"children that loop", looping, false});
    std::string packed = file.binary(true);
    // The mask is not zero, so the exclusive-or is certain to change the byte, and the middle of
    // the file lies in the compressed part.
    packed[packed.size() / 2] ^= 0x5a;
    cases.push_back({"compressed body that does not inflate", packed, false});

    // Short resource nodes: "path" alone is read; no type means a file.
    WidgetFileWriter shortNodes;
    // Three shapes of short node: a path alone, an empty object, and a path with a plistFile but
    // no type.
    shortNodes.root = {"Panel", R"("width": 50, "height": 50, "backGroundImageData": {"path": "img/a.png"})",
                       {{"Button", R"("name": "b", "normalData": {})", {}},
                        {"LabelAtlas", R"("charMapFileData": {"path": "img/c.png", "plistFile": ""})", {}}}};
    // This case must stay last: the checks after the loop load ui/damaged.csb again and rely on it
    // holding these bytes.
    cases.push_back({"resource nodes with fewer than three children", shortNodes.binary(), true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture->writeResource("ui/damaged.csb", c.bytes);
        ui::Widget* root = nullptr;
        // The log is captured around the load because a refusal must also be reported, not only
        // return null.
        const std::string out = printed([&] { root = reader()->widgetFromBinaryFile("ui/damaged.csb"); });
        EXPECT_EQ(root != nullptr, c.made);
        if (!c.made) {
            EXPECT_NE(out.find("refused"), std::string::npos) << out;
        }
    }
    ui::Layout* partial = dynamic_cast<ui::Layout*>(reader()->widgetFromBinaryFile("ui/damaged.csb"));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getBackGroundImageFileName(), uiFolder() + "img/a.png");
    // An empty resource node must leave the name empty; the folder prefix alone would be a wrong
    // file name.
    EXPECT_EQ(static_cast<ui::Button*>(partial->getChildByName("b"))->getNormalFileName(), "");
}

TEST_F(TreeTest, ChildrenAndOptionsOfTheWrongShapeAreSkipped)
{
    for (Form form : test::kBothForms) {
        SCOPED_TRACE(formName(form));
        WidgetFileWriter file;
        file.root = {"Panel", R"("width": 20, "height": 20)", {}};
        // "children" that is no array, elements that are no objects, options that are no object.
        file.root.children = {{"Button", R"("name": "ok")", {}}};
        // This adds a second member named children beside the valid array, so the outcome depends
        // on which of the two a reader uses.
        file.root.extraMembers = R"("children": "none")";
        writeLayout("shapes", file);
        ui::Widget* root = load("shapes", form);
        ASSERT_NE(root, nullptr);
        // JSON reads the first "children" member, binary keeps the last one it meets.
        EXPECT_EQ(root->getChildrenCount(), form == kJson ? 1u : 0u);

        // Of the four elements 7, "x", null and the Button, only the last is an object, so one
        // child is expected. Its options are an array and the root's are a number; both widgets
        // are still built.
        const std::string odd = R"({"version": "0.2.5.0", "widgetTree": {"classname": "Panel", "options": 5,
            "children": [7, "x", null, {"classname": "Button", "options": []}]}})";
        fixture->writeResource("ui/odd.json", odd);
        // The binary file is made from the same text, so both readers meet the same wrong shapes.
        fixture->writeResource("ui/odd.csb", WidgetFileWriter::binaryOf(odd));
        root = form == kJson ? reader()->widgetFromJsonFile("ui/odd.json") : reader()->widgetFromBinaryFile("ui/odd.csb");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 1u);
    }
}

TEST_F(TreeTest, DeepNestingIsCutWithALogLine)
{
    for (Form form : test::kBothForms) {
        SCOPED_TRACE(formName(form));
        WidgetSpec deepest{"Panel", R"("name": "leaf")", {}};
        // Each pass wraps the tree so far in another Panel, giving 150 wrappers around the leaf,
        // 151 levels in all.
        for (int i = 0; i < 150; ++i) deepest = WidgetSpec{"Panel", "", {deepest}};
        ui::Widget* root = nullptr;
        const std::string out = printed([&] { root = loadOne(deepest, form, "deep"); });
        ASSERT_NE(root, nullptr);
        EXPECT_NE(out.find("nested deeper than 100 levels"), std::string::npos);
        int depth = 0;
        for (ui::Widget* w = root; w->getChildrenCount() > 0; w = static_cast<ui::Widget*>(w->getChildren()->objectAtIndex(0))) {
            ++depth;
        }
        // The loop counts steps, not widgets: 99 steps down from the root reach the 100th level,
        // the last one kept of the 151.
        EXPECT_EQ(depth, 99);
    }
}

}  // namespace
