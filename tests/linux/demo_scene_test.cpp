#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/linux/DemoScene.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"
#include "marmot/menu_nodes/MMMenuItemLabel.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

// A window of half the design size: one design unit is half a pixel.
const int kWidth = 320;
const int kHeight = 480;
const float kScale = 0.5f;

bool near(const std::array<std::uint8_t, 4>& px, const mmColor3B& c, int tolerance)
{
    return std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance
        && std::abs(px[2] - c.b) <= tolerance;
}

std::string describe(const std::array<std::uint8_t, 4>& px)
{
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

class DemoSceneTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessHarness> harness;
    DemoScene* scene = nullptr;

    void SetUp() override
    {
        harness.reset(new HeadlessHarness(kWidth, kHeight, 640, 960, kResolutionShowAll));
        ASSERT_TRUE(harness->ok());
        scene = DemoScene::create();
        ASSERT_NE(scene, nullptr);
        harness->director()->runWithScene(scene);
        harness->frames(30, 1.0 / 30);
    }
    void TearDown() override
    {
        if (scene) {
            scene->removeAllChildrenWithCleanup(true);
            harness->frame(1.0 / 30);
        }
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
    }

    // Pixels inside a node's bounding box (design units) that pass `test`, and the box's pixel count.
    std::pair<int, int> countIn(MMNode* node, const std::function<bool(const std::array<std::uint8_t, 4>&)>& test)
    {
        MMRect box = node->boundingBox();
        int x0 = static_cast<int>(box.getMinX() * kScale);
        int x1 = static_cast<int>(box.getMaxX() * kScale);
        int y0 = static_cast<int>(box.getMinY() * kScale);
        int y1 = static_cast<int>(box.getMaxY() * kScale);
        int hits = 0;
        int total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                ++total;
                if (test(harness->pixel(x, y)))
                    ++hits;
            }
        return {hits, total};
    }

    // Taps a design point with the mouse (window points have their origin at the top left).
    void tap(const MMPoint& design)
    {
        int x = static_cast<int>(design.x * kScale);
        int y = kHeight - static_cast<int>(design.y * kScale);
        harness->mouseDown(x, y);
        harness->mouseUp(x, y);
        harness->frame(1.0 / 30);
    }
};

TEST_F(DemoSceneTest, DrawsGradientAndBothLabels)
{
    ASSERT_FALSE(harness->lastFrame().empty());
    // The corners show the background's own colours: nothing else reaches them.
    auto top = harness->pixel(1, kHeight - 1);
    auto bottom = harness->pixel(1, 0);
    EXPECT_TRUE(near(top, DemoScene::paletteTop(0), 6)) << describe(top);
    EXPECT_TRUE(near(bottom, DemoScene::paletteBottom(0), 6)) << describe(bottom);

    // The white title and the pale yellow Chinese line stand out from the dark top of the gradient.
    auto title = countIn(scene->getTitle(), [](const std::array<std::uint8_t, 4>& p) {
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    });
    EXPECT_GT(title.first, title.second / 20) << title.first << " of " << title.second;
    auto subtitle = countIn(scene->getSubtitle(), [](const std::array<std::uint8_t, 4>& p) {
        return p[0] > 180 && p[1] > 160 && p[2] < 200 && p[0] > p[2] + 40;
    });
    EXPECT_GT(subtitle.first, subtitle.second / 30) << subtitle.first << " of " << subtitle.second;
}

TEST_F(DemoSceneTest, TapOnButtonChangesColoursAndCount)
{
    // A tap beside the button changes nothing.
    tap(MMPointMake(20, 200));
    EXPECT_EQ(scene->getTapCount(), 0);

    tap(scene->getButton()->getPosition());
    EXPECT_EQ(scene->getTapCount(), 1);
    EXPECT_STREQ(scene->getTapLabel()->getString(), "taps: 1");
    auto top = harness->pixel(1, kHeight - 1);
    EXPECT_TRUE(near(top, DemoScene::paletteTop(1), 6)) << describe(top);

    // The schemes come round again.
    for (int i = 1; i < DemoScene::paletteCount(); ++i)
        tap(scene->getButton()->getPosition());
    top = harness->pixel(1, kHeight - 1);
    EXPECT_TRUE(near(top, DemoScene::paletteTop(0), 6)) << describe(top);
}

TEST_F(DemoSceneTest, SpritesMoveFromFrameToFrame)
{
    MMSprite* slider = scene->getSlider();
    ASSERT_NE(slider, nullptr);
    // The tinted ball is drawn where the sprite is.
    MMPoint at = slider->getPosition();
    auto centre = harness->pixel(static_cast<int>(at.x * kScale), static_cast<int>(at.y * kScale));
    EXPECT_GT(centre[0], centre[2] + 60) << describe(centre);

    // Half a second later the ball has moved and the picture of its row changed.
    auto row = [&](const std::vector<std::uint8_t>& frame) {
        int y = static_cast<int>(at.y * kScale);
        return std::vector<std::uint8_t>(frame.begin() + y * kWidth * 4, frame.begin() + (y + 1) * kWidth * 4);
    };
    std::vector<std::uint8_t> before = row(harness->lastFrame());
    harness->frames(15, 1.0 / 30);
    EXPECT_GT(slider->getPosition().x, at.x + 10);
    EXPECT_NE(row(harness->lastFrame()), before);
}

} // namespace
