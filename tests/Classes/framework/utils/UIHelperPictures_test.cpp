// Quality frames and colours, picture numbers and the small node helpers of
// UIHelper, on sprite sheets packed by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ImageWriter.h"
#include "tools/resourcekit/SpriteSheetPacker.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/UiKitFixtures.h"

using namespace marmot;

namespace {

// Looks the picture up in the shared frame cache, so it can only find the packed pictures between
// the sheet load in SetUp and the purge in TearDown. Tests pass the result to isFrameDisplayed to
// learn which picture a sprite shows.
MMSpriteFrame* frame(const std::string& name)
{
    return MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

// Copies the child pointers in array order without retaining them, so the copy must not be used
// after the children are removed. The list pointer is tested in the loop condition, so a node
// whose getChildren gives null yields an empty vector.
std::vector<MMNode*> children(MMNode* node)
{
    std::vector<MMNode*> out;
    MMArray* list = node->getChildren();
    for (unsigned int i = 0; list && i < list->count(); ++i) out.push_back(static_cast<MMNode*>(list->objectAtIndex(i)));
    return out;
}

// Child x positions in the same order as children(), so one vector comparison checks the number of
// glyphs, their order and their spacing together.
std::vector<float> xs(MMNode* node)
{
    std::vector<float> out;
    for (MMNode* child : children(node)) out.push_back(child->getPositionX());
    return out;
}

// Each test gets a 640 x 960 headless scene and a freshly packed sheet of plain coloured pictures.
// UIHelper and the caches are shared statics that outlive a test, so SetUp fills them and TearDown
// clears them again. The sizes and names of the packed pictures are the basis of the expected
// numbers in the tests below; changing a width here changes the layouts expected there.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.reset(new test::HeadlessHarness(640, 960));
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without a
        // working harness or, further down, without its pictures.
        ASSERT_TRUE(harness->ok());
        scene = MMScene::create();
        harness->director()->runWithScene(scene);
        harness->frame(1.0 / 60);

        tools::SpriteSheetPacker packer;
        // Qualities 0 to 5 get an 80 px background and a 94 px border, 14 px larger so that it
        // stands out by 7 px on each side. Numbers outside 20 to 25 are left out here on purpose
        // for the tests: bg_019_f.png, which quality -1 asks for, is not found.
        for (int n = 20; n <= 25; ++n) {
            packer.addSolidFrame("bg_0" + std::to_string(n) + ".png", 80, 80, 40 * (n - 20), 80, 80, 255);
            packer.addSolidFrame("bg_0" + std::to_string(n) + "_f.png", 94, 94, 255, 40 * (n - 20), 0, 255);
        }
        for (int n = 41; n <= 46; ++n) packer.addSolidFrame("bg_0" + std::to_string(n) + ".png", 30, 30, 9, 9, n, 255);
        // Digits are 20 px wide, while the signs packed after them have widths of 24, 16, 18, 26
        // and 12. The different widths let a layout test tell whether a sign's own width or a
        // digit's was used.
        for (char c = '0'; c <= '9'; ++c) packer.addSolidFrame(std::string("ft_") + c + "_1.png", 20, 30, 255, 255, 255, 255);
        packer.addSolidFrame("ft_10_1.png", 24, 30, 255, 0, 0, 255);  // ten-thousand sign
        packer.addSolidFrame("ft_11_1.png", 16, 30, 0, 255, 0, 255);  // sign after
        packer.addSolidFrame("ft_12_1.png", 18, 30, 0, 0, 255, 255);  // plus
        packer.addSolidFrame("ft_13_1.png", 26, 30, 255, 0, 255, 255);  // hundred-million sign
        packer.addSolidFrame("ft_14_1.png", 12, 30, 9, 9, 9, 255);    // separator
        packer.addSolidFrame("bg_086.png", 100, 20, 255, 255, 0, 255);
        packer.addSolidFrame("bg_0010.png", 30, 30, 0, 255, 255, 255);
        packer.addSolidFrame("friend000_b.png", 80, 80, 90, 90, 90, 255);
        packer.addSolidFrame("item401_b.png", 80, 80, 10, 90, 10, 255);
        ASSERT_TRUE(packer.pack());
        ASSERT_TRUE(packer.writeFiles(files.resourcePath("sheets"), "common", 2));
        MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheets/common.plist");
        // Looks up one packed picture to prove that the sheet really reached the cache. Otherwise
        // the tests would fail later with misleading layout differences.
        ASSERT_NE(frame("ft_1_1.png"), nullptr);
    }
    void TearDown() override
    {
        // The order matters: the shared state of UIHelper and the scene's children go first, one
        // more frame runs while the director still exists, then the frame and texture caches are
        // purged, and the harness goes last because the steps before it work on its scene and
        // textures.
        UIHelper::resetForTests();
        WordController::destroyInstanceForTests();
        scene->removeAllChildrenWithCleanup(true);
        harness->frame(1.0 / 60);
        MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        MMTextureCache::purgeSharedTextureCache();
        harness.reset();
    }

    // Makes an empty node of a known size, from which the expected centres and edges are computed.
    // Adding it to the scene gives it an owner, so it survives frames run by the test, and
    // TearDown removes it with the other children.
    MMNode* holder(float w, float h)
    {
        MMNode* node = MMNode::create();
        node->setContentSize(MMSize(w, h));
        scene->addChild(node);
        return node;
    }

