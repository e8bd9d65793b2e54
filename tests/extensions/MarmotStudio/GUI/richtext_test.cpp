/*
 * Checks how rich text breaks its elements into lines, places them and decides when to format
 * again. The fixture makes text, image and custom-node elements, and the tests push them and call
 * formatText() or let a frame do it. Results are read from the renderer container by tag, which is
 * ten times the line plus the element's index on that line. A fixed-size widget wraps at its
 * width; an adapting one keeps a single line and takes its size from the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "extensions/MarmotStudio/GUI/UIWidgets/RichText.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/RichTextElement.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

// The measuring helper and the text elements share this font and size; otherwise the widths the
// tests compute would not match the labels being wrapped.
const char* kFont = "Helvetica";
const float kFontSize = 20;
const mmColor3B kRed = {255, 0, 0};

class RichTextTest : public test::WidgetTest {
protected:
    // Measured at run time because glyph widths depend on the font the platform supplies, so no
    // test relies on a fixed number.
    float textWidth(const char* text) { return MMLabelTTF::create(text, kFont, kFontSize)->getContentSize().width; }
    RichTextElement* text(const char* t) { return RichTextElement::createText(kRed, 255, t, kFont, kFontSize); }
    // Gives an element of exact size, which keeps the position checks free of font metrics.
    RichTextElement* nodeOf(float w, float h)
    {
        MMNode* n = MMNode::create();
        n->setContentSize(MMSize(w, h));
        return RichTextElement::createCustomNode(mmWHITE, 255, n);
    }
    RichText* fixed(float w, float h)
    {
        RichText* rt = RichText::create();
        rt->ignoreContentAdaptWithSize(false);
        rt->setSize(MMSize(w, h));
        return rt;
    }
    MMNode* rendererWithTag(RichText* rt, int tag) { return rt->getRendererContainer()->getChildByTag(tag); }
    std::string textOf(RichText* rt, int tag)
    {
        MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(rendererWithTag(rt, tag));
        return label ? label->getString() : "<none>";
    }
    // The shown text, line by line ("|" between lines), in tag order.
    std::string lines(RichText* rt)
    {
        std::string out;
        // Looks at ten lines of ten elements. Beyond ten on a line the tags would run into those
        // of the next line. Rows without a label are left out and add no separator.
        for (int line = 0; line < 10; ++line) {
            std::string row;
            for (int j = 0; j < 10; ++j) {
                MMLabelTTF* label = dynamic_cast<MMLabelTTF*>(rendererWithTag(rt, line * 10 + j));
                if (label) row += label->getString();
            }
            if (row.empty()) continue;
            out += (out.empty() ? "" : "|") + row;
        }
        return out;
    }
};

} // namespace

// The cut goes by number of characters, not by the width of each one: 0.45 of the label's width is
// free, and 0.45 * 10 rounds down to 4 letters.
TEST_F(RichTextTest, WrappingCutsTextByTheShareOfTheWidthThatIsFree)
{
    // Ten letters on a line 45% as wide as their label: cut 4.
    float w = textWidth("abcdefghij");
    RichText* rt = fixed(w * 0.45f, 100);
    rt->pushBackElement(text("abcdefghij"));
    rt->formatText();
    EXPECT_EQ(textOf(rt, 0), "abcd");
    std::string all = lines(rt);
    EXPECT_EQ(all.substr(0, 5), "abcd|");
    std::string joined;
    for (char c : all)
        if (c != '|') joined += c;
    // The remaining six letters may be cut again, depending on their widths, so the number of
    // lines is left open. Joining them proves that no letter is lost or doubled.
    EXPECT_EQ(joined, "abcdefghij");
    EXPECT_GE(std::count(all.begin(), all.end(), '|'), 1);
    EXPECT_EQ(rendererWithTag(rt, 0)->getPosition().x, 0);
    EXPECT_EQ(rendererWithTag(rt, 10)->getPosition().x, 0);

    // Three-byte characters are cut between whole characters.
    float cw = textWidth("\xe4\xbd\xa0\xe5\xa5\xbd\xe5\x90\x97");
    RichText* cjk = fixed(cw * 0.5f, 100);
    cjk->pushBackElement(text("\xe4\xbd\xa0\xe5\xa5\xbd\xe5\x90\x97"));
    cjk->formatText();
    // Half of three characters is 1.5, cut down to one, which is the first three bytes.
    EXPECT_EQ(textOf(cjk, 0), "\xe4\xbd\xa0");
}

TEST_F(RichTextTest, AnExactFitStaysAndWhatFollowsStartsANewLine)
{
    float w = textWidth("abc");
    RichText* rt = fixed(w, 100);
    rt->pushBackElement(text("abc"));
    rt->pushBackElement(text("x"));
    rt->formatText();
    EXPECT_EQ(lines(rt), "abc|x");
    EXPECT_EQ(textOf(rt, 10), "x");

    // After an image wider than the whole line the text goes whole to the next.
    RichText* wide = fixed(50, 100);
    wide->pushBackElement(nodeOf(80, 10));
    wide->pushBackElement(text("ab"));
    wide->formatText();
    EXPECT_EQ(textOf(wide, 20), "ab");
    EXPECT_EQ(textOf(wide, 10), "<none>");  // the node's own line
    EXPECT_NE(rendererWithTag(wide, 10), nullptr);
}

TEST_F(RichTextTest, NotOneCharacterFittingAFreshLineKeepsTheTextWholeOnIt)
{
    // A fixed size never given: the lines are 0 wide.
    RichText* rt = RichText::create();
    rt->ignoreContentAdaptWithSize(false);
    rt->pushBackElement(text("hello"));
    rt->pushBackElement(text("world"));
    rt->formatText();
    EXPECT_EQ(textOf(rt, 0), "hello");
    EXPECT_EQ(textOf(rt, 10), "world");
    EXPECT_FALSE(rt->isFormatTextDirty());
}

TEST_F(RichTextTest, FixedModeTagsAndLinePositions)
{
    RichText* rt = fixed(100, 100);
    // Five nodes of 20 fill the width of 100 exactly, so the four 30-high ones make up the second
    // line, with tags 10 to 13.
    for (int i = 0; i < 9; ++i) rt->pushBackElement(nodeOf(20, i < 5 ? 20 : 30));
    rt->formatText();
    for (int j = 0; j < 5; ++j) {
        MMNode* n = rendererWithTag(rt, j);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getPosition().x, 20 * j);
        EXPECT_EQ(n->getPosition().y, 80);
    }
    MMNode* fourthOfSecond = rendererWithTag(rt, 13);
    ASSERT_NE(fourthOfSecond, nullptr);
    EXPECT_EQ(fourthOfSecond->getPosition().x, 60);
    // Lines are laid from the top down: 100 - 20 = 80 for the first line, then 80 - 30 = 50 for
    // the second.
    EXPECT_EQ(fourthOfSecond->getPosition().y, 50);
    EXPECT_EQ(rt->getRendererContainer()->getContentSize().width, 100);
    EXPECT_EQ(rt->getSize().height, 100);

    rt->setVerticalSpace(5);
    rt->formatText();
    // The space goes above the first line as well: 100 - 5 - 20 = 75, then 75 - 5 - 30 = 40.
    EXPECT_EQ(rendererWithTag(rt, 0)->getPosition().y, 75);
    EXPECT_EQ(rendererWithTag(rt, 13)->getPosition().y, 40);
}

TEST_F(RichTextTest, AdaptingModeIsOneLineAndTakesItsSize)
{
    RichText* rt = RichText::create();
    rt->pushBackElement(nodeOf(30, 10));
    rt->pushBackElement(text("ab"));
    rt->pushBackElement(RichTextElement::createImage(kRed, 255, "missing.png"));
    rt->pushBackElement(RichTextElement::createCustomNode(kRed, 255, nullptr));
    rt->pushBackElement(nodeOf(12, 40));
    rt->formatText();
    float w = textWidth("ab");
    EXPECT_FLOAT_EQ(rt->getSize().width, 30 + w + 12);
    EXPECT_EQ(rt->getSize().height, 40);
    EXPECT_EQ(rt->getContentSize().width, rt->getSize().width);
    EXPECT_EQ(textOf(rt, 1), "ab");
    // The missing image and the null node take neither width nor a tag, so the last node has tag 2
    // and follows the text directly.
    EXPECT_FLOAT_EQ(rendererWithTag(rt, 2)->getPosition().x, 30 + w);
    EXPECT_EQ(static_cast<MMLabelTTF*>(rendererWithTag(rt, 1))->getColor().g, 0);

    // Elements shown on screen, centred on the widget's position.
    std::string red = solidPng("w/red.png", 10, 10, 255, 0, 0);
    RichText* shown = RichText::create();
    shown->pushBackElement(RichTextElement::createImage(mmWHITE, 255, red.c_str()));
    shown->pushBackElement(RichTextElement::createImage(mmColor3B{0, 255, 0}, 255, red.c_str()));
    shown->setPosition(MMPoint(100, 100));
    group->addWidget(shown);
    frame();
    EXPECT_EQ(shown->getSize().width, 20);
    // Two images of 10 make the widget 20 wide, 90..110 on screen, so x 95 lies in the first and x
    // 105 in the second.
    EXPECT_EQ(pixelAt(95, 100), "255,0,0");
    EXPECT_EQ(pixelAt(105, 100), "0,0,0");  // the red image tinted green shows black
}

TEST_F(RichTextTest, EmptyDisabledAndUnchangedModes)
{
    RichText* adapting = RichText::create();
    adapting->formatText();
    EXPECT_EQ(adapting->getSize().width, 0);
    EXPECT_EQ(adapting->getRendererContainer()->getContentSize().width, 0);
    EXPECT_EQ(adapting->getRendererContainer()->getChildrenCount(), 0u);

    RichText* sized = fixed(120, 40);
    sized->formatText();
    EXPECT_EQ(sized->getSize().width, 120);
    EXPECT_EQ(sized->getRendererContainer()->getContentSize().height, 40);

    // The same mode again asks for nothing; a new size alone does not re-wrap.
    EXPECT_FALSE(sized->isFormatTextDirty());
    sized->ignoreContentAdaptWithSize(false);
    sized->setSize(MMSize(60, 40));
    EXPECT_FALSE(sized->isFormatTextDirty());

    // Disabled: neither formatting nor drawing until enabled again.
    RichText* rt = RichText::create();
    rt->pushBackElement(nodeOf(10, 10));
    rt->setEnabled(false);
    group->addWidget(rt);
    frame();
    // The frame passed over the disabled widget, so its formatting is still due and happens in the
    // first frame after enabling.
    EXPECT_TRUE(rt->isFormatTextDirty());
    rt->setEnabled(true);
    frame();
    EXPECT_FALSE(rt->isFormatTextDirty());
    EXPECT_EQ(rt->getSize().width, 10);
    rt->removeElement(0);
    EXPECT_TRUE(rt->isFormatTextDirty());
    frame();
    EXPECT_EQ(rt->getSize().width, 0);
}
