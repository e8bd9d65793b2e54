#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/extensions/GUI/scrollview_test_support.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

class Notices : public MMScrollViewDelegate {
public:
    int scrolls = 0;
    int zooms = 0;
    void scrollViewDidScroll(MMScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(MMScrollView*) override { ++zooms; }
};

// Notes which button a tap reached, by its tag.
class Taps : public MMObject {
public:
    std::vector<int> tags;
    void tapped(MMObject* sender) { tags.push_back(static_cast<MMNode*>(sender)->getTag()); }
    void released(MMObject* sender, unsigned int) { tapped(sender); }
};

class ScrollViewTest : public test::ScrollTestBase {
protected:
    Notices notices;

    // A vertical 100 x 100 view at (50, 50) over a container of 100 x height.
    MMScrollView* verticalView(float height)
    {
        MMScrollView* sv = MMScrollView::create(MMSize(100, 100));
        sv->setDirection(kMMScrollViewDirectionVertical);
        sv->setContentSize(MMSize(100, height));
        sv->setPosition(50, 50);
        sv->setDelegate(&notices);
        scene->addChild(sv);
        frames(1);
        return sv;
    }
    float y(MMScrollView* sv) { return sv->getContentOffset().y; }
};

} // namespace

TEST_F(ScrollViewTest, ThresholdIsMeasuredAlongTheDirectionAndItsFirstPassDoesNotMove)
{
    MMScrollView* sv = verticalView(400);
    touch(kBegin, 100, 100);
    touch(kMove, 100, 106);  // 6 points: below 7/160 inch at 160 DPI
    touch(kMove, 160, 100);  // sideways only: a vertical view ignores it
    EXPECT_FALSE(sv->isTouchMoved());
    EXPECT_EQ(notices.scrolls, 0);

    touch(kMove, 100, 108);  // passes the threshold: marks the drag, no movement
    EXPECT_TRUE(sv->isTouchMoved());
    EXPECT_EQ(y(sv), 0);
    EXPECT_EQ(notices.scrolls, 1);

    touch(kMove, 100, 98);
    EXPECT_EQ(y(sv), -10);
    touch(kMove, 130, 88);  // the sideways part is dropped
    EXPECT_EQ(sv->getContentOffset().x, 0);
    EXPECT_EQ(y(sv), -20);
    EXPECT_EQ(notices.scrolls, 3);

    // A finger outside the view moves nothing; back inside, it moves by its
    // step from the last point outside.
    touch(kMove, 100, 40);
    EXPECT_EQ(y(sv), -20);
    touch(kMove, 100, 30);
    EXPECT_EQ(y(sv), -20);
    touch(kMove, 100, 55);
    EXPECT_EQ(y(sv), 5);
    touch(kCancel, 100, 55);
    frames(5);
    EXPECT_EQ(y(sv), 5);  // a cancelled drag neither glides nor springs back
}

TEST_F(ScrollViewTest, ThresholdFollowsTheScreenDensity)
{
    MMLinuxSettings::shared().dpiOverride = 320;  // 7/160 inch = 14 points
    MMDevice::resetDPICache();
    MMScrollView* sv = verticalView(400);
    touch(kBegin, 100, 100);
    touch(kMove, 100, 110);
    EXPECT_FALSE(sv->isTouchMoved());
    touch(kMove, 100, 114);
    EXPECT_TRUE(sv->isTouchMoved());
    EXPECT_NEAR(convertDistanceFromPointToInch(14), 14.0f / 320, 1e-6);
}

TEST_F(ScrollViewTest, GlideSlowsByTheFactorPerFrameWhateverTheFrameTime)
{
    MMScrollView* sv = verticalView(1000);
    sv->setContentOffset(MMPoint(0, -450));
    touch(kBegin, 100, 60);
    touch(kMove, 100, 70);
    touch(kMove, 100, 90);
    touch(kMove, 100, 110);
    ASSERT_EQ(y(sv), -410);
    touch(kEnd, 100, 110);

    // The timer's first tick only starts it; each later frame is one step.
    const double deltas[] = {1.0 / 60, 1.0 / 60, 0.25, 1.0 / 120, 1.0 / 30};
    float expected = -410;
    float dist = 20;
    frames(1);
    EXPECT_EQ(y(sv), expected);
    for (double dt : deltas) {
        frames(1, dt);
        expected += dist;
        dist *= 0.95f;
        EXPECT_FLOAT_EQ(y(sv), expected) << "dt " << dt;
    }
    // It stops once a step is at most one point, well inside the limits.
    while (dist > 1) {
        expected += dist;
        dist *= 0.95f;
        if (dist <= 1) break;
    }
    frames(80);
    EXPECT_NEAR(y(sv), expected, 0.01);
    const float settled = y(sv);
    frames(10);
    EXPECT_EQ(y(sv), settled);
}

