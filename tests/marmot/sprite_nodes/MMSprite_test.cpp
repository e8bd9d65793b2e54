#include <gtest/gtest.h>

#include "sprite_test_support.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/textures/MMTexture2D.h"
#include "tests/support/ImageWriter.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using namespace marmot;

namespace {

class SpriteRender : public test::SpriteRenderTest {
protected:
    // One sheet holding the quadrant image four ways: plain, trimmed, rotated, trimmed and rotated.
    tools::SpriteSheetPacker loadQuadrantSheet()
    {
        tools::SpriteSheetPacker p;
        std::vector<uint8_t> img = test::quadrantImage(4);
        p.addFrame("plain", 16, 16, img, {false, false, {}});
        p.addFrame("trim", 16, 16, img, {true, false, {}});
        p.addFrame("rot", 16, 16, img, {false, true, {}});
        p.addFrame("trimrot", 16, 16, img, {true, true, {}});
        EXPECT_TRUE(p.pack());
        EXPECT_TRUE(p.writeFiles(fixture->resourcePath("sheets"), "quad", 2));
        frames()->addSpriteFramesWithFile("sheets/quad.plist");
        return p;
    }
};

// The colour the quadrant image shows at sprite-local point (x, y) (y up, 16x16 units).
std::array<int, 3> sourceColour(const std::vector<uint8_t>& img, float x, float y)
{
    int sx = static_cast<int>(x), sy = 15 - static_cast<int>(y);
    const uint8_t* p = &img[(sy * 16 + sx) * 4];
    if (p[3] == 0) return {0, 0, 0};
    return {p[0], p[1], p[2]};
}

} // namespace

TEST_F(SpriteRender, TrimmedRotatedAndFlippedFramesShowTheImageUpright)
{
    tools::SpriteSheetPacker packer = loadQuadrantSheet();
    std::vector<uint8_t> img = test::quadrantImage(4);
    for (const char* name : {"plain", "trim", "rot", "trimrot"}) {
        SCOPED_TRACE(name);
        MMNode* content = MMNode::create();
        // Four sprites, 2x scale, one per flip combination, in a 2x2 grid of 64-pixel cells.
        for (int flips = 0; flips < 4; ++flips) {
            MMSprite* s = MMSprite::createWithSpriteFrameName(name);
            ASSERT_NE(s, nullptr);
            s->setAnchorPoint(MMPointZero);
            s->setScale(2);
            s->setPosition(8 + 64 * (flips % 2), 8 + 64 * (flips / 2));
            s->setFlipX(flips & 1);
            s->setFlipY((flips & 2) != 0);
            content->addChild(s);
        }
        show(content);

        for (int flips = 0; flips < 4; ++flips) {
            bool fx = flips & 1, fy = (flips & 2) != 0;
            // Probe the middle of every source texel whose neighbours share its colour.
            for (int ty = 1; ty < 15; ++ty) {
                for (int tx = 1; tx < 15; ++tx) {
                    std::array<int, 3> c = sourceColour(img, tx + 0.5f, ty + 0.5f);
                    bool uniform = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            uniform = uniform && sourceColour(img, tx + dx + 0.5f, ty + dy + 0.5f) == c;
                    if (!uniform) continue;
                    // Where that texel lands on screen once mirrored.
                    float lx = fx ? 16 - (tx + 0.5f) : tx + 0.5f;
                    float ly = fy ? 16 - (ty + 0.5f) : ty + 0.5f;
                    int px = 8 + 64 * (flips % 2) + static_cast<int>(lx * 2);
                    int py = 8 + 64 * (flips / 2) + static_cast<int>(ly * 2);
                    std::array<uint8_t, 4> got = harness->pixel(px, py);
                    ASSERT_TRUE(std::abs(got[0] - c[0]) <= 2 && std::abs(got[1] - c[1]) <= 2 &&
                                std::abs(got[2] - c[2]) <= 2)
                        << "flipX " << fx << " flipY " << fy << " texel " << tx << "," << ty << " got "
                        << test::rgb(got) << " want " << c[0] << "," << c[1] << "," << c[2];
                }
            }
        }
    }
}

