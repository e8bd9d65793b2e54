// The screen check on small scenes of a 320 x 320 window: texts over texts, a
// button or a text hidden by a later picture (an opaque one, a translucent
// bar, a line through a title), a text too faint on its ground (unless a list
// has scrolled all but a sliver of it away), a button passed over by a layer
// that takes its tap, a guide's hole beside its target, lighting another
// control or its pointer over another control, a dialog under the overlay's
// window, tap targets outside the area, texts wider than their room, texts
// against their frame's border or cut by a clip for good, rows over their
// frame's border or a footer's edge, veils stacked, a speech bubble over
// another's figures, a control into its frame's border, a caption touching its
// icon, a figure under an effect, a loading indicator over the screen, a
// control no scroll of its view shows and a popup without its veil.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/MMBone.h"
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"
#include "extensions/MarmotStudio/Armature/datas/MMArmatureData.h"
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"
#include "extensions/MarmotStudio/Armature/display/MMDisplayManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "scrollview_test_support.h"

using namespace marmot;
using marmot::extension::MMScreenCheck;
using marmot::extension::MMScreenCheckOptions;
using marmot::extension::MMScreenFinding;
using marmot::extension::MMScreenGuide;

namespace {

class ScreenCheckTest : public test::ScrollTestBase {
protected:
    std::vector<MMScreenFinding> findings()
    {
        harness->frame(1.0 / 60);
        MMScreenCheckOptions options;
        options.designArea = MMRect(0, 0, kSize, kSize);
        return MMScreenCheck::check(scene, options);
    }
    static std::string lines(const std::vector<MMScreenFinding>& all)
    {
        std::string out;
        for (const MMScreenFinding& f : all) out += f.text + "\n";
        return out;
    }
    MMLabelTTF* label(const char* text, float x, float y)
    {
        MMLabelTTF* l = MMLabelTTF::create(text, "font/汉仪菱心体简.ttf", 20);
        l->setPosition(x, y);
        scene->addChild(l);
        return l;
    }
    static MMSprite* plain(float w, float h, const mmColor3B& colour)
    {
        MMSprite* s = MMSprite::create();
        s->setTextureRect(MMRectMake(0, 0, w, h));
        s->setColor(colour);
        return s;
    }
    // A layer of one colour over the whole window that takes every tap, as a
    // popup's dimming does.
    MMLayerColor* popupOver(const mmColor4B& colour, int z)
    {
        MMLayerColor* layer = MMLayerColor::create(colour, kSize, kSize);
        layer->setTouchMode(kMMTouchesOneByOne);
        layer->setTouchPriority(-1000);
        layer->setTouchEnabled(true);
        scene->addChild(layer, z);
        return layer;
    }
    // A 60 x 40 red button centred at (x, y) in a menu of its own.
    MMMenuItemSprite* button(float x, float y, MMNode* parent = nullptr)
    {
        MMMenuItemSprite* item = MMMenuItemSprite::create(plain(60, 40, mmc3(255, 0, 0)), nullptr);
        item->setPosition(x, y);
        MMMenu* menu = MMMenu::create(item, nullptr);
        menu->setPosition(MMPointZero);
        (parent ? parent : scene)->addChild(menu);
        return item;
    }
    // A guide as a game draws one: a dimming layer over the screen that
    // takes every tap, and an invisible button of its own at (x, y), over
    // the hole, which takes the hole's taps first.
    MMScreenGuide guideOver(float x, float y)
    {
        MMScreenGuide guide;
        MMLayerColor* layer = popupOver(mmc4(0, 0, 0, 60), 20);
        auto* button = MMMenuItemSprite::create(plain(80, 80, mmc3(0, 0, 0)), nullptr);
        button->setOpacity(0);
        button->setPosition(x, y);
        MMMenu* menu = MMMenu::create(button, nullptr);
        menu->setPosition(MMPointZero);
        menu->setTouchPriority(-1001);
        layer->addChild(menu);
        guide.overlay = layer;
        guide.button = button;
        guide.hole = MMRect(x - 40, y - 40, 80, 80);
        return guide;
    }
    // The findings on the scene while `guide` shows its step.
    std::vector<MMScreenFinding> guideFindings(const MMScreenGuide& guide)
    {
        harness->frame(1.0 / 60);
        MMScreenCheckOptions options;
        options.designArea = MMRect(0, 0, kSize, kSize);
        options.guide = [&](MMScreenGuide& shown) {
            shown = guide;
            return true;
        };
        return MMScreenCheck::check(scene, options);
    }
};

TEST_F(ScreenCheckTest, LabelsDrawnOverEachOther)
{
    MMLabelTTF* a = label("战力", 100, 100);
    MMLabelTTF* b = label("青锋剑", 110, 104);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kLabelsOverlap);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{a, b}));
    // The report names both texts and their boxes.
    EXPECT_NE(all[0].text.find("\"战力\" ["), std::string::npos) << all[0].text;
    EXPECT_NE(all[0].text.find("\"青锋剑\" ["), std::string::npos) << all[0].text;

    // Apart, or the same text a step aside (a shadow), or an opaque picture
    // between them: nothing.
    b->setPosition(100, 140);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    b->setString("战力");
    b->setPosition(102, 101);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    b->setString("青锋剑");
    b->setPosition(110, 104);
    // An opaque card between them hides the lower text: no longer two texts
    // over each other, but a text the card covers.
    MMSprite* card = plain(120, 80, mmc3(40, 40, 40));
    card->setPosition(110, 104);
    scene->addChild(card);
    scene->reorderChild(b, 1);
    all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kLabelCovered);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{a, card}));
}

TEST_F(ScreenCheckTest, ButtonUnderALaterPicture)
{
    MMMenuItemSprite* item = button(160, 40);
    MMSprite* bar = plain(320, 60, mmc3(0, 0, 255));  // a bar drawn over the button's lower part
    bar->setAnchorPoint(MMPointZero);
    bar->setPosition(0, 0);
    scene->addChild(bar, 5);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kButtonCovered);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{item, bar}));

    // Clear of the bar, or the picture a small icon inside the button, or a
    // picture that shows nothing: nothing.
    item->setPosition(160, 100);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    item->setPosition(160, 40);
    bar->setTextureRect(MMRectMake(0, 0, 20, 20));
    bar->setPosition(155, 35);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    bar->setTextureRect(MMRectMake(0, 0, 320, 60));
    bar->setPosition(0, 0);
    bar->setOpacity(0);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

TEST_F(ScreenCheckTest, ButtonUnderABarThatStillLetsItShowThrough)
{
    // What counts is how much the bar changes the button's middle and
    // whether the button still shows through it, not whether it still
    // changes a few pixels under it: a bar nearly opaque (the bottom bar's
    // 94 %) hides the button, a veil it shows through does not.
    struct Case {
        uint8_t opacity;
        bool covered;
    };
    const Case cases[] = {{255, true}, {240, true}, {120, false}, {40, false}};
    MMMenuItemSprite* item = button(160, 40);
    MMSprite* bar = plain(320, 60, mmc3(20, 16, 12));
    bar->setAnchorPoint(MMPointZero);
    bar->setPosition(0, 0);
    scene->addChild(bar, 5);
    for (const Case& c : cases) {
        bar->setOpacity(c.opacity);
        std::vector<MMScreenFinding> all = findings();
        if (!c.covered) {
            EXPECT_TRUE(all.empty()) << int(c.opacity) << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << int(c.opacity) << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kButtonCovered) << int(c.opacity);
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{item, bar})) << int(c.opacity);
    }

    // Another button drawn over it takes its tap: the one under is lost to
    // the player, whichever of them the tap reaches.
    bar->setOpacity(0);
    MMMenuItemSprite* over = MMMenuItemSprite::create(plain(80, 50, mmc3(0, 120, 0)), nullptr);
    over->setPosition(160, 40);
    MMMenu* upper = MMMenu::create(over, nullptr);
    upper->setPosition(MMPointZero);
    scene->addChild(upper, 6);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kButtonCovered);
    EXPECT_EQ(all[0].nodes[0], item);
    EXPECT_NE(all[0].text.find("where the tap reaches MMMenuItemSprite"), std::string::npos) << all[0].text;
}

