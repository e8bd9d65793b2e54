#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "support/HeadlessHarness.h"

#include <array>
#include <functional>

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

// A scene that draws with the primitives in its own space (the design area).
class PaintScene : public MMScene {
public:
    std::function<void()> paint;
    static PaintScene* create(std::function<void()> paint)
    {
        PaintScene* s = new PaintScene();
        s->init();
        s->paint = std::move(paint);
        s->autorelease();
        return s;
    }
    void draw() override
    {
        if (paint)
            paint();
    }
};

using Pixel = std::array<std::uint8_t, 4>;
const Pixel kBlack = {0, 0, 0, 255};
const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};

} // namespace

TEST(DrawingPrimitives, SolidRectLandsInTheShowAllViewport)
{
    // 768 x 1024 frame, 640 x 960 design, show all: scale 1.0666667 and bars
    // of 42.67 pixels left and right.
    HeadlessHarness h(768, 1024, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    unsigned int drawsBefore = 0;
    h.director()->runWithScene(PaintScene::create([&] {
        drawsBefore = g_uNumberOfDraws;
        mmDrawSolidRect(MMPoint(0, 0), MMPoint(640, 960), mmc4f(0, 0, 1, 1));
        mmDrawSolidRect(MMPoint(100, 200), MMPoint(300, 400), mmc4f(1, 0, 0, 1));
    }));
    h.frame(1 / 60.0);
    ASSERT_FALSE(h.lastFrame().empty());
    EXPECT_EQ(g_uNumberOfDraws - drawsBefore, 2u);

    // The viewport is whole pixels: (42, 0, 682, 1024). Design (x, y) lands on
    // frame pixel (42 + 1.0656 x, 1.0667 y): the red rectangle covers
    // x 148.6 .. 361.7 and y 213.3 .. 426.7.
    const Pixel blue = {0, 0, 255, 255};
    EXPECT_EQ(h.pixel(150, 215), kRed);
    EXPECT_EQ(h.pixel(360, 425), kRed);
    EXPECT_EQ(h.pixel(256, 320), kRed);
    EXPECT_EQ(h.pixel(146, 300), blue);
    EXPECT_EQ(h.pixel(364, 300), blue);
    EXPECT_EQ(h.pixel(256, 211), blue);
    EXPECT_EQ(h.pixel(256, 429), blue);
    // The bars outside the design area stay clear.
    EXPECT_EQ(h.pixel(41, 500), kBlack);
    EXPECT_EQ(h.pixel(42, 500), blue);
    EXPECT_EQ(h.pixel(723, 500), blue);
    EXPECT_EQ(h.pixel(724, 500), kBlack);
}

TEST(DrawingPrimitives, FilledShapesLeaveTheDrawingColour)
{
    HeadlessHarness h(64, 64);
    ASSERT_TRUE(h.ok());
    h.director()->setProjection(kMMDirectorProjection2D);
    h.director()->runWithScene(PaintScene::create([] {
        mmDrawColor4B(0, 255, 0, 255);
        mmDrawSolidRect(MMPoint(0, 0), MMPoint(32, 64), mmc4f(1, 0, 0, 1));
        mmPointSize(6);
        mmDrawPoint(MMPoint(48, 32));
        MMPoint line[] = {MMPoint(40, 10.5f), MMPoint(60, 10.5f)};
        mmDrawPoly(line, 2, false);
    }));
    h.frame(1 / 60.0);
    EXPECT_EQ(h.pixel(10, 10), kRed);
    EXPECT_EQ(h.pixel(48, 32), kGreen);
    EXPECT_EQ(h.pixel(50, 34), kGreen); // inside the 6-pixel point
    EXPECT_EQ(h.pixel(48, 40), kBlack);
    EXPECT_EQ(h.pixel(50, 10), kGreen); // the open polyline
}

TEST(DrawingPrimitives, FreeLooksTheShaderUpAgain)
{
    HeadlessHarness h(32, 32);
    ASSERT_TRUE(h.ok());
    h.director()->setProjection(kMMDirectorProjection2D);
    int frames = 0;
    h.director()->runWithScene(PaintScene::create([&] {
        if (frames++ == 1)
            mmDrawFree();
        mmDrawSolidRect(MMPoint(0, 0), MMPoint(32, 32), mmc4f(0, 1, 0, 1));
    }));
    h.frames(3, 1 / 60.0);
    EXPECT_EQ(h.pixel(16, 16), kGreen);
}
