// The panel pager: pages kept sorted by kind with their icons, jumps to a
// kind or the nearest smaller one, removal and replacement of pages, the
// flick over the pages (distance, angle, time), icon taps after a strip
// scroll, and the strip following the current page.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;

namespace {

class Page : public MMPanel {
public:
    static Page* create(int kind)
    {
        auto* page = new Page();
        page->init();
        page->setScrollPanelType(kind);
        page->setPanelTouchPriority(-512);
        page->autorelease();
        return page;
    }
};

class Hub : public MMScrollPanel {
public:
    static Hub* create(const std::vector<int>& kinds)
    {
        auto* hub = new Hub();
        hub->init();
        for (int kind : kinds) hub->addPanel(Page::create(kind), MMRect(0, 0, 640, 960), 0);
        hub->autorelease();
        return hub;
    }
};

class ScrollPanelTest : public uicontrol::UiControlTest {
protected:
    Hub* hub(const std::vector<int>& kinds)
    {
        Hub* h = Hub::create(kinds);
        h->setPosition(centre());
        scene->addChild(h);
        frame();
        return h;
    }
    static std::vector<int> kinds(MMScrollPanel* h)
    {
        std::vector<int> out;
        for (unsigned int i = 0; i < h->getPages()->count(); ++i)
            out.push_back(static_cast<MMPanel*>(h->getPages()->objectAtIndex(i))->getScrollPanelType());
        return out;
    }
    // A finger on the pages: down at (400, 400), moved by (dx, dy), lifted.
    void flick(float dx, float dy)
    {
        touch(kBegin, 400, 400);
        touch(kMove, 400 + dx, 400 + dy);
        touch(kEnd, 400 + dx, 400 + dy);
        frame(15);
    }
    MMPoint iconAt(MMScrollPanel* h, int kind)
    {
        extool::MMSpriteEx* icon = h->iconOf(kind);
        return icon->getParent()->convertToWorldSpace(icon->getPosition());
    }
};

}  // namespace

TEST_F(ScrollPanelTest, PagesAndIconsAreKeptInTheOrderOfTheirKinds)
{
    open();
    // Kinds 8 to 17 are the events hub's pages: their icons come with its sheet, as the hub loads it.
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/activity/activityImg.plist");
    Hub* h = hub({14, 8, 11});
    EXPECT_EQ(kinds(h), (std::vector<int>{8, 11, 14}));
    const float mx = centre().x;
    EXPECT_FLOAT_EQ(h->getPanel(8)->getPositionX(), mx);
    EXPECT_FLOAT_EQ(h->getPanel(11)->getPositionX(), mx + 640);
    EXPECT_FLOAT_EQ(h->getPanel(14)->getPositionX(), mx + 1280);
    EXPECT_EQ(uicontrol::pt(h->iconOf(8)->getPosition()), "53,57");
    EXPECT_EQ(uicontrol::pt(h->iconOf(14)->getPosition()), "265,57");
    ASSERT_NE(h->iconOf(11)->getChildByTag(0), nullptr);  // the kind's picture
    EXPECT_EQ(h->findOnePanel(9), nullptr);
    EXPECT_EQ(h->getMinOfCurrentPanel(), 8);
    EXPECT_EQ(h->getMaxOfCurrentPanel(), 14);
    // Pages see the pager's page view as their scroll view.
    EXPECT_EQ(h->getPanel(11)->getParentScrollView(), h->getPageView());
    // Pages are in the registry, the pager is not.
    EXPECT_EQ(PanelManager::shareManager()->getPanels()->count(), 3u);
}

