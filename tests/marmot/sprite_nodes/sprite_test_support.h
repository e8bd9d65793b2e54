#pragma once
// Shared set-up of the sprite tests: a GL context for textures and fresh
// frame, animation and texture caches around every test.

#include <gtest/gtest.h>

#include "marmot/MMConfiguration.h"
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
        MMAnimationCache::purgeSharedAnimationCache();
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
    }
    MMSpriteFrameCache* frames() { return MMSpriteFrameCache::sharedSpriteFrameCache(); }
    MMAnimationCache* animations() { return MMAnimationCache::sharedAnimationCache(); }
};

} // namespace test
} // namespace marmot
