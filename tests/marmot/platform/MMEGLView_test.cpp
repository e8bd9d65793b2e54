#include <gtest/gtest.h>

#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMLinuxSettings.h"
#include "marmot/text_input_node/MMIMEDelegate.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"
#include "marmot/touch_dispatcher/MMTargetedTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "support/HeadlessHarness.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstring>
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
    std::vector<double> times;  // each event's, on the engine clock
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
        times.push_back(t->getTime());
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

// A touch's time is when its input was made, as the window stamped it, not
// when the game got to it: a click left in the window's queue while frames
// ran, and a press the X server stamped 300 ms before SDL handed it over
// (SDL stamps what it reads when it reads it).
TEST(GLViewInput, ATouchKeepsTheTimeItsInputWasMade)
{
    HeadlessHarness h(640, 960);
    ASSERT_TRUE(h.ok());
    Finger* finger = new Finger();
    h.director()->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);

    h.queueClick(100, 100);
    const double clicked = HeadlessHarness::clockSeconds();
    h.frames(18, 1.0 / 60);
    h.handOverInput();
    ASSERT_EQ(finger->phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_NEAR(finger->times[0], clicked, 0.002);
    EXPECT_NEAR(finger->times[1], clicked, 0.002);

    // The X server's press, its stamp on the server's clock: a motion read as
    // it came tells that clock's offset.
    auto fromServer = [&h](int type, Time stamp) {
        XEvent x;
        std::memset(&x, 0, sizeof x);
        x.type = type;
        x.xbutton.time = stamp;  // a motion's time lies at the same place
        x.xbutton.button = Button1;
        x.xbutton.window = h.view()->nativeWindowId();
        x.xbutton.x = 200;
        x.xbutton.y = 200;
        SDL_SysWMmsg message;
        SDL_zero(message);
        message.subsystem = SDL_SYSWM_X11;
        message.msg.x11.event = x;
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
        h.inject(event);
    };
    fromServer(MotionNotify, 90000);
    fromServer(ButtonPress, 89700);
    const double read = HeadlessHarness::clockSeconds();
    h.mouseDown(200, 200);
    fromServer(ButtonRelease, 89750);
    h.mouseUp(200, 200);
    ASSERT_EQ(finger->phases.size(), 4u);
    // Whatever real time passed between these lines only adds to the age.
    EXPECT_GE(read - finger->times[2], 0.300 - 0.001);
    EXPECT_LT(read - finger->times[2], 0.300 + 0.1);
    EXPECT_GE(read - finger->times[3], 0.250 - 0.001);
    EXPECT_LT(read - finger->times[3], 0.250 + 0.1);

    h.director()->getTouchDispatcher()->removeDelegate(finger);
    finger->release();
}