TEST_F(SpriteRender, QuadGeometryAndTextureCoordinatesOfTrimmedAndRotatedFrames)
{
    tools::SpriteSheetPacker packer = loadQuadrantSheet();
    float W = static_cast<float>(packer.sheetWidth()), H = static_cast<float>(packer.sheetHeight());

    // Trimmed: 12x12 of a 16x16 image, offset (2, -2) from the centre.
    MMSprite* t = MMSprite::createWithSpriteFrameName("trim");
    const tools::SpriteSheetFrame* tf = packer.frame("trim");
    EXPECT_TRUE(t->getContentSize().equals(MMSizeMake(16, 16)));
    EXPECT_TRUE(t->getOffsetPosition().equals(MMPointMake(4, 0)));
    mmV3F_C4B_T2F_Quad q = t->getQuad();
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 4);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 16);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 12);
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, tf->x / W);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, (tf->y + 12) / H);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, (tf->x + 12) / W);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, tf->y / H);
    // Flip X negates the offset before centring: the region moves to the left edge.
    t->setFlipX(true);
    EXPECT_TRUE(t->getOffsetPosition().equals(MMPointMake(0, 0)));
    q = t->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, (tf->x + 12) / W);

    // Rotated: flip X swaps top and bottom texture coordinates, not left and right.
    MMSprite* r = MMSprite::createWithSpriteFrameName("rot");
    const tools::SpriteSheetFrame* rf = packer.frame("rot");
    q = r->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, rf->x / W);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, rf->y / H);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, (rf->y + 16) / H);
    r->setFlipX(true);
    mmV3F_C4B_T2F_Quad f = r->getQuad();
    EXPECT_FLOAT_EQ(f.bl.texCoords.u, q.bl.texCoords.u);
    EXPECT_FLOAT_EQ(f.bl.texCoords.v, q.br.texCoords.v);
}

TEST_F(SpriteRender, CreationColourAndBlend)
{
    // The plain sprite: the shared 2x2 white texture and a zero rect.
    MMSprite* a = MMSprite::create();
    MMSprite* b = MMSprite::create();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTexture(), MMTextureCache::sharedTextureCache()->textureForKey(MMSprite::kWhiteTextureKey));
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_TRUE(a->getTextureRect().equals(MMRectZero));
    EXPECT_TRUE(a->isVisible());

    EXPECT_EQ(MMSprite::create("missing.png"), nullptr);
    EXPECT_EQ(MMSprite::createWithSpriteFrameName("missing"), nullptr);
    EXPECT_EQ(MMSprite::createWithSpriteFrame(nullptr), nullptr);

    fixture->writeResource("img.png", test::encodePng(test::solidRGBA(8, 4, 255, 255, 255, 255), 8, 4, true));
    MMSprite* s = MMSprite::create("img.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getContentSize().equals(MMSizeMake(8, 4)));
    bool premultiplied = s->getTexture()->hasPremultipliedAlpha();
    EXPECT_EQ(s->getBlendFunc().src, premultiplied ? 1u : 0x302u);
    EXPECT_EQ(s->getBlendFunc().dst, 0x303u);
    EXPECT_EQ(s->isOpacityModifyRGB(), premultiplied);

    s->setOpacityModifyRGB(true);
    s->setOpacity(128);
    mmColor4B c = s->getQuad().tl.colors;
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.a, 128);
    s->setOpacityModifyRGB(false);
    c = s->getQuad().br.colors;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.a, 128);

    // displayFrame gives back a frame the sprite reports as displayed.
    MMSpriteFrame* shown = s->displayFrame();
    EXPECT_TRUE(s->isFrameDisplayed(shown));
    s->setTextureRect(MMRectMake(0, 0, 4, 4));
    EXPECT_FALSE(s->isFrameDisplayed(shown));
    s->setDisplayFrame(shown);
    EXPECT_TRUE(s->isFrameDisplayed(shown));
}

// The caches that hold textures end with the director, as its window's GL
// context does: a sheet's frames kept into the next window would be drawn with
// names that mean nothing there, or another picture (and the sheet, listed as
// loaded, would not be read again); an animation would show those frames.
TEST(SpriteCachesAcrossWindows, ASheetLoadedAgainInTheNextWindowDrawsItsPicture)
{
    test::ResourceFixture fixture;
    tools::SpriteSheetPacker packer;
    packer.addSolidFrame("red.png", 8, 8, 255, 0, 0, 255);
    ASSERT_TRUE(packer.pack());
    ASSERT_TRUE(packer.writeFiles(fixture.resourcePath("sheets"), "red", 2));
    for (int window = 1; window <= 2; ++window) {
        SCOPED_TRACE("window " + std::to_string(window));
        test::HeadlessHarness harness(32, 32);
        ASSERT_TRUE(harness.ok());
        EXPECT_EQ(MMAnimationCache::sharedAnimationCache()->animationByName("blink"), nullptr);
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheets/red.plist");
        MMSpriteFrame* frame = MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("red.png");
        ASSERT_NE(frame, nullptr);
        MMAnimation* blink = MMAnimation::create();
        blink->addSpriteFrame(frame);
        MMAnimationCache::sharedAnimationCache()->addAnimation(blink, "blink");

        MMScene* scene = MMScene::create();
        MMSprite* sprite = MMSprite::createWithSpriteFrameName("red.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setScale(4);
        sprite->setPosition(MMPoint(16, 16));
        scene->addChild(sprite);
        harness.director()->runWithScene(scene);
        harness.frame(1.0 / 60);
        EXPECT_EQ(test::rgb(harness.pixel(16, 16)), "255,0,0");
    }
}
