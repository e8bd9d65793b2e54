#pragma once
// Shared set-up of the particle tests: a GL context, a resource tree, fresh
// texture cache, and writers of particle property lists.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "marmot/MMConfiguration.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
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

typedef std::map<std::string, std::string> PlistEntries;

// An XML property list of one dictionary whose values are all strings (the
// particle reader takes every value through its text).
inline std::string particlePlist(const PlistEntries& entries)
{
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& e : entries) s += " <key>" + e.first + "</key>\n <string>" + e.second + "</string>\n";
    return s + "</dict>\n</plist>\n";
}

// A steady emitter: 50 particles living 2 s (25 a second), size 8, opaque red,
// standing still, for ever.
inline PlistEntries basicEmitter()
{
    return {
        {"maxParticles", "50"},        {"particleLifespan", "2"},  {"particleLifespanVariance", "0"},
        {"emitterType", "0"},          {"duration", "-1"},         {"angle", "90"},
        {"startParticleSize", "8"},    {"finishParticleSize", "-1"},
        {"startColorRed", "1"},        {"startColorGreen", "0"},   {"startColorBlue", "0"},
        {"startColorAlpha", "1"},      {"finishColorRed", "1"},    {"finishColorGreen", "0"},
        {"finishColorBlue", "0"},      {"finishColorAlpha", "1"},  {"blendFuncSource", "770"},
        {"blendFuncDestination", "771"},
    };
}

// Base64 of a compressed PNG of one colour, as particle designers embed it.
inline std::string embeddedImage(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool gzip)
{
    std::string png = encodePng(solidRGBA(size, size, r, g, b, a), size, size, true);
    return base64(gzip ? gzipCompress(png) : zlibCompress(png));
}

inline bool particleGL()
{
    if (!ensureGLContext(64, 64)) return false;
    mmGLLoadExtensions();
    mmGLInvalidateStateCache();
    MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

class ParticleTest : public ::testing::Test {
protected:
    ResourceFixture fixture;

    void SetUp() override { ASSERT_TRUE(particleGL()); }
    void TearDown() override
    {
        // Systems hold a scheduled update (which keeps them alive) until cleaned up.
        MMDirector::sharedDirector()->getScheduler()->unscheduleAllWithMinPriority(1);
        MMPoolManager::sharedPoolManager()->pop();
        MMTextureCache::purgeSharedTextureCache();
    }
    void writePlist(const std::string& name, const PlistEntries& entries)
    {
        fixture.writeResource(name, particlePlist(entries));
    }
};

// A headless director frame loop; caches go before the window does.
class ParticleRenderTest : public ::testing::Test {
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