TEST(GLViewInput, UnderADrawnKeyboardATouchEndingWhileItShowsFreesItsSlot)
{
    HeadlessHarness h(320, 480);
    ASSERT_TRUE(h.ok());
    // A phone's keyboard is drawn over the window and takes the touches.
    MMLinuxSettings::shared().onScreenKeyboard = true;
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
    MMLinuxSettings::shared().onScreenKeyboard = false;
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

namespace {

class TextSink : public MMIMEDelegate {
public:
    std::vector<std::string> events;
    std::vector<MMIMEKeyboardNotificationInfo> infos;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int len) override { events.push_back("insert:" + std::string(text, len)); }
    void deleteBackward() override { events.push_back("delete"); }
    void keyboardWillShow(MMIMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(MMIMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(MMIMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(MMIMEKeyboardNotificationInfo& info) override { note("didHide", info); }

private:
    void note(const char* what, const MMIMEKeyboardNotificationInfo& info)
    {
        events.push_back(what);
        infos.push_back(info);
    }
};

} // namespace

TEST(GLViewInput, TypedTextReachesTheAttachedIMEDelegate)
{
    HeadlessHarness h(768, 1024, 640, 960, kResolutionShowAll);
    ASSERT_TRUE(h.ok());
    TextSink sink;
    ASSERT_TRUE(sink.attachWithIME());

    // The GL view takes text only while it owns the keyboard.
    h.textInput("early");
    EXPECT_TRUE(sink.events.empty());

    h.view()->setIMEKeyboardState(true);
    ASSERT_EQ(sink.events, (std::vector<std::string>{"willShow", "didShow"}));
    // The simulated keyboard covers the bottom 40 % of the frame, in design units.
    const MMIMEKeyboardNotificationInfo& shown = sink.infos[1];
    EXPECT_NEAR(shown.end.origin.y, 0, 1e-3);
    EXPECT_NEAR(shown.end.size.height, 1024 * 0.4 / 1.0666667, 1e-2);
    EXPECT_NEAR(shown.end.size.width, 720, 1e-2);
    EXPECT_NEAR(shown.begin.origin.y, -shown.end.size.height, 1e-2);
    EXPECT_FLOAT_EQ(h.view()->getCaretRect().size.height, 0);
    sink.events.clear();

    h.textInput("h\xC3\xA9llo");
    h.textEditing("\xE4\xBD\xA0"); // composing: kept, not dispatched
    EXPECT_EQ(h.view()->getMarkedText(), "\xE4\xBD\xA0");
    h.textInput("\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(h.view()->getMarkedText(), "");
    h.keyDown(SDLK_BACKSPACE);
    h.keyDown(SDLK_RETURN);
    h.keyDown(SDLK_a); // plain keys arrive as text input, not here
    EXPECT_EQ(sink.events, (std::vector<std::string>{"insert:h\xC3\xA9llo", "insert:\xE4\xBD\xA0\xE5\xA5\xBD",
                                                     "delete", "insert:\n"}));

    sink.events.clear();
    h.view()->setIMEKeyboardState(false);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"willHide", "didHide"}));
    h.textInput("late");
    EXPECT_EQ(sink.events.size(), 2u);
    EXPECT_TRUE(sink.detachWithIME());
}

TEST(GLViewInput, LiftingAboveTheKeyboardMovesViewportAndTouches)
{
    HeadlessHarness h(320, 480);
    ASSERT_TRUE(h.ok());
    TextSink sink;
    Finger* finger = new Finger();
    h.director()->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);

    h.view()->doAnimationWhenKeyboardMove(0.25f, 100);
    EXPECT_FLOAT_EQ(h.view()->getContentLift(), 100);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[1], 100);
    h.view()->setScissorInPoints(0, 0, 50, 50);
    EXPECT_FLOAT_EQ(h.view()->getScissorRect().origin.y, 0);

    h.mouseDown(10, 200);
    h.mouseUp(10, 200);
    ASSERT_FALSE(finger->inView.empty());
    EXPECT_FLOAT_EQ(finger->inView[0].y, 300);

    // Negative distances put the content back like 0 does.
    h.view()->doAnimationWhenKeyboardMove(0.25f, -5);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[1], 0);

    // Another edit box taking focus re-sends the will-show notification.
    h.view()->doAnimationWhenAnotherEditBeClicked();
    EXPECT_TRUE(sink.events.empty());
    h.view()->setIMEKeyboardState(true);
    sink.events.clear();
    h.view()->doAnimationWhenAnotherEditBeClicked();
    EXPECT_EQ(sink.events, std::vector<std::string>{"willShow"});
    h.view()->setIMEKeyboardState(false);

    h.director()->getTouchDispatcher()->removeDelegate(finger);
    finger->release();
}

// On a desktop nothing covers the window while the keyboard shows: a click
// aimed beside the field ends the typing and reaches its target in the same
// click; one on the field keeps the typing.
TEST(GLViewInput, OnADesktopAClickWhileTheKeyboardShowsReachesItsTarget)
{
    HeadlessHarness h(320, 480);
    ASSERT_TRUE(h.ok());
    ASSERT_FALSE(MMLinuxSettings::shared().onScreenKeyboard);
    Finger* finger = new Finger();
    h.director()->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);

    // A native field: its handler ends the typing, its area keeps it.
    int ended = 0;
    h.view()->setTouchWhileKeyboardShownHandler([&] {
        ++ended;
        h.view()->setIMEKeyboardState(false);
    });
    h.view()->setTypingFieldArea([](const MMPoint& at) { return at.y > 400; });  // the top 80 points
    h.view()->setIMEKeyboardState(true);
    h.mouseDown(30, 40);  // on the field (window y 40 is engine y 440)
    h.mouseUp(30, 40);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(h.view()->isKeyboardShown());
    h.mouseDown(30, 300);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(h.view()->isKeyboardShown());
    h.mouseUp(30, 300);
    EXPECT_EQ(finger->phases, (std::vector<std::string>{"began", "ended", "began", "ended"}));
    EXPECT_NEAR(finger->inGL[2].y, 180, 0.5);
    h.view()->setTouchWhileKeyboardShownHandler(nullptr);
    h.view()->setTypingFieldArea(nullptr);

    // An engine text field without a handler is let go of.
    TextSink sink;
    ASSERT_TRUE(sink.attachWithIME());
    h.view()->setIMEKeyboardState(true);
    h.mouseDown(50, 50);
    EXPECT_EQ(MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    h.mouseUp(50, 50);
    EXPECT_EQ(finger->phases.size(), 6u);
    EXPECT_EQ(finger->phases.back(), "ended");
    h.view()->setIMEKeyboardState(false);
    EXPECT_EQ(MMEGLViewProtocol::getTouchIndexBits(), 0u);

    h.director()->getTouchDispatcher()->removeDelegate(finger);
    finger->release();
}