    // Declared before the harness, so it is constructed before it and destroyed after it; the
    // resource folder is there for the harness's whole life.
    test::GameResourceFixture files;
    std::unique_ptr<test::HeadlessHarness> harness;
    MMScene* scene = nullptr;
};

}  // namespace

// Runs one table of qualities through the name helpers, with values inside the range, above it and
// below it, because the helpers limit the number differently.
TEST_F(PicturesTest, FrameNamesByQuality)
{
    struct Case {
        const char* quality;
        const char* bg;
        const char* border;
        const char* icon;
        const char* hexagon;
        const char* badge;
        int maxGrade;
    };
    // Background, border and icon add the quality to 20, 20 and 47 and stop at 5, so "9" still
    // gives bg_025.png. The hexagon starts at 27 and stops at 6, giving bg_033.png for "6" and
    // "9". The badge starts at 41 and has no upper stop here: "9" gives 41 + 9 = bg_050.png. None
    // of them has a lower stop at 0, so "-1" is one below the base. The highest grade is the
    // limited quality plus 2: "9" gives 5 + 2 = 7.
    const Case cases[] = {
        {"0", "bg_020.png", "bg_020_f.png", "bg_047.png", "bg_027.png", "bg_041.png", 2},
        {"3", "bg_023.png", "bg_023_f.png", "bg_050.png", "bg_030.png", "bg_044.png", 5},
        {"5", "bg_025.png", "bg_025_f.png", "bg_052.png", "bg_032.png", "bg_046.png", 7},
        {"6", "bg_025.png", "bg_025_f.png", "bg_052.png", "bg_033.png", "bg_047.png", 7},
        {"9", "bg_025.png", "bg_025_f.png", "bg_052.png", "bg_033.png", "bg_050.png", 7},
        {"-1", "bg_019.png", "bg_019_f.png", "bg_046.png", "bg_026.png", "bg_040.png", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIHelper::getQualityBg(std::string(c.quality)), c.bg) << c.quality;
        // The integer overload must agree with the text overload for the same quality, including
        // the values outside the range.
        EXPECT_EQ(UIHelper::getQualityBg(std::atoi(c.quality)), c.bg) << c.quality;
        EXPECT_EQ(UIHelper::getQualityOfNPCPortrait(c.quality), c.bg) << c.quality;
        EXPECT_EQ(UIHelper::getQualityFrameName(c.quality), c.border) << c.quality;
        EXPECT_EQ(UIHelper::getQualityIcon(c.quality), c.icon) << c.quality;
        EXPECT_EQ(UIHelper::getQualityOfHexagonBg(c.quality), c.hexagon) << c.quality;
        EXPECT_EQ(UIHelper::getGeniusSprite(c.quality), c.badge) << c.quality;
        EXPECT_EQ(UIHelper::getMaxGradeByQuality(c.quality), c.maxGrade) << c.quality;
    }
}

TEST_F(PicturesTest, GradeNamesAndTalentColours)
{
    // The grade names come from the word table, so the words have to be loaded before the first
    // lookup. TearDown destroys the WordController instance so that they do not reach the next
    // test.
    uikit::loadWords(files, {{"Ding", "丁"}, {"Bing", "丙"}, {"Yi", "乙"}, {"Jia", "甲"}, {"Sheng", "圣"}, {"Shen", "神"}});
    // Grade names are held at both ends: "-1" reads as quality 0 and "9" as quality 5.
    const std::pair<const char*, const char*> grades[] = {{"-1", "丁"}, {"0", "丁"}, {"1", "丙"}, {"2", "乙"},
                                                          {"3", "甲"},  {"4", "圣"}, {"5", "神"}, {"9", "神"}};
    for (const auto& g : grades) EXPECT_EQ(UIHelper::getQualityStrByQuality(g.first), g.second) << g.first;

    struct Colour {
        const char* quality;
        int r, g, b;
    };
    // Colours are not held at the ends as the grade names are. Qualities 0 to 5 have their own
    // colour, and a value on either side, "6" or "-1", falls back to the same dark grey 37, 37,
    // 37.
    const Colour colours[] = {{"0", 124, 105, 105}, {"1", 72, 175, 2},  {"2", 0, 120, 164}, {"3", 159, 50, 157},
                              {"4", 219, 94, 21},   {"5", 212, 2, 2},   {"6", 37, 37, 37},  {"-1", 37, 37, 37}};
    for (const Colour& c : colours) {
        mmColor3B colour = UIHelper::getGeniusColor(c.quality);
        EXPECT_EQ(colour.r, c.r) << c.quality;
        EXPECT_EQ(colour.g, c.g) << c.quality;
        EXPECT_EQ(colour.b, c.b) << c.quality;
    }
}