TEST_F(ScreenCheckTest, TextUnderAPictureDrawnAfterIt)
{
    MMSprite* ground = plain(320, 120, mmc3(40, 34, 60));
    ground->setPosition(160, 160);
    scene->addChild(ground);
    MMLabelTTF* title = label("绝配天赋", 160, 160);
    // A divider drawn after the title, through its letters.
    MMSprite* line = plain(240, 8, mmc3(120, 90, 60));
    line->setPosition(160, 160);
    scene->addChild(line);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kLabelCovered);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{title, line}));
    EXPECT_NE(all[0].text.find("of its letters"), std::string::npos) << all[0].text;

    // Under the title instead, or beside its letters, or a small mark off
    // them: the title reads.
    scene->reorderChild(line, -1);
    scene->reorderChild(ground, -2);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    scene->reorderChild(line, 0);
    scene->reorderChild(ground, -2);
    line->setPosition(160, 120);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    line->setTextureRect(MMRectMake(0, 0, 4, 4));
    line->setPosition(title->getPositionX() + title->getContentSize().width / 2 + 1, 160);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    // A veil over it that the letters show through (a guide's or a cover's
    // dimming) leaves it read; the same veil nearly opaque does not.
    line->setTextureRect(MMRectMake(0, 0, 240, 40));
    line->setColor(mmc3(0, 0, 0));
    line->setPosition(160, 160);
    line->setOpacity(90);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    line->setOpacity(245);
    all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kLabelCovered);
}

TEST_F(ScreenCheckTest, TextTooFaintOnItsGround)
{
    // Contrast of the letters with the pixels under them, 3:1 at least.
    struct Case {
        mmColor3B text;
        mmColor3B ground;
        bool faint;
    };
    const Case cases[] = {
        {{70, 60, 50}, {40, 34, 28}, true},      // dark on dark
        {{255, 255, 255}, {230, 220, 190}, true},  // white on cream
        {{120, 120, 120}, {90, 90, 90}, true},     // grey on grey
        {{230, 200, 150}, {40, 34, 28}, false},    // light on dark
        {{90, 50, 10}, {230, 220, 190}, false},    // brown on cream
    };
    MMSprite* ground = plain(320, 120, mmc3(0, 0, 0));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMLabelTTF* text = label("天赋2:可花费元宝激活", 160, 160);
    for (const Case& c : cases) {
        ground->setColor(c.ground);
        text->setColor(c.text);
        std::vector<MMScreenFinding> all = findings();
        if (!c.faint) {
            EXPECT_TRUE(all.empty()) << int(c.text.r) << "," << int(c.ground.r) << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << int(c.text.r) << "," << int(c.ground.r) << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kLowContrast);
        EXPECT_EQ(all[0].nodes, std::vector<MMNode*>{text});
        EXPECT_NE(all[0].text.find(":1"), std::string::npos) << all[0].text;
    }
    // Under a popup that takes every tap, the screen waits: not judged.
    ground->setColor(mmc3(40, 34, 28));
    text->setColor(mmc3(70, 60, 50));
    popupOver(mmc4(0, 0, 0, 150), 10);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

TEST_F(ScreenCheckTest, AFaintSliverAtAListsEdgeIsNotJudged)
{
    // A row's text scrolled almost out of its list shows a sliver of its
    // letters' tops over whatever the list's edge draws: it is read after a
    // scroll, not where it is. Scrolled into view, the same text is judged.
    MMSprite* ground = plain(320, 120, mmc3(40, 34, 28));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(200, 100));
    list->setDirection(extension::kMMScrollViewDirectionVertical);
    list->setContentSize(MMSize(200, 300));  // longer than its view: it scrolls
    list->setContentOffset(MMPoint(0, 0));
    list->setPosition(60, 110);
    scene->addChild(list);
    MMLabelTTF* text = MMLabelTTF::create("天赋2:可花费", "font/汉仪菱心体简.ttf", 20);
    text->setColor(mmc3(70, 60, 50));
    list->addChild(text);  // the list anchors it at its lower left corner
    const float height = text->getContentSize().height;
    text->setPosition(40, -height * 3 / 4);  // a quarter of it above the list's bottom edge
    EXPECT_TRUE(findings().empty()) << lines(findings());

    text->setPosition(40, 40);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kLowContrast);
}

TEST_F(ScreenCheckTest, GuideHoleMustHoldItsTarget)
{
    MMMenuItemSprite* target = button(100, 100);
    MMScreenGuide guide = guideOver(100, 100);
    guide.target = target;
    auto aim = [&](float x, float y) {
        guide.button->setPosition(x, y);
        guide.hole = MMRect(x - 40, y - 40, 80, 80);
    };

    // On its target: the button waits under the guide, which takes its tap.
    aim(100, 100);
    EXPECT_TRUE(guideFindings(guide).empty()) << lines(guideFindings(guide));

    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    MMSprite* veil = plain(100, 100, mmc3(60, 60, 60));
    veil->setPosition(100, 100);
    veil->setVisible(false);
    scene->addChild(veil, 5);
    const Case cases[] = {
        {"beside its target", [&] { aim(220, 100); }, "misses the target's centre 100,100"},
        {"hole on it, button not", [&] { aim(100, 100); guide.button->setPosition(220, 220); },
         "the tap reaches MMLayerColor"},
        {"target under a picture",
         [&] {
             aim(100, 100);
             veil->setVisible(true);
         },
         "the target is hidden in the hole"},
        {"nothing to point at",
         [&] {
             veil->setVisible(false);
             guide.target = nullptr;
         },
         "the screen shows nothing the step asks for"},
    };
    for (const Case& c : cases) {
        c.make();
        std::vector<MMScreenFinding> all = guideFindings(guide);
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kGuideOffTarget) << c.what;
        EXPECT_NE(all[0].text.find(c.says), std::string::npos) << c.what << ": " << all[0].text;
    }
}

// The guide's pointer beside its hole: over another button or a text it
// reads as pointing there; beside them, or over its own target, it does not.
TEST_F(ScreenCheckTest, GuidePointerOverAnotherControlOrText)
{
    MMMenuItemSprite* target = button(100, 100);
    MMMenuItemSprite* other = button(100, 220);
    MMLabelTTF* caption = label("好友", 240, 100);
    MMScreenGuide guide = guideOver(100, 100);
    guide.target = target;
    MMSprite* pointer = plain(24, 36, mmc3(255, 224, 112));
    guide.overlay->addChild(pointer);
    guide.pointer = pointer;
    struct Case {
        const char* what;
        MMPoint at;
        MMNode* over;  // null: no finding
    };
    const Case cases[] = {
        {"over the button above the hole", MMPoint(100, 205), other},
        {"over a text beside the hole", MMPoint(240, 100), caption},
        {"between them, at the hole's edge", MMPoint(100, 160), nullptr},
        {"over its own target", MMPoint(100, 100), nullptr},
    };
    for (const Case& c : cases) {
        pointer->setPosition(c.at);
        std::vector<MMScreenFinding> all = guideFindings(guide);
        if (c.over == nullptr) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kGuidePointerOver) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{c.over, pointer})) << c.what;
    }
}