TEST_F(ScrollPanelTest, JumpsGoToTheKindOrTheNearestSmallerOne)
{
    open();
    Hub* h = hub({14, 8, 11});
    const struct {
        int asked, shown;
    } cases[] = {{12, 11}, {30, 14}, {1, 8}, {11, 11}};
    for (const auto& c : cases) {
        h->changeToOnePage(c.asked);
        EXPECT_EQ(h->getCurrentKind(), c.shown) << c.asked;
        const int index = c.shown == 8 ? 0 : c.shown == 11 ? 1 : 2;
        EXPECT_EQ(h->getCurrentPage(), index) << c.asked;
        EXPECT_FLOAT_EQ(h->getPageView()->getContentOffset().x, -640.0f * index) << c.asked;
    }
    h->removePanel(11);  // the page in view: the nearest smaller kind
    EXPECT_EQ(kinds(h), (std::vector<int>{8, 14}));
    EXPECT_EQ(h->getCurrentKind(), 8);
    EXPECT_EQ(h->iconOf(11), nullptr);
    EXPECT_EQ(uicontrol::pt(h->iconOf(14)->getPosition()), "159,57");
    EXPECT_EQ(h->getStripMark(), 0);  // never below zero
    h->removePanel(8);  // none smaller: the smallest kind left
    EXPECT_EQ(h->getCurrentKind(), 14);
    h->removePanel(5);  // no such page
    EXPECT_EQ(h->getPageCount(), 1);
    h->removePanel(14);
    h->changeToOnePage(3);  // no pages: nothing
    EXPECT_EQ(h->getPageCount(), 0);
}

TEST_F(ScrollPanelTest, AReplacedPageTakesThePlaceScrollViewAndRectangleOfTheOld)
{
    open();
    Hub* h = hub({8, 11});
    MMPanel* old = h->getPanel(11);
    old->retain();
    const MMPoint at = old->getPosition();
    const int tag = old->getTag();
    Page* fresh = Page::create(11);
    h->replacePanel(fresh);
    EXPECT_EQ(h->getPanel(11), fresh);
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
    EXPECT_EQ(uicontrol::pt(fresh->getPosition()), uicontrol::pt(at));
    EXPECT_EQ(fresh->getTag(), tag);
    EXPECT_EQ(fresh->getParentScrollView(), h->getPageView());
    EXPECT_FLOAT_EQ(fresh->getVisibleRect().size.height, 960);
    h->replacePanel(Page::create(16));  // a new kind: added
    EXPECT_EQ(kinds(h), (std::vector<int>{8, 11, 16}));
}

TEST_F(ScrollPanelTest, AFlickTurnsOnePageByDistanceAngleAndTime)
{
    open();
    Hub* h = hub({8, 11, 14});
    const struct {
        float dx, dy;
        int page;
    } cases[] = {
        {-60, 0, 0},    // 60 + 140 is not past 200
        {-61, 0, 1},    // 61 + 140 is
        {61, 0, 0},     // back to the first page
        {150, 0, 0},    // toward a side without a page: nothing
        {-150, 60, 1},  // r = 2.5: 375 points
        {-150, 100, 1}, // r = 1.5: not yet decided
        {-50, 100, 1},  // r = 0.5: abandoned
    };
    for (const auto& c : cases) {
        flick(c.dx, c.dy);
        EXPECT_EQ(h->getCurrentPage(), c.page) << c.dx << "," << c.dy;
    }
    EXPECT_FLOAT_EQ(h->getPageView()->getContentOffset().x, -640);
    EXPECT_EQ(h->getCurrentKind(), 11);

    // Abandoned stays abandoned for the rest of the touch.
    touch(kBegin, 400, 400);
    touch(kMove, 350, 500);
    touch(kMove, 0, 500);
    touch(kEnd, 0, 500);
    frame(15);
    EXPECT_EQ(h->getCurrentPage(), 1);

    // A flick that takes longer than 0.8 seconds turns nothing.
    touch(kBegin, 400, 400);
    harness->frame(0.81);
    touch(kMove, 150, 400);
    touch(kEnd, 150, 400);
    frame(15);
    EXPECT_EQ(h->getCurrentPage(), 1);
}

TEST_F(ScrollPanelTest, AnIconTapJumpsUnlessTheStripWasScrolled)
{
    open();
    Hub* h = hub({8, 11, 14});
    MMPoint icon = iconAt(h, 14);
    tap(icon.x, icon.y);
    EXPECT_EQ(h->getCurrentKind(), 14);
    EXPECT_FLOAT_EQ(h->getPageView()->getContentOffset().x, -1280);
    EXPECT_EQ(uicontrol::pt(h->getHighlight()->getPosition()), "265,57");

    icon = iconAt(h, 8);
    touch(kBegin, icon.x, icon.y);
    touch(kMove, icon.x + 20, icon.y);
    touch(kMove, icon.x + 40, icon.y);  // the icon moves with the strip, under the finger
    touch(kEnd, icon.x + 40, icon.y);
    EXPECT_TRUE(h->getTitleStrip()->isScrollViewMoved());
    EXPECT_EQ(h->getCurrentKind(), 14);
    frame(30);

    // Once the strip rests, a tap is a tap again.
    icon = iconAt(h, 11);
    tap(icon.x, icon.y);
    EXPECT_EQ(h->getCurrentKind(), 11);
}