TEST_F(PicturesTest, QualityBorderIsPutReplacedAndRemoved)
{
    MMNode* icon = holder(80, 80);
    UIHelper::setQualityFrame("3", icon);
    // The second call must replace the border of the first. The count of one child shows that the
    // borders do not pile up, and tag 5478 is how the current one is found.
    UIHelper::setQualityFrame("4", icon);
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    auto* border = dynamic_cast<MMSprite*>(icon->getChildByTag(5478));
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(border->isFrameDisplayed(frame("bg_024_f.png")));
    EXPECT_EQ(border->getZOrder(), 1);
    EXPECT_EQ(border->getAnchorPoint().x, 0);
    // The 94 px border is centred on the 80 px icon from its lower left corner: (80 - 94) / 2 = -7
    // on both axes.
    EXPECT_EQ(border->getPosition().x, -7);
    EXPECT_EQ(border->getPosition().y, -7);

    // A quality whose border is not in the sheets leaves no stale border.
    UIHelper::setQualityFrame("-1", icon);
    EXPECT_EQ(icon->getChildByTag(5478), nullptr);
    // A null icon is accepted and nothing is done. The same holds below for a null background and
    // for a null icon beside a button.
    UIHelper::setQualityFrame("2", nullptr);

    // Background and border together; a missing background still sets the border.
    MMSprite* background = MMSprite::createWithSpriteFrameName("bg_020.png");
    scene->addChild(background);
    UIHelper::setQualityBgFrame("5", background, icon);
    EXPECT_TRUE(background->isFrameDisplayed(frame("bg_025.png")));
    EXPECT_NE(icon->getChildByTag(5478), nullptr);
    UIHelper::setNpcQualityBgFrame("1", nullptr, icon);
    EXPECT_TRUE(static_cast<MMSprite*>(icon->getChildByTag(5478))->isFrameDisplayed(frame("bg_021_f.png")));

    MMMenuItemImage* button = MMMenuItemImage::create();
    // The button form changes the normal image of the menu item instead of a sprite's frame. The
    // item was created without pictures, so the first call also has to supply the image that the
    // cast below finds.
    UIHelper::setQualityBgImage("2", button, icon);
    auto* normal = dynamic_cast<MMSprite*>(button->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->isFrameDisplayed(frame("bg_022.png")));
    UIHelper::setNpcQualityBgImage("0", button, nullptr);
    EXPECT_TRUE(static_cast<MMSprite*>(button->getNormalImage())->isFrameDisplayed(frame("bg_020.png")));

    // removeQualityBg clears every child, not only the border.
    icon->addChild(MMNode::create());
    // Border and plain child are both on the icon at this point, so a count of 0 proves that the
    // call does not go by the border's tag.
    UIHelper::removeQualityBg(icon);
    EXPECT_EQ(icon->getChildrenCount(), 0u);
    harness->frame(1.0 / 60);
}

TEST_F(PicturesTest, EquipmentTalentThroughTheTalentTable)
{
    // The talent is looked up in the template tables, so they are filled before the first call and
    // kept as a local that lives until the end of the test.
    uikit::TemplateTables tables;
    uikit::fillGameTables(tables);
    MMLabelTTF* label = MMLabelTTF::create("", "Helvetica", 20);
    MMSprite* badge = MMSprite::createWithSpriteFrameName("bg_041.png");
    extension::MMScale9Sprite* plate = extension::MMScale9Sprite::create();
    scene->addChild(label);

    UIHelper::showEquipeTalent("999", label, badge, plate);  // not a talent: nothing changes
    EXPECT_STREQ(label->getString(), "");
    EXPECT_TRUE(badge->isFrameDisplayed(frame("bg_041.png")));

    // The row of talent 601 has quality 4, which shows in two places: red 219 is the colour of
    // quality 4, and the badge is 41 + 4 = bg_045.png.
    UIHelper::showEquipeTalent("601", label, badge, plate);
    EXPECT_STREQ(label->getString(), "攻击提高10%");
    EXPECT_EQ(label->getColor().r, 219);
    EXPECT_TRUE(badge->isFrameDisplayed(frame("bg_045.png")));
    // The plate is fitted to the finished text, label width plus 49, so the label's string must be
    // set before the plate is measured. The height is a constant and does not follow the text.
    EXPECT_FLOAT_EQ(plate->getPreferredSize().width, label->getContentSize().width + 49);
    EXPECT_FLOAT_EQ(plate->getPreferredSize().height, UIHelper::kTalentPlateHeight);
    EXPECT_EQ(plate->getAnchorPoint().x, 0);
}

