#include <gtest/gtest.h>

#include "marmot/MMFPSImages.h"
#include "marmot/platform/MMImage.h"

#include <vector>

using namespace marmot;

// The statistics font decodes to 256 x 32 RGBA with "." in the first 12-pixel
// cell and the digits after "/".
TEST(StatisticsFont, DecodesWithTheGlyphCells)
{
    MMImage* image = new MMImage();
    std::vector<unsigned char> bytes(mm_fps_images_png, mm_fps_images_png + mm_fps_images_len());
    ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), MMImage::kFmtPng));
    ASSERT_EQ(image->getWidth(), 256);
    ASSERT_EQ(image->getHeight(), 32);
    auto alpha = [&](int x, int y) { return image->getData()[(y * 256 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(6, 27), 255);     // the "." near the bottom of cell 0
    EXPECT_EQ(alpha(6, 10), 0);       // nothing above it
    EXPECT_EQ(alpha(2 * 12 + 5, 4), 255); // top bar of "0" (cell 2)
    EXPECT_EQ(alpha(2 * 12 + 5, 15), 0);  // "0" has no middle bar
    EXPECT_EQ(alpha(10 * 12 + 5, 15), 255); // "8" has one
    for (int x = 12 * 12; x < 256; ++x)
        EXPECT_EQ(alpha(x, 16), 0) << x; // the rest of the width is empty
    image->release();
}
