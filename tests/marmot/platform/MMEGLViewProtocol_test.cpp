/*
 * Checks the platform-independent half of the GL view: how a resolution policy turns a frame size
 * into scale, design size and viewport, how frame pixels become touch points in a limited number
 * of slots, and how design points go back to pixels for GL. A stub view supplies the platform
 * calls, and a recording delegate keeps what each touch event delivered. The touch slots are
 * shared by all views, so each view clears them when it is destroyed.
 */
#include <gtest/gtest.h>
#include <GLES2/gl2.h>

#include "marmot/cocoa/MMSet.h"
#include "marmot/platform/MMEGLViewProtocol.h"
#include "marmot/touch_dispatcher/EGLTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "support/GLTestContext.h"

#include <string>
#include <vector>

using namespace marmot;

namespace {

// The platform half stubbed out: only the design-resolution and touch maths run.
class TestView : public MMEGLViewProtocol {
public:
    TestView(float w, float h) { setFrameSize(w, h); }
    // Some tests finish with fingers still down. Without this reset their slots would stay taken
    // for the next view.
    ~TestView() override { resetTouches(); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
    // Sets scale and origin directly, so the GL test can work with round numbers instead of those
    // a policy would produce.
    void force(float scale, float ox, float oy)
    {
        m_fScaleX = m_fScaleY = scale;
        m_obViewPortRect.origin = MMPoint(ox, oy);
    }
};

// One delivered event; ids and points run in parallel, one entry per touch.
struct Call {
    std::string phase;
    std::vector<int> ids;
    std::vector<MMPoint> points;
};

class TouchRecorder : public EGLTouchDelegate {
public:
    std::vector<Call> calls;
    void touchesBegan(MMSet* t, MMEvent*) override { record("began", t); }
    void touchesMoved(MMSet* t, MMEvent*) override { record("moved", t); }
    void touchesEnded(MMSet* t, MMEvent*) override { record("ended", t); }
    void touchesCancelled(MMSet* t, MMEvent*) override { record("cancelled", t); }

private:
    // Copies slot id and position out of each touch at once, so a later event cannot change what
    // an earlier call recorded.
    void record(const char* phase, MMSet* touches)
    {
        Call c{phase, {}, {}};
        for (MMSetIterator it = touches->begin(); it != touches->end(); ++it) {
            MMTouch* touch = static_cast<MMTouch*>(*it);
            c.ids.push_back(touch->getID());
            c.points.push_back(touch->getLocationInView());
        }
        calls.push_back(c);
    }
};

} // namespace

TEST(DesignResolution, PoliciesAgainstFrameSizes)
{
    // Show-all takes the smaller ratio: 768/640 = 1.2 and 1024/960 = 1.0667 give 1.0667, a 682.67
    // wide viewport and bars of (768 - 682.67) / 2 = 42.67. No-border takes the larger one, so its
    // origin goes negative. Fixed width rounds the design height up: 1334 / 1.171875 = 1138.35
    // becomes 1139, which makes the viewport 1334.77 high and moves it to y -0.38.
    struct Case {
        float fw, fh;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        float dw, dh;
        float vx, vy, vw, vh;
    } cases[] = {
        {640, 960, kResolutionShowAll, 1, 1, 640, 960, 0, 0, 640, 960},
        {768, 1024, kResolutionShowAll, 1.0666667f, 1.0666667f, 640, 960, 42.67f, 0, 682.67f, 1024},
        {1536, 2048, kResolutionShowAll, 2.1333334f, 2.1333334f, 640, 960, 85.33f, 0, 1365.33f, 2048},
        {640, 1136, kResolutionFixedWidth, 1, 1, 640, 1136, 0, 0, 640, 1136},
        {750, 1334, kResolutionFixedWidth, 1.171875f, 1.171875f, 640, 1139, 0, -0.38f, 750, 1334.77f},
        {1125, 2436, kResolutionFixedWidth, 1.7578125f, 1.7578125f, 640, 1280, 0, 93, 1125, 2250},
        {828, 1792, kResolutionFixedWidth, 1.29375f, 1.29375f, 640, 1280, 0, 68, 828, 1656},
        {640, 1136, kResolutionNoBorder, 1.1833333f, 1.1833333f, 640, 960, -58.67f, 0, 757.33f, 1136},
        {1024, 768, kResolutionFixedHeight, 0.8f, 0.8f, 1280, 960, 0, 0, 1024, 768},
        {768, 1024, kResolutionExactFit, 1.2f, 1.0666667f, 640, 960, 0, 0, 768, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " policy " << c.policy);
        TestView view(c.fw, c.fh);
        view.setDesignResolutionSize(640, 960, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-5);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-5);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.dw);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.dh);
        const MMRect& vp = view.getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.vx, 0.01);
        EXPECT_NEAR(vp.origin.y, c.vy, 0.01);
        EXPECT_NEAR(vp.size.width, c.vw, 0.01);
        EXPECT_NEAR(vp.size.height, c.vh, 0.01);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
    }
}

