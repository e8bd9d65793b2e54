// The sprite sheets an export names reach the real sprite frame cache: loaded
// once per sheet, dropped with the file, loaded again when the file is.

#include <gtest/gtest.h>

#include "ArmatureFileTest.h"
#include "marmot/MMConfiguration.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/ArmatureFixtures.h"
#include "tests/support/GLTestContext.h"
#include "tools/resourcekit/SpriteSheetPacker.h"

using marmot::MMSpriteFrameCache;

namespace {

// Runs against the shared frame and texture caches instead of the recorded calls. Both outlive a
// single test, so TearDown has to empty them or frames from one test would satisfy the lookups of
// the next.
class ArmatureSheets : public ArmatureFileTest {
protected:
    void SetUp() override
    {
        // Has to come first: the hooks are cleared right after it, so none that the base installs
        // stays in the way of the real cache.
        ArmatureFileTest::SetUp();
        // The cache itself, not the recording hooks.
        marmot::extension::MMSpriteFrameCacheHelper::setSpriteSheetHooks(nullptr, nullptr);
        ASSERT_TRUE(marmot::test::ensureGLContext(64, 64));
        marmot::mmGLLoadExtensions();
        // The state cache remembers GL settings from earlier use, which need not match the context
        // made current above.
        marmot::mmGLInvalidateStateCache();
        marmot::MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    }

    void TearDown() override
    {
        // Autoreleased objects go before the caches, so that frames and textures they still hold
        // are let go first.
        marmot::MMPoolManager::sharedPoolManager()->pop();
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        marmot::MMTextureCache::purgeSharedTextureCache();
        ArmatureFileTest::TearDown();
    }

    // The sheet "hero0" with both skins of the body bone.
    void writeSheet(const std::string& folder)
    {
        marmot::tools::SpriteSheetPacker packer;
        packer.addSolidFrame("hero_body_a.png", 8, 8, 255, 0, 0, 255);
        packer.addSolidFrame("hero_body_b.png", 8, 8, 0, 255, 0, 255);
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
        ASSERT_TRUE(packer.pack());
        ASSERT_TRUE(packer.writeFiles(resources.resourcePath(folder), "hero0", 2));
    }
};

TEST_F(ArmatureSheets, FramesAreRegisteredOnceAndReloadedAfterRemoval)
{
    writeSheet("armature");
    MMSpriteFrameCache* cache = MMSpriteFrameCache::sharedSpriteFrameCache();
    load("armature/hero.ExportJson", marmot::test::heroExportJson());
    ASSERT_NE(cache->spriteFrameByName("hero_body_a.png"), nullptr);
    ASSERT_NE(cache->spriteFrameByName("hero_body_b.png"), nullptr);
    // Taken as the baseline for both later checks, so the test does not depend on an exact number
    // of frames.
    const unsigned int frames = cache->frameCount();

    // Another export naming the same sheet adds nothing.
    load("armature/hero_again.ExportJson", marmot::test::heroExportJson());
    EXPECT_EQ(cache->frameCount(), frames);

    // The second export still names this sheet, yet the frames go: a sheet is dropped with the
    // file removed, without counting other users.
    manager()->removeArmatureFileInfo("armature/hero.ExportJson");
    EXPECT_EQ(cache->spriteFrameByName("hero_body_a.png"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("hero_body_b.png"), nullptr);

    manager()->addArmatureFileInfo("armature/hero.ExportJson");
    EXPECT_NE(cache->spriteFrameByName("hero_body_a.png"), nullptr);
    EXPECT_EQ(cache->frameCount(), frames);
}

TEST_F(ArmatureSheets, MissingSheetLeavesTheRecordsRegistered)
{
    // No sheet is written to this folder, so the export's records must register although its plist
    // cannot be found.
    load("nosheet/hero.ExportJson", marmot::test::heroExportJson());
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("hero_body_a.png"), nullptr);
}

}  // namespace