// The guide's speech bubble beside its hole: over the lit ring's edge or
// over the target it hides what the guide points at; beside them it does not.
TEST_F(ScreenCheckTest, GuideBubbleOverItsHole)
{
    MMMenuItemSprite* target = button(100, 150);
    MMScreenGuide guide = guideOver(100, 150);
    guide.target = target;
    MMLayer* bubble = MMLayer::create();
    bubble->setContentSize(MMSize(200, 60));
    MMSprite* face = plain(200, 60, mmc3(255, 244, 216));
    face->setAnchorPoint(MMPointZero);
    bubble->addChild(face);
    guide.overlay->addChild(bubble);
    guide.bubble = bubble;
    const struct {
        const char* what;
        MMPoint at;  // the bubble's lower left corner
        bool over;
    } cases[] = {
        {"its top over the ring's lower edge", MMPoint(10, 60), true},
        {"under the ring, clear of it", MMPoint(10, 40), false},
        {"far from the hole", MMPoint(10, 250), false},
    };
    for (const auto& c : cases) {
        bubble->setPosition(c.at);
        std::vector<MMScreenFinding> all = guideFindings(guide);
        if (!c.over) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kGuideBubbleOver) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{bubble, target})) << c.what;
    }
}

// The guide's round hole lights its target alone: another button reaching
// into the lit round reads as part of what to tap. Its box may reach into
// the hole's square corners, which stay dark, and a row round the target
// (its box holds the hole's middle) is the target's own.
TEST_F(ScreenCheckTest, GuideHoleLightingAnotherControl)
{
    MMMenuItemSprite* row = MMMenuItemSprite::create(plain(240, 70, mmc3(90, 60, 30)), nullptr);
    row->setPosition(160, 100);
    MMMenu* rowMenu = MMMenu::create(row, nullptr);
    rowMenu->setPosition(MMPointZero);
    scene->addChild(rowMenu);
    MMMenuItemSprite* target = button(100, 100);
    MMMenuItemSprite* other = button(100, 230);
    MMScreenGuide guide = guideOver(100, 100);
    guide.target = target;
    struct Case {
        const char* what;
        MMPoint other;  // where the other button stands (60 x 40)
        bool flagged;
    };
    const Case cases[] = {
        {"its lower edge in the round, over the target", MMPoint(100, 152), true},
        {"its side in the round, beside the target", MMPoint(160, 100), true},
        {"clear of the hole", MMPoint(100, 230), false},
        {"in the square's corner, outside the round", MMPoint(158, 148), false},
    };
    for (const Case& c : cases) {
        other->setPosition(c.other);
        std::vector<MMScreenFinding> all = guideFindings(guide);
        if (!c.flagged) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kGuidePointerOver) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{other, guide.button})) << c.what;
        EXPECT_NE(all[0].text.find("its hole lights"), std::string::npos) << c.what << ": " << all[0].text;
    }
}

// A text whose middle stands on a badge beside it in its node runs out of
// the badge; a list's row wider than the frame under the list runs out of
// the frame. Inside them, nothing.
TEST_F(ScreenCheckTest, TextsAndRowsOutsideTheirFrames)
{
    MMNode* badgeNode = MMNode::create();
    badgeNode->setPosition(60, 250);
    scene->addChild(badgeNode);
    MMSprite* badge = plain(60, 60, mmc3(40, 30, 60));
    badgeNode->addChild(badge);
    MMLabelTTF* unit = MMLabelTTF::create("级", "font/汉仪菱心体简.ttf", 18);
    unit->setColor(mmc3(255, 240, 200));
    badgeNode->addChild(unit);
    unit->setPosition(0, -24);  // its foot below the badge's
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kOutsideFrame);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{unit, badge}));
    unit->setPosition(0, -14);
    EXPECT_TRUE(findings().empty()) << lines(findings());

    MMSprite* frame = plain(200, 140, mmc3(42, 36, 56));
    frame->setPosition(200, 110);
    scene->addChild(frame);
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(240, 120));
    list->setDirection(extension::kMMScrollViewDirectionVertical);
    list->setContentSize(MMSize(240, 120));
    list->setPosition(80, 50);
    scene->addChild(list);
    MMSprite* row = plain(220, 50, mmc3(250, 244, 230));
    list->addChild(row);  // the list anchors it at its lower left corner
    row->setPosition(10, 35);  // 10 past each side of the frame
    all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kOutsideFrame);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{row, frame}));
    row->setTextureRect(MMRectMake(0, 0, 180, 50));
    row->setPosition(30, 35);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A dialog of the scene left open under a window that the director's overlay
// holds over the whole screen: two dialogs stack.
TEST_F(ScreenCheckTest, DialogUnderTheOverlaysWindow)
{
    MMLayerColor* dialog = popupOver(mmc4(0, 0, 0, 120), 10);
    MMSprite* frame = plain(200, 200, mmc3(60, 50, 80));
    frame->setPosition(160, 160);
    dialog->addChild(frame);
    MMLayerColor* window = MMLayerColor::create(mmc4(0, 0, 0, 100), kSize, kSize);
    window->setTouchMode(kMMTouchesOneByOne);
    window->setTouchPriority(-3000);
    window->setTouchEnabled(true);
    window->retain();
    auto dialogFindings = [&]() {
        harness->frame(1.0 / 60);
        MMScreenCheckOptions options;
        options.designArea = MMRect(0, 0, kSize, kSize);
        options.isDialog = [&](MMNode* node) { return node == frame; };
        return MMScreenCheck::check(scene, options);
    };
    EXPECT_TRUE(dialogFindings().empty()) << lines(dialogFindings());
    MMDirector::sharedDirector()->setOverlayNode(window);
    std::vector<MMScreenFinding> all = dialogFindings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kDialogUnderDialog);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{frame, window}));
    // The dialog closed first: the window alone.
    dialog->setVisible(false);
    EXPECT_TRUE(dialogFindings().empty()) << lines(dialogFindings());
    MMDirector::sharedDirector()->setOverlayNode(nullptr);
    window->release();
}

namespace {
// A frame picture w x h of a cream fill inside a brown border `border`
// pixels wide (alpha 0 everywhere: a picture the art leaves clear).
MMSprite* framed(int w, int h, int border, uint8_t alpha = 255)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x < border || y < border || x >= w - border || y >= h - border;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = edge ? 110 : 250;
            p[1] = edge ? 70 : 244;
            p[2] = edge ? 30 : 230;
            p[3] = alpha;
        }
    }
    auto* texture = new MMTexture2D();
    texture->initWithData(rgba.data(), kMMTexture2DPixelFormat_RGBA8888, w, h, MMSize(w, h));
    texture->autorelease();
    return MMSprite::createWithTexture(texture);
}

