#pragma once
// Shared set-up of the tile map tests: a GL context or a headless frame loop,
// a resource tree, and the test tileset image.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "marmot/MMConfiguration.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/TmxFixture.h"

namespace marmot {
namespace test {

typedef std::array<uint8_t, 3> Rgb;

const Rgb kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kYellow = {255, 255, 0};
const Rgb kMagenta = {255, 0, 255}, kCyan = {0, 255, 255}, kWhite = {255, 255, 255};

// Quadrants of tile 1, [top/bottom][left/right] as the image shows it.
const Rgb kQuadrants[2][2] = {{kRed, kGreen}, {kBlue, kYellow}};

// 32 x 32 tileset of four 16 x 16 tiles: 1 the quadrant tile, 2 magenta,
// 3 cyan, 4 white. `width` cuts the image narrower (for zero-column sets).
inline std::string tilesetPng(int width = 32)
{
    std::vector<uint8_t> px(width * 32 * 4, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c;
            int tile = (y / 16) * 2 + (x / 16);
            if (tile == 0) {
                c = kQuadrants[(y % 16) / 8][(x % 16) / 8];
            } else {
                c = tile == 1 ? kMagenta : (tile == 2 ? kCyan : kWhite);
            }
            uint8_t* p = &px[(y * width + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    return encodePng(px, width, 32, true);
}

inline bool tilemapGL()
{
    if (!ensureGLContext(64, 64)) return false;
    mmGLLoadExtensions();
    mmGLInvalidateStateCache();
    MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

class TileMapTest : public ::testing::Test {
protected:
    ResourceFixture fixture;

    void SetUp() override { ASSERT_TRUE(tilemapGL()); }
    void TearDown() override
    {
        MMPoolManager::sharedPoolManager()->pop();
        MMTextureCache::purgeSharedTextureCache();
    }
};

class TileMapRenderTest : public ::testing::Test {
protected:
    std::unique_ptr<ResourceFixture> fixture;
    std::unique_ptr<HeadlessHarness> harness;
    MMScene* scene = nullptr;

    void SetUp() override
    {
        MMPoolManager::sharedPoolManager()->pop();
        fixture.reset(new ResourceFixture());
        harness.reset(new HeadlessHarness(128, 128));
        ASSERT_TRUE(harness->ok());
        MMTextureCache::purgeSharedTextureCache();
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
    }
    void TearDown() override
    {
        if (scene) scene->removeAllChildrenWithCleanup(true);
        MMPoolManager::sharedPoolManager()->pop();
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
        fixture.reset();
    }
};

}  // namespace test
}  // namespace marmot
