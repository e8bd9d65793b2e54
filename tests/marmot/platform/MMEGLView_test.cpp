#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/touch_dispatcher/MMTargetedTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "support/HeadlessHarness.h"

#include <SDL.h>
#include <string>
#include <vector>

using namespace marmot;
using marmot::test::HeadlessHarness;

namespace {

class Finger : public MMObject, public MMTargetedTouchDelegate {
public:
    std::vector<std::string> phases;
    std::vector<MMPoint> inView;
    std::vector<MMPoint> inGL;
    bool mmTouchBegan(MMTouch* t, MMEvent*) override
    {
        note("began", t);
        return true;
    }
    void mmTouchMoved(MMTouch* t, MMEvent*) override { note("moved", t); }
    void mmTouchEnded(MMTouch* t, MMEvent*) override { note("ended", t); }
    void mmTouchCancelled(MMTouch* t, MMEvent*) override { note("cancelled", t); }

private:
    void note(const char* phase, MMTouch* t)
    {
        phases.push_back(phase);
        inView.push_back(t->getLocationInView());
        inGL.push_back(t->getLocation());
    }
};

} // namespace

TEST(GLViewInput, MouseClickBecomesATouchThroughTheDispatcher)
{
    HeadlessHarness h(768, 1024, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    Finger* finger = new Finger();
    h.director()->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);

    // Frame pixel 42.67 + 10.67 = 53.33 is design x 10; window and frame pixels agree here.
    h.mouseDown(53, 100);
    h.mouseMove(64, 100);
    h.mouseUp(64, 110);
    ASSERT_EQ(finger->phases, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_NEAR(finger->inView[0].x, (53 - 42.666667f) / 1.0666667f, 1e-3);
    EXPECT_NEAR(finger->inView[0].y, 93.75f, 1e-3);
    EXPECT_NEAR(finger->inGL[0].y, 960 - 93.75f, 1.0);
    EXPECT_NEAR(finger->inView[2].y, 110 / 1.0666667f, 1e-3);
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);

    // Motion without the button, and other buttons, are not touches.
    h.mouseMove(70, 70);
    SDL_Event right;
    SDL_zero(right);
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(h.inject(right));
    EXPECT_EQ(finger->phases.size(), 3u);

    h.director()->getTouchDispatcher()->removeDelegate(finger);
    finger->release();
}

TEST(GLViewInput, TouchEndingWhileKeyboardShowsFreesItsSlot)
{
    HeadlessHarness h(320, 480);
    ASSERT_TRUE(h.ok());
    Finger* finger = new Finger();
    h.director()->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);
    int dismissed = 0;
    h.view()->setTouchWhileKeyboardShownHandler([&] { ++dismissed; });

    h.mouseDown(10, 10);
    h.view()->setIMEKeyboardState(true);
    EXPECT_TRUE(h.view()->isKeyboardShown());
    h.mouseMove(20, 20);
    h.mouseUp(20, 20);
    // The engine sees no move or end while the keyboard shows, but the slot is free.
    EXPECT_EQ(finger->phases, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);

    // A new touch only reaches the dismiss hook.
    h.mouseDown(30, 30);
    h.mouseUp(30, 30);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(finger->phases.size(), 2u);

    h.view()->setIMEKeyboardState(false);
    EXPECT_FALSE(h.view()->isKeyboardShown());
    h.mouseDown(40, 40);
    h.mouseUp(40, 40);
    EXPECT_EQ(finger->phases.back(), "ended");

    h.director()->getTouchDispatcher()->removeDelegate(finger);
    finger->release();
    h.view()->setTouchWhileKeyboardShownHandler(nullptr);
}

TEST(GLViewInput, FingersUseFramePixelsAndStayWithinFiveSlots)
{
    HeadlessHarness h(320, 480);
    ASSERT_TRUE(h.ok());
    Finger* finger = new Finger();
    h.director()->getTouchDispatcher()->addTargetedDelegate(finger, 0, false);
    for (int i = 0; i < 7; ++i) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 100 + i;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.25f;
        h.inject(e);
    }
    EXPECT_EQ(finger->phases.size(), 5u);
    EXPECT_FLOAT_EQ(finger->inView[0].x, 160);
    EXPECT_FLOAT_EQ(finger->inView[0].y, 120);
    for (int i = 0; i < 7; ++i) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_FINGERUP;
        e.tfinger.fingerId = 100 + i;
        h.inject(e);
    }
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);
    h.director()->getTouchDispatcher()->removeDelegate(finger);
    finger->release();
}
