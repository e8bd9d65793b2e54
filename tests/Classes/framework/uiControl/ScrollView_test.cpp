// The game's two scroll views: the paging view's relocation rule (the 30 %
// turn in both directions, the ends, the last page exactly), its short glide,
// the move delegate that takes the finger over, the bounce-off offsets, the
// zoom path and where added nodes go; the strip view's moved flag and its
// swallowing switch; taps where either view cuts its content away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;

namespace {

struct Pages : public ScrollerDelegate, public ScrollerMoveDelegate {
    std::vector<int> told;
    std::vector<std::string> moves;
    void scrollerIndexChanged(int index) override { told.push_back(index); }
    bool scrollerTouchBegin(MMTouch*, MMEvent*) override
    {
        moves.push_back("begin");
        return true;
    }
    void scrollerTouchMove(MMTouch*, MMEvent*, MMPoint d, MMPoint to) override
    {
        moves.push_back("move " + uicontrol::pt(d) + " to " + uicontrol::pt(to));
    }
    void scrollerTouchEnd() override { moves.push_back("end"); }
};

class GameScrollViewTest : public uicontrol::UiControlTest {
protected:
    void SetUp() override { open(); }
    // Three pages of 640 in a 640 x 400 view at the lower left of the screen.
    extool::MMScrollView* pager(Pages& pages)
    {
        extool::MMScrollView* view = extool::MMScrollView::create();
        view->setViewSize(MMSize(640, 400));
        view->setContentSize(MMSize(1920, 400));
        view->setDirection(extool::ScrollViewBase::kHorizontal);
        view->setPageNum(3);
        view->setPageSize(640);
        view->setSdelegata(&pages);
        scene->addChild(view);
        frame();
        return view;
    }
};

}  // namespace

TEST_F(GameScrollViewTest, ReleasesSnapToPagesByThirtyPercentInEitherDirection)
{
    Pages pages;
    extool::MMScrollView* view = pager(pages);
    const struct {
        float origin, x, settled;
        int told;  // -1: nothing reported
    } cases[] = {
        {-640, -448, -640, 1},    // exactly 30 % toward the first page: stays
        {-640, -447, 0, 0},       // more than 30 %: turns
        {-640, -832, -1280, 2},   // exactly 30 % toward the last page: turns
        {-640, -831, -640, 1},    // less: back
        {0, 25, 0, 0},            // beyond the first page
        {-1280, -1400, -1280, 2}, // beyond the last page
        {-1280, -1280, -1280, -1},  // exactly the last page: no report
        {-640, 0, 0, 0},
        {-1280, -700, -640, 1},   // dragged toward the first page across several
    };
    for (const auto& c : cases) {
        pages.told.clear();
        view->setOrigenPos(c.origin);
        view->getContainer()->setPositionX(c.x);
        view->relocateContainer(false);
        EXPECT_FLOAT_EQ(view->getContainer()->getPositionX(), c.settled) << c.origin << " " << c.x;
        EXPECT_EQ(pages.told, c.told < 0 ? std::vector<int>{} : std::vector<int>{c.told}) << c.origin << " " << c.x;
        EXPECT_FLOAT_EQ(view->getOrigenPos(), c.settled);
    }
    view->setPageNum(1);
    pages.told.clear();
    view->getContainer()->setPositionX(-100);
    view->relocateContainer(false);
    EXPECT_FLOAT_EQ(view->getContainer()->getPositionX(), 0);
    EXPECT_EQ(pages.told, (std::vector<int>{0}));
}

TEST_F(GameScrollViewTest, TheFirstMoveScrollsAndAFlickGlidesBrieflyThenSnaps)
{
    Pages pages;
    extool::MMScrollView* view = pager(pages);
    touch(kBegin, 500, 200);
    touch(kMove, 497, 200);  // no dead zone
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -3);
    touch(kMove, 300, 200);
    touch(kMove, 220, 200);  // the last move: 80 points
    const float released = view->getContentOffset().x;
    touch(kEnd, 220, 200);
    frame(2);  // a timer runs from the frame after the one it was scheduled in
    // The glide: 80, then 0.2 of it each frame; at most about 1.25 x 80 in all.
    EXPECT_GE(view->getContentOffset().x, released - 100.5f);
    EXPECT_LT(view->getContentOffset().x, released);
    frame(30);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -640);  // 280 + glide past 30 % of the first page
    EXPECT_EQ(pages.told.back(), 1);
}

TEST_F(GameScrollViewTest, AMoveDelegateTakesTheFingerAndTheViewStillSnapsOnRelease)
{
    Pages pages;
    extool::MMScrollView* view = pager(pages);
    view->m_moveDelegate = &pages;
    touch(kBegin, 500, 200);
    touch(kMove, 480, 210);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);
    view->getContainer()->setPositionX(-500);  // where the owner left it
    touch(kEnd, 480, 210);
    frame(20);
    EXPECT_EQ(pages.moves, (std::vector<std::string>{"begin", "move -20,0 to -20,0", "end"}));
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -640);
    touch(kBegin, 700, 200);  // outside the view: declined
    touch(kEnd, 700, 200);
    EXPECT_EQ(pages.moves.size(), 3u);
}

