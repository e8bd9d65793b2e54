/*
 * Checks that the texture cache hands out one shared texture per stored file, and when it lets go
 * of it. Names are resolved first, through the replacement table and the character folder setting,
 * and the resulting path is the key, so two names for one file meet in one entry. The fixture
 * writes small PNG files whose sizes tell them apart, and the shared cache is purged after each
 * test so that counts start from zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "texture_support.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/PvrWriter.h"
#include "tests/support/ResourceFixture.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMImage.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

using namespace marmot;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    test::ResourceFixture fixture;
    MMTextureCache* cache() { return MMTextureCache::sharedTextureCache(); }

    void SetUp() override { ASSERT_TRUE(test::textureGL()); }
    void TearDown() override { MMTextureCache::purgeSharedTextureCache(); }

    // The images differ only in size, so the width of a loaded texture tells which file it came
    // from.
    std::string png(int w, int h) { return test::encodePng(test::solidRGBA(w, h, 9, 8, 7, 255), w, h, true); }
};

} // namespace

TEST_F(TextureCacheTest, OneTexturePerFile)
{
    fixture.writeResource("image/a.png", png(4, 4));
    fixture.writeResource("stored_b.png", png(2, 2));
    MMFileUtils::addReplaceFile("image/b.png", "stored_b.png");

    MMTexture2D* a1 = cache()->addImage("image/a.png");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(cache()->addImage("image/a.png"), a1);
    EXPECT_EQ(a1->retainCount(), 1u); // the cache holds the only reference
    EXPECT_EQ(cache()->textureForKey("image/a.png"), a1);

    // A mapped name is cached under the stored file's full path.
    MMTexture2D* b = cache()->addImage("image/b.png");
    ASSERT_NE(b, nullptr);
    // Looking up the stored name finds the texture that was loaded under the mapped one, so both
    // names lead to the same entry.
    EXPECT_EQ(cache()->textureForKey("stored_b.png"), b);
    EXPECT_EQ(cache()->count(), 2u);

    EXPECT_EQ(cache()->addImage("image/missing.png"), nullptr);
    fixture.writeResource("image/broken.png", "not a png");
    EXPECT_EQ(cache()->addImage("image/broken.png"), nullptr);
    // Neither the missing file nor the undecodable one leaves an entry behind, so the count is
    // still 2.
    EXPECT_EQ(cache()->count(), 2u);

    // The format is read from the bytes whatever the name says.
    fixture.writeResource("image/odd.png.jpg", png(3, 3));
    MMTexture2D* odd = cache()->addImage("image/odd.png.jpg");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getPixelsWide(), 3u);
}

TEST_F(TextureCacheTest, UnusedTexturesAreFreed)
{
    fixture.writeResource("a.png", png(2, 2));
    fixture.writeResource("b.png", png(2, 2));
    MMTexture2D* a = cache()->addImage("a.png");
    MMTexture2D* b = cache()->addImage("b.png");
    ASSERT_TRUE(a && b);
    // With this reference the count is 2. The clean-up drops entries whose only reference is the
    // cache's own, so a goes and b stays until the release below.
    b->retain(); // still shown by someone
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("b.png"), b);
    b->release();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 0u);

    MMTexture2D* again = cache()->addImage("a.png");
    // The cache held the only reference, so the pointer in again must not be used after this call.
    cache()->removeTexture(again);
    EXPECT_EQ(cache()->count(), 0u);
    // Null is accepted and has no effect.
    cache()->removeTexture(nullptr);
    cache()->addImage("a.png");
    cache()->removeTextureForKey("a.png");
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(TextureCacheTest, CharacterFolderSetting)
{
    fixture.writeResource("image/element/character/hero.png", png(2, 2));
    fixture.writeResource("image/element/character1/hero.png", png(4, 4));
    fixture.writeResource("image/element/character/only.png", png(3, 3));

    // With the setting on, paths under character/ are looked up under character1/ first. The files
    // are 4, 2 and 3 pixels wide, so the width shows which one was loaded.
    MMUserDefault::sharedUserDefault()->setBoolForKey("character1", true);
    MMTexture2D* hero = cache()->addImage("image/element/character/hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getPixelsWide(), 4u);
    // The entry is stored under the full path of the file really read, not under the name asked
    // for.
    EXPECT_EQ(cache()->textureForKey(fixture.resourcePath("image/element/character1/hero.png").c_str()), hero);
    // This file has no counterpart in character1, so the lookup falls back to the folder that was
    // asked for.
    MMTexture2D* only = cache()->addImage("image/element/character/only.png");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->getPixelsWide(), 3u);

    MMUserDefault::sharedUserDefault()->setBoolForKey("character1", false);
    // The same name now gives another texture although the first one is still cached, which works
    // because the key is the resolved path. Keyed by the requested name, this would return the 4
    // pixel image.
    MMTexture2D* plain = cache()->addImage("image/element/character/hero.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPixelsWide(), 2u);
}

TEST_F(TextureCacheTest, PvrAndImagesByKey)
{
    // One level of 4 × 4 pixels at 4 bytes each, 64 bytes in all.
    std::string pvr = test::pvrV2(4, 4, 0x12, 0, std::string(4 * 4 * 4, 'x'));
    fixture.writeResource("t.pvr.mmz", test::mmzPlain(pvr));
    MMTexture2D* t = cache()->addImage("t.pvr.mmz");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache()->addImage("t.pvr.mmz"), t);
    fixture.writeResource("u.pkm", "etc data");
    EXPECT_EQ(cache()->addImage("u.pkm"), nullptr);

    std::string bytes = png(5, 5);
    MMImage* img = new MMImage();
    ASSERT_TRUE(img->initWithImageData(&bytes[0], static_cast<int>(bytes.size())));
    MMTexture2D* keyed = cache()->addUIImage(img, "generated");
    ASSERT_NE(keyed, nullptr);
    // A known key returns the cached texture, so the image is not uploaded a second time.
    EXPECT_EQ(cache()->addUIImage(img, "generated"), keyed);
    // Without a key there is nothing to store the texture under, so the caller gets its own and
    // has to release it. The keyed one belongs to the cache and goes with the purge in TearDown.
    MMTexture2D* own = cache()->addUIImage(img, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, keyed);
    own->release();
    img->release();
}
