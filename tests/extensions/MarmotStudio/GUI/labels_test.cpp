/*
 * Checks the three label widgets: Label for text scaled on touch or fitted to a fixed size,
 * LabelAtlas for cells cut from a character map, and LabelBMFont for text set before its font. The
 * tests compare what the widget reports with its inner renderer or with drawn pixels, and each
 * ends by cloning the widget. Anchors are set to (0, 0) where pixels are read, so that glyph
 * positions can be counted from the widget's own position.
 */
#include <gtest/gtest.h>

#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"
#include "tests/support/FntFixture.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

class LabelsTest : public test::WidgetTest {
protected:
    // Four cells of 20 x 30: red, green, blue, white.
    std::string charMap()
    {
        const uint8_t colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        std::vector<uint8_t> px(80 * 30 * 4);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                uint8_t* p = &px[(y * 80 + x) * 4];
                // Integer division picks the cell: x 0 to 19 gives red, 20 to 39 green, and so on.
                // All rows are alike, so their vertical order does not affect the picture.
                const uint8_t* c = colors[x / 20];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        }
        fixture->writeResource("w/digits.png", test::encodePng(px, 80, 30, true));
        return "w/digits.png";
    }
};

} // namespace

TEST_F(LabelsTest, LabelSizesAndTouchScale)
{
    Label* label = Label::create();
    EXPECT_STREQ(label->getFontName(), "Thonburi");
    EXPECT_EQ(label->getFontSize(), 10);
    MMLabelTTF* renderer = static_cast<MMLabelTTF*>(label->getVirtualRenderer());
    EXPECT_STREQ(renderer->getFontName(), "Helvetica");
    EXPECT_EQ(renderer->getFontSize(), 12);
    EXPECT_FALSE(label->isTouchEnabled());

    label->setText("Marmot");
    EXPECT_STREQ(label->getStringValue(), "Marmot");
    EXPECT_GT(label->getSize().width, 0);
    EXPECT_EQ(label->getSize().width, renderer->getContentSize().width);
    label->setTextAreaSize(MMSize(300, 40));
    // While the label takes its size from its text, a text area set by hand does not stick and
    // reads back as 0.
    EXPECT_EQ(label->getTextAreaSize().width, 0);

    // Labels start with touch off, so both switches are needed before a press can scale the
    // renderer.
    label->setTouchEnabled(true);
    label->setTouchScaleChangeEnabled(true);
    label->setPosition(MMPoint(160, 160));
    group->addWidget(label);
    touch(kBegin, 160, 160);
    // A press adds 0.5 to the resting scale of 1.
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(renderer->getScaleY(), 1.5f);
    touch(kEnd, 160, 160);
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1.0f);
    label->setBright(false);
    // A label that is not bright keeps its scale when touched.
    touch(kBegin, 160, 160);
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 1.0f);
    touch(kEnd, 160, 160);
    label->setBright(true);

    // A fixed size: the text box is the widget and the renderer fills it.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(MMSize(200, 50));
    EXPECT_EQ(label->getTextAreaSize().width, 200);
    EXPECT_FLOAT_EQ(renderer->getScaleX() * renderer->getContentSize().width, 200);
    float fitted = renderer->getScaleX();
    touch(kBegin, 160, 160);
    // The 0.5 is added to the fitted scale, not multiplied into it, and the fit itself must
    // survive the press.
    EXPECT_FLOAT_EQ(renderer->getScaleX(), fitted + 0.5f);
    touch(kEnd, 160, 160);

    Label* copy = static_cast<Label*>(label->clone());
    EXPECT_STREQ(copy->getFontName(), "Thonburi");
    // The copy reports 12, the size seen on the renderer, and not the 10 that a new label reports.
    EXPECT_EQ(copy->getFontSize(), 12);
    EXPECT_STREQ(copy->getStringValue(), "Marmot");
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
    EXPECT_EQ(copy->getSize().width, 200);
}

TEST_F(LabelsTest, AtlasLabelShowsCellsFromItsStartCharacter)
{
    std::string map = charMap();
    LabelAtlas* atlas = LabelAtlas::create();
    EXPECT_EQ(atlas->getSize().width, 0);
    atlas->setProperty("123", map.c_str(), 20, 30, "0");
    // Three characters at 20 pixels each give 60.
    EXPECT_EQ(atlas->getSize().width, 60);
    EXPECT_EQ(atlas->getSize().height, 30);
    atlas->setAnchorPoint(MMPoint(0, 0));
    atlas->setPosition(MMPoint(100, 100));
    group->addWidget(atlas);
    frame();
    // Counted from "0", the character 1 is the second cell, green, followed by blue and white. The
    // first, red cell is not shown. Each glyph is sampled at its middle: 110, 130 and 150.
    EXPECT_EQ(pixelAt(110, 115), "0,255,0");
    EXPECT_EQ(pixelAt(130, 115), "0,0,255");
    EXPECT_EQ(pixelAt(150, 115), "255,255,255");

    // No start string: the first cell stands for the byte 0.
    atlas->setProperty("\x01", map.c_str(), 20, 30, "");
    frame();
    EXPECT_EQ(pixelAt(110, 115), "0,255,0");
    EXPECT_EQ(atlas->getSize().width, 20);
    LabelAtlas* copy = static_cast<LabelAtlas*>(atlas->clone());
    EXPECT_STREQ(copy->getStringValue(), "\x01");
    EXPECT_EQ(copy->getSize().width, 20);
}

TEST_F(LabelsTest, BitmapFontLabelShowsTextGivenBeforeItsFont)
{
    std::string fnt = test::FntFixture::simple().write(fixture->resourcePath("fonts"), "simple");
    LabelBMFont* label = LabelBMFont::create();
    label->setText("ABC");
    // A null text is ignored, so "ABC" is still there when the font arrives.
    label->setText(nullptr);
    EXPECT_EQ(label->getSize().width, 0);
    label->setAnchorPoint(MMPoint(0, 0));
    label->setPosition(MMPoint(100, 100));
    group->addWidget(label);
    frame();
    EXPECT_EQ(pixelAt(103, 108), "0,0,0");

    // Loading the font lays out the text kept so far, which gives the label its width without
    // another setText call.
    label->setFntFile("fonts/simple.fnt");
    EXPECT_GT(label->getSize().width, 20);
    EXPECT_STREQ(label->getStringValue(), "ABC");
    frame();
    EXPECT_EQ(pixelAt(103, 108), "255,0,0");
    EXPECT_EQ(pixelAt(121, 108), "0,0,255");
    LabelBMFont* copy = static_cast<LabelBMFont*>(label->clone());
    // An equal width shows that the copy has both the font and the text, since text without a font
    // measured 0 above.
    EXPECT_EQ(copy->getSize().width, label->getSize().width);
}
