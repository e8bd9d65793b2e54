#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "label_test_support.h"
#include "marmot/MMDirector.h"
#include "marmot/textures/MMTexture2D.h"

using namespace marmot;

namespace {

class LabelTTF : public test::LabelTest {};

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST_F(LabelTTF, ContentSizeIsTheRenderedTextsSize)
{
    MMLabelTTF* one = MMLabelTTF::create("Hello", "Helvetica", 20);
    MMLabelTTF* two = MMLabelTTF::create("HelloHello", "Helvetica", 20);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    MMSize s1 = one->getContentSize(), s2 = two->getContentSize();
    EXPECT_GT(s1.width, 20);
    EXPECT_GE(s1.height, 18);
    EXPECT_LE(s1.height, 40);
    // Twice the text, about twice the width, the same line height.
    EXPECT_NEAR(s2.width, 2 * s1.width, 4);
    EXPECT_FLOAT_EQ(s2.height, s1.height);
    ASSERT_NE(one->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(one->getTexture()->getContentSize().width, s1.width);
    // A bigger font gives a bigger label.
    one->setFontSize(40);
    EXPECT_GT(one->getContentSize().height, s1.height * 1.5f);
}

TEST_F(LabelTTF, LongChineseTextWrapsInsideItsWidth)
{
    std::string text = repeat("魔法卡牌游戏", 6);  // 36 ideographs
    MMLabelTTF* line = MMLabelTTF::create(text.c_str(), "font/汉仪菱心体简.ttf", 16);
    MMLabelTTF* boxed =
        MMLabelTTF::create(text.c_str(), "font/汉仪菱心体简.ttf", 16, MMSizeMake(100, 0), kMMTextAlignmentLeft);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(boxed, nullptr);
    EXPECT_GT(line->getContentSize().width, 300);
    EXPECT_LE(boxed->getContentSize().width, 100);
    // 36 glyphs of about 16 points in rows of at most 100 points: at least six rows.
    EXPECT_GE(boxed->getContentSize().height, 6 * line->getContentSize().height * 0.9f);

    // The wrapped glyphs reach the screen: white text in the label's box.
    boxed->setAnchorPoint(MMPointZero);
    boxed->setPosition(4, 4);
    show(boxed);
    int h = static_cast<int>(boxed->getContentSize().height);
    EXPECT_GT(maxIn(4, 4, 104, 4 + std::min(h, 120), 0), 200);
    EXPECT_LT(maxIn(108, 0, 128, 128, 0), 10);  // nothing right of the box
}

TEST_F(LabelTTF, FillColourReachesThePixels)
{
    MMLabelTTF* label = MMLabelTTF::create("HH", "Helvetica", 40);
    label->setColor(mmc3(255, 0, 0));
    label->setAnchorPoint(MMPointZero);
    label->setPosition(2, 2);
    show(label);
    MMSize s = label->getContentSize();
    EXPECT_GT(maxIn(2, 2, 2 + static_cast<int>(s.width), 2 + static_cast<int>(s.height), 0), 200);
    EXPECT_LT(maxIn(2, 2, 2 + static_cast<int>(s.width), 2 + static_cast<int>(s.height), 1), 30);
}

TEST_F(LabelTTF, FontNamesPassTheFixedMapping)
{
    struct Case {
        const char* stored;
        const char* rendered;
    } cases[] = {
        {"汉仪菱心体简.ttf", "HYLingXinJ"},
        {"font/汉仪菱心体简.ttf", "HYLingXinJ"},
        {"Helvetica", "FZCuYuan-M03S"},
        {"Helvetica-Bold", "FZCuYuan-M03S"},
        {"helvetica", "helvetica"},  // case matters
        {"Arial", "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MMLabelTTF* label = MMLabelTTF::create("", c.stored, 20);
        mmFontDefinition def = label->_prepareTextDefinition(true);
        EXPECT_EQ(def.m_fontName, c.rendered);
        EXPECT_STREQ(label->getFontName(), c.stored);
    }
}

TEST_F(LabelTTF, EmptyLabelRendersOnlyOnceTextArrives)
{
    MMLabelTTF* label = MMLabelTTF::create("", "Helvetica", 20);
    EXPECT_EQ(label->getRenderCount(), 0u);
    EXPECT_TRUE(label->getContentSize().equals(MMSizeZero));
    label->setFontSize(22);  // no text: nothing to render
    EXPECT_EQ(label->getRenderCount(), 0u);
    label->setString("Hi");
    EXPECT_EQ(label->getRenderCount(), 1u);
    mmFontDefinition def = label->_prepareTextDefinition(true);
    EXPECT_EQ(def.m_fontName, "FZCuYuan-M03S");
    EXPECT_EQ(def.m_fontSize, 22);
    EXPECT_EQ(def.m_alignment, kMMTextAlignmentCenter);
    EXPECT_EQ(def.m_vertAlignment, kMMVerticalTextAlignmentTop);
    label->setString("Hi");  // the same text: nothing
    EXPECT_EQ(label->getRenderCount(), 1u);
}

TEST_F(LabelTTF, ReplacementTableRewritesTheStoredNameAfterTheFirstRender)
{
    MMLabelTTF::addReplaceTTF("华康圆体W5(P).TTF", "DFPYuanW5-GB");
    for (const std::string prefix : {"", "font/"}) {
        SCOPED_TRACE(prefix);
        std::string name = prefix + "华康圆体W5(P).TTF";
        MMLabelTTF* label = MMLabelTTF::create("", name.c_str(), 20);
        // The first preparation renders with the name as given...
        EXPECT_EQ(label->_prepareTextDefinition(true).m_fontName, name);
        // ...and leaves the replaced name for the next one.
        EXPECT_EQ(std::string(label->getFontName()), prefix + "DFPYuanW5-GB");
        EXPECT_EQ(label->_prepareTextDefinition(true).m_fontName, prefix + "DFPYuanW5-GB");

        // Setting the name given at creation again is a change: it re-renders.
        label->setString("x");
        unsigned int renders = label->getRenderCount();
        label->setFontName(name.c_str());
        EXPECT_EQ(label->getRenderCount(), renders + 1);
    }
    // Without a registered pair nothing is rewritten.
    MMLabelTTF::clearReplaceTTFs();
    MMLabelTTF* plain = MMLabelTTF::create("x", "华康圆体W5(P).TTF", 20);
    EXPECT_STREQ(plain->getFontName(), "华康圆体W5(P).TTF");
}

TEST_F(LabelTTF, SettersRenderOnlyOnRealChanges)
{
    MMLabelTTF* label = MMLabelTTF::create("", "Helvetica", 20);
    label->setColor(mmc3(255, 255, 255));  // the current fill colour
    EXPECT_EQ(label->getRenderCount(), 0u);
    label->setColor(mmc3(10, 20, 30));  // renders even without text
    EXPECT_EQ(label->getRenderCount(), 1u);
    EXPECT_EQ(label->getColor().g, 20);
    label->setNodeColor(mmc3(1, 2, 3));  // the tint: no render
    EXPECT_EQ(label->getRenderCount(), 1u);
    EXPECT_EQ(label->getNodeColor().b, 3);
    EXPECT_EQ(label->getColor().b, 30);

    label->setString("abc");
    unsigned int n = label->getRenderCount();
    label->enableStroke(mmc3(0, 0, 0), 0, false);  // outline off already: nothing
    EXPECT_EQ(label->getRenderCount(), n);
    label->enableStroke(mmc3(255, 0, 0), 2.5f, true);
    EXPECT_EQ(label->getRenderCount(), n + 1);
    EXPECT_EQ(label->getOutlineSize(), 2);
    label->enableStroke(mmc3(0, 0, 0), 0, false);  // switches off and renders whatever `update` says
    EXPECT_EQ(label->getRenderCount(), n + 2);

    label->enableShadow(MMSizeMake(2, -2), 0.5f, 1, true);
    EXPECT_EQ(label->getRenderCount(), n + 3);
    label->enableShadow(MMSizeMake(2, -2), 0.5f, 1, true);  // the same shadow: nothing
    EXPECT_EQ(label->getRenderCount(), n + 3);
    label->disableShadow(false);
    EXPECT_EQ(label->getRenderCount(), n + 3);

    label->setDimensions(MMSizeMake(50, 0));
    label->setHorizontalAlignment(kMMTextAlignmentRight);
    label->setVerticalAlignment(kMMVerticalTextAlignmentBottom);
    EXPECT_EQ(label->getRenderCount(), n + 6);
}

TEST_F(LabelTTF, DefinitionScalesWithTheContentScaleFactor)
{
    MMLabelTTF* label = MMLabelTTF::create("", "Arial", 13.7f, MMSizeMake(100, 40), kMMTextAlignmentLeft);
    label->enableShadow(MMSizeMake(1, 2), 0.5f, 3, false);
    label->enableStroke(mmc3(1, 2, 3), 1.5f, false);
    MMDirector::sharedDirector()->setContentScaleFactor(2);
    mmFontDefinition def = label->_prepareTextDefinition(true);
    MMDirector::sharedDirector()->setContentScaleFactor(1);
    EXPECT_EQ(def.m_fontSize, 27);
    EXPECT_FLOAT_EQ(def.m_dimensions.width, 200);
    EXPECT_FLOAT_EQ(def.m_dimensions.height, 80);
    EXPECT_FLOAT_EQ(def.m_shadow.m_shadowOffset.height, 4);
    EXPECT_FLOAT_EQ(def.m_shadow.m_shadowBlur, 3);
    EXPECT_FLOAT_EQ(def.m_stroke.m_strokeSize, 3);
    EXPECT_EQ(def.m_alignment, kMMTextAlignmentLeft);
}

// A label of fixed room cuts a long text to its head and an ellipsis, keeps
// a short one whole, and keeps the text as set for its callers.
TEST_F(LabelTTF, WidthLimitCutsWithAnEllipsis)
{
    const std::string name = repeat("侠客行天下", 8);  // 40 ideographs
    MMLabelTTF* label = MMLabelTTF::create(name.c_str(), "font/汉仪菱心体简.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 400);

    label->setWidthLimit(120);
    EXPECT_LE(label->getContentSize().width, 120);
    EXPECT_GT(label->getContentSize().width, 80);  // as much of the head as fits
    EXPECT_EQ(label->getString(), name);
    const std::string shown = label->getShownString();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);

    // A later text keeps the limit; a short one stays whole; no limit, no cut.
    label->setString("短名");
    EXPECT_STREQ(label->getShownString(), "短名");
    label->setString(name.c_str());
    EXPECT_LE(label->getContentSize().width, 120);
    label->setWidthLimit(0);
    EXPECT_EQ(std::string(label->getShownString()), name);
    EXPECT_GT(label->getContentSize().width, 400);
}

// A character no font has (an emoji in a player's name) draws as the
// replacement character, the same pixels; the joiners, variation selectors
// and skin tones inside an emoji add nothing of their own, so an emoji
// sequence is one mark per emoji. The text as set is kept.
TEST_F(LabelTTF, ACharacterNoFontHasDrawsAsTheReplacementCharacter)
{
    // The label's pixels, white on black, from the frame read back.
    auto drawn = [this](const std::string& text) {
        MMLabelTTF* label = MMLabelTTF::create(text.c_str(), "font/汉仪菱心体简.ttf", 24);
        EXPECT_NE(label, nullptr);
        std::vector<int> out;
        if (label == nullptr) return out;
        EXPECT_EQ(label->getString(), text);
        label->setAnchorPoint(MMPointZero);
        label->setPosition(2, 2);
        show(label);
        const MMSize size = label->getContentSize();
        out.push_back(static_cast<int>(size.width));
        for (int y = 2; y < 2 + static_cast<int>(size.height); ++y)
            for (int x = 2; x < std::min(126, 2 + static_cast<int>(size.width)); ++x) out.push_back(harness->pixel(x, y)[0]);
        return out;
    };
    const std::string mark = "\uFFFD";
    const std::vector<int> one = drawn("侠" + mark);
    ASSERT_GT(one.size(), 1u);
    EXPECT_GT(*std::max_element(one.begin() + 1, one.end()), 200);
    const struct {
        const char* what;
        std::string text;
        std::string same;
    } cases[] = {
        {"an emoji", "侠\U0001F600", "侠" + mark},
        {"an emoji with its variation selector", "侠\U0001F60A\uFE0F", "侠" + mark},
        {"an emoji with a skin tone", "侠\U0001F44D\U0001F3FD", "侠" + mark},
        {"a family joined by joiners", "\U0001F468\u200D\U0001F469\u200D\U0001F467", mark + mark + mark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawn(c.text), drawn(c.same));
    }
}

// A text block of fixed room keeps as many lines as it is given and ends the
// last one with an ellipsis; a text that fits stays whole.
TEST_F(LabelTTF, LineLimitCutsAWrappedTextWithAnEllipsis)
{
    const std::string body = repeat("侠客行天下", 12);  // 60 ideographs: six lines of 200 points
    MMLabelTTF* label =
        MMLabelTTF::create(body.c_str(), "font/汉仪菱心体简.ttf", 20, MMSizeMake(200, 0), kMMTextAlignmentLeft);
    ASSERT_NE(label, nullptr);
    const float oneLine = MMLabelTTF::create("侠", "font/汉仪菱心体简.ttf", 20)->getContentSize().height;
    EXPECT_GT(label->getContentSize().height, 4 * oneLine);

    label->setLineLimit(2);
    EXPECT_LE(label->getContentSize().height, 2 * oneLine + 1);
    EXPECT_EQ(label->getString(), body);
    const std::string shown = label->getShownString();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_EQ(body.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
    EXPECT_GT(shown.size(), 15u * 3) << "about two lines of the head are kept";
    EXPECT_FALSE(label->overflowsDimensions());

    label->setString("短信");
    EXPECT_STREQ(label->getShownString(), "短信");
    label->setString(body.c_str());
    label->setLineLimit(0);
    EXPECT_EQ(std::string(label->getShownString()), body);
}

// The text's own rectangle inside a label with dimensions, and whether the
// text needs more room than they give.
TEST_F(LabelTTF, TextRectAndOverflowOfDimensions)
{
    MMLabelTTF* label =
        MMLabelTTF::create("战力", "font/汉仪菱心体简.ttf", 20, MMSizeMake(200, 40), kMMTextAlignmentRight);
    ASSERT_NE(label, nullptr);
    const MMRect text = label->getTextRect();
    EXPECT_GT(text.size.width, 30);
    EXPECT_LT(text.size.width, 60);
    EXPECT_NEAR(text.getMaxX(), 200, 1);  // right aligned
    EXPECT_FALSE(label->overflowsDimensions());

    label->setString(repeat("战力", 20).c_str());  // wraps to more lines than 40 points hold
    EXPECT_TRUE(label->overflowsDimensions());
    label->setDimensions(MMSizeMake(200, 0));  // no height limit
    EXPECT_FALSE(label->overflowsDimensions());
}
