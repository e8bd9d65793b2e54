/*
 * Builds PVR files in memory, both header versions, plain or inside compressed and enciphered
 * containers, and checks what the loader makes of them. Well-formed files must give the right
 * format, size and mipmap levels; damaged or unsupported ones must give no texture at all. Most
 * tests write the bytes as a resource and load them by name through MMTexture2D, since the name
 * selects the container, while one also feeds the PVR class directly. The container key is
 * process-wide state that the fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "texture_support.h"
#include "tests/support/PvrWriter.h"
#include "tests/support/ResourceFixture.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTexturePVR.h"

using namespace marmot;

namespace {

// The writer enciphers with these four words and the fixture hands the same four to the reader.
// The two must agree, or the container does not load.
const uint32_t kTestKey[4] = {0xCAFEF00Du, 0x0BADBEEFu, 0x13579BDFu, 0x2468ACE0u};

// Builds the pixel data of a full mipmap chain, largest level first. For 8 × 4 at 4 bytes per
// pixel the levels are 8 × 4, 4 × 2, 2 × 1 and 1 × 1, or 128 + 32 + 8 + 4 = 172 bytes.
std::string levels(uint32_t w, uint32_t h, unsigned bytesPerPixel, uint8_t fill)
{
    std::string out;
    while (true) {
        out += std::string(static_cast<size_t>(w) * h * bytesPerPixel, static_cast<char>(fill));
        // The test comes after the append so that the 1 × 1 level is included.
        if (w == 1 && h == 1) break;
        // Each side stops at 1 on its own. Without that, halving 2 × 1 would give a height of 0
        // and the loop would never meet its end condition.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return out;
}

class PVRTest : public ::testing::Test {
protected:
    test::ResourceFixture fixture;
    void SetUp() override
    {
        ASSERT_TRUE(test::textureGL());
        // Set again for each test, because one of them switches to another key.
        ZipUtils::mmSetPvrEncryptionKey(kTestKey[0], kTestKey[1], kTestKey[2], kTestKey[3]);
    }
    void TearDown() override { ZipUtils::mmSetPvrEncryptionKey(0, 0, 0, 0); }

    // Loads through MMTexture2D; null on failure.
    MMTexture2D* load(const std::string& name)
    {
        MMTexture2D* tex = new MMTexture2D();
        // On success the caller takes over the reference from new and must release it; on failure
        // it is dropped here.
        if (tex->initWithPVRFile(fixture.resourcePath(name).c_str())) return tex;
        tex->release();
        return nullptr;
    }
};

} // namespace

TEST_F(PVRTest, Version2LevelsComeFromTheDataLength)
{
    std::string data = levels(64, 64, 4, 0x7F);
    // The sum of the seven levels, 16384 + 4096 + 1024 + 256 + 64 + 16 + 4.
    ASSERT_EQ(data.size(), 21844u);
    std::string file = test::pvrV2(64, 64, 0x12, 0xFF000000u, data);

    MMTexturePVR* pvr = new MMTexturePVR();
    ASSERT_TRUE(pvr->initWithData(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    // The loader walks the data, halving the size each time, until the bytes are used up, which
    // happens after the seventh level.
    ASSERT_EQ(pvr->getNumberOfMipmaps(), 7u);
    const unsigned expected[] = {16384, 4096, 1024, 256, 64, 16, 4};
    for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(pvr->getMipmapLength(i), expected[i]) << i;
    EXPECT_TRUE(pvr->hasAlpha());
    EXPECT_NE(pvr->getName(), 0u);
    pvr->release();

    fixture.writeResource("a.pvr", file);
    MMTexture2D* tex = load("a.pvr");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), 64u);
    EXPECT_TRUE(tex->hasMipmaps());
    EXPECT_EQ(tex->getPixelFormat(), kMMTexture2DPixelFormat_RGBA8888);
    EXPECT_FALSE(tex->hasPremultipliedAlpha()); // the process-wide setting decides
    tex->release();
}

TEST_F(PVRTest, Version3WithMetadataAndFormats)
{
    struct Case {
        const char* channels;
        uint8_t b[4];
        unsigned bytes;
        MMTexture2DPixelFormat format;
    } cases[] = {
        {"rgba", {8, 8, 8, 8}, 4, kMMTexture2DPixelFormat_RGBA8888},
        {"rgba", {4, 4, 4, 4}, 2, kMMTexture2DPixelFormat_RGBA4444},
        {"rgba", {5, 5, 5, 1}, 2, kMMTexture2DPixelFormat_RGB5A1},
        {"rgb", {5, 6, 5, 0}, 2, kMMTexture2DPixelFormat_RGB565},
        {"rgb", {8, 8, 8, 0}, 3, kMMTexture2DPixelFormat_RGB888},
        {"a", {8, 0, 0, 0}, 1, kMMTexture2DPixelFormat_A8},
        {"l", {8, 0, 0, 0}, 1, kMMTexture2DPixelFormat_I8},
        {"la", {8, 8, 0, 0}, 2, kMMTexture2DPixelFormat_AI88},
    };
    for (const Case& c : cases) {
        uint64_t fmt = test::pvrV3Format(c.channels, c.b[0], c.b[1], c.b[2], c.b[3]);
        // The twelve metadata bytes sit between the header and the pixels. The loader has to skip
        // them, or each level would start twelve bytes too early.
        std::string file = test::pvrV3(fmt, 8, 4, 4, levels(8, 4, c.bytes, 0x33), "META-12bytes", 2);
        // The same file is overwritten for each case. That works because load creates a new
        // texture each time and does not go through the texture cache.
        fixture.writeResource("v3.pvr", file);
        MMTexture2D* tex = load("v3.pvr");
        ASSERT_NE(tex, nullptr) << c.channels;
        EXPECT_EQ(tex->getPixelFormat(), c.format) << c.channels;
        EXPECT_EQ(tex->getPixelsWide(), 8u);
        EXPECT_EQ(tex->getPixelsHigh(), 4u);
        EXPECT_TRUE(tex->hasMipmaps());
        tex->release();
    }
}

TEST_F(PVRTest, ContainersLoadByName)
{
    std::string pvr = test::pvrV2(16, 16, 0x12, 0, levels(16, 16, 4, 0x10));
    fixture.writeResource("tex/plain.pvr.mmz", test::mmzPlain(pvr));
    fixture.writeResource("tex/secret.pvr.mmz", test::mmzEnciphered(pvr, kTestKey));
    // The upper-case ending checks that the container is recognised whatever the case of the name.
    fixture.writeResource("tex/zipped.PVR.GZ", test::gzipCompress(pvr));
    for (const char* name : {"tex/plain.pvr.mmz", "tex/secret.pvr.mmz", "tex/zipped.PVR.GZ"}) {
        MMTexture2D* tex = load(name);
        ASSERT_NE(tex, nullptr) << name;
        EXPECT_EQ(tex->getPixelsWide(), 16u) << name;
        tex->release();
    }
    // The same container under another key does not load.
    ZipUtils::mmSetPvrEncryptionKey(1, 2, 3, 4);
    EXPECT_EQ(load("tex/secret.pvr.mmz"), nullptr);
}

TEST_F(PVRTest, MalformedAndUnsupportedFilesAreRefused)
{
    std::string good = test::pvrV2(8, 8, 0x12, 0, levels(8, 8, 4, 1));
    // The header claims 100000 bytes of data, while the chain that follows has only 256 + 64 + 16
    // + 4 = 340.
    std::string longer = test::pvrV2(8, 8, 0x12, 0, levels(8, 8, 4, 1), 100000);
    // The first level takes 8 × 8 × 4 = 256 of the 300 bytes, which leaves 44 for a second level
    // that needs 64.
    std::string shortLevel = test::pvrV3(test::pvrV3Format("rgba", 8, 8, 8, 8), 8, 8, 2, std::string(300, 'x'));
    // The bytes for all 17 levels are present, so only the limit of 16 can refuse this file.
    std::string manyLevels = test::pvrV3(test::pvrV3Format("rgba", 8, 8, 8, 8), 1, 1, 17, std::string(17 * 4, 'x'));
    std::string metaPast = test::pvrV3(test::pvrV3Format("rgba", 8, 8, 8, 8), 1, 1, 1, std::string(4, 'x'));
    // Bytes 48 to 51 of a version 3 header hold the metadata size. Setting the two low bytes makes
    // it at least 65535, far past the end of a 56-byte file.
    metaPast[48] = static_cast<char>(0xFF);
    metaPast[49] = static_cast<char>(0xFF);
    // A 1 × 1 level takes 4 bytes, so these 272 bytes would amount to 68 levels.
    std::string tooManyV2 = test::pvrV2(1, 1, 0x12, 0, std::string(17 * 16, 'x'));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"data length past the file", longer},
        {"level shorter than its pixels", shortLevel},
        {"more than 16 levels (v3)", manyLevels},
        {"more than 16 levels (v2)", tooManyV2},
        {"metadata past the file", metaPast},
        {"PVRTC4 v3", test::pvrV3(3, 8, 8, 1, std::string(32, 'x'))},
        {"PVRTC2 v2", test::pvrV2(8, 8, 0x18, 0, std::string(32, 'x'))},
        {"BGRA without the extension", test::pvrV2(2, 2, 0x1A, 0, std::string(16, 'x'))},
        {"unknown v2 type", test::pvrV2(2, 2, 0x42, 0, std::string(16, 'x'))},
        {"zero width", test::pvrV2(0, 8, 0x12, 0, std::string(16, 'x'))},
        {"header cut", good.substr(0, 51)},
        {"no levels", test::pvrV2(8, 8, 0x12, 0, std::string())},
        {"not a pvr", std::string(64, 'z')},
        {"MMZp version 1", test::mmzEnciphered(good, kTestKey, 1)},
    };
    for (const auto& c : cases) {
        // Container data needs the matching ending to be unpacked, so the name follows the first
        // three bytes of the content.
        std::string name = std::string("bad.pvr") + (c.bytes.compare(0, 3, "MMZ") == 0 ? ".mmz" : "");
        fixture.writeResource(name, c.bytes);
        MMTexture2D* tex = load(name);
        // EXPECT lets the remaining cases run after a failure, and a texture that was loaded
        // against expectation is still released.
        EXPECT_EQ(tex, nullptr) << c.name;
        if (tex) tex->release();
    }
}
