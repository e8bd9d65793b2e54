#pragma once
// Shared set-up of the sprite tests: a GL context for textures and fresh
// frame, animation and texture caches around every test.

#include <gtest/gtest.h>

#include "marmot/MMConfiguration.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMAnimationCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ResourceFixture.h"

namespace marmot {
namespace test {

inline bool spriteGL()
{
    if (!ensureGLContext(64, 64)) return false;
    mmGLLoadExtensions();
    mmGLInvalidateStateCache();
    MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

class SpriteCachesTest : public ::testing::Test {
protected:
    ResourceFixture fixture;

    void SetUp() override { ASSERT_TRUE(spriteGL()); }
    void TearDown() override
    {
        // Autoreleased frames may hold textures of this context: free them now.
        MMPoolManager::sharedPoolManager()->pop();
        MMAnimationCache::purgeSharedAnimationCache();
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
    }
    MMSpriteFrameCache* frames() { return MMSpriteFrameCache::sharedSpriteFrameCache(); }
    MMAnimationCache* animations() { return MMAnimationCache::sharedAnimationCache(); }
};

} // namespace test
} // namespace marmot

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/support/HeadlessHarness.h"

namespace marmot {
namespace test {

// A headless director frame loop with fresh caches; caches are dropped before
// the window goes so no texture outlives its context.
class SpriteRenderTest : public ::testing::Test {
protected:
    std::unique_ptr<ResourceFixture> fixture;
    std::unique_ptr<HeadlessHarness> harness;
    MMScene* scene = nullptr;  // the one scene, running from the first frame on

    virtual int windowSize() const { return 128; }

    void SetUp() override
    {
        MMPoolManager::sharedPoolManager()->pop();
        fixture.reset(new ResourceFixture());
        harness.reset(new HeadlessHarness(windowSize(), windowSize()));
        ASSERT_TRUE(harness->ok());
        purgeCaches();
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
    }
    // Puts `content` alone in the running scene and draws one frame.
    void show(MMNode* content)
    {
        scene->removeAllChildrenWithCleanup(true);
        scene->addChild(content);
        harness->frame(1.0 / 60);
    }
    void TearDown() override
    {
        scene->removeAllChildrenWithCleanup(true);
        MMPoolManager::sharedPoolManager()->pop();
        purgeCaches();
        harness.reset();
        fixture.reset();
    }
    static void purgeCaches()
    {
        MMAnimationCache::purgeSharedAnimationCache();
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
    }
    MMSpriteFrameCache* frames() { return MMSpriteFrameCache::sharedSpriteFrameCache(); }
};

// 16x16 test image: a clear band of `clear` pixels on the left and top, the
// rest split in four quadrants red, green (top right), blue, yellow (bottom right).
inline std::vector<uint8_t> quadrantImage(int clear)
{
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    int mid = clear + (16 - clear) / 2;
    for (int y = clear; y < 16; ++y) {
        for (int x = clear; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            bool right = x >= mid, bottom = y >= mid;
            p[0] = right == bottom ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[2] = (bottom && !right) ? 255 : 0;
            p[3] = 255;
        }
    }
    return px;
}

inline std::string rgb(const std::array<uint8_t, 4>& px)
{
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

} // namespace test
} // namespace marmot
