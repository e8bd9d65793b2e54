#pragma once
// Shared set-up of the widget tests: a 320 x 320 headless window (one point per
// pixel, 2D projection so touch arithmetic is exact), fresh caches, small image
// fixtures written into the bundle, touches injected through the GL view in
// GL coordinates (origin bottom left) and scripted frame steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "tests/marmot/sprite_nodes/sprite_test_support.h"
#include "tests/support/ImageWriter.h"

namespace marmot {
namespace test {

// Records the events a widget sends, as "<name>:<type>" strings.
class EventLog : public MMObject {
public:
    std::vector<std::string> events;
    void onTouch(MMObject* sender, ui::TouchEventType type) { add("touch", static_cast<int>(type)); }
    void add(const char* what, int type) { events.push_back(std::string(what) + ":" + std::to_string(type)); }
    std::string joined() const
    {
        std::string out;
        for (const std::string& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
    void clear() { events.clear(); }
};

class WidgetTest : public SpriteRenderTest {
protected:
    static const int kSize = 320;
    int windowSize() const override { return kSize; }
    ui::TouchGroup* group = nullptr;

    void SetUp() override
    {
        SpriteRenderTest::SetUp();
        harness->director()->setProjection(kMMDirectorProjection2D);
        ui::Layout::resetStencilState();
        group = ui::TouchGroup::create();
        scene->addChild(group);
        frame();
    }
    void TearDown() override
    {
        MMEGLView::resetTouches();
        harness->director()->setProjection(kMMDirectorProjectionDefault);
        group = nullptr;
        SpriteRenderTest::TearDown();
    }

    void frame(double dt = 1.0 / 60) { harness->frame(dt); }
    void frames(int n, double dt = 1.0 / 60) { harness->frames(n, dt); }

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
    // A tap: began and ended at one point.
    void tap(float x, float y)
    {
        touch(kBegin, x, y);
        touch(kEnd, x, y);
    }

    // Writes a PNG of one colour into the bundle; returns its name.
    std::string solidPng(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        fixture->writeResource(name, encodePng(solidRGBA(w, h, r, g, b, a), w, h, true));
        return name;
    }
    // A PNG whose left half is one colour and right half another.
    std::string halvesPng(const std::string& name, int w, int h, const uint8_t left[3], const uint8_t right[3])
    {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* c = x < w / 2 ? left : right;
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        }
        fixture->writeResource(name, encodePng(px, w, h, true));
        return name;
    }
    std::string pixelAt(int x, int y) { return rgb(harness->pixel(x, y)); }
};

} // namespace test
} // namespace marmot
