#pragma once
// Shared set-up of the scroll and table view tests: a 320 x 320 headless
// window (one design point per pixel), a fixed screen density of 160 DPI so the
// drag threshold is 7 points, and touches injected through the GL view by id
// in GL coordinates (origin bottom left).
#include "marmot/MMDirector.h"
#include "marmot/platform/MMDevice.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMLinuxSettings.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"

namespace marmot {
namespace test {

class ScrollTestBase : public SpriteRenderTest {
protected:
    static const int kSize = 320;
    int windowSize() const override { return kSize; }

    void SetUp() override
    {
        SpriteRenderTest::SetUp();
        MMLinuxSettings::shared().dpiOverride = 160;
        MMDevice::resetDPICache();
        // Exact touch arithmetic: the 3D projection's inverse is off by a fraction of a point.
        harness->director()->setProjection(kMMDirectorProjection2D);
        harness->frame(1.0 / 60);
    }
    void TearDown() override
    {
        MMEGLView::resetTouches();
        harness->director()->setProjection(kMMDirectorProjectionDefault);
        SpriteRenderTest::TearDown();
        MMLinuxSettings::reload();
        MMDevice::resetDPICache();
    }

    enum Phase { kBegin, kMove, kEnd, kCancel };
    void touch(Phase phase, float x, float y, int id = 1)
    {
        int ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {kSize - y};
        MMEGLView* v = harness->view();
        switch (phase) {
        case kBegin: v->handleTouchesBegin(1, ids, xs, ys); break;
        case kMove: v->handleTouchesMove(1, ids, xs, ys); break;
        case kEnd: v->handleTouchesEnd(1, ids, xs, ys); break;
        case kCancel: v->handleTouchesCancel(1, ids, xs, ys); break;
        }
    }
    void frames(int n, double dt = 1.0 / 60) { harness->frames(n, dt); }
};

} // namespace test
} // namespace marmot