// The same frame as a nine-slice picture, its corners 16 pixels.
extension::MMScale9Sprite* framedNine(int w, int h, int border)
{
    MMSprite* sprite = framed(w, h, border);
    MMSpriteFrame* frame = MMSpriteFrame::createWithTexture(sprite->getTexture(), MMRect(0, 0, w, h));
    return extension::MMScale9Sprite::createWithSpriteFrame(frame, MMRect(16, 16, w - 32, h - 32));
}
}  // namespace

// A text keeps its letters clear of the border of the frame it stands on:
// in its middle, nothing; its letters against the border, into it or past
// the frame's edge, a finding. A frame the art leaves clear has no border.
TEST_F(ScreenCheckTest, TextAgainstOrOverItsFramesBorder)
{
    // The frame is the panel's, another node's than the text's.
    MMNode* panel = MMNode::create();
    scene->addChild(panel);
    MMSprite* frame = framed(220, 90, 4);
    frame->setPosition(160, 160);
    panel->addChild(frame);
    MMLabelTTF* heading = label("累计充值", 160, 160);
    heading->setColor(mmc3(80, 50, 10));
    EXPECT_TRUE(findings().empty()) << lines(findings());

    struct Case {
        const char* what;
        MMPoint at;  // the text's middle
    };
    const float half = heading->getContentSize().height / 2;
    const Case cases[] = {
        {"its top against the top border", MMPoint(160, 205 - 4 - half + 4)},
        {"into the left border", MMPoint(50 + heading->getContentSize().width / 2 + 2, 160)},
        {"past the right edge", MMPoint(270 - heading->getContentSize().width / 2 + 12, 160)},
    };
    for (const Case& c : cases) {
        heading->setPosition(c.at);
        std::vector<MMScreenFinding> all = findings();
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kTextOverBorder) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{heading, frame})) << c.what;
    }

    // The same place on a frame the art leaves clear: no border to touch.
    heading->setPosition(cases[0].at);
    MMSprite* ground = plain(320, 320, mmc3(250, 244, 230));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMSprite* clear = framed(220, 90, 4, 0);
    clear->setPosition(160, 160);
    scene->addChild(clear);
    frame->removeFromParent();
    scene->reorderChild(heading, 1);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A text its clip cuts where no scroll brings the rest into view (past a
// vertical list's side, or in a list too short to scroll) is cut off; cut
// at the end a list scrolls toward, it is read after a scroll.
TEST_F(ScreenCheckTest, TextCutWhereNoScrollBringsItIntoView)
{
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(200, 100));
    list->setDirection(extension::kMMScrollViewDirectionVertical);
    list->setPosition(60, 110);
    scene->addChild(list);
    MMSprite* ground = plain(320, 320, mmc3(40, 34, 28));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMLabelTTF* text = MMLabelTTF::create("数量：50", "font/汉仪菱心体简.ttf", 20);
    text->setColor(mmc3(250, 240, 200));
    text->setAnchorPoint(MMPointZero);
    list->addChild(text);
    struct Case {
        const char* what;
        float contentHeight;
        MMPoint at;
        bool cut;
    };
    const float w = text->getContentSize().width;
    const Case cases[] = {
        {"inside", 300, MMPoint(20, 40), false},
        {"past the side of a vertical list", 300, MMPoint(200 - w / 2, 40), true},
        {"at the bottom of a list that scrolls", 300, MMPoint(20, -8), false},
        {"at the bottom of a list too short to scroll", 100, MMPoint(20, -8), true},
    };
    for (const Case& c : cases) {
        list->setContentSize(MMSize(200, c.contentHeight));
        list->setContentOffset(MMPoint(0, 0));
        text->setPosition(c.at);
        std::vector<MMScreenFinding> all = findings();
        if (!c.cut) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kTextCut) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{text, list})) << c.what;
    }
}

// A list's rows run neither into the border of the frame that holds the
// list nor over the edge of a picture drawn under the list (a footer that
// the list's view reaches over).
TEST_F(ScreenCheckTest, RowsIntoTheFramesBorderOrOverAFootersEdge)
{
    extension::MMScale9Sprite* frame = framedNine(300, 300, 6);  // its border from 10 to 16 and from 304 to 310
    frame->setPosition(160, 160);
    scene->addChild(frame);
    MMSprite* footer = plain(260, 60, mmc3(60, 50, 80));  // its top edge at 80
    footer->setPosition(160, 50);
    scene->addChild(footer);
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(286, 190));
    list->setDirection(extension::kMMScrollViewDirectionVertical);
    list->setContentSize(MMSize(286, 190));
    list->setPosition(12, 60);  // its view reaches over the border and the footer
    scene->addChild(list);
    MMSprite* row = plain(280, 60, mmc3(200, 170, 120));
    row->setAnchorPoint(MMPointZero);
    list->addChild(row);
    row->setPosition(6, 100);
    EXPECT_TRUE(findings().empty()) << lines(findings());

    struct Case {
        const char* what;
        MMRect row;  // in the list
        MMNode* under;
    };
    const Case cases[] = {
        {"over the frame's left border", MMRect(-8, 100, 280, 60), frame},
        {"down over the footer's top edge", MMRect(6, -10, 280, 60), footer},
    };
    for (const Case& c : cases) {
        row->setTextureRect(MMRectMake(0, 0, c.row.size.width, c.row.size.height));
        row->setPosition(c.row.origin);
        std::vector<MMScreenFinding> all = findings();
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kOutsideFrame) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{row, c.under})) << c.what;
    }
}

// A control a view clips, standing where no scroll of the view ever shows
// it: under a strip that scrolls sideways only, or before the start of what
// it scrolls (a portrait set off its page). One further along, which a
// scroll brings into view, is there for the player later; so is one a strip
// left scrolled past its end hides, when its content fits the view (a touch
// brings the whole content back).
TEST_F(ScreenCheckTest, AControlWhereNoScrollOfItsViewShowsIt)
{
    extension::MMScrollView* strip = extension::MMScrollView::create(MMSize(200, 100));
    strip->setDirection(extension::kMMScrollViewDirectionHorizontal);
    strip->setPosition(60, 110);
    scene->addChild(strip);
    MMMenuItemSprite* item = button(0, 0, strip);
    struct Case {
        const char* what;
        float contentWidth;
        float offset;
        MMPoint at;  // in the strip's content
        bool out;
    };
    const Case cases[] = {
        {"in the view", 400, 0, MMPoint(100, 50), false},
        {"further along, where a scroll brings it", 400, 0, MMPoint(330, 50), false},
        {"hidden by a strip scrolled past its end", 200, -60, MMPoint(30, 50), false},
        {"under a strip that scrolls sideways", 400, 0, MMPoint(100, -60), true},
        {"before the start of the content", 400, 0, MMPoint(-60, 50), true},
    };
    for (const Case& c : cases) {
        strip->setContentSize(MMSize(c.contentWidth, 100));
        item->setPosition(c.at);
        strip->setContentOffset(MMPoint(c.offset, 0));
        std::vector<MMScreenFinding> all = findings();
        if (!c.out) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kControlOutOfView) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{item, strip})) << c.what;
    }
}

