// The screen check on small scenes of a 320 x 320 window: texts over texts,
// a button hidden by a later picture or passed over by a layer that takes
// its tap, tap targets outside the area and texts wider than their room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "scrollview_test_support.h"

using namespace marmot;
using marmot::extension::MMScreenCheck;
using marmot::extension::MMScreenCheckOptions;
using marmot::extension::MMScreenFinding;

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
    MMSprite* card = plain(120, 80, mmc3(40, 40, 40));
    card->setPosition(110, 104);
    scene->addChild(card);
    scene->reorderChild(b, 1);
    EXPECT_TRUE(findings().empty()) << lines(findings());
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
    MMLayerColor* popup = MMLayerColor::create(mmc4(0, 0, 0, 150), kSize, kSize);
    popup->setTouchMode(kMMTouchesOneByOne);
    popup->setTouchPriority(-1000);
    popup->setTouchEnabled(true);
    scene->addChild(popup, 10);
    EXPECT_TRUE(findings().empty()) << lines(findings());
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
