/*
 * Checks the nine-slice sprite both by its rendered pixels and by the geometry of its nine parts.
 * SetUp packs a sprite sheet with a grid of nine colours and a one-coloured 40x20 frame, each
 * added once upright and once rotated, and loads it into the frame cache, from which the tests
 * take frames by name. Parts are reached by tag through the batch node, which exists only once a
 * frame has been set. A rotated frame must give the same results as its upright twin.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Colours of the nine 10x10 cells of the 30x30 test image, top row first.
const std::array<std::array<uint8_t, 3>, 9> kCellColours = {{
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
    {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
    {255, 255, 255}, {128, 0, 0}, {0, 128, 0},
}};

// Builds RGBA pixels, top row first. Each pixel takes the colour of its cell: x 25, y 14 gives
// index 1 * 3 + 2 = 5.
std::vector<uint8_t> gridImage()
{
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const auto& c = kCellColours[(y / 10) * 3 + x / 10];
            uint8_t* p = &px[(y * 30 + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    return px;
}

// Gives the colour in the same "r,g,b" form as at(), so the two compare as strings. Row 0 is the
// top of the image, whereas the probes count y upwards, so the bottom of a panel shows row 2.
std::string cellColour(int row, int col)
{
    const auto& c = kCellColours[row * 3 + col];
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

class Scale9Test : public test::SpriteRenderTest {
protected:
    void SetUp() override
    {
        test::SpriteRenderTest::SetUp();
        tools::SpriteSheetPacker p;
        std::vector<uint8_t> img = gridImage();
        p.addSolidFrame("filler", 7, 5, 9, 9, 9, 255);
        p.addFrame("plain", 30, 30, img, {false, false, {}});
        p.addFrame("rot", 30, 30, img, {false, true, {}});
        p.addSolidFrame("wide", 40, 20, 50, 60, 70, 255);
        p.addSolidFrame("widerot", 40, 20, 50, 60, 70, 255, 0, {false, true, {}});
        // The order matters: frames are added first, then packed, then written below the fixture's
        // resource folder, and only then loaded by their relative name.
        ASSERT_TRUE(p.pack());
        ASSERT_TRUE(p.writeFiles(fixture->resourcePath("sheets"), "grid", 2));
        frames()->addSpriteFramesWithFile("sheets/grid.plist");
        // Guards the premise of the tests that loop over both names: were both frames stored
        // upright, the second pass would prove nothing new.
        ASSERT_TRUE(frames()->spriteFrameByName("rot")->isRotated());
        ASSERT_FALSE(frames()->spriteFrameByName("plain")->isRotated());
    }
    // The pieces are children of the batch node, not of the nine-slice itself. Call this only
    // after a frame has been set, because getBatchNode() is null before that.
    static MMSprite* part(MMScale9Sprite* s, int tag)
    {
        return static_cast<MMSprite*>(s->getBatchNode()->getChildByTag(tag));
    }
    std::string at(float x, float y) { return test::rgb(harness->pixel(static_cast<int>(x), static_cast<int>(y))); }
};

// The values must equal the tags the nine-slice gives its parts, as they go straight into
// getChildByTag. The loops run from kCentre to kBottomLeft, so these two have to stay first and
// last.
enum { kCentre = 0, kTop, kLeft, kRight, kBottom, kTopRight, kTopLeft, kBottomRight, kBottomLeft };

} // namespace

TEST_F(Scale9Test, CornersKeepTheirPixelsAndEdgesStretchAlsoForARotatedFrame)
{
    for (const char* name : {"plain", "rot"}) {
        SCOPED_TRACE(name);
        MMScale9Sprite* s = MMScale9Sprite::createWithSpriteFrameName(name, MMRect(10, 10, 10, 10));
        ASSERT_NE(s, nullptr);
        s->setAnchorPoint(MMPointZero);
        s->setPosition(4, 4);
        // With caps of 10 on each side, the middle column spans x 10 to 90 and the middle row y 10
        // to 40.
        s->setContentSize(MMSize(100, 50));
        show(s);
        // x and y count from the panel's lower-left corner, y upwards; the 4 of its position is
        // added when reading. Row and col name the image cell expected there: {50, 45, 0, 1} lies
        // above y 40, so in the top row, and between x 10 and 90, so in the middle column.
        struct Probe {
            float x, y;
            int row, col;
        } probes[] = {
            {5, 5, 2, 0},   {95, 5, 2, 2},   {5, 45, 0, 0},  {95, 45, 0, 2}, // corners
            {8, 2, 2, 0},   {92, 48, 0, 2},                                  // still corner near the cut
            {14, 5, 2, 1},  {50, 5, 2, 1},   {50, 45, 0, 1}, {84, 45, 0, 1}, // bottom and top rows
            {5, 14, 1, 0},  {5, 25, 1, 0},   {95, 25, 1, 2}, {95, 36, 1, 2}, // left and right columns
            {50, 25, 1, 1}, {20, 15, 1, 1},  {80, 35, 1, 1},                 // centre
        };
        for (const Probe& p : probes) {
            EXPECT_EQ(at(4 + p.x, 4 + p.y), cellColour(p.row, p.col)) << "at " << p.x << "," << p.y;
        }
        // Nothing outside the panel.
        EXPECT_EQ(at(4 + 101, 4 + 25), "0,0,0");
        EXPECT_EQ(at(4 + 50, 4 + 51), "0,0,0");
    }
}

TEST_F(Scale9Test, WithoutInsetsTheRegionIsCutInThirds)
{
    MMScale9Sprite* s = MMScale9Sprite::createWithSpriteFrameName("plain");
    ASSERT_NE(s, nullptr);
    // The thirds are not written back: the cap insets still read as zero although the parts are
    // cut at 10 and 20.
    EXPECT_TRUE(s->getCapInsets().equals(MMRectZero));
    EXPECT_TRUE(s->getOriginalSize().equals(MMSize(30, 30)));
    EXPECT_TRUE(s->getContentSize().equals(MMSize(30, 30)));
    EXPECT_TRUE(s->getPreferredSize().equals(MMSize(30, 30)));
    for (int tag = kCentre; tag <= kBottomLeft; ++tag) {
        ASSERT_NE(part(s, tag), nullptr) << tag;
        EXPECT_TRUE(part(s, tag)->getContentSize().equals(MMSize(10, 10))) << tag;
    }
    // Corners lie above edges and edges above the centre, which decides what is seen where parts
    // overlap.
    EXPECT_EQ(part(s, kCentre)->getZOrder(), 0);
    EXPECT_EQ(part(s, kTop)->getZOrder(), 1);
    EXPECT_EQ(part(s, kBottomLeft)->getZOrder(), 2);
    // The batch node is the single direct child; the nine parts hang below it.
    EXPECT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(s->getBatchNode()->getChildrenCount(), 9u);
    EXPECT_TRUE(s->getAnchorPoint().equals(MMPoint(0.5f, 0.5f)));
}

TEST_F(Scale9Test, PartsArePlacedAndScaledForTheContentSize)
{
    MMScale9Sprite* s = MMScale9Sprite::createWithSpriteFrameName("plain", MMRect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    s->setContentSize(MMSize(100, 50));
    // Scales and positions are read only after a frame has been drawn, here and after the resize
    // below. Keep that order when adding sizes, or the checks come to depend on the layout being
    // done at once.
    show(s);
    // The uncut centre is 10x10. 100 - 10 - 10 = 80 units remain across, hence scale 8, and 50 -
    // 20 = 30 upwards, hence 3. The right column starts at 100 - 10 = 90 and the top row at 50 -
    // 10 = 40.
    EXPECT_FLOAT_EQ(part(s, kCentre)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(part(s, kCentre)->getScaleY(), 3);
    EXPECT_TRUE(part(s, kBottomRight)->getPosition().equals(MMPoint(90, 0)));
    EXPECT_TRUE(part(s, kTopLeft)->getPosition().equals(MMPoint(0, 40)));
    EXPECT_TRUE(part(s, kTopRight)->getPosition().equals(MMPoint(90, 40)));
    EXPECT_TRUE(part(s, kTop)->getPosition().equals(MMPoint(10, 40)));
    EXPECT_FLOAT_EQ(part(s, kTop)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(part(s, kTop)->getScaleY(), 1);
    EXPECT_FLOAT_EQ(part(s, kLeft)->getScaleY(), 3);
    EXPECT_FLOAT_EQ(part(s, kLeft)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(part(s, kTopLeft)->getScale(), 1);

    // Smaller than both corners: the middle turns inside out.
    s->setContentSize(MMSize(15, 15));
    harness->frame(1.0 / 60);
    // 15 - 20 leaves -5 for a 10-unit centre, so the scale is -0.5; the size is not clamped to
    // what the corners need.
    EXPECT_FLOAT_EQ(part(s, kCentre)->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(part(s, kLeft)->getScaleY(), -0.5f);

    s->setPreferredSize(MMSize(60, 40));
    EXPECT_TRUE(s->getContentSize().equals(MMSize(60, 40)));
    EXPECT_TRUE(s->getPreferredSize().equals(MMSize(60, 40)));
}

TEST_F(Scale9Test, InsetDistancesBecomeCapInsetsAndKeepTheContentSize)
{
    for (const char* name : {"wide", "widerot"}) {
        SCOPED_TRACE(name);
        MMScale9Sprite* s = MMScale9Sprite::create();
        s->setSpriteFrame(frames()->spriteFrameByName(name));
        EXPECT_TRUE(s->getContentSize().equals(MMSize(40, 20)));
        // Differs from the frame's 40x20, so a setter that rebuilt the parts and fell back to the
        // frame's size would show in the content size check.
        s->setPreferredSize(MMSize(80, 50));
        s->setInsetLeft(5);
        EXPECT_FLOAT_EQ(s->getInsetLeft(), 5);
        // Distances are measured from the edges, while the cap insets are the rectangle left
        // between them: x 5 and width 40 - 5 = 35.
        EXPECT_TRUE(s->getCapInsets().equals(MMRect(5, 0, 35, 20)));
        EXPECT_TRUE(s->getContentSize().equals(MMSize(80, 50)));
        s->setInsetTop(4);
        s->setInsetRight(6);
        s->setInsetBottom(2);
        // Width 40 - 5 - 6 = 29 and height 20 - 4 - 2 = 14. The y of 4 is the top distance, so
        // this rectangle counts downwards from the top.
        EXPECT_TRUE(s->getCapInsets().equals(MMRect(5, 4, 29, 14)));
        // The left column is 5 wide and the top row 4 high, upright in both sheets.
        EXPECT_TRUE(part(s, kTopLeft)->getContentSize().equals(MMSize(5, 4)));
        EXPECT_TRUE(part(s, kBottomRight)->getContentSize().equals(MMSize(6, 2)));
        // Back to all zero: thirds again.
        s->setInsetLeft(0);
        s->setInsetTop(0);
        s->setInsetRight(0);
        s->setInsetBottom(0);
        EXPECT_TRUE(s->getCapInsets().equals(MMRectZero));
        // A new frame resets the distances and takes the frame's size.
        s->setInsetLeft(3);
        s->setSpriteFrame(frames()->spriteFrameByName("plain"));
        EXPECT_FLOAT_EQ(s->getInsetLeft(), 0);
        EXPECT_TRUE(s->getContentSize().equals(MMSize(30, 30)));
    }
}

TEST_F(Scale9Test, ColourAndOpacityAreKeptOnlyOnceThereIsAnImage)
{
    MMScale9Sprite* s = MMScale9Sprite::create();
    EXPECT_EQ(s->getBatchNode(), nullptr);
    s->setColor(mmc3(255, 0, 0));
    s->setOpacity(100);
    // Without parts there is nothing to hold the values, so they are dropped: the opacity still
    // reads 255, and the parts made afterwards start white and opaque.
    EXPECT_EQ(s->getOpacity(), 255);
    s->setSpriteFrame(frames()->spriteFrameByName("plain"));
    EXPECT_TRUE(mmc3BEqual(part(s, kCentre)->getColor(), mmc3(255, 255, 255)));
    EXPECT_EQ(part(s, kCentre)->getOpacity(), 255);

    s->setColor(mmc3(0, 0, 200));
    s->setOpacity(90);
    for (int tag = kCentre; tag <= kBottomLeft; ++tag) {
        EXPECT_TRUE(mmc3BEqual(part(s, tag)->getColor(), mmc3(0, 0, 200)));
        EXPECT_EQ(part(s, tag)->getOpacity(), 90);
    }
    // A rebuild carries them over to the new parts.
    s->setCapInsets(MMRect(2, 2, 2, 2));
    // Fetch parts again after a rebuild, as done here, and do not keep a pointer from before it.
    EXPECT_TRUE(mmc3BEqual(part(s, kTopRight)->getColor(), mmc3(0, 0, 200)));
    EXPECT_EQ(part(s, kTopRight)->getOpacity(), 90);
    EXPECT_TRUE(mmc3BEqual(s->getColor(), mmc3(0, 0, 200)));

    // The parent's displayed opacity becomes the nine-slice's own.
    s->updateDisplayedOpacity(128);
    EXPECT_EQ(s->getOpacity(), 128);
    // The 128 replaces the earlier 90 and is not multiplied with it, which would give about 45.
    EXPECT_EQ(part(s, kCentre)->getOpacity(), 128);
}

TEST_F(Scale9Test, UnknownFramesMakeNoNineSlice)
{
    // A name or file that cannot be found yields null, not an empty nine-slice, so callers have to
    // check the result. Only create() without arguments gives an empty one.
    EXPECT_EQ(MMScale9Sprite::createWithSpriteFrameName("missing"), nullptr);
    EXPECT_EQ(MMScale9Sprite::create("no/such/image.png"), nullptr);
    MMScale9Sprite* empty = MMScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setCapInsets(MMRect(1, 1, 1, 1));  // nothing to cut: no effect
    EXPECT_TRUE(empty->getCapInsets().equals(MMRectZero));
    show(empty);  // draws nothing, does not fail
}