// The topmost popup stands on a dimmed screen: a veil of its own, or one
// right under it, or one over it too (a guide's), and nothing to find;
// without one, or with a panel of the screen drawn between the veil and the
// popup (bright around it), a finding.
TEST_F(ScreenCheckTest, APopupWithoutItsVeil)
{
    MMSprite* ground = plain(320, 320, mmc3(120, 110, 100));
    ground->setPosition(160, 160);
    scene->addChild(ground, 0);
    MMSprite* panel = plain(280, 120, mmc3(160, 120, 60));
    panel->setPosition(160, 60);
    panel->retain();  // put in and taken out case by case
    MMLayer* popup = MMLayer::create();
    scene->addChild(popup, 5);
    MMSprite* card = plain(200, 160, mmc3(50, 40, 70));
    card->setPosition(160, 180);
    popup->addChild(card);
    auto veil = [] { return MMLayerColor::create(mmc4(0, 0, 0, 150), kSize, kSize); };
    auto popupFindings = [&]() {
        harness->frame(1.0 / 60);
        MMScreenCheckOptions options;
        options.designArea = MMRect(0, 0, kSize, kSize);
        options.isPopup = [&](MMNode* node) { return node == popup; };
        return MMScreenCheck::check(scene, options);
    };
    struct Case {
        const char* what;
        int veilZ;       // in the scene; 0 none, -1 the popup's own
        bool panelOver;  // the panel drawn after the veil, before the popup
        bool unveiled;
    };
    const Case cases[] = {
        {"its own veil", -1, false, false},
        {"a veil right under it", 2, false, false},
        {"a veil over it too", 9, false, false},
        {"no veil", 0, false, true},
        {"a panel between the veil and the popup", 2, true, true},
    };
    for (const Case& c : cases) {
        MMLayerColor* dim = c.veilZ != 0 ? veil() : nullptr;
        if (c.veilZ == -1) popup->addChild(dim, -1);
        else if (dim != nullptr) scene->addChild(dim, c.veilZ);
        scene->addChild(panel, c.panelOver ? 3 : 1);
        std::vector<MMScreenFinding> all = popupFindings();
        if (dim != nullptr) dim->removeFromParent();
        panel->removeFromParent();
        if (!c.unveiled) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kPopupUnveiled) << c.what;
        EXPECT_EQ(all[0].nodes.front(), popup) << c.what;
        if (c.panelOver) {
            EXPECT_EQ(all[0].nodes.back(), panel) << c.what;
        }
    }
    panel->release();
    // Its own dimming laid out for another place of the popup leaves a band
    // of the screen bright.
    MMLayerColor* shifted = veil();
    shifted->setPosition(0, 50);
    popup->addChild(shifted, -1);
    std::vector<MMScreenFinding> all = popupFindings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kPopupUnveiled);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{popup, shifted}));
    shifted->removeFromParent();
    // A popup whose own page (a nine-slice picture) covers the whole screen,
    // opaque, hides what is under it: it needs no veil.
    extension::MMScale9Sprite* page = framedNine(kSize, kSize, 6);
    page->setPosition(kSize / 2, kSize / 2);
    popup->addChild(page, -1);
    EXPECT_TRUE(popupFindings().empty()) << lines(popupFindings());
}

// Two veils over the whole screen, one over the other, dim it twice; one,
// or a veil and a light colour, does not.
TEST_F(ScreenCheckTest, TwoVeilsStacked)
{
    MMSprite* ground = plain(320, 320, mmc3(120, 110, 100));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMLayerColor* first = MMLayerColor::create(mmc4(0, 0, 0, 150), kSize, kSize);
    scene->addChild(first, 1);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    MMLayerColor* second = MMLayerColor::create(mmc4(0, 0, 0, 150), kSize, kSize);
    scene->addChild(second, 2);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kVeilsStacked);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{second, first}));
    second->setColor(mmc3(250, 250, 250));
    EXPECT_TRUE(findings().empty()) << lines(findings());
    // An opaque ground over the first hides it: the second alone dims.
    second->setColor(mmc3(0, 0, 0));
    MMSprite* screen = plain(320, 320, mmc3(40, 40, 60));
    screen->setPosition(160, 160);
    scene->addChild(screen, 1);
    scene->reorderChild(first, 0);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A speech bubble lies over its speaker's texts at most: over another's
// life figure it is a finding.
TEST_F(ScreenCheckTest, BubbleOverAnotherFightersFigures)
{
    MMNode* hero = MMNode::create();
    hero->setPosition(90, 200);
    scene->addChild(hero);
    MMLabelTTF* life = MMLabelTTF::create("750", "font/汉仪菱心体简.ttf", 20);
    hero->addChild(life);
    MMNode* bandit = MMNode::create();
    bandit->setPosition(240, 200);
    scene->addChild(bandit);
    MMLabelTTF* name = MMLabelTTF::create("山贼", "font/汉仪菱心体简.ttf", 20);
    bandit->addChild(name);
    // Like the battle's bubble, it takes every tap while it shows: the
    // screen under it waits (its texts are not judged as covered).
    MMLayer* bubble = MMLayer::create();
    bubble->setTouchMode(kMMTouchesOneByOne);
    bubble->setTouchPriority(-1000);
    bubble->setTouchEnabled(true);
    bubble->ignoreAnchorPointForPosition(false);
    bubble->setContentSize(MMSize(150, 50));
    MMSprite* box = plain(150, 50, mmc3(250, 240, 210));
    box->setAnchorPoint(MMPointZero);
    bubble->addChild(box);
    bubble->setPosition(240, 200);  // over the bandit's own name
    scene->addChild(bubble, 5);
    auto bubbleFindings = [&]() {
        harness->frame(1.0 / 60);
        MMScreenCheckOptions options;
        options.designArea = MMRect(0, 0, kSize, kSize);
        options.speakerOf = [&](MMNode* node) { return node == bubble ? bandit : nullptr; };
        return MMScreenCheck::check(scene, options);
    };
    EXPECT_TRUE(bubbleFindings().empty()) << lines(bubbleFindings());
    bubble->setPosition(140, 200);  // reaching over the hero's life figure
    std::vector<MMScreenFinding> all = bubbleFindings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kBubbleOver);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{life, bubble}));
}

TEST_F(ScreenCheckTest, ButtonWhoseTapALayerBelowTakes)
{
    // A layer drawn under the button takes every touch before the menu does.
    MMLayer* under = MMLayer::create();
    under->setTouchMode(kMMTouchesOneByOne);
    under->setTouchPriority(-1000);
    under->setTouchEnabled(true);
    scene->addChild(under, -1);
    MMMenuItemSprite* item = button(160, 160);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kButtonUnreachable);
    EXPECT_EQ(all[0].nodes, std::vector<MMNode*>{item});
    EXPECT_NE(all[0].text.find("the tap reaches MMLayer"), std::string::npos) << all[0].text;

    // The same layer over the button with a dimming colour is a popup the
    // button waits under.
    under->removeFromParent();
    popupOver(mmc4(0, 0, 0, 150), 10);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A list row's button that the list's view cuts in half reaches over a
// header button beyond the view's edge: where the view cuts the row away, a
// tap is the header's, as the player sees it.
TEST_F(ScreenCheckTest, AButtonAListCutsAwayTakesNoTapThere)
{
    MMMenuItemSprite* header = button(160, 170);  // 150..190
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(200, 100));
    list->setDirection(extension::kMMScrollViewDirectionVertical);
    list->setContentSize(MMSize(200, 300));
    list->setContentOffset(MMPoint(0, 0));
    list->setPosition(60, 50);  // 50..150
    scene->addChild(list);
    button(100, 105, list->getContainer());  // 135..175 on the screen, 150..175 cut away
    EXPECT_TRUE(findings().empty()) << lines(findings());
    EXPECT_EQ(MMScreenCheck::tapRefusal(header, MMPoint(160, 170)), "");
}

