// File names written in a layout (textures, sprite sheets, fonts, character maps)
// resolve against the layout's folder and must stay inside the resource tree.
#include <gtest/gtest.h>

#include <string>

#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "tests/extensions/MarmotStudio/Reader/reader_test_support.h"
#include "tests/extensions/MarmotStudio/Reader/resource_and_colour_text.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;
using namespace marmot::ui;
using marmot::test::ReaderTest;
using marmot::test::WidgetFileWriter;

namespace {

using readertest::res;

// One layout mixes names that must resolve with names that must be refused, for sprite sheets,
// textures, fonts and character maps. A refusal costs only the resource concerned: the tree is
// still built.
TEST_F(ReaderTest, NamesStayInsideTheResourceTree)
{
    // A real sheet with a single frame is written to sheets/, beside ui/, so that the permitted
    // climb has something to load.
    tools::SpriteSheetPacker packer;
    packer.addSolidFrame("shared_dot.png", 4, 4, 255, 0, 0, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(fixture->resourcePath("sheets"), "shared", 2));

    for (Form form : test::kBothForms) {
        SCOPED_TRACE(formName(form));
        // The frame cache outlives a pass. Without the purge, the frame loaded for the first form
        // would satisfy the check for the second.
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        WidgetFileWriter file;
        // The layout lives in ui/; "../sheets" climbs to the bundle's root, which is still inside.
        file.textures = {"../sheets/shared.plist", "../../../escape.plist", "/etc/hosts.plist"};
        // The button tries three outcomes at once. From ui/, "../img/a.png" climbs one level and
        // stays inside, "/tmp/b.png" is absolute, and "../../../../c.png" climbs four levels from
        // a folder only one level deep.
        file.root = {"Panel", R"("width": 10, "height": 10)", {
            {"Button", R"("name": "inside", "normalData": )" + res("../img/a.png") + R"(, "pressedData": )" +
                           res("/tmp/b.png") + R"(, "disabledData": )" + res("../../../../c.png"), {}},
            {"Label", R"("name": "font", "fontName": "../../../../f.ttf")", {}},
            {"LabelAtlas", R"("name": "atlas", "stringValue": "1", "itemWidth": 4, "itemHeight": 4,
                              "charMapFileData": )" + res("/etc/digits.png"), {}},
        }};
        writeLayout("paths", file);
        Widget* root = nullptr;
        const std::string out = printed([&] { root = load("paths", form); });
        ASSERT_NE(root, nullptr);

        // Finding the frame by name proves that the sheet reached through ".." was really loaded.
        EXPECT_NE(MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("shared_dot.png"), nullptr);
        EXPECT_NE(out.find("sprite sheet \"../../../escape.plist\""), std::string::npos) << out;
        EXPECT_NE(out.find("sprite sheet \"/etc/hosts.plist\""), std::string::npos) << out;

        Button* button = static_cast<Button*>(root->getChildByName("inside"));
        // Its "." and ".." steps folded away.
        EXPECT_EQ(button->getNormalFileName(), fixture->resourcePath("img/a.png"));
        // A refused texture leaves an empty name, while the normal texture of the same button
        // keeps its path.
        EXPECT_EQ(button->getPressedFileName(), "");
        EXPECT_EQ(button->getDisabledFileName(), "");
        // The message quotes the name as the layout wrote it, together with the folder it was to
        // be resolved against.
        EXPECT_NE(out.find("texture \"/tmp/b.png\" of " + uiFolder()), std::string::npos) << out;
        EXPECT_NE(out.find("refused: absolute paths are not allowed"), std::string::npos) << out;
        EXPECT_NE(out.find("texture \"../../../../c.png\""), std::string::npos) << out;
        EXPECT_NE(out.find("refused: it leaves the resource tree"), std::string::npos) << out;

        // Only the absence of the refused file is checked, so the label may keep whatever default
        // font it has.
        EXPECT_EQ(std::string(static_cast<Label*>(root->getChildByName("font"))->getFontName()).find("f.ttf"),
                  std::string::npos);
        EXPECT_NE(out.find("font file \"../../../../f.ttf\""), std::string::npos) << out;
        EXPECT_EQ(static_cast<LabelAtlas*>(root->getChildByName("atlas"))->getCharMapFileName(), "");
    }
}

}  // namespace
