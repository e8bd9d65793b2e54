/*
 * Checks MMProgressTimer in two ways: by reading the vertex array it builds, and by drawing it in
 * a headless 128 x 128 window and reading pixels back. The usual path is to build a timer around a
 * sprite, choose its type, midpoint and change rate, set a percentage and, for pixel checks, show
 * it and run a frame. The percentage comes last because a change of type drops the vertices until
 * the percentage next changes. Vertices are in the sprite's own space, 0 to 64 for the white
 * sprite, while pixels are in window space with y pointing up.
 */
#include <gtest/gtest.h>

#include "marmot/misc_nodes/MMProgressTimer.h"
#include "misc_test_support.h"

using namespace marmot;

namespace {

class ProgressTimer : public test::MiscNodeTest {
protected:
    // A 64 x 64 white timer centred in the 128 x 128 window: it covers 32..96.
    MMProgressTimer* makeTimer()
    {
        MMProgressTimer* t = MMProgressTimer::create(solidSprite("white.png", 64, 64, 255, 255, 255));
        t->setPosition(64, 64);
        return t;
    }
    // Reads the last frame drawn, so a frame must run after a change before this means anything.
    // Each channel may be off by 8, and a blended edge pixel can be neither lit nor dark.
    bool lit(int x, int y) { return test::isColour(harness->pixel(x, y), 255, 255, 255); }
    bool dark(int x, int y) { return test::isColour(harness->pixel(x, y), 0, 0, 0); }
};

} // namespace

TEST_F(ProgressTimer, FreshTimerDrawsNothingUntilThePercentageChanges)
{
    MMProgressTimer* t = makeTimer();
    EXPECT_TRUE(t->getContentSize().equals(MMSizeMake(64, 64)));
    t->setPercentage(0);
    EXPECT_EQ(t->getVertexDataCount(), 0);
    show(t);
    EXPECT_TRUE(dark(64, 64));

    // Values outside 0 to 100 are clamped to the nearer end rather than refused.
    t->setPercentage(150);
    EXPECT_FLOAT_EQ(t->getPercentage(), 100);
    t->setPercentage(-5);
    EXPECT_FLOAT_EQ(t->getPercentage(), 0);

    t->setPercentage(40);
    EXPECT_GT(t->getVertexDataCount(), 0);
    t->setType(kMMProgressTimerTypeBar);
    EXPECT_EQ(t->getVertexDataCount(), 0);  // nothing until the next change
    // 41 instead of 40 again, so that the value really changes and the vertices are rebuilt, now
    // as the four corners of a bar.
    t->setPercentage(41);
    EXPECT_EQ(t->getVertexDataCount(), 4);
    EXPECT_EQ(MMProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimer, RadialGeometry)
{
    MMProgressTimer* t = makeTimer();
    // A quarter turn clockwise from the top points straight right, so the sweep ends halfway up
    // the right edge, at (64, 32).
    t->setPercentage(25);
    ASSERT_EQ(t->getVertexDataCount(), 4);
    const mmV2F_C4B_T2F* v = t->getVertexData();
    // Midpoint, top middle, the top-right corner, the hit on the right edge.
    EXPECT_FLOAT_EQ(v[0].vertices.x, 32);
    EXPECT_FLOAT_EQ(v[1].vertices.y, 64);
    EXPECT_FLOAT_EQ(v[2].vertices.x, 64);
    EXPECT_FLOAT_EQ(v[2].vertices.y, 64);
    EXPECT_NEAR(v[3].vertices.x, 64, 1e-3);
    EXPECT_NEAR(v[3].vertices.y, 32, 1e-3);

    t->setPercentage(100);
    // A full turn needs the midpoint, the top middle, four corners and the top middle once more to
    // close the fan: 1 + 1 + 4 + 1 = 7.
    ASSERT_EQ(t->getVertexDataCount(), 7);
    // Fetched again because the array has grown from 4 to 7 vertices and the earlier pointer may
    // be stale.
    v = t->getVertexData();
    EXPECT_FLOAT_EQ(v[6].vertices.x, 32);
    EXPECT_FLOAT_EQ(v[6].vertices.y, 64);
}

TEST_F(ProgressTimer, RadialSweepsClockwiseFromTwelve)
{
    MMProgressTimer* t = makeTimer();
    show(t);
    struct Step {
        float percent;
        bool topRight, bottomRight, bottomLeft, topLeft;
    } steps[] = {
        {25, true, false, false, false},
        {50, true, true, false, false},
        {100, true, true, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.percent);
        t->setPercentage(s.percent);
        harness->frame(1.0 / 60);
        // The probes lie 16 points from the centre on both axes, well inside each quadrant and
        // clear of the sweep's edges.
        EXPECT_EQ(lit(80, 80), s.topRight) << colourAt(80, 80);
        EXPECT_EQ(lit(80, 48), s.bottomRight) << colourAt(80, 48);
        EXPECT_EQ(lit(48, 48), s.bottomLeft) << colourAt(48, 48);
        EXPECT_EQ(lit(48, 80), s.topLeft) << colourAt(48, 80);
        EXPECT_TRUE(dark(20, 64));  // never outside the sprite
        EXPECT_TRUE(dark(108, 64));
    }
}

TEST_F(ProgressTimer, BarGrowsFromItsMidpointAlongItsRate)
{
    MMProgressTimer* t = makeTimer();
    t->setType(kMMProgressTimerTypeBar);
    // Midpoint x of 0 pins the bar to the left edge; the rate (1, 0) lets the percentage act on
    // the width and leaves the height full.
    t->setMidpoint(MMPointMake(0, 0.5f));
    t->setBarChangeRate(MMPointMake(1, 0));
    show(t);
    struct Step {
        float percent;
        // At 25 % the bar is 16 points wide and covers 32 to 48, so the probes at 36 and 44 are
        // lit and 52 is dark.
        int litUpTo;  // last lit column, in 8-point probes from x 36
    } steps[] = {{25, 44}, {50, 60}, {100, 92}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.percent);
        t->setPercentage(s.percent);
        harness->frame(1.0 / 60);
        for (int x = 36; x <= 92; x += 8) {
            EXPECT_EQ(lit(x, 64), x <= s.litUpTo) << "x " << x << ": " << colourAt(x, 64);
            // Full height along the axis that does not change.
            EXPECT_EQ(lit(x, 36), x <= s.litUpTo);
            EXPECT_EQ(lit(x, 92), x <= s.litUpTo);
        }
    }

    // A bar from the middle grows both ways: 30 % spans 0.35 to 0.65.
    t->setMidpoint(MMPointMake(0.5f, 0.5f));
    t->setPercentage(30);
    const mmV2F_C4B_T2F* v = t->getVertexData();
    // Vertices 0 and 1 are the top and bottom of the left edge and 2 is on the right one: 0.35 *
    // 64 = 22.4 and 0.65 * 64 = 41.6.
    EXPECT_NEAR(v[0].vertices.x, 0.35f * 64, 1e-3);
    EXPECT_NEAR(v[2].vertices.x, 0.65f * 64, 1e-3);
    EXPECT_FLOAT_EQ(v[1].vertices.y, 0);
    EXPECT_FLOAT_EQ(v[0].vertices.y, 64);
}