namespace {
// A layer that acts on a touch's start, as a dialogue that goes on at a tap.
class StartCounter : public MMLayer {
public:
    int started = 0;
    bool mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) override { return ++started, true; }
};
}  // namespace

TEST_F(ScreenCheckTest, LayersAreNotAskedAndTakeEveryTapWhileTheyShow)
{
    auto* layer = new StartCounter();
    layer->init();
    layer->autorelease();
    layer->setContentSize(MMSizeMake(100, 100));
    layer->setTouchMode(kMMTouchesOneByOne);
    layer->setTouchPriority(-1000);
    layer->setTouchEnabled(true);
    scene->addChild(layer, -1);
    MMMenuItemSprite* inside = button(50, 50);
    MMMenuItemSprite* outside = button(160, 160);
    std::vector<MMScreenFinding> all = findings();
    EXPECT_EQ(layer->started, 0);
    // A layer takes a touch wherever it lands, whatever its size.
    ASSERT_EQ(all.size(), 2u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kButtonUnreachable);
    EXPECT_EQ(all[0].nodes, std::vector<MMNode*>{inside});
    EXPECT_EQ(all[1].nodes, std::vector<MMNode*>{outside});

    // Hidden, it takes none.
    layer->setVisible(false);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    EXPECT_EQ(layer->started, 0);

    // In the director's overlay it is drawn over the whole scene: a popup
    // the buttons wait under.
    layer->retain();
    layer->removeFromParent();
    layer->setVisible(true);
    MMDirector::sharedDirector()->setOverlayNode(layer);
    EXPECT_TRUE(findings().empty()) << lines(findings());
    MMDirector::sharedDirector()->setOverlayNode(nullptr);
    layer->release();
}

TEST_F(ScreenCheckTest, TargetsOutsideTheAreaAndTextsWiderThanTheirRoom)
{
    MMMenuItemSprite* cut = button(20, 160);  // 10 points over the left edge
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kOffScreen);
    EXPECT_EQ(all[0].nodes, std::vector<MMNode*>{cut});
    cut->setPosition(40, 160);

    MMLabelTTF* room = MMLabelTTF::create("十个字的名字放不下了", "font/汉仪菱心体简.ttf", 20, MMSizeMake(80, 24),
                                          kMMTextAlignmentLeft);
    room->setPosition(200, 260);
    scene->addChild(room);
    all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kTextTooWide);
    EXPECT_NE(all[0].text.find("room 80x24"), std::string::npos) << all[0].text;
    room->setDimensions(MMSizeMake(80, 0));
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

}  // namespace

namespace {

// Rows 300 x 50 with a 60 x 40 button at the middle of each, and a log of
// the rows the table reports tapped.
class ButtonRows : public marmot::extension::MMTableViewDataSource, public marmot::extension::MMTableViewDelegate {
public:
    std::vector<std::string> log;
    unsigned int count = 8;
    MMSize tableCellSizeForIndex(marmot::extension::MMTableView*, unsigned int) override { return MMSize(300, 50); }
    marmot::extension::MMTableViewCell* tableCellAtIndex(marmot::extension::MMTableView* table, unsigned int) override
    {
        marmot::extension::MMTableViewCell* cell = table->dequeueCell();
        if (cell) return cell;
        cell = marmot::extension::MMTableViewCell::create();
        auto* sprite = MMSprite::create();
        sprite->setTextureRect(MMRectMake(0, 0, 60, 40));
        MMMenuItemSprite* item = MMMenuItemSprite::create(sprite, nullptr);
        item->setPosition(150, 25);
        MMMenu* menu = MMMenu::create(item, nullptr);
        menu->setPosition(MMPointZero);
        cell->addChild(menu);
        return cell;
    }
    unsigned int numberOfCellsInTableView(marmot::extension::MMTableView*) override { return count; }
    void scrollViewDidScroll(marmot::extension::MMScrollView*) override {}
    void scrollViewDidZoom(marmot::extension::MMScrollView*) override {}
    void tableCellTouched(marmot::extension::MMTableView*, marmot::extension::MMTableViewCell* cell) override
    {
        log.push_back("row" + std::to_string(cell->getIdx()));
    }
};

}  // namespace

// What a player can tap: the buttons a tap reaches (not one disabled, nor one
// under a popup that takes every tap), and the rows a table shows, each at a
// point beside the row's own button where a tap reaches the table.
TEST_F(ScreenCheckTest, TapTargetsAreWhatATapReaches)
{
    MMScreenCheckOptions options;
    MMMenuItemSprite* shown = button(60, 290);
    MMMenuItemSprite* disabled = button(160, 290);
    disabled->setEnabled(false);
    ButtonRows rows;
    auto* table = marmot::extension::MMTableView::create(&rows, MMSize(300, 200));
    table->setDelegate(&rows);
    table->setVerticalFillOrder(marmot::extension::kMMTableViewFillTopDown);
    table->setPosition(10, 10);
    scene->addChild(table);
    harness->frame(1.0 / 60);

    std::vector<marmot::extension::MMTapTarget> targets = MMScreenCheck::tapTargets(scene, options);
    std::vector<MMNode*> buttons;
    std::vector<unsigned int> shownRows;
    for (const auto& target : targets) {
        if (target.kind == marmot::extension::MMTapTarget::kButton) buttons.push_back(target.node);
        else shownRows.push_back(static_cast<marmot::extension::MMTableViewCell*>(target.node)->getIdx());
    }
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), shown), buttons.end());
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), disabled), buttons.end());
    // Four rows fill the 200-point view, each with its button.
    EXPECT_EQ(shownRows, (std::vector<unsigned int>{0, 1, 2, 3}));
    EXPECT_EQ(buttons.size(), 5u);

    // A tap at a row's point reaches the table, not the row's button (whose
    // menu would keep the tap).
    for (const auto& target : targets) {
        if (target.kind != marmot::extension::MMTapTarget::kTableRow) continue;
        touch(kBegin, target.point.x, target.point.y);
        touch(kEnd, target.point.x, target.point.y);
    }
    EXPECT_EQ(rows.log, (std::vector<std::string>{"row0", "row1", "row2", "row3"}));

    // Under a popup that takes every tap nothing is there to tap.
    popupOver(mmc4(0, 0, 0, 150), 10);
    EXPECT_TRUE(MMScreenCheck::tapTargets(scene, options).empty());
}

