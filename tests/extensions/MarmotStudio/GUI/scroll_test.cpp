/*
 * Plays touches and timed frames against scroll, list and page views and checks where the content
 * goes and which events are reported. Touches are given in screen points, and frames get an
 * explicit time step, so drags, flicks and slides can be worked out exactly. The views hand their
 * events to one shared log, which turns them into strings such as "scroll:4" to be compared in
 * order. The inner panel rests with its top at the view's top, so at the start its y is the view's
 * height less its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollInnerContainer.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"

using namespace marmot;
using namespace marmot::ui;

namespace {

// Stepping by a fixed time makes the motion independent of how fast the test runs.
const double kDt = 1.0 / 60;

class ScrollLog : public test::EventLog {
public:
    void onScroll(MMObject*, ScrollViewEventType type) { add("scroll", static_cast<int>(type)); }
    void onList(MMObject*, ListViewEventType type) { add("list", static_cast<int>(type)); }
    void onPage(MMObject*, PageViewEventType type) { add("page", static_cast<int>(type)); }
    // The scroll events of one kind.
    int count(const std::string& event) const
    {
        int n = 0;
        // A comparison adds 1 when the strings are equal and 0 otherwise.
        for (const std::string& e : events) n += e == event;
        return n;
    }
};

class ScrollTest : public test::WidgetTest {
protected:
    // Shared by the views of a test and not emptied between them, so a test that builds a second
    // view clears it before comparing events.
    ScrollLog log;

    Widget* box(float w, float h)
    {
        Widget* b = Widget::create();
        b->ignoreContentAdaptWithSize(false);
        b->setSize(MMSize(w, h));
        return b;
    }
    // A 100 x 100 vertical scroll view at (50, 50) over a panel 100 x height.
    ScrollView* vertical(float height, bool bounce = false)
    {
        ScrollView* sv = ScrollView::create();
        sv->setSize(MMSize(100, 100));
        sv->setPosition(MMPoint(50, 50));
        sv->setInnerContainerSize(MMSize(100, height));
        sv->setBounceEnabled(bounce);
        sv->setScrollEventListener(&log, scrollvieweventselector(ScrollLog::onScroll));
        group->addWidget(sv);
        frame();
        return sv;
    }
    // Measured in the view, so a panel at rest at the top of a 100-high view gives 100, and less
    // when it has been pulled down.
    float top(ScrollView* sv) { return sv->getInnerContainer()->getTopInParent(); }
    float innerY(ScrollView* sv) { return sv->getInnerContainer()->getPosition().y; }
};

} // namespace

TEST_F(ScrollTest, InnerPanelStartsAtTheTopAndIsNeverSmallerThanTheView)
{
    ScrollView* sv = vertical(300);
    EXPECT_EQ(sv->getInnerContainer()->getPosition().x, 0);
    EXPECT_EQ(innerY(sv), -200);
    sv->setInnerContainerSize(MMSize(50, 50));
    // The size asked for is smaller than the view both ways, so each side is raised to the view's
    // 100.
    EXPECT_EQ(sv->getInnerContainerSize().width, 100);
    EXPECT_EQ(sv->getInnerContainerSize().height, 100);
    EXPECT_EQ(innerY(sv), 0);

    // A size change scrolls back to the top-left.
    sv->setInnerContainerSize(MMSize(100, 300));
    sv->scrollChildren(0, 150);
    // The panel moves up by 150 from its start at -200.
    EXPECT_EQ(innerY(sv), -50);
    sv->setSize(MMSize(100, 120));
    // Back at the top of the new height: 120 - 300 = -180, not -50 as before the change.
    EXPECT_EQ(innerY(sv), -180);

    // Percent sizes inside the panel follow the view, not the panel.
    Widget* half = box(10, 10);
    half->setSizeType(kSizePercent);
    half->setSizePercent(MMPoint(1.0f, 0.5f));
    sv->addChild(half);
    // A child added to the view lands in the inner panel, yet the view's own child count and list
    // still report it.
    EXPECT_EQ(half->getParent(), sv->getInnerContainer());
    EXPECT_EQ(half->getSize().width, 100);
    EXPECT_EQ(half->getSize().height, 60);
    EXPECT_EQ(sv->getChildrenCount(), 1u);
    EXPECT_EQ(sv->getChildren()->objectAtIndex(0), half);
}

TEST_F(ScrollTest, EdgesStopADragOrLetItBounceAThirdOfTheViewAndSpringBack)
{
    ScrollView* stiff = vertical(300);
    touch(kBegin, 100, 100);
    touch(kMove, 100, 40);  // dragging down at the top
    // The finger went 60 points down, but the panel's top already lies on the view's top and must
    // not leave it.
    EXPECT_EQ(top(stiff), 100);
    EXPECT_EQ(log.joined(), "scroll:4 scroll:0");
    touch(kEnd, 100, 40);

    group->clear();
    log.clear();
    ScrollView* sv = vertical(300, true);
    touch(kBegin, 100, 100);
    touch(kMove, 100, 40);
    // The pull of 60 points is held at a third of the view's height, 33.3, so the top stops at
    // about 66.7.
    EXPECT_FLOAT_EQ(top(sv), 100 - 100.0f / 3);
    touch(kEnd, 100, 40);
    EXPECT_TRUE(sv->isBouncing());
    EXPECT_EQ(log.events.back(), "scroll:0");
    // Springing back takes 0.2 seconds, which is 12 frames. After 11 the panel is still on its way
    // and the closing event has not been sent.
    frames(11, kDt);
    EXPECT_LT(top(sv), 100);
    EXPECT_EQ(log.count("scroll:5"), 0);
    frames(2, kDt);  // 0.2 seconds and a frame of rounding
    EXPECT_FLOAT_EQ(top(sv), 100);
    EXPECT_FALSE(sv->isBouncing());
    EXPECT_EQ(log.count("scroll:5"), 1);
}

TEST_F(ScrollTest, FlickGoesOnAndSlowsByAThousandPointsPerSecondSquared)
{
    // The panel has 1900 points to travel, so the flicks below meet no edge that would cut them
    // short.
    ScrollView* sv = vertical(2000);
    touch(kBegin, 100, 60);
    frames(6, kDt);  // a press of 0.1 seconds
    touch(kMove, 100, 110);
    // 50 points in the 0.1 seconds since the press make a starting speed of 500 points per second.
    touch(kEnd, 100, 110);
    EXPECT_TRUE(sv->isAutoScrolling());
    float start = innerY(sv);
    std::vector<float> steps;
    float last = start;
    // The panel stops after 500 / 1000 = 0.5 seconds, about 30 frames, so 40 are enough to see the
    // end.
    for (int i = 0; i < 40; ++i) {
        frame(kDt);
        steps.push_back(innerY(sv) - last);
        last = innerY(sv);
    }
    // 500 points per second at first, less 1000 * dt * dt every frame.
    EXPECT_NEAR(steps[0], (500 - 1000 * kDt / 2) * kDt, 0.01);
    // Compared only up to frame 25, because the motion ends around frame 30 and the last step is
    // shorter than the rule gives.
    for (int i = 1; i < 25; ++i) EXPECT_NEAR(steps[i - 1] - steps[i], 1000 * kDt * kDt, 0.01) << i;
    EXPECT_FALSE(sv->isAutoScrolling());
    // Speed squared over twice the slowing: 500 * 500 / 2000 = 125 points.
    EXPECT_NEAR(last - start, 125, 1.0);

    // 250 points in 0.1 seconds would be 2500 points per second: it starts at 1000.
    touch(kBegin, 100, 60);
    frames(6, kDt);
    touch(kMove, 100, 310);
    touch(kEnd, 100, 310);
    last = innerY(sv);
    frame(kDt);
    EXPECT_NEAR(innerY(sv) - last, (1000 - 1000 * kDt / 2) * kDt, 0.01);

    // A new press stops it at once.
    touch(kBegin, 100, 100);
    EXPECT_FALSE(sv->isAutoScrolling());
    last = innerY(sv);
    frames(3, kDt);
    EXPECT_EQ(innerY(sv), last);
    touch(kEnd, 100, 100);

    // Too short a press, or inertia off: the content stays where it was let go.
    touch(kBegin, 100, 60);
    touch(kMove, 100, 90);
    touch(kEnd, 100, 90);
    // No frame ran between press and release, so no time was measured from which a speed could be
    // taken.
    EXPECT_FALSE(sv->isAutoScrolling());
    sv->setInertiaScrollEnabled(false);
    // Pressed for 0.1 seconds like the flick that worked, so only the switch can be what keeps it
    // still.
    touch(kBegin, 100, 60);
    frames(6, kDt);
    touch(kMove, 100, 90);
    touch(kEnd, 100, 90);
    EXPECT_FALSE(sv->isAutoScrolling());
}

TEST_F(ScrollTest, ADragOfMoreThanFivePointsTakesAChildsTouchOver)
{
    // One distance on either side of the limit of five points: at 4 the touch stays with the
    // button, at 6 the view takes it.
    for (float distance : {4.0f, 6.0f}) {
        group->clear();
        ScrollView* sv = vertical(300);
        Widget* button = box(80, 40);
        button->setTouchEnabled(true);
        // The panel lies at -200, so the button's centre is at 250 - 200 + 50 = 100 on screen,
        // right under the touch.
        button->setPosition(MMPoint(50, 250));  // near the panel's top: visible at y 50 in the view
        test::EventLog touches;
        button->setTouchEventListener(&touches, toucheventselector(test::EventLog::onTouch));
        sv->addChild(button);
        float before = innerY(sv);
        touch(kBegin, 100, 100);
        touch(kMove, 100, 100 + distance);
        if (distance < 5) {
            EXPECT_TRUE(button->isFocused());
            EXPECT_EQ(innerY(sv), before);
            touch(kEnd, 100, 100 + distance);
            EXPECT_EQ(touches.joined(), "touch:0 touch:1 touch:2");
        } else {
            EXPECT_FALSE(button->isFocused());
            EXPECT_EQ(button->getBrightStyle(), kBrightStyleNormal);
            // The panel moves by the full 6 points; the five needed for taking over are not
            // subtracted.
            EXPECT_EQ(innerY(sv), before + distance);
            touch(kEnd, 100, 100 + distance);
            // The button's touch still gets a closing event, but a different one from the release
            // at 4 points.
            EXPECT_EQ(touches.joined(), "touch:0 touch:1 touch:3");
        }
    }
}

TEST_F(ScrollTest, ListViewPlacesItemsWithGravityAndMarginAtTheNextDraw)
{
    ListView* list = ListView::create();
    list->setSize(MMSize(100, 100));
    list->setPosition(MMPoint(50, 50));
    list->setItemsMargin(10);
    list->setGravity(kListViewGravityRight);
    Widget* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = box(60, 40);
        list->pushBackCustomItem(items[i]);
    }
    group->addWidget(list);
    // Adding items only marks the list; sizes and positions are worked out in the frame below.
    EXPECT_TRUE(list->isRefreshDirty());
    frame();
    EXPECT_FALSE(list->isRefreshDirty());
    Layout* inner = list->getInnerContainer();
    // Three items of 40 and two gaps of 10. The first item has no gap above it, so its top is the
    // panel's top.
    EXPECT_EQ(inner->getSize().height, 140);
    EXPECT_EQ(items[0]->getTopInParent(), 140);
    EXPECT_EQ(items[1]->getTopInParent(), items[0]->getBottomInParent() - 10);
    EXPECT_EQ(items[2]->getTopInParent(), items[1]->getBottomInParent() - 10);
    EXPECT_EQ(items[1]->getRightInParent(), 100);
    LinearLayoutParameter* p =
        static_cast<LinearLayoutParameter*>(items[1]->getLayoutParameter(kLayoutParameterLinear));
    EXPECT_EQ(p->getGravity(), kLinearGravityRight);
    EXPECT_EQ(p->getMargin().top, 10);

    // The same values again change nothing; a vertical list ignores "top".
    list->setItemsMargin(10);
    list->setGravity(kListViewGravityRight);
    EXPECT_FALSE(list->isRefreshDirty());
    list->setDirection(kScrollDirBoth);
    EXPECT_EQ(list->getDirection(), kScrollDirVertical);
    EXPECT_EQ(list->getLayoutType(), kLayoutLinearVertical);
    list->setGravity(kListViewGravityTop);
    Widget* extra = box(60, 40);
    list->pushBackCustomItem(extra);
    // The top gravity has no meaning along a vertical list, so the new item gets none.
    EXPECT_EQ(static_cast<LinearLayoutParameter*>(extra->getLayoutParameter(kLayoutParameterLinear))->getGravity(),
              kLinearGravityNone);

    // Removed from the panel, still an item: counted and keeping its index.
    list->removeChild(items[1]);
    frame();
    EXPECT_EQ(list->getItems()->count(), 4u);
    EXPECT_EQ(list->getIndex(items[2]), 2u);
    // The removed item still counts towards the height: 4 * 40 + 3 * 10 = 190.
    EXPECT_EQ(inner->getSize().height, 190);
    // An unknown item gives -1 converted to unsigned, the largest value, so it must be compared in
    // that form.
    EXPECT_EQ(list->getIndex(nullptr), static_cast<unsigned int>(-1));

    ListView* copy = static_cast<ListView*>(list->clone());
    EXPECT_EQ(copy->getItems()->count(), 4u);
    EXPECT_EQ(copy->getItemsMargin(), 10);
    EXPECT_EQ(copy->getGravity(), kListViewGravityTop);
    EXPECT_EQ(static_cast<Widget*>(copy->getItems()->objectAtIndex(0))->getSize().height, 40);
    // The copy holds items of its own, so changing one list leaves the other alone.
    EXPECT_NE(copy->getItems()->objectAtIndex(0), items[0]);
}

TEST_F(ScrollTest, ListViewReportsTheItemATouchBeganAndEndedOn)
{
    ListView* list = ListView::create();
    list->setSize(MMSize(100, 100));
    list->setPosition(MMPoint(50, 50));
    list->setListViewEventListener(&log, listvieweventselector(ScrollLog::onList));
    for (int i = 0; i < 3; ++i) {
        Layout* item = Layout::create();
        item->setSize(MMSize(100, 40));
        Widget* nested = box(20, 20);
        nested->setTouchEnabled(true);
        nested->setPosition(MMPoint(50, 20));
        item->addChild(nested);
        list->pushBackCustomItem(item);
    }
    group->addWidget(list);
    frame();
    // The 120-high panel sits at -20: the second item's nested widget covers
    // y 80..100 on screen.
    touch(kBegin, 100, 90);
    // The touch hit the nested widget, and the list finds the item that contains it. The item
    // spans panel y 40..80, so the nested centre at 60 is at 60 - 20 + 50 = 90 on screen.
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    EXPECT_EQ(log.joined(), "list:0");
    // A single point is too little for the list to take the touch over, so the selection goes on
    // to the release.
    touch(kMove, 100, 91);
    EXPECT_EQ(log.joined(), "list:0");
    touch(kEnd, 100, 91);
    EXPECT_EQ(log.joined(), "list:0 list:1");
    // The list's own empty area is its own touch: no selection.
    tap(60, 145);
    EXPECT_EQ(log.joined(), "list:0 list:1");
}

TEST_F(ScrollTest, PageViewTurnsAtHalfTheWidthAndSlidesInAFifthOfASecond)
{
    PageView* pv = PageView::create();
    pv->setSize(MMSize(200, 100));
    pv->setPosition(MMPoint(60, 100));
    pv->setPageViewEventListener(&log, pagevieweventselector(ScrollLog::onPage));
    Layout* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = Layout::create();
        pages[i]->setSize(i == 1 ? MMSize(50, 50) : MMSize(200, 100));
        pv->addPage(pages[i]);
    }
    // A page that is already there and a null page are both ignored, so the count stays 3.
    pv->addPage(pages[0]);
    pv->addPage(nullptr);
    EXPECT_EQ(pv->getPages()->count(), 3u);
    // A page takes the view's size whatever it had before, and page i lies at 200 * i.
    EXPECT_EQ(pages[1]->getSize().width, 200);
    EXPECT_EQ(pages[1]->getPosition().x, 200);
    EXPECT_EQ(pages[2]->getPosition().x, 400);
    Widget* fixed = box(10, 10);
    fixed->setPosition(MMPoint(5, 5));
    pv->addChild(fixed);
    group->addWidget(pv);
    frame();

    // At rest on page 0, dragging right moves nothing.
    touch(kBegin, 100, 150);
    touch(kMove, 150, 150);
    EXPECT_EQ(pages[0]->getPosition().x, 0);
    // Left by 120 and released: the rest (80) slides at 400 points per second.
    touch(kMove, 100 - 70, 150);
    EXPECT_EQ(pages[0]->getPosition().x, -120);
    // A child added with addChild() is not a page and stays put while the pages move.
    EXPECT_EQ(fixed->getPosition().x, 5);
    touch(kEnd, 30, 150);
    // 120 points are more than half of the 200-wide page, so the next page becomes current on
    // release, before the slide has ended.
    EXPECT_EQ(pv->getCurPageIndex(), 1);
    frames(6, 0.02);
    // After 0.12 of the 0.2 seconds 48 of the 80 points are done and 32 remain. The event waits
    // for the end.
    EXPECT_NEAR(pages[1]->getPosition().x, 80 - 400 * 0.12, 0.01);
    EXPECT_TRUE(log.events.empty());
    frames(5, 0.02);
    EXPECT_EQ(pages[1]->getPosition().x, 0);
    EXPECT_EQ(log.joined(), "page:0");

    // Left by 80: slides back to the same page, still a turning event.
    touch(kBegin, 200, 150);
    touch(kMove, 120, 150);
    touch(kEnd, 120, 150);
    frames(11, 0.02);
    EXPECT_EQ(pv->getCurPageIndex(), 1);
    EXPECT_EQ(pages[1]->getPosition().x, 0);
    EXPECT_EQ(log.joined(), "page:0 page:0");

    // There is no page 5, so the call starts no slide.
    pv->scrollToPage(5);
    EXPECT_FALSE(pv->isAutoScrolling());
    pv->scrollToPage(0);
    frames(11, 0.02);
    pv->scrollToPage(2);
    frames(5, 0.02);
    // The way is two pages, 400 points, in the same 0.2 seconds, which makes 2000 points per
    // second. Half the time leaves 200.
    EXPECT_NEAR(pages[2]->getPosition().x, 400 - 2000 * 0.1, 0.01);
    frames(6, 0.02);
    EXPECT_EQ(pages[2]->getPosition().x, 0);
    // On the last page, dragging left moves nothing.
    touch(kBegin, 200, 150);
    touch(kMove, 150, 150);
    EXPECT_EQ(pages[2]->getPosition().x, 0);
    touch(kEnd, 150, 150);
    frames(11, 0.02);

    // Removing the page shown keeps a valid current page and boundaries.
    pv->removeChild(pages[2]);
    EXPECT_EQ(pv->getCurPageIndex(), 1);
    EXPECT_EQ(pages[1]->getPosition().x, 0);
    touch(kBegin, 200, 150);
    touch(kMove, 250, 150);
    // Moving right is possible because page 0 still lies to the left. The 50 points are under half
    // the width, so the release brings the page back.
    EXPECT_EQ(pages[1]->getPosition().x, 50);
    touch(kEnd, 250, 150);
    frames(11, 0.02);
    EXPECT_EQ(pv->getCurPageIndex(), 1);
    pv->removeChild(pages[0]);
    // With page 0 gone the shown page moves up to index 0 and must stay in place on screen.
    EXPECT_EQ(pv->getCurPageIndex(), 0);
    EXPECT_EQ(pages[1]->getPosition().x, 0);
}

TEST_F(ScrollTest, PageViewTakesOverOnlyASidewaysDrag)
{
    PageView* pv = PageView::create();
    pv->setSize(MMSize(200, 100));
    pv->setPosition(MMPoint(60, 100));
    Widget* button = nullptr;
    for (int i = 0; i < 2; ++i) {
        Layout* page = Layout::create();
        page->setSize(MMSize(200, 100));
        if (i == 0) {
            button = box(60, 40);
            button->setTouchEnabled(true);
            button->setPosition(MMPoint(100, 50));
            page->addChild(button);
        }
        pv->addPage(page);
    }
    group->addWidget(pv);
    frame();
    Widget* first = static_cast<Widget*>(pv->getPages()->objectAtIndex(0));
    touch(kBegin, 160, 150);
    // Six points, enough in length but upwards, so the button keeps the touch.
    touch(kMove, 160, 156);
    EXPECT_TRUE(button->isFocused());
    EXPECT_EQ(first->getPosition().x, 0);
    touch(kMove, 154, 150);
    EXPECT_FALSE(button->isFocused());
    // Only the sideways distance from the press at x 160 counts: 154 - 160 = -6.
    EXPECT_EQ(first->getPosition().x, -6);
    touch(kEnd, 154, 150);
}

TEST_F(ScrollTest, AClippingViewSkipsOnlyWhatCannotShow)
{
    // The panel lies at -900 and the view at 50, so a panel y shows at y - 850 on screen: 905 at
    // 55 and 930 at 80.
    ScrollView* sv = vertical(1000);  // the view shows the panel's y 900..1000
    auto solid = [](float x, float y, float w, float h, mmColor3B c) {
        MMLayerColor* layer = MMLayerColor::create(mmColor4B{c.r, c.g, c.b, 255}, w, h);
        layer->setPosition(MMPoint(x, y));
        return layer;
    };
    // Far below the view: skipped.
    Widget* far = box(100, 50);
    far->setPosition(MMPoint(50, 100));
    far->addNode(solid(-50, -25, 100, 50, mmColor3B{0, 0, 255}));
    sv->addChild(far);
    // Its rectangle is below the view, but a child reaches up into it: drawn.
    Widget* reaching = box(100, 50);
    reaching->setPosition(MMPoint(50, 850));
    reaching->addNode(solid(-50, 45, 100, 20, mmColor3B{255, 0, 0}));  // panel y 895..915
    sv->addChild(reaching);
    // A shape may draw anywhere: never skipped.
    Widget* shaped = box(10, 10);
    shaped->setPosition(MMPoint(50, 300));
    MMDrawNode* shape = MMDrawNode::create();
    MMPoint quad[4] = {MMPoint(-50, 620), MMPoint(50, 620), MMPoint(50, 640), MMPoint(-50, 640)};
    shape->drawPolygon(quad, 4, mmc4f(0, 1, 0, 1), 0, mmc4f(0, 1, 0, 1));
    shaped->addNode(shape);  // panel y 920..940
    sv->addChild(shaped);
    frame();
    ScrollInnerContainer* inner = static_cast<ScrollInnerContainer*>(sv->getInnerContainer());
    // Only the far box is skipped. It spans panel y 75..125 and its node stays within that.
    EXPECT_EQ(inner->getCulledCount(), 1u);
    EXPECT_EQ(pixelAt(100, 55), "255,0,0");  // panel y 905
    EXPECT_EQ(pixelAt(100, 80), "0,255,0");  // panel y 930

    // Scrolled to the bottom the far box shows and the others are skipped.
    sv->scrollChildren(0, 900);
    frame();
    // The panel now lies at 0, so panel y 90 shows at 140.
    EXPECT_EQ(pixelAt(100, 140), "0,0,255");  // panel y 90
    EXPECT_EQ(inner->getCulledCount(), 1u);  // the shape is still drawn, the reaching box is not

    // Without clipping everything is drawn.
    sv->setClippingEnabled(false);
    frame();
    EXPECT_EQ(inner->getCulledCount(), 0u);
}
