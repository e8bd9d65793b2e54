/*
 * Checks fixed-cell labels at two levels: the quads and sizes they compute, and the pixels they
 * leave on screen. The first three tests use a digits strip that the fixture writes as a PNG
 * during set-up; each digit has its own solid colour, so a sampled pixel tells which cell was
 * drawn. The last two cover the statistics labels, first created directly and then switched on
 * through the director.
 */
#include <gtest/gtest.h>

#include "label_test_support.h"
#include "marmot/label_nodes/MMLabelAtlas.h"
#include "marmot/label_nodes/MMStatsLabels.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/ImageWriter.h"

using namespace marmot;

namespace {

// Colour of digit d in the digits strip.
std::array<int, 3> digitColour(int d) { return {d * 25, 255 - d * 25, d % 2 ? 255 : 0}; }

class LabelAtlas : public test::LabelTest {
protected:
    void SetUp() override
    {
        test::LabelTest::SetUp();
        // Ten 12 x 16 cells, "0" to "9", each a solid colour.
        std::vector<uint8_t> px(120 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 120; ++x) {
                // Integer division gives the cell: x = 37 falls in cell 3, whose colour is (75,
                // 180, 255).
                std::array<int, 3> c = digitColour(x / 12);
                uint8_t* p = &px[(y * 120 + x) * 4];
                p[0] = static_cast<uint8_t>(c[0]);
                p[1] = static_cast<uint8_t>(c[1]);
                p[2] = static_cast<uint8_t>(c[2]);
                p[3] = 255;
            }
        fixture->writeResource("digits.png", test::encodePng(px, 120, 16, true));
    }
};

} // namespace

TEST_F(LabelAtlas, DigitsPickTheirCells)
{
    MMLabelAtlas* label = MMLabelAtlas::create("307", "digits.png", 12, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemsPerRow(), 10u);
    EXPECT_EQ(label->getItemsPerColumn(), 1u);
    EXPECT_TRUE(label->getContentSize().equals(MMSizeMake(36, 16)));
    EXPECT_EQ(label->getQuadsToDraw(), 3u);

    MMTextureAtlas* atlas = label->getTextureAtlas();
    // Texture coordinates are fractions of the texture's width, so pixel offsets are divided by
    // it: '3' spans 3 * 12 = 36 to 48, '0' starts at 0 and '7' ends at 84 + 12.
    float W = static_cast<float>(atlas->getTexture()->getPixelsWide());
    mmV3F_C4B_T2F_Quad* q = atlas->getQuads();
    EXPECT_FLOAT_EQ(q[0].bl.texCoords.u, 36 / W);
    EXPECT_FLOAT_EQ(q[0].br.texCoords.u, 48 / W);
    EXPECT_FLOAT_EQ(q[1].bl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(q[2].tl.texCoords.u, 84 / W);
    // Vertices follow the place in the text, not the digit: the third character spans 2 * 12 = 24
    // to 36 whatever cell it shows.
    EXPECT_FLOAT_EQ(q[2].bl.vertices.x, 24);
    EXPECT_FLOAT_EQ(q[2].tr.vertices.x, 36);
    EXPECT_FLOAT_EQ(q[2].tr.vertices.y, 16);

    label->setPosition(0, 0);
    label->setAnchorPoint(MMPointZero);
    show(label);
    const int digits[] = {3, 0, 7};
    for (int i = 0; i < 3; ++i) {
        std::array<int, 3> c = digitColour(digits[i]);
        // Samples the middle of each cell, at x = 6, 18 and 30, away from the edges where
        // neighbours meet.
        std::array<uint8_t, 4> got = harness->pixel(6 + 12 * i, 8);
        EXPECT_TRUE(test::near(got, c[0], c[1], c[2])) << i << ": " << test::rgb(got);
    }
    EXPECT_TRUE(test::near(harness->pixel(40, 8), 0, 0, 0));

    // A shorter text draws fewer quads; the atlas keeps its room.
    label->setString("5");
    EXPECT_EQ(label->getQuadsToDraw(), 1u);
    EXPECT_EQ(atlas->getCapacity(), 3u);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    // The new text reaches the screen only with another frame; pixel 18, which showed the '0',
    // must then be black.
    harness->frame(1.0 / 60);
    std::array<int, 3> five = digitColour(5);
    EXPECT_TRUE(test::near(harness->pixel(6, 8), five[0], five[1], five[2]));
    EXPECT_TRUE(test::near(harness->pixel(18, 8), 0, 0, 0));

    // A longer one grows the atlas to exactly its length.
    label->setString("123456");
    EXPECT_EQ(atlas->getCapacity(), 6u);
    EXPECT_TRUE(label->getContentSize().equals(MMSizeMake(72, 16)));

    // An empty text has no width but keeps the height of one cell.
    label->setString("");
    EXPECT_TRUE(label->getContentSize().equals(MMSizeMake(0, 16)));
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
}

TEST_F(LabelAtlas, OpacityModifiesTheColourOfPremultipliedFonts)
{
    MMLabelAtlas* label = MMLabelAtlas::create("1", "digits.png", 12, 16, '0');
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isOpacityModifyRGB());
    label->setOpacity(128);
    label->setColor(mmc3(255, 0, 0));
    // The colour that was set reads back unchanged, while the displayed one is scaled by the
    // opacity: 255 * 128 / 255 = 128.
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getDisplayedColor().r, 128);
}