// Where a player cannot tap a control, the check says why, naming what is in
// the way: outside the window, outside what its list shows, or where another
// layer takes the tap first. A list's row is reached through its table, and
// a button standing past the window's edge is a tap target at a point of its
// part inside.
TEST_F(ScreenCheckTest, ATapOutOfAPlayersReachIsRefusedWithItsReason)
{
    MMScreenCheckOptions options;
    options.designArea = MMRect(0, 0, kSize, kSize);
    MMMenuItemSprite* shown = button(60, 290);
    // A list 100 points wide whose second button lies beyond its view.
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(100, 60));
    list->setDirection(extension::kMMScrollViewDirectionHorizontal);
    list->setContentSize(MMSize(300, 60));
    list->setPosition(10, 200);
    scene->addChild(list);
    MMMenuItemSprite* inView = button(50, 30, list->getContainer());
    MMMenuItemSprite* scrolledAway = button(200, 30, list->getContainer());
    // A button whose middle lies past the window's right edge.
    MMMenuItemSprite* atTheEdge = button(kSize + 10, 150);
    ButtonRows rows;
    auto* table = marmot::extension::MMTableView::create(&rows, MMSize(300, 100));
    table->setDelegate(&rows);
    table->setPosition(10, 10);
    scene->addChild(table);
    harness->frame(1.0 / 60);

    auto centre = [](MMNode* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); };
    EXPECT_EQ(MMScreenCheck::tapRefusal(shown, centre(shown), options), "");
    EXPECT_EQ(MMScreenCheck::tapRefusal(inView, centre(inView), options), "");
    const std::string away = MMScreenCheck::tapRefusal(scrolledAway, centre(scrolledAway), options);
    EXPECT_NE(away.find("lies outside the part of MMScrollView that shows, [10,200 100x60]"), std::string::npos)
        << away;
    const std::string outside = MMScreenCheck::tapRefusal(atTheEdge, centre(atTheEdge), options);
    EXPECT_NE(outside.find("the point 330,150 lies outside the window"), std::string::npos) << outside;
    const std::string beside = MMScreenCheck::tapRefusal(shown, MMPoint(130, 290), options);
    EXPECT_NE(beside.find("reaches nothing that takes it"), std::string::npos) << beside;

    bool edgeTarget = false;
    bool awayTarget = false;
    for (const auto& target : MMScreenCheck::tapTargets(scene, options)) {
        awayTarget = awayTarget || target.node == scrolledAway;
        if (target.node == atTheEdge) {
            edgeTarget = true;
            EXPECT_LT(target.point.x, static_cast<float>(kSize));
            EXPECT_EQ(MMScreenCheck::tapRefusal(atTheEdge, target.point, options), "");
        }
        // A row's point reaches its table, which takes the tap by its point.
        if (target.kind == marmot::extension::MMTapTarget::kTableRow) {
            EXPECT_EQ(MMScreenCheck::tapRefusal(target.node, target.point, options), "");
        }
    }
    EXPECT_TRUE(edgeTarget);
    EXPECT_FALSE(awayTarget);

    // Under a popup that takes every tap, the popup takes the tap first.
    MMLayerColor* popup = popupOver(mmc4(0, 0, 0, 150), 10);
    const std::string under = MMScreenCheck::tapRefusal(shown, centre(shown), options);
    EXPECT_NE(under.find("goes to " + MMScreenCheck::describe(popup) + " first"), std::string::npos) << under;
}

// A control inside a frame keeps its picture out of the frame's border: in
// the frame's middle, nothing; run into the border short of the frame's
// edge (a tab under the screen's frame), a finding; over the border out to
// the edge (a close button on a corner), nothing; a tap area the art leaves
// clear draws nothing to cut.
TEST_F(ScreenCheckTest, ControlIntoItsFramesBorder)
{
    MMSprite* frame = framed(300, 200, 6);
    frame->setPosition(160, 160);  // 10..310 x 60..260, its border 6 wide
    scene->addChild(frame);
    MMMenuItemSprite* item = button(160, 160);
    EXPECT_TRUE(findings().empty()) << lines(findings());

    item->setPosition(12 + 30, 160);  // its left edge 2 into the 6 of the border
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kControlOverBorder);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{item, frame}));
    EXPECT_NE(all[0].text.find("4 px into or past its left border"), std::string::npos) << all[0].text;

    item->setPosition(18 + 30, 160);  // 2 from a panel's border: the panel's own affair
    EXPECT_TRUE(findings().empty()) << lines(findings());

    item->setPosition(10 + 30, 160);  // over the border out to the frame's edge
    EXPECT_TRUE(findings().empty()) << lines(findings());

    item->setPosition(12 + 30, 160);
    item->setOpacity(0);
    item->setCascadeOpacityEnabled(true);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A caption keeps clear of the icon beside it: right under the icon, a
// finding; a few pixels below, nothing; on a plate laid over the icon's
// lower edge (a figure on a bar across a portrait), nothing either.
TEST_F(ScreenCheckTest, CaptionTouchingItsIcon)
{
    MMSprite* ground = plain(320, 320, mmc3(40, 34, 28));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMSprite* icon = plain(80, 80, mmc3(40, 120, 200));
    icon->setPosition(160, 200);  // 160..240 high
    scene->addChild(icon);
    // Its box over the icon's lower edge by two points: its letters touch it.
    MMLabelTTF* caption = label("化身丹X20", 160, 0);
    caption->setColor(mmc3(250, 240, 200));
    caption->setPositionY(160 - caption->getContentSize().height / 2 + 2);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kCaptionTouchesIcon);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{caption, icon}));

    caption->setPositionY(caption->getPositionY() - 8);
    EXPECT_TRUE(findings().empty()) << lines(findings());

    caption->setPositionY(caption->getPositionY() + 8);
    MMSprite* bar = plain(120, caption->getContentSize().height + 4, mmc3(20, 60, 20));
    bar->setPosition(caption->getPosition());
    scene->addChild(bar);
    scene->reorderChild(caption, 1);
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A figure an effect drawn over it hides in half (the glow of a skill's
// badge under a life figure): a finding that names the effect, in the
// place of the figure's faintness; the effect beside it, nothing.
TEST_F(ScreenCheckTest, FigureUnderAnEffect)
{
    MMSprite* ground = plain(320, 320, mmc3(30, 90, 40));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMLabelTTF* life = label("750", 160, 160);
    life->setColor(mmc3(255, 255, 255));

    // The effect: an armature whose one bone shows a pale glow 90 x 30.
    MMSprite* glowPicture = framed(90, 30, 0);
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        MMSpriteFrame::createWithTexture(glowPicture->getTexture(), MMRect(0, 0, 90, 30)), "glow.png");
    extension::MMArmatureDataManager::purge();
    extension::MMArmatureData* armatureData = extension::MMArmatureData::create();
    armatureData->name = "glow";
    extension::MMBoneData* bone = extension::MMBoneData::create();
    bone->name = "ring";
    extension::MMSpriteDisplayData* display = extension::MMSpriteDisplayData::create();
    display->displayType = extension::DISPLAY_SPRITE;
    display->displayName = "glow.png";
    bone->addDisplayData(display);
    armatureData->addBoneData(bone);
    extension::MMAnimationData* animation = extension::MMAnimationData::create();
    animation->name = "glow";
    extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureData("glow", armatureData);
    extension::MMArmatureDataManager::sharedArmatureDataManager()->addAnimationData("glow", animation);
    extension::MMArmature* glow = extension::MMArmature::create("glow");
    ASSERT_NE(glow, nullptr);
    // Shown as its movement's first key frame shows it.
    glow->getBone("ring")->getDisplayManager()->changeDisplayWithIndex(0, true);
    glow->setPosition(160, 150);  // over the figure's lower half
    scene->addChild(glow, 1);

    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kUnderEffect);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{life, glow}));

    glow->setPosition(160, 60);
    EXPECT_TRUE(findings().empty()) << lines(findings());

    scene->removeChild(glow);
    extension::MMArmatureDataManager::purge();
    MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("glow.png");
}

