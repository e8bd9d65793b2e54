/*
 * Renders clipping nodes and reads pixels back to see where their content was drawn. Square
 * stencils mark a region, full-size colour layers fill it, and nested nodes combine several
 * regions. A frame must be drawn after each change before pixels are read. The last test looks at
 * the stencil's life cycle instead of its pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/misc_nodes/MMClippingNode.h"
#include "misc_test_support.h"

using namespace marmot;

namespace {

class ClippingNode : public test::MiscNodeTest {
protected:
    // A square stencil of `size` points with its lower left corner at (x, y).
    MMSprite* square(int x, int y, int size)
    {
        MMSprite* s = solidSprite("square" + std::to_string(size) + ".png", size, size, 255, 255, 255);
        // With the anchor at zero, the position is the lower left corner, not the centre.
        s->setAnchorPoint(MMPointZero);
        s->setPosition(static_cast<float>(x), static_cast<float>(y));
        return s;
    }
    MMLayerColor* fill(uint8_t r, uint8_t g, uint8_t b) { return MMLayerColor::create(mmc4(r, g, b, 255), 128, 128); }
    bool is(int x, int y, int r, int g, int b) { return test::isColour(harness->pixel(x, y), r, g, b); }
};

} // namespace

TEST_F(ClippingNode, ReadsAnEightBitStencil)
{
    MMClippingNode::create();
    EXPECT_EQ(MMClippingNode::getStencilBits(), 8);
}

TEST_F(ClippingNode, ClipsToTheStencilOrCutsAHoleWhenInverted)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        MMClippingNode* clip = MMClippingNode::create(square(32, 32, 64));
        clip->setInverted(inverted);
        clip->addChild(fill(255, 0, 0));
        show(clip);
        // The square covers 32 to 96 on both axes. (64, 64) and (40, 90) lie inside it, (10, 10)
        // and (120, 64) outside, and inverting swaps which pair is red.
        EXPECT_EQ(is(64, 64, 255, 0, 0), !inverted) << colourAt(64, 64);
        EXPECT_EQ(is(40, 90, 255, 0, 0), !inverted);
        EXPECT_EQ(is(10, 10, 255, 0, 0), inverted) << colourAt(10, 10);
        EXPECT_EQ(is(120, 64, 255, 0, 0), inverted);
    }
}

TEST_F(ClippingNode, NestedTwoLevelsEachWithItsOwnBit)
{
    // Outer: everything but the hole 32..96. Inner: only inside 8..56.
    MMClippingNode* outer = MMClippingNode::create(square(32, 32, 64));
    outer->setInverted(true);
    // The -1 order draws the green beneath the inner node, which is added at the default order.
    outer->addChild(fill(0, 255, 0), -1);
    MMClippingNode* inner = MMClippingNode::create(square(8, 8, 48));
    inner->addChild(fill(255, 0, 0));
    outer->addChild(inner);

    // Moved parents do not shift the window-wide clearing of the bits.
    MMNode* holder = MMNode::create();
    holder->addChild(outer);
    show(holder);

    EXPECT_TRUE(is(16, 16, 255, 0, 0)) << colourAt(16, 16);   // inner square, outside the hole
    // (48, 48) is inside the inner square too, so only the outer clip keeps it empty; the two must
    // combine.
    EXPECT_TRUE(is(48, 48, 0, 0, 0)) << colourAt(48, 48);     // in the hole: nothing
    EXPECT_TRUE(is(64, 64, 0, 0, 0)) << colourAt(64, 64);
    EXPECT_TRUE(is(110, 110, 0, 255, 0)) << colourAt(110, 110);  // outer content around the hole
    EXPECT_TRUE(is(110, 16, 0, 255, 0)) << colourAt(110, 16);
    EXPECT_TRUE(is(16, 110, 0, 255, 0)) << colourAt(16, 110);

    // The stencil state is restored: a later plain node draws everywhere.
    MMNode* after = MMNode::create();
    // Keeps the holder alive between leaving the old parent and joining the new one.
    holder->retain();
    holder->removeFromParentAndCleanup(true);
    after->addChild(holder);
    holder->release();
    // Covers 60 to 68, inside the former hole, so a leftover stencil test would hide it.
    MMLayerColor* top = MMLayerColor::create(mmc4(0, 0, 255, 255), 8, 8);
    top->setPosition(60, 60);
    after->addChild(top);
    show(after);
    EXPECT_TRUE(is(64, 64, 0, 0, 255)) << colourAt(64, 64);
}

TEST_F(ClippingNode, WithoutAStencilDrawsNothingOrEverythingWhenInverted)
{
    MMClippingNode* clip = MMClippingNode::create();
    clip->addChild(fill(255, 0, 0));
    show(clip);  // entering and leaving the stage without a stencil is safe
    EXPECT_TRUE(is(64, 64, 0, 0, 0));
    clip->setInverted(true);
    // The inversion shows only once the scene is drawn again.
    harness->frame(1.0 / 60);
    EXPECT_TRUE(is(64, 64, 255, 0, 0));
    scene->removeAllChildrenWithCleanup(true);

    // A stencil that is not visible counts as none.
    MMSprite* hidden = square(32, 32, 64);
    hidden->setVisible(false);
    MMClippingNode* c2 = MMClippingNode::create(hidden);
    c2->addChild(fill(255, 0, 0));
    show(c2);
    EXPECT_TRUE(is(64, 64, 0, 0, 0));
}

TEST_F(ClippingNode, AlphaThresholdLetsTransparentStencilPixelsThrough)
{
    // Left half clear, right half opaque.
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    fixture->writeResource("half.png", test::encodePng(px, 64, 64, true));
    MMSprite* stencil = MMSprite::create("half.png");
    ASSERT_NE(stencil, nullptr);
    stencil->setAnchorPoint(MMPointZero);
    stencil->setPosition(32, 32);

    MMClippingNode* clip = MMClippingNode::create(stencil);
    clip->setInverted(true);
    // Alpha 0 falls below 0.05 and 255 lies above it, so only the right half acts as stencil. With
    // the sprite at 32, that half covers x from 64 to 96.
    clip->setAlphaThreshold(0.05f);
    clip->addChild(fill(255, 0, 0));
    show(clip);
    EXPECT_TRUE(is(40, 64, 255, 0, 0)) << colourAt(40, 64);  // clear part of the stencil
    EXPECT_TRUE(is(80, 64, 0, 0, 0)) << colourAt(80, 64);    // opaque part cuts
    EXPECT_TRUE(is(10, 10, 255, 0, 0));
}

TEST_F(ClippingNode, NinthNestedLevelDrawsUnclippedInsideTheOuterEight)
{
    MMNode* root = MMNode::create();
    MMNode* parent = root;
    // Eight stencil bits allow one bit per level, so the ninth has none left and does not clip its
    // content. All squares coincide, so the outer eight still limit it to 32 to 96.
    for (int level = 0; level < 9; ++level) {
        MMClippingNode* clip = MMClippingNode::create(square(32, 32, 64));
        parent->addChild(clip);
        parent = clip;
    }
    parent->addChild(fill(255, 0, 0));
    show(root);
    EXPECT_TRUE(is(64, 64, 255, 0, 0));
    EXPECT_TRUE(is(10, 10, 0, 0, 0));
}

TEST_F(ClippingNode, StencilFollowsTheStage)
{
    MMSprite* stencil = square(0, 0, 16);
    // The extra reference lets the test ask the stencil after its clipping node has left the
    // stage.
    stencil->retain();
    MMClippingNode* clip = MMClippingNode::create(stencil);
    show(clip);
    EXPECT_TRUE(stencil->isRunning());
    scene->removeAllChildrenWithCleanup(true);
    EXPECT_FALSE(stencil->isRunning());
    stencil->release();
}