TEST(DesignResolution, FixedWidthCapsTallScreensAtTwiceTheWidth)
{
    // 2436 / 1125 = 2.165 > 2.1: the design area stops at 640 x 1280, the rest are bars.
    TestView view(1125, 2436);
    // The scale is 1125 / 640 = 1.7578125, so 1280 points fill 2250 pixels and (2436 - 2250) / 2 =
    // 93 remain above and below.
    view.setDesignResolutionSize(640, 960, kResolutionFixedWidth);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 1280);
    EXPECT_FLOAT_EQ(view.getVisibleSize().width, 640);
    EXPECT_FLOAT_EQ(view.getVisibleSize().height, 1280);
    EXPECT_FLOAT_EQ(view.getVisibleOrigin().x, 0);
    EXPECT_FLOAT_EQ(view.getVisibleOrigin().y, 0);
    EXPECT_NEAR(view.getViewPortRect().origin.y, 93, 1e-3);

    // Just under the cap (2.0): the height follows the frame.
    TestView ratio2(1000, 2000);
    // 2000 / (1000 / 640) = 1280 as well, but here that fills the frame, so the origin stays at 0.
    ratio2.setDesignResolutionSize(640, 960, kResolutionFixedWidth);
    EXPECT_FLOAT_EQ(ratio2.getDesignResolutionSize().height, 1280);
    EXPECT_NEAR(ratio2.getViewPortRect().origin.y, 0, 1e-3);
}

TEST(DesignResolution, NoBorderVisibleAreaAndZeroSizeIgnored)
{
    TestView view(640, 1136);
    view.setDesignResolutionSize(640, 960, kResolutionNoBorder);
    // At scale 1.18333 the 640 pixel frame shows 640 / 1.18333 = 540.85 of the 640 design points;
    // the hidden rest is split evenly, (640 - 540.85) / 2 = 49.58 on each side.
    EXPECT_NEAR(view.getVisibleSize().width, 540.85, 0.01);
    EXPECT_NEAR(view.getVisibleSize().height, 960, 0.01);
    EXPECT_NEAR(view.getVisibleOrigin().x, 49.58, 0.01);
    EXPECT_NEAR(view.getVisibleOrigin().y, 0, 0.01);

    // A zero width makes the whole call a no-op: the earlier policy and design size both remain.
    view.setDesignResolutionSize(0, 960, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionNoBorder);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 640);
}

TEST(ViewTouches, ConvertsFramePixelsToDesignPoints)
{
    TestView view(768, 1024);
    view.setDesignResolutionSize(640, 960, kResolutionShowAll);
    TouchRecorder r;
    view.setTouchDelegate(&r);
    int ids[] = {77};
    // The left bar of 42.67 pixels is taken off first, then 10.67 / 1.0667 = 10 points. There is
    // no bar at the top, so y is 100 / 1.0667 = 93.75.
    float xs[] = {42.666667f + 10.666667f};
    float ys[] = {100};
    view.handleTouchesBegin(1, ids, xs, ys);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_NEAR(r.calls[0].points[0].x, 10, 1e-3);
    EXPECT_NEAR(r.calls[0].points[0].y, 93.75, 1e-3);
    // The delegate sees the slot number 0, not the platform's finger id 77.
    EXPECT_EQ(r.calls[0].ids[0], 0);
}