TEST_F(PicturesTest, PictureNumbersLayOutTheirDigits)
{
    // Each digit advances by its picture width less 4 px plus the gap: 20 - 4 + 0 = 16. Six digits
    // therefore end at 6 * 16 = 96, which is also the content width.
    MMNode* six = UIHelper::getNewNum("123456", 1, 0, 0, false);
    EXPECT_EQ(xs(six), (std::vector<float>{0, 16, 32, 48, 64, 80}));
    EXPECT_FLOAT_EQ(six->getContentSize().width, 96);
    EXPECT_FLOAT_EQ(six->getContentSize().height, 30);

    // With the unit: "12", then the sign 2 px lower.
    MMNode* unit = UIHelper::getNewNum("123456", 1, 2, 0, true);
    ASSERT_EQ(unit->getChildrenCount(), 3u);
    EXPECT_EQ(xs(unit), (std::vector<float>{0, 18, 44}));
    EXPECT_FLOAT_EQ(children(unit)[2]->getPositionY(), -2);
    EXPECT_FLOAT_EQ(unit->getContentSize().width, 18 + 18 + 22);
    // Asking for the unit changes nothing while the figure is small: "9999" keeps its four digits
    // and gets no sign.
    EXPECT_EQ(UIHelper::getNewNum("9999", 1, 0, 0, true)->getChildrenCount(), 4u);

    // Negative figures draw "0"; align 1 moves the node left by half of every digit but the first.
    MMNode* zero = UIHelper::getNewNum("-5", 1, 0, 0, false);
    EXPECT_EQ(zero->getChildrenCount(), 1u);
    // The shift uses the full picture widths, not the 16 px advance: two further digits give 2 *
    // 20 / 2 = 20, and three give 30. "12345" is shortened to one digit and the sign, so only the
    // sign counts: 24 / 2 = 12.
    EXPECT_FLOAT_EQ(UIHelper::getNewNum("123", 1, 0, 1, false)->getPositionX(), -20);
    EXPECT_FLOAT_EQ(UIHelper::getNewNum("1234", 1, 0, 1, true)->getPositionX(), -30);
    EXPECT_FLOAT_EQ(UIHelper::getNewNum("12345", 1, 0, 1, true)->getPositionX(), -12);

    // Plus sign first; the sign after the digits; two numbers around a separator.
    EXPECT_EQ(xs(UIHelper::getNewNumWithADD("25", 1, 1)), (std::vector<float>{0, 21, 42}));
    EXPECT_EQ(xs(UIHelper::getNewNumWithADD("-25", 1, 1)), (std::vector<float>{0, 21}));
    EXPECT_EQ(xs(UIHelper::getNewNumWithP("25", 1, 1)), (std::vector<float>{0, 21, 42}));
    MMNode* pair = UIHelper::getNewNumWithD("12", "7", 1, 1, true);
    EXPECT_EQ(xs(pair), (std::vector<float>{0, 21, 40, 63}));
    // The last argument chooses the centring: true moves the finished node 40 px to the left,
    // false leaves it at 0. The positions of the glyphs inside the node are a separate matter.
    EXPECT_FLOAT_EQ(pair->getPositionX(), -40);
    EXPECT_FLOAT_EQ(UIHelper::getNewNumWithD("12", "7", 1, 1, false)->getPositionX(), 0);

    // On a node: at its top edge, centred or from the left.
    MMNode* box = holder(100, 40);
    // The helper adds the number to the box itself. Centred means x = 100 / 2 = 50 with anchor
    // 0.5, from the left means x = 0 with anchor 0; the height of the box, 40, gives the top edge.
    MMNode* onTop = UIHelper::getNewNumForNode(box, "88", 1, false);
    EXPECT_EQ(onTop->getParent(), box);
    EXPECT_FLOAT_EQ(onTop->getPositionX(), 50);
    EXPECT_FLOAT_EQ(onTop->getPositionY(), 40);
    EXPECT_FLOAT_EQ(onTop->getAnchorPoint().x, 0.5f);
    MMNode* left = UIHelper::getNewNumForNode(box, "88", 1, true);
    EXPECT_FLOAT_EQ(left->getPositionX(), 0);
    EXPECT_FLOAT_EQ(left->getAnchorPoint().x, 0);

    // A character without a picture leaves a gap rather than failing.
    EXPECT_EQ(UIHelper::getNewNum("1x2", 1, 0, 0, false)->getChildrenCount(), 2u);
    // No pictures of set 7 were packed, so no digit finds its frame. The result is still a node,
    // only without children, and the caller need not test for null.
    EXPECT_EQ(UIHelper::getNewNum("12", 7, 0, 0, false)->getChildrenCount(), 0u);
}

// Figures as labels show them: a level never below 1, and no "Lv." alone
// when there is no level; other figures never below their lowest; a picture
// number shortened with its sign, or in full where a screen keeps the figure
// (the arena's own rank).
TEST_F(PicturesTest, ShownLevelsFiguresAndFullPictures)
{
    // Text without a number, empty or "none", gives an empty label, while a number below 1 is
    // raised to 1. The two cases must stay apart: "0" shows "Lv.1" but "" shows nothing.
    const struct {
        const char* level;
        const char* shown;
    } levels[] = {{"42", "Lv.42"}, {"1", "Lv.1"}, {"0", "Lv.1"}, {"-3", "Lv.1"}, {"", ""}, {"none", ""}};
    for (const auto& c : levels) EXPECT_EQ(UIHelper::levelText(c.level), c.shown) << "\"" << c.level << "\"";
    // Without a second argument the lowest figure is 0; the next line passes 1, as a level needs.
    EXPECT_EQ(UIHelper::shownFigure("-5"), "0");
    EXPECT_EQ(UIHelper::shownFigure("-5", 1), "1");
    EXPECT_EQ(UIHelper::shownFigure("99999"), "99999");
    EXPECT_EQ(UIHelper::getShownNum("123456", 1, 0, 0)->getChildrenCount(), 3u) << "12 and the ten-thousand sign";
    // The last argument false turns the shortening off, so the six digits are laid out exactly as
    // getNewNum does it without a unit.
    EXPECT_EQ(xs(UIHelper::getShownNum("123456", 1, 0, 0, false)), (std::vector<float>{0, 16, 32, 48, 64, 80}));
    EXPECT_EQ(UIHelper::getShownNum("-7", 1, 0, 0, false)->getChildrenCount(), 1u) << "a negative figure draws 0";
}