// The screen is judged as the player has it: while a loading indicator's
// picture shows over it, a finding; once it goes, nothing.
TEST_F(ScreenCheckTest, LoadingIndicatorShows)
{
    MMSprite* wheel = plain(60, 60, mmc3(230, 200, 90));
    wheel->setPosition(160, 160);
    scene->addChild(wheel, 10);
    auto loadingFindings = [&]() {
        harness->frame(1.0 / 60);
        MMScreenCheckOptions options;
        options.designArea = MMRect(0, 0, kSize, kSize);
        options.isLoading = [&](MMNode* node) { return node == wheel; };
        return MMScreenCheck::check(scene, options);
    };
    std::vector<MMScreenFinding> all = loadingFindings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kLoadingShown);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{wheel}));
    wheel->setVisible(false);
    EXPECT_TRUE(loadingFindings().empty()) << lines(loadingFindings());
}

// A highlight wider than its icon's slot, on the first icon of a strip,
// reaches past the start of the strip's content: no scroll shows it whole.
// The same highlight on a middle icon is in view.
TEST_F(ScreenCheckTest, PictureCutByTheEndsOfItsStrip)
{
    extension::MMScrollView* strip = extension::MMScrollView::create(MMSize(200, 80));
    strip->setDirection(extension::kMMScrollViewDirectionHorizontal);
    strip->setPosition(60, 120);
    scene->addChild(strip);
    strip->setContentSize(MMSize(400, 80));  // four slots of 100
    strip->setContentOffset(MMPoint(0, 0));
    // The strip's icons and highlight lie in its container, centred on their slots.
    MMSprite* highlight = framed(110, 70, 3);
    strip->getContainer()->addChild(highlight);
    struct Case {
        const char* what;
        float x;
        bool cut;
    };
    const Case cases[] = {
        {"on the first slot, 5 points past the content's start", 50, true},
        {"on the second slot", 150, false},
    };
    for (const Case& c : cases) {
        highlight->setPosition(c.x, 40);
        std::vector<MMScreenFinding> all = findings();
        if (!c.cut) {
            EXPECT_TRUE(all.empty()) << c.what << "\n" << lines(all);
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.what << "\n" << lines(all);
        EXPECT_EQ(all[0].kind, MMScreenFinding::kPictureCut) << c.what;
        EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{highlight, strip})) << c.what;
    }
}

// A glow ring played round a button below a bar runs over the bar's
// border when it reaches it; a few points lower, nothing.
TEST_F(ScreenCheckTest, EffectOverTheBorderOfABarBesideIt)
{
    MMSprite* ground = plain(320, 320, mmc3(40, 34, 28));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMSprite* bar = framed(320, 60, 4);
    bar->setPosition(160, 290);  // 260..320 high, its border 4
    scene->addChild(bar);

    MMSprite* ringPicture = framed(90, 90, 6);
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        MMSpriteFrame::createWithTexture(ringPicture->getTexture(), MMRect(0, 0, 90, 90)), "ring.png");
    extension::MMArmatureDataManager::purge();
    extension::MMArmatureData* armatureData = extension::MMArmatureData::create();
    armatureData->name = "ring";
    extension::MMBoneData* bone = extension::MMBoneData::create();
    bone->name = "ring";
    extension::MMSpriteDisplayData* display = extension::MMSpriteDisplayData::create();
    display->displayType = extension::DISPLAY_SPRITE;
    display->displayName = "ring.png";
    bone->addDisplayData(display);
    armatureData->addBoneData(bone);
    extension::MMAnimationData* animation = extension::MMAnimationData::create();
    animation->name = "ring";
    extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureData("ring", armatureData);
    extension::MMArmatureDataManager::sharedArmatureDataManager()->addAnimationData("ring", animation);
    extension::MMArmature* ring = extension::MMArmature::create("ring");
    ASSERT_NE(ring, nullptr);
    ring->getBone("ring")->getDisplayManager()->changeDisplayWithIndex(0, true);
    ring->setPosition(160, 230);  // its top at 275: over the bar's lower border
    scene->addChild(ring, 1);
    // The button it plays round.
    MMMenuItemSprite* item = button(160, 230);

    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kEffectOverBorder);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{ring, bar}));

    ring->setPosition(160, 200);  // its top at 245
    item->setPosition(160, 200);
    EXPECT_TRUE(findings().empty()) << lines(findings());

    scene->removeChild(ring);
    extension::MMArmatureDataManager::purge();
    MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("ring.png");
}

// A translucent header laid across a panel's top edge lets the border
// show through as a line; the panel ending where the header ends, nothing.
TEST_F(ScreenCheckTest, BorderShowingThroughAHeader)
{
    MMSprite* ground = plain(320, 320, mmc3(40, 34, 28));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMSprite* panel = framed(300, 200, 6);
    panel->setPosition(160, 130);  // 30..230 high: its top border inside the header
    scene->addChild(panel);
    MMSprite* header = plain(300, 80, mmc3(60, 48, 64));
    header->setOpacity(160);
    header->setPosition(160, 230);  // 190..270 high
    scene->addChild(header);

    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kBorderThroughHeader);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{panel, header}));

    panel->setScaleY(160.0f / 200);
    panel->setPosition(160, 110);  // 30..190 high: below the header
    EXPECT_TRUE(findings().empty()) << lines(findings());
}

// A rate with no caption (a bare "15%") does not say what it raises; with a
// caption beside it on its line or over it as a column's head, it does.
TEST_F(ScreenCheckTest, RateWithoutItsCaption)
{
    MMSprite* ground = plain(320, 320, mmc3(40, 34, 28));
    ground->setPosition(160, 160);
    scene->addChild(ground, -1);
    MMLabelTTF* rate = label("15%", 200, 160);
    rate->setColor(mmc3(145, 255, 127));
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kFigureUncaptioned);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{rate}));

    MMLabelTTF* caption = label("生命", 0, 160);
    caption->setColor(mmc3(255, 240, 200));
    struct Case {
        const char* what;
        MMPoint at;
    };
    const Case cases[] = {
        {"beside it on its line", MMPoint(200 - rate->getContentSize().width / 2 - 30, 160)},
        {"over it, as a column's head", MMPoint(200, 160 + rate->getContentSize().height + 4)},
        {"heading its line from the left, a column away", MMPoint(40, 160)},
    };
    for (const Case& c : cases) {
        caption->setPosition(c.at);
        EXPECT_TRUE(findings().empty()) << c.what << "\n" << lines(findings());
    }
}

// A button set against the end of a list's row, 2 pixels from its border,
// is flush on the row's edge; in the row's middle, nothing.
TEST_F(ScreenCheckTest, ControlFlushOnItsRowsEnd)
{
    extension::MMScrollView* list = extension::MMScrollView::create(MMSize(320, 200));
    list->setDirection(extension::kMMScrollViewDirectionVertical);
    list->setPosition(0, 60);
    scene->addChild(list);
    list->setContentSize(MMSize(320, 200));
    MMSprite* row = framed(300, 100, 6);
    list->getContainer()->addChild(row);
    row->setPosition(160, 100);  // 10..310 wide, its border 6
    MMMenuItemSprite* item = button(160, 100, list->getContainer());
    EXPECT_TRUE(findings().empty()) << lines(findings());

    item->setPosition(310 - 6 - 2 - 30, 100);
    std::vector<MMScreenFinding> all = findings();
    ASSERT_EQ(all.size(), 1u) << lines(all);
    EXPECT_EQ(all[0].kind, MMScreenFinding::kControlFlush);
    EXPECT_EQ(all[0].nodes, (std::vector<MMNode*>{item, row}));
    EXPECT_NE(all[0].text.find("2 px from its right border"), std::string::npos) << all[0].text;
}