// Animated moves asked faster than they run (a strip that follows each head
// tapped): each takes the place of the one running, so the container ends
// where the last one asked, inside its range or not (a caller that must
// stay in range asks for an offset in range).
TEST_F(ScrollViewTest, AnimatedMovesAskedFasterThanTheyRunEndWhereTheLastAsked)
{
    MMScrollView* sv = verticalView(300);  // offsets -200 to 0
    const struct {
        std::vector<float> asked;  // a frame of 1/60 s apart, each over 0.2 s
        float end;
    } cases[] = {
        {{-50, -100, -150}, -150},
        {{-150, -150, -150}, -150},
        {{-100, -300}, -300},
        {{-100, 80}, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.asked));
        for (float asked : c.asked) {
            sv->setContentOffsetInDuration(MMPoint(0, asked), 0.2f);
            frames(1);
        }
        frames(30);
        EXPECT_FLOAT_EQ(y(sv), c.end);
    }
}

TEST_F(ScrollViewTest, PulledPastTheEdgeItSpringsBackAfterTheBounceTime)
{
    MMScrollView* sv = verticalView(400);  // offsets y in [-300, 0]
    touch(kBegin, 100, 60);
    touch(kMove, 100, 70);
    touch(kMove, 100, 100);  // no resistance past the edge
    EXPECT_EQ(y(sv), 30);
    touch(kEnd, 100, 100);

    frames(1);  // timer start
    frames(1);  // glide step: 60 lies beyond the inset limit (20): stop, relocate in 0.15 s
    EXPECT_EQ(y(sv), 60);
    frames(3);
    const float mid = y(sv);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 60);
    frames(9);
    EXPECT_EQ(y(sv), 0);

    // The far edge: pushed below the minimum offset, it comes back to it.
    sv->setContentOffset(MMPoint(0, -300));
    touch(kBegin, 100, 120, 2);
    touch(kMove, 100, 110, 2);
    touch(kMove, 100, 80, 2);
    EXPECT_EQ(y(sv), -330);
    touch(kEnd, 100, 80, 2);
    frames(15);
    EXPECT_EQ(y(sv), -300);
}

TEST_F(ScrollViewTest, WithoutBouncingDragsStayInsideTheLimits)
{
    MMScrollView* sv = verticalView(400);
    sv->setBounceable(false);
    touch(kBegin, 100, 60);
    touch(kMove, 100, 70);
    touch(kMove, 100, 140);
    EXPECT_EQ(y(sv), 0);
    touch(kEnd, 100, 140);
    frames(10);
    EXPECT_EQ(y(sv), 0);

    sv->setContentOffset(MMPoint(0, -999));
    EXPECT_EQ(y(sv), -300);
    sv->setContentOffset(MMPoint(0, -999), true);  // animated: not clamped
    frames(1);
    frames(10);
    EXPECT_EQ(y(sv), -999);
}

TEST_F(ScrollViewTest, ShortContainerSettlesWithItsTopAtTheViewTop)
{
    MMScrollView* sv = verticalView(50);  // min offset y = 50
    touch(kBegin, 100, 60);
    touch(kMove, 100, 70);
    touch(kMove, 100, 75);
    touch(kEnd, 100, 75);
    frames(20);
    EXPECT_EQ(y(sv), 50);
}