// Checks numbers cut straight out of one texture instead of taken from the frame cache: a sign
// glyph first, then the digits, appended to the right of the node's present width.
TEST_F(PicturesTest, DigitStripNumbers)
{
    // A strip of 11 glyphs, 10 x 16 each.
    files.writeResource("image/strip.png", test::encodePng(test::solidRGBA(110, 16, 255, 255, 255, 255), 110, 16, true));
    MMTexture2D* strip = MMTextureCache::sharedTextureCache()->addImage("image/strip.png");
    ASSERT_NE(strip, nullptr);

    struct Case {
        int value;
        int offset;
        std::vector<float> glyphX;  // texture x of each digit glyph
    };
    // With offset 0 a digit d uses glyph d, except 0, which uses glyph 10, as glyph 0 is the sign.
    // With offset 1 it uses glyph d + 1. So 305 reads glyphs 3, 10, 5 at x 30, 100, 50 in the
    // first case and glyphs 4, 1, 6 at x 40, 10, 60 in the second.
    const Case cases[] = {
        {0, 0, {100}},          // glyph 10 is 0
        {0, 1, {10}},           // glyph 1 is 0
        {305, 0, {30, 100, 50}},
        {305, 1, {40, 10, 60}},
        {-7, 0, {100}},         // negative figures draw 0
    };
    for (const Case& c : cases) {
        MMNode* node = holder(20, 10);
        UIHelper::optNumNode(node, strip, c.value, c.offset);
        std::vector<MMNode*> sprites = children(node);
        // One sprite more than the digits, for the sign. This has to be an ASSERT because the
        // lines below index into the vector.
        ASSERT_EQ(sprites.size(), c.glyphX.size() + 1) << c.value;
        auto* sign = static_cast<MMSprite*>(sprites[0]);
        EXPECT_FLOAT_EQ(sign->getTextureRect().origin.x, 0);
        // The sprites are placed by their centres: the node is 20 wide, so the first 10 px glyph
        // lies at 20 + 10 / 2 = 25, at half the node's height of 10. The digits follow at 35, 45
        // and so on.
        EXPECT_FLOAT_EQ(sign->getPositionX(), 25);
        EXPECT_FLOAT_EQ(sign->getPositionY(), 5);
        for (size_t i = 0; i < c.glyphX.size(); ++i) {
            auto* digit = static_cast<MMSprite*>(sprites[i + 1]);
            EXPECT_FLOAT_EQ(digit->getTextureRect().origin.x, c.glyphX[i]) << c.value << " digit " << i;
            EXPECT_FLOAT_EQ(digit->getPositionX(), 25 + 10 * (i + 1)) << c.value;
        }
        // The node grows by what was appended: for 305 that is 20 + 4 * 10 = 60. The height
        // becomes that of the strip, 16, and no longer the 10 it was made with.
        EXPECT_FLOAT_EQ(node->getContentSize().width, 20 + 10 * (c.glyphX.size() + 1));
        EXPECT_FLOAT_EQ(node->getContentSize().height, 16);
    }
}