TEST_F(LabelAtlas, RefusesMissingImagesAndCellsLargerThanTheTexture)
{
    EXPECT_EQ(MMLabelAtlas::create("1", "nothing.png", 12, 16, '0'), nullptr);
    // A 200-pixel cell does not fit once across the strip, and a zero width gives no cell at all.
    EXPECT_EQ(MMLabelAtlas::create("1", "digits.png", 200, 16, '0'), nullptr);
    EXPECT_EQ(MMLabelAtlas::create("1", "digits.png", 0, 16, '0'), nullptr);
}

TEST_F(LabelAtlas, StatisticsLabelsShowTheirNumbers)
{
    MMNode *fps = nullptr, *spf = nullptr, *draws = nullptr;
    ASSERT_TRUE(stats::createLabels(640, MMPointMake(5, 0), &fps, &spf, &draws));
    // The labels come back as plain nodes, so the casts must succeed before their texts can be
    // read.
    MMLabelAtlas* f = dynamic_cast<MMLabelAtlas*>(fps);
    MMLabelAtlas* s = dynamic_cast<MMLabelAtlas*>(spf);
    MMLabelAtlas* d = dynamic_cast<MMLabelAtlas*>(draws);
    ASSERT_TRUE(f && s && d);
    EXPECT_STREQ(f->getString(), "00.0");
    EXPECT_STREQ(s->getString(), "0.000");
    EXPECT_STREQ(d->getString(), "000");
    EXPECT_FLOAT_EQ(f->getScale(), 2);
    EXPECT_TRUE(s->getPosition().equals(MMPointMake(5, 34)));
    EXPECT_TRUE(d->getPosition().equals(MMPointMake(5, 68)));
    // Cells in pixels: a 256-pixel strip of 12-pixel cells has 21 per row.
    EXPECT_EQ(f->getItemsPerRow(), 21u);
    EXPECT_NE(MMTextureCache::sharedTextureCache()->textureForKey(stats::kStatsTextureKey), nullptr);

    // Each number has its own format: 59.94 keeps one decimal, 0.0166 rounds to three, and 12 is
    // padded with spaces to four characters.
    stats::setTexts(fps, spf, draws, 59.94f, 0.0166f, 12);
    EXPECT_STREQ(f->getString(), "59.9");
    EXPECT_STREQ(s->getString(), "0.017");
    EXPECT_STREQ(d->getString(), "  12");

    // Takes the addresses of the pointers so that it can null them, and also drops the font
    // texture from the cache.
    stats::discardLabels(&fps, &spf, &draws);
    EXPECT_EQ(fps, nullptr);
    EXPECT_EQ(draws, nullptr);
    EXPECT_EQ(MMTextureCache::sharedTextureCache()->textureForKey(stats::kStatsTextureKey), nullptr);
}

TEST_F(LabelAtlas, DirectorDrawsItsStatisticsInTheLowerLeftCorner)
{
    // The statistics glyphs are white on clear; the scene is empty.
    auto litCorner = [this] { return maxIn(0, 0, 24, 30, 1) > 100; };
    // These frames run with the statistics off and set the baseline: the corner has to be dark
    // before lit pixels there can prove anything.
    harness->frames(3, 0.2);
    EXPECT_FALSE(litCorner());
    harness->director()->setDisplayStats(true);
    // Four frames of 0.2 seconds make 0.8, enough to pass the half second.
    harness->frames(4, 0.2);  // past half a second: the numbers are set
    EXPECT_TRUE(litCorner());
    harness->director()->setDisplayStats(false);
    harness->frame(0.2);
    EXPECT_FALSE(litCorner());
}
