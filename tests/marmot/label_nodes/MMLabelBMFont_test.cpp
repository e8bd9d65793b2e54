#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "label_test_support.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTexture2D.h"
#include "tests/support/FntFixture.h"
#include "tests/support/ImageWriter.h"

using namespace marmot;

namespace {

class LabelBMFont : public test::LabelTest {
protected:
    void SetUp() override
    {
        test::LabelTest::SetUp();
        test::FntFixture::simple().write(fixture->resourcePath("fonts"), "simple");
    }
    MMLabelBMFont* make(const char* text, float width = -1, MMTextAlignment align = kMMTextAlignmentLeft)
    {
        MMLabelBMFont* label = MMLabelBMFont::create(text, "fonts/simple.fnt", width, align);
        EXPECT_NE(label, nullptr);
        return label;
    }
    static MMPoint at(MMLabelBMFont* label, int tag)
    {
        MMNode* n = label->getChildByTag(tag);
        EXPECT_NE(n, nullptr) << "no glyph with tag " << tag;
        return n ? n->getPosition() : MMPoint(-999, -999);
    }
    static bool shown(MMLabelBMFont* label, int tag)
    {
        MMNode* n = label->getChildByTag(tag);
        return n && n->isVisible();
    }
};

} // namespace

TEST_F(LabelBMFont, ParsesCharLinesKerningAndPadding)
{
    MMBMFontConfiguration* c = new MMBMFontConfiguration();
    ASSERT_TRUE(c->initWithText("info face=\"x\" size=10 padding=1,2,3,4 spacing=0,0\r\n"
                                "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\r\n"
                                "page id=0 file=\"pages/a.png\"\r\n"
                                "chars count=2\r\n"
                                "char id=65 x=2 y=3 width=10 height=12 xoffset=-1 yoffset=4 xadvance=9 page=0 chnl=0\r\n"
                                "char id=66 x=2\r\n"
                                "kerning first=65 second=66 amount=-2\r\n"
                                "kerning first=65 second=66 amount=-3",
                                "fonts/x.fnt"));
    EXPECT_EQ(c->m_nCommonHeight, 20);
    EXPECT_EQ(c->m_tPadding.left, 4);
    EXPECT_EQ(c->m_tPadding.top, 1);
    EXPECT_EQ(c->m_tPadding.right, 2);
    EXPECT_EQ(c->m_tPadding.bottom, 3);
    EXPECT_EQ(c->getAtlasName(), "fonts/pages/a.png");
    const _BMFontDef* a = c->definitionFor(65);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->rect.equals(MMRectMake(2, 3, 10, 12)));
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 4);
    EXPECT_EQ(a->xAdvance, 9);
    // A char line missing its keys is dropped, not half-read.
    EXPECT_EQ(c->definitionFor(66), nullptr);
    EXPECT_EQ(c->getCharacterSet()->count(66), 0u);
    // The later line of a repeated pair wins.
    EXPECT_EQ(c->kerningAmount((65u << 16) | 66u), -3);
    c->release();
}

TEST_F(LabelBMFont, UnreadableFontFileGivesNoLabelAndIsNotCached)
{
    EXPECT_EQ(MMLabelBMFont::create("A", "fonts/missing.fnt"), nullptr);
    EXPECT_EQ(FNTConfigLoadFile("fonts/missing.fnt"), nullptr);
    EXPECT_NE(FNTConfigLoadFile("fonts/simple.fnt"), nullptr);
    EXPECT_EQ(FNTConfigLoadFile("fonts/simple.fnt"), FNTConfigLoadFile("fonts/simple.fnt"));
}

TEST_F(LabelBMFont, KerningPullsTheSecondGlyphLeft)
{
    MMLabelBMFont* ab = make("AB");
    MMLabelBMFont* ac = make("AC");
    // A at half its width; B one advance on, 2 pixels less for the pair A-B.
    EXPECT_TRUE(at(ab, 0).equals(MMPointMake(4, 8)));
    EXPECT_TRUE(at(ab, 1).equals(MMPointMake(12, 8)));
    EXPECT_TRUE(at(ac, 1).equals(MMPointMake(14, 8)));
    EXPECT_TRUE(ab->getContentSize().equals(MMSizeMake(18, 16)));
    EXPECT_TRUE(ac->getContentSize().equals(MMSizeMake(20, 16)));
    EXPECT_STREQ(ab->getString(), "AB");
}

TEST_F(LabelBMFont, LineCountsAndMissingCharacters)
{
    EXPECT_TRUE(make("A\n")->getContentSize().equals(MMSizeMake(10, 16)));
    EXPECT_TRUE(make("A\nB")->getContentSize().equals(MMSizeMake(10, 32)));
    EXPECT_TRUE(make("ZZ")->getContentSize().equals(MMSizeMake(0, 16)));
    EXPECT_TRUE(make("")->getContentSize().equals(MMSizeZero));
    // A missing character takes no room.
    MMLabelBMFont* gap = make("AZC");
    EXPECT_EQ(gap->getChildByTag(1), nullptr);
    EXPECT_TRUE(at(gap, 2).equals(MMPointMake(14, 8)));
}