TEST_F(PicturesTest, NumbersWithUnitWords)
{
    uikit::loadWords(files, {{"TenThousand", "万"}, {"Billion", "亿"}});
    // Units start at 100000 and cut off instead of rounding: 99999999 stays "9999万" and 123456789
    // is "1亿". Text is read up to the first character that is not a digit, so "12abc" is 12, and
    // an empty text counts as 0 here, unlike in shownFigure, which leaves it empty.
    const std::pair<const char*, const char*> cases[] = {
        {"99999", "99999"}, {"100000", "10万"}, {"99999999", "9999万"}, {"123456789", "1亿"},
        {"-3", "0"},        {"", "0"},          {"12abc", "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(UIHelper::getNumberOfLabel(c.first), c.second) << c.first;
    MMLabelTTF* label = MMLabelTTF::create("", "Helvetica", 20);
    UIHelper::setNumberOfLabel(label, "250000");
    EXPECT_STREQ(label->getString(), "25万");
    UIHelper::setNumberOfLabel(nullptr, "1");
}

// What a screen shows of a figure from the server: never below its lowest,
// the text as it came up to 99999, then in units; the picture form the same.
TEST_F(PicturesTest, ShownFiguresKeepToTheirRange)
{
    uikit::loadWords(files, {{"TenThousand", "万"}, {"Billion", "亿"}});
    // Two rules work together: the lowest figure is applied first, then the unit. The limits of a
    // 32-bit integer are included, and 2147483647 / 100000000 is cut to 21. Text that is no number
    // passes through unchanged, even with a lowest figure of 1.
    const struct {
        const char* value;
        int64_t lowest;
        const char* shown;
    } cases[] = {
        {"0", 0, "0"},
        {"-1", 0, "0"},
        {"-2147483648", 0, "0"},
        {"2147483647", 0, "21亿"},
        {"99999", 0, "99999"},
        {"100000", 0, "10万"},
        {"99999999", 0, "9999万"},
        {"100000000", 0, "1亿"},
        {"61", 0, "61"},  // past a cap the figure is still the model's
        {"0", 1, "1"},    // levels
        {"-3", 1, "1"},
        {"-2147483648", 1, "1"},
        {"2147483647", 1, "21亿"},
        {"1", 1, "1"},
        {"", 0, ""},      // no number: as it is
        {"--", 1, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIHelper::shownFigure(c.value, c.lowest), c.shown) << c.value << " from " << c.lowest;
    EXPECT_EQ(UIHelper::levelText("-3"), "Lv.1");
    EXPECT_EQ(UIHelper::levelText("-2147483648"), "Lv.1");
    EXPECT_EQ(UIHelper::levelText("2147483647"), "Lv.21亿");
    EXPECT_EQ(UIHelper::levelText("45"), "Lv.45");
    // The integer overload returns a number, not a text, so it can only apply the lowest figure
    // and has no unit to add.
    EXPECT_EQ(UIHelper::shownFigure(INT64_C(-7), 1), 1);

    // Pictures: the digits of the shown figure, then its sign picture.
    const struct {
        const char* value;
        size_t digits;
        const char* sign;  // "" none
    } pictures[] = {
        {"-2147483648", 1, ""}, {"99999", 5, ""}, {"123456", 2, "ft_10_1.png"}, {"2147483647", 2, "ft_13_1.png"},
    };
    for (const auto& p : pictures) {
        MMNode* number = UIHelper::getShownNum(p.value, 1, 0, 0);
        std::vector<MMNode*> glyphs = children(number);
        ASSERT_EQ(glyphs.size(), p.digits + (*p.sign ? 1 : 0)) << p.value;
        if (*p.sign) {
            EXPECT_TRUE(static_cast<MMSprite*>(glyphs.back())->isFrameDisplayed(frame(p.sign))) << p.value;
            EXPECT_FLOAT_EQ(glyphs.back()->getPositionY(), -2) << p.value;
        }
    }
    MMNode* box = holder(100, 40);
    // getNewNumForNode shortens too, without being asked by an argument: two digits for 21 and the
    // sign make three children.
    EXPECT_EQ(UIHelper::getNewNumForNode(box, "2147483647", 1, false)->getChildrenCount(), 3u);

    // A rank mark: none below 1, the shown figure above.
    MMLabelTTF* name = MMLabelTTF::create("白鹿", "Helvetica", 20);
    MMLabelTTF* grade = MMLabelTTF::create("", "Helvetica", 20);
    // A grade below 1 hides the label, and a later valid grade has to show it again, so the same
    // label is used for both calls.
    UIHelper::setNameAndGrade(name, grade, "白鹿", "-5");
    EXPECT_FALSE(grade->isVisible());
    UIHelper::setNameAndGrade(name, grade, "白鹿", "2147483647");
    EXPECT_TRUE(grade->isVisible());
    EXPECT_STREQ(grade->getString(), "+21亿");
}

TEST_F(PicturesTest, IconNamesByDisplayKind)
{
    // The content is not a real image. That is enough because the helper only builds names and
    // looks whether the file exists.
    files.writeResource("image/element/character/renwu/npc105_a.png", "png");
    files.writeResource("image/element/character/renwu/npc105_c.png", "png");
    const std::string folder = "image/element/character/renwu/";
    // The first argument selects the ending and the kind of lookup. Kind 0 builds a path in the
    // given folder and falls back to friend000 when the file is missing; kind 1 returns a frame
    // name checked against the sheets; kind 2 ignores the given folder. Kind 4 returns its name
    // although no such picture exists here, and an unknown kind returns the code unchanged.
    EXPECT_EQ(UIHelper::getCodeByType(0, "npc105", folder), folder + "npc105_a.png");
    EXPECT_EQ(UIHelper::getCodeByType(0, "npc999", folder), folder + "friend000_a.png");
    EXPECT_EQ(UIHelper::getCodeByType(1, "item401", folder), "item401_b.png");
    EXPECT_EQ(UIHelper::getCodeByType(1, "0", folder), "friend000_b.png");  // friend160_b.png is not in the sheets
    EXPECT_EQ(UIHelper::getCodeByType(2, "npc105", "ignored/"), folder + "npc105_c.png");
    EXPECT_EQ(UIHelper::getCodeByType(2, "", "ignored/"), folder + "friend000_c.png");
    EXPECT_EQ(UIHelper::getCodeByType(3, "", folder), "friend160_b.png");
    EXPECT_EQ(UIHelper::getCodeByType(4, "npc105", folder), "npc105_e.png");
    EXPECT_EQ(UIHelper::getCodeByType(9, "npc105", folder), "npc105");
    // A code that reaches out of the folder gives the default portrait.
    files.writeResource("image/element/npc105_a.png", "png");
    for (const char* code : {"../npc105", "sub/npc105", "..npc105"}) {
        EXPECT_EQ(UIHelper::getCodeByType(0, code, folder), folder + "friend000_a.png") << code;
        // A refused code and an empty code differ for kind 3: the refused one gives
        // friend000_b.png, the empty one above gives friend160_b.png.
        EXPECT_EQ(UIHelper::getCodeByType(3, code, folder), "friend000_b.png") << code;
    }

    EXPECT_TRUE(UIHelper::isFileExist(folder + "npc105_a.png"));
    EXPECT_FALSE(UIHelper::isFileExist(folder + "nothing.png"));
}

TEST_F(PicturesTest, HighlightAndSelectionMarks)
{
    MMNode* a = holder(100, 60);
    MMNode* b = holder(40, 40);
    // One shared highlight moves from node to node.
    UIHelper::addHeaderHighlightIcon(a);
    UIHelper::addHeaderHighlightIcon(b);
    // The first node has to be empty again, since a node can have only one parent and the shared
    // sprite must leave a before it is put on b. It lies at the centre, 40 / 2 = 20, and with z -1
    // behind its node.
    EXPECT_EQ(a->getChildrenCount(), 0u);
    ASSERT_EQ(b->getChildrenCount(), 1u);
    MMNode* highlight = children(b)[0];
    EXPECT_EQ(highlight->getZOrder(), -1);
    EXPECT_FLOAT_EQ(highlight->getPositionX(), 20);

    UIHelper::addSelectedIcon(a, MMPoint(5, 6), true);
    UIHelper::addSelectedIcon(b, MMPoint(7, 8), true);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    // The highlight and the shared selection mark are separate sprites and may stand on the same
    // node, so b now carries both.
    EXPECT_EQ(b->getChildrenCount(), 2u);

    // Not shared: a toggle.
    MMNode* c = holder(40, 40);
    // The mark that is not shared belongs to its own node and is found by tag 100. Three calls put
    // it on, take it off and put it on again, and the last count shows that no second mark was
    // left.
    UIHelper::addSelectedIcon(c, MMPoint(1, 2), false);
    ASSERT_NE(c->getChildByTag(100), nullptr);
    EXPECT_EQ(c->getChildByTag(100)->getZOrder(), 100);
    UIHelper::addSelectedIcon(c, MMPoint(1, 2), false);
    EXPECT_EQ(c->getChildByTag(100), nullptr);
    UIHelper::addSelectedIcon(c, MMPoint(1, 2), false);
    EXPECT_EQ(c->getChildrenCount(), 1u);

    // The shared sprites outlive the nodes they stood on.
    scene->removeAllChildrenWithCleanup(true);
    harness->frame(1.0 / 60);
    MMNode* d = holder(10, 10);
    UIHelper::addHeaderHighlightIcon(d);
    EXPECT_EQ(d->getChildrenCount(), 1u);
}

TEST_F(PicturesTest, FlowingLightGoesThroughTheEffectPlayer)
{
    std::vector<std::string> played;
    UIHelper::setEffectPlayer([&](int number, MMNode* node, bool loop, bool onParent) {
        played.push_back(std::to_string(number) + (loop ? " loop" : "") + (onParent ? " parent" : ""));
        node->addChild(MMNode::create());  // the effect's armature
    });
    MMNode* icon = holder(80, 80);
    UIHelper::runLiuguangEffect(icon, true);
    UIHelper::runLiuguangEffect(icon, true);  // already shining
    EXPECT_EQ(played, std::vector<std::string>{"9 loop"});
    UIHelper::runLiuguangEffect(icon, false);
    EXPECT_EQ(icon->getChildrenCount(), 0u);
    UIHelper::runLiuguangEffect(nullptr, true);

    MMNode* picture = holder(80, 80);
    UIHelper::runLiuGuangPic(picture, false);  // nothing to hide, nothing made
    EXPECT_EQ(picture->getChildrenCount(), 0u);
    UIHelper::runLiuGuangPic(picture, true);
    // The picture form puts the effect on a holder node of its own, found by tag 10023, at the
    // centre 80 / 2 = 40 and above the picture with z 99.
    MMNode* light = picture->getChildByTag(10023);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getZOrder(), 99);
    EXPECT_FLOAT_EQ(light->getPositionX(), 40);
    EXPECT_EQ(light->getChildrenCount(), 1u);
    // Switching off only hides the holder, and switching on shows the same one again. That is why
    // the player has been called just twice in this test: once for the icon and once for the
    // picture.
    UIHelper::runLiuGuangPic(picture, false);
    EXPECT_FALSE(light->isVisible());
    UIHelper::runLiuGuangPic(picture, true);
    EXPECT_TRUE(light->isVisible());
    EXPECT_EQ(played.size(), 2u);

    // Without a player nothing is drawn and nothing fails.
    UIHelper::setEffectPlayer(nullptr);
    MMNode* quiet = holder(10, 10);
    UIHelper::runLiuguangEffect(quiet, true);
    EXPECT_EQ(quiet->getChildrenCount(), 0u);
}

// An experience bar shows its whole length, the empty part as a track behind
// the fill: without one a third of a level read as a short full bar (the
// home screen's, the lineup's and the top bar's at level 1).
TEST_F(PicturesTest, AnExperienceBarShowsItsEmptyTrack)
{
    MMNode* top = holder(10, 10);
    MMSprite* bar = MMSprite::createWithSpriteFrameName("bg_086.png");
    // With the anchor at the lower left corner the 100 x 20 picture at scale 2 covers x 100 to 300
    // and y 300 to 340. The row y = 320 is its middle.
    bar->setAnchorPoint(MMPoint(0, 0));
    bar->setScale(2);
    bar->setPosition(MMPoint(100, 300));
    top->addChild(bar);
    MMProgressTimer* timer = UIHelper::createProgressTimerFor(bar);
    ASSERT_NE(timer, nullptr);
    // A third of 200 px fills the bar up to about x = 167. The probe at 130 is well inside the
    // fill, and the loop from 180 to 290 stays inside the empty part.
    timer->setPercentage(100.0f / 3);
    harness->frame(1.0 / 60);
    // Two pixels differ when at least one of red, green and blue is further apart than the given
    // amount. Alpha is not compared.
    auto differs = [](const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b, int by) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > by) return true;
        return false;
    };
    const auto background = harness->pixel(50, 320);
    const auto filled = harness->pixel(130, 320);
    EXPECT_TRUE(differs(filled, background, 48)) << "the filled third shows";
    // Every point of the empty two thirds shows the track: neither the
    // screen behind nor the fill.
    for (int x = 180; x < 300; x += 10) {
        const auto empty = harness->pixel(x, 320);
        EXPECT_TRUE(differs(empty, background, 24)) << "no track at " << x;
        EXPECT_TRUE(differs(empty, filled, 48)) << "the track at " << x << " reads as filled";
    }
    // The track goes where the bar goes.
    timer->setVisible(false);
    harness->frame(1.0 / 60);
    EXPECT_FALSE(differs(harness->pixel(250, 320), background, 8));
}