TEST_F(ScrollViewTest, PinchSendsZoomNoticesAndOneFingerLeftCannotScroll)
{
    MMScrollView* sv = verticalView(400);
    touch(kBegin, 80, 100, 1);
    touch(kBegin, 120, 100, 2);
    touch(kMove, 60, 100, 1);
    EXPECT_EQ(notices.zooms, 1);
    EXPECT_EQ(notices.scrolls, 1);
    EXPECT_EQ(sv->getZoomScale(), 1);  // both scale limits are 1
    touch(kEnd, 60, 100, 1);
    touch(kMove, 120, 140, 2);
    touch(kMove, 120, 60, 2);
    EXPECT_EQ(y(sv), 0);
    touch(kEnd, 120, 60, 2);

    // Every finger up: a new one scrolls again.
    touch(kBegin, 100, 60, 3);
    touch(kMove, 100, 70, 3);
    touch(kMove, 100, 80, 3);
    EXPECT_EQ(y(sv), 10);
    touch(kEnd, 100, 80, 3);
}

TEST_F(ScrollViewTest, HiddenDuringADragItStillTakesTouchesWhenShownAgain)
{
    MMScrollView* sv = verticalView(400);
    sv->setContentOffset(MMPoint(0, -100));
    touch(kBegin, 100, 60);
    touch(kMove, 100, 70);
    sv->setVisible(false);
    touch(kEnd, 100, 70);
    frames(3);
    sv->setVisible(true);
    touch(kBegin, 100, 60, 2);
    touch(kMove, 100, 70, 2);
    touch(kMove, 100, 85, 2);
    EXPECT_EQ(y(sv), -85);
    touch(kEnd, 100, 85, 2);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewAndToAnEnclosingView)
{
    // Outer view 80 x 80 at (40, 40); inner view 80 x 80 at (40, 40) of the
    // outer container, so at (80, 80) on screen; the overlap is 80..120.
    MMScrollView* outer = MMScrollView::create(MMSize(80, 80));
    outer->setPosition(40, 40);
    outer->setContentSize(MMSize(300, 300));
    MMScrollView* inner = MMScrollView::create(MMSize(80, 80));
    inner->setPosition(40, 40);
    inner->setContentSize(MMSize(300, 300));
    inner->addChild(MMLayerColor::create(mmc4(255, 0, 0, 255), 300, 300));
    outer->addChild(inner);
    // Drawn after both views: the scissor must be off again.
    MMLayerColor* after = MMLayerColor::create(mmc4(0, 0, 255, 255), 20, 20);
    after->setPosition(290, 290);
    scene->addChild(outer);
    scene->addChild(after);
    frames(1);

    using test::rgb;
    EXPECT_EQ(rgb(harness->pixel(100, 100)), "255,0,0");
    EXPECT_EQ(rgb(harness->pixel(82, 118)), "255,0,0");
    EXPECT_EQ(rgb(harness->pixel(125, 100)), "0,0,0");  // inside inner, outside outer
    EXPECT_EQ(rgb(harness->pixel(140, 140)), "0,0,0");
    EXPECT_EQ(rgb(harness->pixel(60, 60)), "0,0,0");    // inside outer, outside inner
    EXPECT_EQ(rgb(harness->pixel(300, 300)), "0,0,255");

    // Scrolled, the content moves under the same window.
    inner->setContentOffset(MMPoint(-250, -250));
    frames(1);
    EXPECT_EQ(rgb(harness->pixel(100, 100)), "255,0,0");
    inner->setContentOffset(MMPoint(-290, -290));  // only 10 x 10 of red left at 80..90
    frames(1);
    EXPECT_EQ(rgb(harness->pixel(85, 85)), "255,0,0");
    EXPECT_EQ(rgb(harness->pixel(95, 95)), "0,0,0");

    inner->setClippingToBounds(false);
    outer->setClippingToBounds(false);
    inner->setContentOffset(MMPoint(0, 0));
    frames(1);
    EXPECT_EQ(rgb(harness->pixel(200, 200)), "255,0,0");
}