TEST_F(LabelBMFont, WrapsAtTheWidthAndTrimsTheSpaceBeforeTheBreak)
{
    MMLabelBMFont* label = make("AB CA", 25);
    // "AB", newline, "CA": the second line starts at the left again, one line lower.
    EXPECT_TRUE(at(label, 0).equals(MMPointMake(4, 24)));
    EXPECT_TRUE(at(label, 1).equals(MMPointMake(12, 24)));
    EXPECT_FALSE(shown(label, 2));
    EXPECT_TRUE(at(label, 3).equals(MMPointMake(4, 8)));
    EXPECT_TRUE(at(label, 4).equals(MMPointMake(14, 8)));
    EXPECT_FLOAT_EQ(label->getContentSize().height, 32);
    EXPECT_STREQ(label->getString(), "AB CA");

    // Without spaces a long word breaks only when asked to.
    MMLabelBMFont* word = make("AAAA", 25);
    EXPECT_FLOAT_EQ(word->getContentSize().height, 16);
    word->setLineBreakWithoutSpace(true);
    EXPECT_FLOAT_EQ(word->getContentSize().height, 32);
    EXPECT_TRUE(at(word, 0).equals(MMPointMake(4, 24)));
    EXPECT_TRUE(at(word, 3).equals(MMPointMake(4, 8)));
    EXPECT_TRUE(at(word, 4).equals(MMPointMake(14, 8)));

    // Narrower than one glyph: each glyph on a line of its own, as "A\nB".
    MMLabelBMFont* narrow = make("AB", 3);
    narrow->setLineBreakWithoutSpace(true);
    MMLabelBMFont* broken = make("A\nB");
    EXPECT_FLOAT_EQ(narrow->getContentSize().height, 32);
    EXPECT_TRUE(at(narrow, 0).equals(at(broken, 0)));
    EXPECT_TRUE(at(narrow, 2).equals(at(broken, 2)));

    // Wider again: one line.
    label->setWidth(200);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 16);
}

TEST_F(LabelBMFont, AlignmentMovesEachLineToTheContentEdge)
{
    MMLabelBMFont* right = make("AB\nC", -1, kMMTextAlignmentRight);
    EXPECT_FLOAT_EQ(right->getContentSize().width, 18);
    // Each line's last glyph ends at the content width.
    MMNode* b = right->getChildByTag(1);
    MMNode* c = right->getChildByTag(3);
    ASSERT_TRUE(b && c);
    EXPECT_FLOAT_EQ(b->getPositionX() + b->getContentSize().width / 2, 18);
    EXPECT_FLOAT_EQ(c->getPositionX() + c->getContentSize().width / 2, 18);
    EXPECT_FLOAT_EQ(right->getChildByTag(0)->getPositionX(), 6);

    right->setAlignment(kMMTextAlignmentCenter);
    EXPECT_FLOAT_EQ(c->getPositionX(), 9);  // (18 - 8) / 2 + 4
    EXPECT_FLOAT_EQ(b->getPositionX(), 13);

    // A line made of missing characters has no glyph to move and stops nothing.
    MMLabelBMFont* gaps = make("AZ\nC", -1, kMMTextAlignmentRight);
    EXPECT_NE(gaps, nullptr);
}

TEST_F(LabelBMFont, GlyphsReachTheScreenInTheirColours)
{
    MMLabelBMFont* label = make("ABC");
    label->setAnchorPoint(MMPointZero);
    label->setPosition(10, 10);
    show(label);
    // Glyph rows run from y 12 to 24 on screen; A from x 10, B from 18, C from 28.
    EXPECT_TRUE(test::near(harness->pixel(13, 18), 255, 0, 0)) << test::rgb(harness->pixel(13, 18));
    EXPECT_TRUE(test::near(harness->pixel(22, 18), 0, 255, 0)) << test::rgb(harness->pixel(22, 18));
    EXPECT_TRUE(test::near(harness->pixel(32, 18), 0, 0, 255)) << test::rgb(harness->pixel(32, 18));
    EXPECT_TRUE(test::near(harness->pixel(13, 8), 0, 0, 0));
    EXPECT_TRUE(test::near(harness->pixel(13, 26), 0, 0, 0));

    // Reused glyphs: a shorter text hides the rest.
    label->setString("B");
    harness->frame(1.0 / 60);
    EXPECT_TRUE(test::near(harness->pixel(13, 18), 0, 255, 0)) << test::rgb(harness->pixel(13, 18));
    EXPECT_TRUE(test::near(harness->pixel(32, 18), 0, 0, 0));
}