TEST_F(GameScrollViewTest, OffsetsSizesZoomAndAddedNodes)
{
    extool::MMScrollView* view = extool::MMScrollView::create();
    view->setViewSize(MMSize(300, 200));
    view->setContentSize(MMSize(100, 200));
    scene->addChild(view);
    // Asked as a node it is its view; asked as a scroll view, its content.
    EXPECT_FLOAT_EQ(static_cast<MMNode*>(view)->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(view->getContentSize().width, 100);

    view->setBounceable(false);
    view->setContentOffset(MMPoint(50, 0), false);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 200);  // view width - content width
    view->relocateContainer(true);  // the animated move is not clamped
    frame(5);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);

    MMNode* node = MMNode::create();
    node->setAnchorPoint(MMPoint(0.5f, 0.5f));
    view->addChild(node, 3, 7);
    EXPECT_EQ(node->getParent(), view->getContainer());
    EXPECT_EQ(uicontrol::pt(node->getAnchorPoint()), "0,0");

    touch(kBegin, 100, 100, 1);
    touch(kBegin, 200, 100, 2);
    touch(kMove, 250, 100, 2);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1);  // the limits stay 1
    touch(kEnd, 100, 100, 1);
    touch(kEnd, 250, 100, 2);

    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), nullptr);
    EXPECT_EQ(view->getChildrenCount(), 0u);
}

TEST_F(GameScrollViewTest, TheStripCountsMoreThanThirtyWholePointsInXAsAScroll)
{
    auto* strip = extension::ScrollViewOfAdventrue::create();
    strip->setViewSize(MMSize(530, 114));
    strip->setContentSize(MMSize(1060, 400));
    strip->setPosition(MMPoint(50, 300));
    scene->addChild(strip);
    frame();
    EXPECT_FALSE(strip->isScrollViewMoved());
    const struct {
        float dx, dy;
        bool moved;
    } cases[] = {{-30, 0, false}, {-31, 0, true}, {-30.9f, 0, false}, {0, -60, false}, {0, 0, false}};
    for (const auto& c : cases) {
        strip->setContentOffset(MMPoint(-100, 0), false);
        touch(kBegin, 300, 350);
        touch(kMove, 300 + c.dx, 350 + c.dy);
        touch(kEnd, 300 + c.dx, 350 + c.dy);
        EXPECT_EQ(strip->isScrollViewMoved(), c.moved) << c.dx << "," << c.dy;
        strip->unscheduleAllSelectors();
    }
}

TEST_F(GameScrollViewTest, TheStripSwallowsUnlessTurnedOff)
{
    uicontrol::TouchProbe* after = uicontrol::TouchProbe::create(5);
    scene->addChild(after);
    auto* strip = extension::ScrollViewOfAdventrue::create();
    strip->setViewSize(MMSize(530, 114));
    strip->setPosition(MMPoint(50, 300));
    strip->setTouchPriority(-12);
    scene->addChild(strip);
    frame();
    tap(100, 350);
    EXPECT_EQ(after->began, 0);
    strip->setTouchSwallow(false);
    strip->setTouchEnabled(false);
    strip->setTouchEnabled(true);  // registers again
    tap(100, 350);
    EXPECT_EQ(after->began, 1);
}

namespace {

// Notes which menu item a tap reached, by its tag.
struct TappedTags : public MMObject {
    std::vector<int> tags;
    void tapped(MMObject* sender) { tags.push_back(static_cast<MMNode*>(sender)->getTag()); }
};

// A menu at `parent`'s origin holding a 60 x 40 item centred at (x, y).
void buttonAt(MMNode* parent, float x, float y, int tag, TappedTags* taps)
{
    MMSprite* picture = MMSprite::create();
    picture->setTextureRect(MMRect(0, 0, 60, 40));
    MMMenuItemSprite* item = MMMenuItemSprite::create(picture, nullptr, taps, menu_selector(TappedTags::tapped));
    item->setPosition(x, y);
    item->setTag(tag);
    MMMenu* menu = MMMenu::create();
    menu->setPosition(0, 0);
    menu->addChild(item);
    parent->addChild(menu);
}

}  // namespace

// A row's button half beyond the view's upper edge (400) under a header
// button: the tap beyond the edge is the header's, the one inside the row's,
// in the paging view and in the strip.
TEST_F(GameScrollViewTest, AButtonCutAwayByTheViewLeavesTheTapToWhatShowsThere)
{
    enum { kHeader = 1, kRow = 2 };
    for (bool strip : {false, true}) {
        SCOPED_TRACE(strip ? "strip" : "paging view");
        TappedTags taps;
        MMNode* screen = MMNode::create();
        scene->addChild(screen);
        buttonAt(screen, 320, 420, kHeader, &taps);  // 400..440
        extool::ScrollViewBase* view = nullptr;
        if (strip) {
            view = extension::ScrollViewOfAdventrue::create();
        } else {
            view = extool::MMScrollView::create();
        }
        view->setViewSize(MMSize(640, 400));
        view->setContentSize(MMSize(640, 400));
        screen->addChild(view);
        buttonAt(view->getContainer(), 320, 400, kRow, &taps);  // 380..420
        frame();

        harness->click(320, height - 410);
        frame();
        harness->click(320, height - 390);
        frame();
        EXPECT_EQ(taps.tags, (std::vector<int>{kHeader, kRow}));
        screen->removeFromParentAndCleanup(true);
        frame();
    }
}