TEST_F(ScrollViewTest, ContainerAndChildrenFollowTheViewRules)
{
    MMScrollView* sv = MMScrollView::create();
    EXPECT_EQ(sv->getViewSize().width, 200);
    EXPECT_EQ(sv->getViewSize().height, 200);
    EXPECT_EQ(sv->getDirection(), kMMScrollViewDirectionBoth);
    EXPECT_TRUE(sv->isBounceable());
    EXPECT_TRUE(sv->isClippingToBounds());

    MMNode* child = MMNode::create();
    sv->addChild(child, 3, 7);
    EXPECT_EQ(child->getParent(), sv->getContainer());
    EXPECT_EQ(child->getAnchorPoint().x, 0);
    EXPECT_FALSE(child->isIgnoreAnchorPointForPosition());

    MMNode* replacement = MMNode::create();
    replacement->setContentSize(MMSize(500, 100));
    sv->setContainer(replacement);
    sv->setContainer(nullptr);
    EXPECT_EQ(sv->getContainer(), replacement);
    EXPECT_EQ(sv->getChildrenCount(), 1u);
    sv->setContainer(replacement);  // already the container: kept alive
    EXPECT_EQ(sv->getContainer()->getContentSize().width, 500);
    EXPECT_EQ(sv->getContentSize().width, 500);
    EXPECT_EQ(sv->minContainerOffset().x, -300);
    EXPECT_EQ(sv->minContainerOffset().y, 100);
}

// A row's button that the view's upper edge cuts in half, and a header button
// beyond that edge where the row is cut away: a tap there is the header's,
// which the player sees, not the row's, which he does not; inside the view
// the row's. The row's button registers last, so it is asked first.
TEST_F(ScrollViewTest, AButtonCutAwayByTheViewLeavesTheTapToWhatShowsThere)
{
    enum { kHeader = 1, kRow = 2 };
    enum Kind { kMenuItem, kControl };
    // A 60 x 40 button of the kind centred at (x, y) of `parent`.
    auto button = [](Kind kind, MMNode* parent, float x, float y, int tag, Taps* taps) {
        if (kind == kMenuItem) {
            MMSprite* picture = MMSprite::create();
            picture->setTextureRect(MMRect(0, 0, 60, 40));
            MMMenuItemSprite* item = MMMenuItemSprite::create(picture, nullptr, taps, menu_selector(Taps::tapped));
            item->setPosition(x, y);
            item->setTag(tag);
            MMMenu* menu = MMMenu::create();
            menu->setPosition(0, 0);
            menu->addChild(item);
            parent->addChild(menu);
        } else {
            MMControlButton* control = MMControlButton::create();
            control->setPreferredSize(MMSize(60, 40));
            control->setPosition(x, y);
            control->setTag(tag);
            control->addTargetWithActionForControlEvents(taps, cccontrol_selector(Taps::released),
                                                         MMControlEventTouchUpInside);
            parent->addChild(control);
        }
    };
    const struct {
        Kind kind;
        bool clipping;
        float y;     // of the tap
        int reached;
    } cases[] = {
        {kMenuItem, true, 160, kHeader},  // beyond the view's edge (150)
        {kMenuItem, true, 140, kRow},
        {kMenuItem, false, 160, kRow},    // a view that does not clip shows the whole row
        {kControl, true, 160, kHeader},
        {kControl, true, 140, kRow},
        {kControl, false, 160, kRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind == kMenuItem ? "menu item" : "control") + (c.clipping ? ", clipped" : "") +
                     ", tap at y " + std::to_string(static_cast<int>(c.y)));
        Taps* taps = new Taps();
        MMNode* screen = MMNode::create();
        scene->addChild(screen);
        button(c.kind, screen, 100, 170, kHeader, taps);  // 150..190 on the screen
        MMScrollView* sv = MMScrollView::create(MMSize(100, 100));  // 50..150 on the screen
        sv->setDirection(kMMScrollViewDirectionVertical);
        sv->setContentSize(MMSize(100, 300));
        sv->setPosition(50, 50);
        sv->setClippingToBounds(c.clipping);
        sv->setContentOffset(MMPoint(0, 0));
        button(c.kind, sv->getContainer(), 50, 100, kRow, taps);  // 130..170 on the screen
        screen->addChild(sv);
        frames(1);

        harness->click(100, kSize - c.y);
        frames(1);
        EXPECT_EQ(taps->tags, std::vector<int>{c.reached});

        screen->removeFromParentAndCleanup(true);
        frames(1);
        taps->release();
    }
}