TEST_F(LabelBMFont, ColourCascadesFromAParentThatCascades)
{
    MMNodeRGBA* parent = MMNodeRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->setColor(mmc3(128, 128, 128));
    MMLabelBMFont* label = make("A");
    parent->addChild(label);
    label->setColor(mmc3(255, 0, 200));
    MMSprite* glyph = static_cast<MMSprite*>(label->getChildByTag(0));
    EXPECT_EQ(glyph->getDisplayedColor().r, 128);
    EXPECT_EQ(glyph->getDisplayedColor().b, 100);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    label->setOpacity(100);
    EXPECT_EQ(glyph->getDisplayedOpacity(), 100);
}

TEST_F(LabelBMFont, FontSetAfterCreationLaysTheTextOut)
{
    // The layout reader makes an empty label, then gives it its font and text.
    MMLabelBMFont* label = MMLabelBMFont::create();
    ASSERT_NE(label, nullptr);
    label->setString("AB");
    EXPECT_TRUE(label->getContentSize().equals(MMSizeZero));
    label->setFntFile("fonts/simple.fnt");
    EXPECT_STREQ(label->getFntFile(), "fonts/simple.fnt");
    EXPECT_TRUE(label->getContentSize().equals(MMSizeMake(18, 16)));
    EXPECT_EQ(label->isOpacityModifyRGB(), label->getTexture()->hasPremultipliedAlpha());
    // An unreadable font keeps the current one.
    label->setFntFile("fonts/missing.fnt");
    EXPECT_STREQ(label->getFntFile(), "fonts/simple.fnt");

    label->setAnchorPoint(MMPointZero);
    label->setPosition(10, 10);
    show(label);
    EXPECT_TRUE(test::near(harness->pixel(13, 18), 255, 0, 0)) << test::rgb(harness->pixel(13, 18));
}

TEST_F(LabelBMFont, MalformedLinesAreDroppedWithoutHarm)
{
    const char* texts[] = {
        "",
        "char",
        "char id=",
        "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=",
        "page id=0 file=\"unterminated",
        "common lineHeight=",
        "info face padding=1,2",
        "kerning first=65 second=",
        "char id=abc x=y y=1 width=2 height=3 xoffset=4 yoffset=5 xadvance=6",
        "\n\n\r\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        MMBMFontConfiguration* c = new MMBMFontConfiguration();
        EXPECT_TRUE(c->initWithText(text, "fonts/x.fnt"));
        EXPECT_TRUE(c->getCharacterSet()->empty());
        EXPECT_TRUE(c->m_pKerningDictionary.empty());
        EXPECT_EQ(c->m_nCommonHeight, 0);
        c->release();
    }
    // A label over such a font shows nothing and has no size.
    fixture->writeResource("fonts/empty.fnt", "info face=\"x\"\n");
    MMLabelBMFont* label = MMLabelBMFont::create("AB", "fonts/empty.fnt");
    if (label) {
        EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
    }
}