TEST(ViewTouches, SlotsNeverOverflowAndAreReused)
{
    TestView view(640, 960);
    TouchRecorder r;
    view.setTouchDelegate(&r);
    int ids[] = {101, 102, 103, 104, 105, 106, 107};
    float xs[] = {1, 2, 3, 4, 5, 6, 7};
    float ys[] = {1, 2, 3, 4, 5, 6, 7};
    // Seven fingers in one event: five get slots, the rest are ignored.
    view.handleTouchesBegin(7, ids, xs, ys);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].ids.size(), 5u);
    // One bit per slot in use: 0x1f is slots 0 to 4.
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0x1fu);

    // Moves of an ignored finger are unknown: nothing is delivered.
    int ignored[] = {106};
    view.handleTouchesMove(1, ignored, xs, ys);
    EXPECT_EQ(r.calls.size(), 1u);
    // An end of only unknown ids still reports an empty set.
    view.handleTouchesEnd(1, ignored, xs, ys);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].phase, "ended");
    EXPECT_TRUE(r.calls[1].ids.empty());

    // The first finger lifts; a new finger takes slot 0.
    int first[] = {101};
    view.handleTouchesEnd(1, first, xs, ys);
    EXPECT_EQ(r.calls.back().ids, std::vector<int>{0});
    int fresh[] = {200};
    view.handleTouchesBegin(1, fresh, xs, ys);
    EXPECT_EQ(r.calls.back().phase, "began");
    EXPECT_EQ(r.calls.back().ids, std::vector<int>{0});

    // A began that repeats an id already down is not reported again.
    size_t before = r.calls.size();
    view.handleTouchesBegin(1, fresh, xs, ys);
    EXPECT_EQ(r.calls.size(), before);

    // Cancel frees the slots too.
    int all[] = {102, 103, 104, 105, 200};
    // Finger 200 holds slot 0 and fingers 102 to 105 hold slots 1 to 4, so this call empties all
    // five.
    view.handleTouchesCancel(5, all, xs, ys);
    EXPECT_EQ(r.calls.back().phase, "cancelled");
    EXPECT_EQ(r.calls.back().ids.size(), 5u);
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);
}

TEST(ViewTouches, MoveUpdatesPreviousPoint)
{
    TestView view(640, 960);
    TouchRecorder r;
    view.setTouchDelegate(&r);
    int id[] = {5};
    // No design resolution is set here, so frame pixels and points are the same numbers.
    float x0[] = {10}, y0[] = {20}, x1[] = {15}, y1[] = {30};
    view.handleTouchesBegin(1, id, x0, y0);
    view.handleTouchesMove(1, id, x1, y1);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].phase, "moved");
    EXPECT_FLOAT_EQ(r.calls[1].points[0].x, 15);
    EXPECT_FLOAT_EQ(r.calls[1].points[0].y, 30);
    view.handleTouchesEnd(1, id, x1, y1);
}

TEST(ViewGL, ScissorAndViewportConvertDesignPointsToPixels)
{
    // The scissor box and viewport are read back from GL itself, which needs a current context.
    ASSERT_TRUE(marmot::test::ensureGLContext(64, 64));
    TestView view(640, 960);
    view.force(2, 10, 20);
    // Points are scaled, then shifted by the viewport origin: 0 * 2 + 10 = 10 and 0 * 2 + 20 = 20.
    // Sizes are only scaled, 100 * 2 = 200. getScissorRect() has to undo both steps.
    view.setScissorInPoints(0, 0, 100, 100);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 20);
    EXPECT_EQ(box[2], 200);
    EXPECT_EQ(box[3], 200);
    MMRect back = view.getScissorRect();
    EXPECT_FLOAT_EQ(back.origin.x, 0);
    EXPECT_FLOAT_EQ(back.origin.y, 0);
    EXPECT_FLOAT_EQ(back.size.width, 100);
    EXPECT_FLOAT_EQ(back.size.height, 100);

    // The height is 10.9 * 2 = 21.8, which becomes 21: fractions are dropped, not rounded.
    view.setViewPortInPoints(1.3f, 0, 10, 10.9f);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 12); // (int)(1.3 * 2 + 10)
    EXPECT_EQ(vp[1], 20);
    EXPECT_EQ(vp[2], 20);
    EXPECT_EQ(vp[3], 21); // truncated
}

TEST(ViewName, KeepsAtMost49BytesTerminated)
{
    TestView view(10, 10);
    view.setViewName("marmot");
    EXPECT_STREQ(view.getViewName(), "marmot");
    view.setViewName("");
    // A null name is ignored and the earlier one stays.
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "marmot");
    std::string longName(80, 'x');
    view.setViewName(longName.c_str());
    // Building a string from the pointer reads up to the terminator, so this checks both the cut
    // at 49 and that the end is marked.
    EXPECT_EQ(std::string(view.getViewName()), std::string(49, 'x'));
}