TEST_F(ScrollPanelTest, TheStripKeepsTheCurrentIconFourthOnceTheIndexReachesThree)
{
    open();
    Hub* h = hub({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    h->scrollerIndexChanged(4);
    frame(10);
    EXPECT_FLOAT_EQ(h->getTitleStrip()->getContentOffset().x, -106);
    h->scrollerIndexChanged(5);
    frame(10);
    EXPECT_FLOAT_EQ(h->getTitleStrip()->getContentOffset().x, -212);  // icons 2 to 6 visible
    EXPECT_EQ(h->getStripMark(), 2);
    EXPECT_EQ(h->getCurrentKind(), 6);
    EXPECT_EQ(uicontrol::pt(h->getHighlight()->getPosition()), "583,56");
    h->scrollerIndexChanged(1);
    EXPECT_EQ(h->getStripMark(), 1);
    h->scrollerIndexChanged(9);
    EXPECT_EQ(h->getStripMark(), 6);
    frame(10);
    h->scrollerIndexChanged(4);  // backwards past the mark: the icon stays in view too
    frame(10);
    EXPECT_FLOAT_EQ(h->getTitleStrip()->getContentOffset().x, -106);
}

// Turns asked faster than their moves run (several status replies within a
// fifth of a second, each turning the pages and the strip): each move takes
// the place of the one running, so the pages and the strip end where the
// last turn asked, the strip inside its range (six icons in a view of five:
// -106 to 0), with the current icon in view.
TEST_F(ScrollPanelTest, TurnsAskedFasterThanTheyMoveEndWhereTheLastAskedInsideTheRange)
{
    open();
    Hub* h = hub({1, 2, 3, 4, 5, 6});
    const struct {
        std::vector<int> turns;  // page indexes, a frame of 1/60 s apart
        float strip;             // where the strip ends
    } cases[] = {
        {{4, 5, 4, 5}, -106},  // the last page asks for -212: the strip's end
        {{5, 4, 3}, 0},
        {{3, 5, 5, 5}, -106},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.turns));
        for (int index : c.turns) {
            h->changeToPanelPage(index);
            frame(1, 1.0 / 60);
        }
        frame(15);
        extension::ScrollViewOfAdventrue* strip = h->getTitleStrip();
        EXPECT_FLOAT_EQ(strip->getContentOffset().x, c.strip);
        EXPECT_GE(strip->getContentOffset().x, strip->minContainerOffset().x);
        EXPECT_LE(strip->getContentOffset().x, strip->maxContainerOffset().x);
        EXPECT_FLOAT_EQ(h->getPageView()->getContentOffset().x, -640.0f * c.turns.back());
        MMRect shown;
        ASSERT_TRUE(strip->clipRect(shown));
        const MMPoint icon = iconAt(h, h->getCurrentKind());
        EXPECT_TRUE(shown.containsPoint(icon)) << "the current icon at " << uicontrol::pt(icon) << " is out of view";
    }
}

// A title icon beyond the strip's view lies inside the window but is not
// drawn there: a click there takes no page, a click on a shown icon does.
TEST_F(ScrollPanelTest, AnIconTheStripDoesNotShowTakesNoClick)
{
    open();
    Hub* h = hub({1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(h->getCurrentKind(), 1);
    MMRect view;
    ASSERT_TRUE(h->getTitleStrip()->clipRect(view));
    const MMPoint hidden = iconAt(h, 6);
    ASSERT_FALSE(view.containsPoint(hidden));
    ASSERT_LT(hidden.x, 640.0f);
    harness->click(hidden.x, static_cast<float>(height) - hidden.y);
    frame(30);
    EXPECT_EQ(h->getCurrentKind(), 1) << "the icon at " << hidden.x << "," << hidden.y << " outside the strip's view ["
                                      << view.getMinX() << "," << view.getMaxX() << "] took the click";

    const MMPoint shown = iconAt(h, 3);
    harness->click(shown.x, static_cast<float>(height) - shown.y);
    frame(30);
    EXPECT_EQ(h->getCurrentKind(), 3);
}