// Page names: quoted or (as some tools write them) bare, relative to the font
// file, and never outside the resource tree; a page that can't be had says why.
TEST_F(LabelBMFont, PageNamesAreCheckedAndTheirFailuresLogged)
{
    const std::string whole = test::FntFixture::simple().fntText("x");
    const std::string glyphs = whole.substr(whole.find("\nchars ") + 1);
    fixture->writeResource("img/shared.png", test::encodePng(test::FntFixture::simple().pageRGBA(), 64, 64, true));
    struct Case {
        const char* page;  // the page line's file part
        const char* font;
        bool loads;
        const char* log;
    } cases[] = {
        {"file=\"../img/shared.png\"", "fonts/up.fnt", true, ""},
        {"file=../img/shared.png", "fonts/bare.fnt", true, ""},
        {"file=../img/shared.png\r", "fonts/crlf.fnt", true, ""},
        {"file=\"../../shared.png\"", "fonts/above.fnt", false, "refused: it leaves the resource tree"},
        {"file=/etc/shared.png", "fonts/absolute.fnt", false, "refused: absolute paths are not allowed"},
        {"file=\"nothere.png\"", "fonts/lost.fnt", false, "page image fonts/nothere.png of font fonts/lost.fnt could not be loaded"},
        {"", "fonts/nopage.fnt", false, "font fonts/nopage.fnt names no page image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        fixture->writeResource(c.font, std::string("common lineHeight=16 base=12\npage id=0 ") + c.page + "\n" + glyphs);
        ::testing::internal::CaptureStdout();
        MMLabelBMFont* label = MMLabelBMFont::create("AB", c.font);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(label != nullptr, c.loads);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        if (label) {
            EXPECT_GT(label->getContentSize().width, 0);
        }
    }
}

// Every metric is read within its bound, so no sum of a label's layout can
// leave its range: a line past it is dropped (a line height: ignored), and a
// kerning pair whose characters do not fit 16 bits cannot stand for another.
TEST_F(LabelBMFont, MetricsPastTheirBoundsAreRefused)
{
    const std::string glyphA = "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10\n";
    auto charA = [](const std::string& change) {
        std::string line = "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n";
        const std::string key = change.substr(0, change.find('=') + 1);
        const size_t at = line.find(" " + key) + 1;
        return line.replace(at, line.find(' ', at) - at, change);
    };
    struct Case {
        std::string text;
        int lineHeight;  // as read
        bool glyphKept;  // 'A' defined
        int kerning;     // the pair A-B
    } cases[] = {
        {"common lineHeight=2147483647\n" + glyphA, 0, true, 0},
        {"common lineHeight=-2147483648\n" + glyphA, 0, true, 0},
        {"common lineHeight=99999999999999999999\n" + glyphA, 0, true, 0},
        {"common lineHeight=-1\n" + glyphA, 0, true, 0},
        {"common lineHeight=16384\n" + glyphA, 16384, true, 0},
        {charA("xoffset=70000"), 0, false, 0},
        {charA("yoffset=-32768"), 0, false, 0},
        {charA("xadvance=32767"), 0, false, 0},
        {charA("xadvance=-16384"), 0, true, 0},
        {charA("width=1e30"), 0, false, 0},
        {charA("height=nan"), 0, false, 0},
        {charA("height=inf"), 0, false, 0},
        {charA("x=-4"), 0, false, 0},
        {charA("y=16385"), 0, false, 0},
        {charA("id=4294967361"), 0, false, 0},
        {glyphA + "kerning first=65 second=66 amount=2147483647\n", 0, true, 0},
        {glyphA + "kerning first=65 second=66 amount=-16384\n", 0, true, -16384},
        {glyphA + "kerning first=65601 second=66 amount=-2\n", 0, true, 0},
        {glyphA + "kerning first=65 second=-65470 amount=-2\n", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MMBMFontConfiguration* config = new MMBMFontConfiguration();
        EXPECT_TRUE(config->initWithText(c.text, "fonts/x.fnt"));
        EXPECT_EQ(config->m_nCommonHeight, c.lineHeight);
        EXPECT_EQ(config->definitionFor(65) != nullptr, c.glyphKept);
        EXPECT_EQ(config->getCharacterSet()->size(), c.glyphKept ? 1u : 0u);
        EXPECT_EQ(config->kerningAmount((65u << 16) | 66u), c.kerning);
        config->release();
    }
    // The padding, which the layout does not use, is bounded all the same.
    MMBMFontConfiguration* padded = new MMBMFontConfiguration();
    EXPECT_TRUE(padded->initWithText("info face=\"x\" padding=1,2,3,99999999999\n", "fonts/x.fnt"));
    EXPECT_EQ(padded->m_tPadding.left, 0);
    EXPECT_EQ(padded->m_tPadding.top, 0);
    padded->release();
}

// A label's layout stays in range at the bounds: the line height at its
// largest over more lines than 32 bits of pixels hold, and a font whose line
// height lies at the int limit.
TEST_F(LabelBMFont, LayoutAtTheMetricBoundsStaysInRange)
{
    test::FntFixture tall = test::FntFixture::simple();
    tall.lineHeight = MMBMFontConfiguration::kMaxMetric;
    tall.write(fixture->resourcePath("fonts"), "tall");
    const int lines = 300001;
    MMLabelBMFont* label = MMLabelBMFont::create((std::string(lines - 1, '\n') + "A").c_str(), "fonts/tall.fnt");
    ASSERT_NE(label, nullptr);
    const double height = double(MMBMFontConfiguration::kMaxMetric) * lines;
    EXPECT_FLOAT_EQ(label->getContentSize().height, static_cast<float>(height));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 10);
    // 'A' on the last line: its centre 2 + 6 pixels below the line's top.
    EXPECT_FLOAT_EQ(at(label, lines - 1).y, static_cast<float>(MMBMFontConfiguration::kMaxMetric - 8));

    for (const int limit : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(limit);
        test::FntFixture wild = test::FntFixture::simple();
        wild.lineHeight = limit;
        wild.write(fixture->resourcePath("fonts"), "wild");
        FNTConfigRemoveCache();
        MMLabelBMFont* two = make("");
        two->setFntFile("fonts/wild.fnt");
        two->setString("A\nB");
        EXPECT_TRUE(two->getContentSize().equals(MMSizeMake(10, 0)));
        EXPECT_TRUE(at(two, 0).equals(MMPointMake(4, -8)));
        // The pair A-B kerns across the line break too.
        EXPECT_TRUE(at(two, 2).equals(MMPointMake(2, -8)));
    }
}
