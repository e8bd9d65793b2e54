/*
 * Checks how textures are made from raw pixels, decoded images and rendered text. Repacking and
 * row alignment are tested as plain functions, while the upload tests first make sure of a GL
 * context and then read the stored pixels back through a temporary framebuffer. Images pass from
 * encoded PNG bytes to an image object and on to the texture, which ends up premultiplied. The
 * default alpha format is shared by the whole process, so the test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "texture_support.h"
#include "tests/support/ImageWriter.h"
#include "marmot/platform/MMImage.h"
#include "marmot/textures/MMFontDefinition.h"
#include "marmot/textures/MMTexture2D.h"

using namespace marmot;

namespace {

// Reads a texture back through a framebuffer (RGBA8888 textures only).
std::vector<uint8_t> readTexture(MMTexture2D* tex)
{
    GLuint fbo = 0;
    GLint old = 0;
    // The current binding is saved and put back at the end, so that reading a texture does not
    // redirect later drawing.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->getName(), 0);
    // Four bytes per pixel make each row a multiple of 4, so GL's default pack alignment adds no
    // padding. A 3 by 2 texture needs exactly 24 bytes.
    std::vector<uint8_t> px(tex->getPixelsWide() * tex->getPixelsHigh() * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(tex->getPixelsWide()), static_cast<GLsizei>(tex->getPixelsHigh()),
                 GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    glDeleteFramebuffers(1, &fbo);
    return px;
}

// The caller owns the returned image and must release it. EXPECT is used here because the ASSERT
// macros can only be used in functions that return void.
MMImage* imageFrom(const std::string& bytes)
{
    MMImage* img = new MMImage();
    EXPECT_TRUE(img->initWithImageData(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size())));
    return img;
}

} // namespace

TEST(Texture2D, PixelRepackingTable)
{
    // Worked through for RGBA4444, the top four bits of each channel are F, 8, 1 and C, giving
    // 0xF81C. RGB565 keeps 31, 32 and 2, so 0xF800 + 0x0400 + 0x0002 = 0xFC02. RGB5A1 keeps 31,
    // 16, 2 and 1, so 0xF800 + 0x0400 + 0x0004 + 1 = 0xFC05.
    const unsigned char px[4] = {0xFF, 0x80, 0x10, 0xC0};
    struct Case {
        MMTexture2DPixelFormat format;
        unsigned expected;
        unsigned bytes;
    } cases[] = {
        {kMMTexture2DPixelFormat_RGBA4444, 0xF81C, 2},
        {kMMTexture2DPixelFormat_RGB5A1, 0xFC05, 2},
        {kMMTexture2DPixelFormat_RGB565, 0xFC02, 2},
        {kMMTexture2DPixelFormat_A8, 0xC0, 1},
    };
    for (const Case& c : cases) {
        unsigned char* out = MMTexture2D::convertPixels(px, 1, c.format, true);
        ASSERT_NE(out, nullptr) << c.format;
        // Packed 16-bit formats are compared as one native integer rather than byte by byte, so
        // the table holds values and not a byte order.
        unsigned value = c.bytes == 2 ? *reinterpret_cast<uint16_t*>(out) : out[0];
        EXPECT_EQ(value, c.expected) << c.format;
        // The converted buffer belongs to the caller and comes from new[], hence delete[].
        delete[] out;
    }
    unsigned char* rgb = MMTexture2D::convertPixels(px, 1, kMMTexture2DPixelFormat_RGB888, true);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0xFF, 0x80, 0x10}));
    delete[] rgb;
    // The source bytes already are RGBA8888, so no new buffer comes back. PVRTC4 gives null too,
    // so null alone does not tell the two cases apart.
    EXPECT_EQ(MMTexture2D::convertPixels(px, 1, kMMTexture2DPixelFormat_RGBA8888, true), nullptr);
    EXPECT_EQ(MMTexture2D::convertPixels(px, 1, kMMTexture2DPixelFormat_PVRTC4, true), nullptr);

    // Unpack alignment from the bytes of one row.
    EXPECT_EQ(MMTexture2D::unpackAlignmentFor(kMMTexture2DPixelFormat_RGB888, 3), 1u);   // 9 bytes
    EXPECT_EQ(MMTexture2D::unpackAlignmentFor(kMMTexture2DPixelFormat_RGBA8888, 2), 8u); // 8 bytes
    EXPECT_EQ(MMTexture2D::unpackAlignmentFor(kMMTexture2DPixelFormat_RGB565, 2), 4u);   // 4 bytes
    EXPECT_EQ(MMTexture2D::unpackAlignmentFor(kMMTexture2DPixelFormat_A8, 6), 2u);       // 6 bytes
}

TEST(Texture2D, ImagesUploadInTheDefaultAlphaFormat)
{
    ASSERT_TRUE(test::textureGL());
    std::vector<uint8_t> rgba = test::solidRGBA(3, 2, 200, 100, 50, 128);
    MMImage* img = imageFrom(test::encodePng(rgba, 3, 2, true));

    MMTexture2D* tex = new MMTexture2D();
    ASSERT_TRUE(tex->initWithImage(img));
    EXPECT_NE(tex->getName(), 0u);
    EXPECT_EQ(tex->getPixelsWide(), 3u);
    EXPECT_EQ(tex->getPixelsHigh(), 2u);
    EXPECT_FLOAT_EQ(tex->getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(tex->getMaxT(), 1.0f);
    EXPECT_TRUE(tex->hasPremultipliedAlpha());
    EXPECT_EQ(tex->getPixelFormat(), kMMTexture2DPixelFormat_RGBA8888);
    EXPECT_NE(tex->getShaderProgram(), nullptr);
    std::vector<uint8_t> back = readTexture(tex);
    // Each colour is scaled by alpha 128/255: 200 becomes 100, 100 becomes 50 and 50 becomes 25,
    // while alpha itself stays 128.
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 4), (std::vector<uint8_t>{100, 50, 25, 128}));
    tex->release();

    // This setting is global and read at upload time, so the same image now ends up in 16 bits. It
    // has to be restored below, or later uploads in the process would change format as well.
    MMTexture2D::setDefaultAlphaPixelFormat(kMMTexture2DPixelFormat_RGBA4444);
    MMTexture2D* small = new MMTexture2D();
    ASSERT_TRUE(small->initWithImage(img));
    EXPECT_EQ(small->getPixelFormat(), kMMTexture2DPixelFormat_RGBA4444);
    small->release();
    MMTexture2D::setDefaultAlphaPixelFormat(kMMTexture2DPixelFormat_RGBA8888);
    img->release();

    // No image, or a format that cannot come from raw data, is a failure.
    MMTexture2D* bad = new MMTexture2D();
    EXPECT_FALSE(bad->initWithImage(nullptr));
    unsigned char data[16] = {};
    EXPECT_FALSE(bad->initWithData(data, kMMTexture2DPixelFormat_PVRTC4, 2, 2, MMSize(2, 2)));
    // Both failures leave the name at 0, so a refused load creates no GL texture.
    EXPECT_EQ(bad->getName(), 0u);
    bad->release();
}

TEST(Texture2D, TextTextures)
{
    ASSERT_TRUE(test::textureGL());
    mmFontDefinition def;
    def.m_fontName = "HYLingXinJ";
    def.m_fontSize = 20;
    // The width is fixed at 200 and the texture comes out exactly that wide, so the ink positions
    // measured below are columns out of 200.
    def.m_dimensions = MMSize(200, 0);
    def.m_alignment = kMMTextAlignmentCenter;

    MMTexture2D* tex = new MMTexture2D();
    ASSERT_TRUE(tex->initWithString("你好 Hello", &def));
    EXPECT_EQ(tex->getPixelsWide(), 200u);
    EXPECT_TRUE(tex->hasPremultipliedAlpha());
    tex->release();

    // Vertical alignment 3 is not a value: refused. Horizontal 5 renders right-aligned.
    def.m_vertAlignment = 3;
    MMTexture2D* bad = new MMTexture2D();
    EXPECT_FALSE(bad->initWithString("x", &def));
    EXPECT_FALSE(bad->initWithString("", &def));
    bad->release();

    // The alignment has to be valid again before the helper below runs, since a value of 3 makes
    // initWithString fail.
    def.m_vertAlignment = kMMVerticalTextAlignmentTop;
    def.m_fontFillColor = mmc3(255, 255, 255);
    // Renders "Hi" with the given alignment and returns the leftmost column with visible ink. It
    // changes the shared def through its reference capture, so each call overrides the alignment
    // left by the one before.
    auto inkLeft = [&](int alignment) {
        def.m_alignment = alignment;
        MMTexture2D* t = new MMTexture2D();
        EXPECT_TRUE(t->initWithString("Hi", &def));
        std::vector<uint8_t> px = readTexture(t);
        int w = static_cast<int>(t->getPixelsWide()), h = static_cast<int>(t->getPixelsHigh());
        // Starting from the width lets the first inked pixel lower it. Only the alpha byte at
        // offset 3 is tested, and the threshold of 40 skips faint glyph edges.
        int left = w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[(y * w + x) * 4 + 3] > 40 && x < left) left = x;
        t->release();
        return left;
    };
    int right = inkLeft(kMMTextAlignmentRight);
    EXPECT_GT(right, 150);
    EXPECT_EQ(inkLeft(5), right);
    EXPECT_LT(inkLeft(kMMTextAlignmentLeft), 10);
}