TEST_F(ProgressTimer, TakesColourAndOpacityFromItsSprite)
{
    MMProgressTimer* t = makeTimer();
    t->setType(kMMProgressTimerTypeBar);
    t->setPercentage(100);
    // The colour is set after the percentage, so it has to reach vertices that already exist.
    t->setColor(mmc3(255, 0, 0));
    EXPECT_EQ(t->getColor().r, 255);
    EXPECT_EQ(t->getVertexData()[0].colors.g, 0);
    show(t);
    EXPECT_TRUE(test::isColour(harness->pixel(64, 64), 255, 0, 0)) << colourAt(64, 64);
}

TEST_F(ProgressTimer, RotatedSheetFramesShowTheRightRegion)
{
    // The quadrant image (red top left, green top right, blue bottom left,
    // yellow bottom right) packed plainly and rotated.
    tools::SpriteSheetPacker packer;
    std::vector<uint8_t> img = test::quadrantImage(0);
    packer.addFrame("plain", 16, 16, img, {false, false, {}});
    packer.addFrame("rot", 16, 16, img, {false, true, {}});
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(fixture->resourcePath("sheets"), "quad", 2));
    // The packer must have written the sheet into the resource tree before the frames can be
    // loaded by name.
    frames()->addSpriteFramesWithFile("sheets/quad.plist");

    for (const char* name : {"plain", "rot"}) {
        SCOPED_TRACE(name);
        MMSprite* sprite = MMSprite::createWithSpriteFrameName(name);
        ASSERT_NE(sprite, nullptr);
        MMProgressTimer* t = MMProgressTimer::create(sprite);
        t->setScale(4);  // 64 x 64 on screen, 32..96
        t->setPosition(64, 64);
        t->setType(kMMProgressTimerTypeBar);
        t->setMidpoint(MMPointMake(0, 0.5f));
        t->setBarChangeRate(MMPointMake(1, 0));
        // The left half, 32 to 64, shows: red above blue at x 40, and nothing at x 88. Both frames
        // must give the same picture, although the rotated one has its texture region turned in
        // the sheet.
        t->setPercentage(50);
        show(t);
        EXPECT_TRUE(test::isColour(harness->pixel(40, 88), 255, 0, 0)) << colourAt(40, 88);
        EXPECT_TRUE(test::isColour(harness->pixel(40, 40), 0, 0, 255)) << colourAt(40, 40);
        EXPECT_TRUE(test::isColour(harness->pixel(88, 88), 0, 0, 0)) << colourAt(88, 88);

        // Radial at 25 %: only the top-right quadrant, green.
        t->setType(kMMProgressTimerTypeRadial);
        // The bar set-up left the midpoint on the left edge; a sweep around the centre needs it
        // moved back.
        t->setMidpoint(MMPointMake(0.5f, 0.5f));
        t->setPercentage(25);
        harness->frame(1.0 / 60);
        EXPECT_TRUE(test::isColour(harness->pixel(88, 88), 0, 255, 0)) << colourAt(88, 88);
        EXPECT_TRUE(test::isColour(harness->pixel(40, 88), 0, 0, 0)) << colourAt(40, 88);
    }
}
