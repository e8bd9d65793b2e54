// The main scene's top and bottom bars are one each for the process, as the
// client's window and GL context are. A test's screen has a window of its
// own: a bar carried from one screen into the next drew its labels and
// pictures with the texture names of the ended context (black boxes, or
// another picture), so a screen's end takes the bars with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

TEST(MainSceneBars, TheNextScreensBarsAreDrawnAsTheLastScreensWere)
{
    marmot::test::GameResourceFixture files;
    std::vector<std::uint8_t> first;
    for (int screen = 1; screen <= 2; ++screen) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        uikit::KitScreen kit(files);
        ASSERT_TRUE(kit.ok());
        kit.scene()->addChild(TopMenu::getInstance());
        kit.scene()->addChild(BottomMenu::getInstance());
        kit.frame();
        const std::vector<std::uint8_t>& shown = kit.harness().lastFrame();
        ASSERT_EQ(shown.size(), 640u * 960u * 4u);
        if (screen == 1) {
            first = shown;
            continue;
        }
        size_t changed = 0;
        for (size_t i = 0; i < shown.size(); ++i) changed += shown[i] != first[i] ? 1 : 0;
        EXPECT_EQ(changed, 0u) << "colour values that differ from the first screen's";
    }
}