TEST_F(PicturesTest, NodeHelpers)
{
    MMLabelTTF* name = MMLabelTTF::create("青云子", "Helvetica", 20);
    MMLabelTTF* grade = MMLabelTTF::create("old", "Helvetica", 20);
    name->setPosition(MMPoint(10, 30));
    // Grade "0" hides the label and leaves its old text in place, so code must go by the
    // visibility and not by the string.
    UIHelper::setNameAndGrade(name, grade, "白鹿", "0");
    EXPECT_STREQ(name->getString(), "白鹿");
    EXPECT_FALSE(grade->isVisible());
    EXPECT_STREQ(grade->getString(), "old");
    UIHelper::setNameAndGrade(name, grade, "白鹿", "3");
    EXPECT_TRUE(grade->isVisible());
    EXPECT_STREQ(grade->getString(), "+3");
    // The grade follows the new name, so its place is computed after the name was set: the name's
    // x of 10, its measured width and a gap of 2.
    EXPECT_FLOAT_EQ(grade->getPositionX(), 10 + name->getContentSize().width + 2);
    EXPECT_FLOAT_EQ(grade->getPositionY(), 30);

    MMNode* top = holder(10, 10);
    MMNode* mid = MMNode::create();
    MMNode* leaf = MMNode::create();
    top->addChild(mid);
    mid->addChild(leaf);
    EXPECT_EQ(UIHelper::getParentEach(leaf, 0), leaf);
    EXPECT_EQ(UIHelper::getParentEach(leaf, -2), leaf);
    EXPECT_EQ(UIHelper::getParentEach(leaf, 2), top);
    // The count of steps is leaf, mid, top, scene. Zero or a negative count returns the node
    // itself, and going past the last parent gives null, which a caller has to test for.
    EXPECT_EQ(UIHelper::getParentEach(leaf, 3), scene);
    EXPECT_EQ(UIHelper::getParentEach(leaf, 9), nullptr);

    // A bar timer takes the sprite's place.
    MMSprite* bar = MMSprite::createWithSpriteFrameName("bg_086.png");
    bar->setScale(2);
    bar->setPosition(MMPoint(100, 50));
    top->addChild(bar);
    MMProgressTimer* timer = UIHelper::createProgressTimerFor(bar);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(timer->getParent(), top);
    // The timer is placed at the sprite's position plus half its scaled size: 100 + 100 * 2 / 2 =
    // 200 and 50 + 20 * 2 / 2 = 70.
    EXPECT_FLOAT_EQ(timer->getPositionX(), 200);
    EXPECT_FLOAT_EQ(timer->getPositionY(), 70);
    EXPECT_FLOAT_EQ(timer->getScaleX(), 2);
    EXPECT_EQ(timer->getType(), kMMProgressTimerTypeBar);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    MMSprite* loose = MMSprite::createWithSpriteFrameName("bg_086.png");
    // A sprite without a parent has no place to hand over: the timer is still made but not added
    // anywhere, and the sprite stays visible. The caller has to add the timer.
    EXPECT_EQ(UIHelper::createProgressTimerFor(loose)->getParent(), nullptr);
    EXPECT_TRUE(loose->isVisible());

    MMArray* numbers = MMArray::create();
    for (int v : {5, 3, 9, 1}) numbers->addObject(MMInteger::create(v));
    // The comparison says whether the first object goes before the second, as for std::sort, and
    // the array is sorted in place. The casts hold because the array was filled with MMInteger
    // objects.
    UIHelper::stdSort(numbers, [](MMObject* a, MMObject* b) {
        return static_cast<MMInteger*>(a)->getValue() < static_cast<MMInteger*>(b)->getValue();
    });
    std::vector<int> sorted;
    for (unsigned int i = 0; i < numbers->count(); ++i) sorted.push_back(static_cast<MMInteger*>(numbers->objectAtIndex(i))->getValue());
    EXPECT_EQ(sorted, (std::vector<int>{1, 3, 5, 9}));
}
