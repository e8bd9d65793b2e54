#include "marmot/platform/linux/MMEGLView.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMTime.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/platform/linux/MMInputStampClock.h"
#include "marmot/platform/linux/MMLinuxSettings.h"
#include "marmot/platform/linux/MMProcessEnd.h"
#include "marmot/text_input_node/MMIMEDelegate.h"
#include "marmot/text_input_node/MMIMEDispatcher.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marmot {

namespace {

enum { kPhaseBegan, kPhaseMoved, kPhaseEnded, kPhaseCancelled };

// The mouse is one finger with an id no SDL finger gets (those are made non-negative).
const int kMouseTouchId = -1;
// Text the keyboard simulation gives its caret room for, like a small system font.
const float kSmallSystemFontSize = 12.0f;
const float kKeyboardAnimationDuration = 0.25f;

enum KeyboardEvent { kWillShow, kDidShow, kWillHide, kDidHide };

void imeInsertText(const char* text, int length)
{
    MMIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void imeDeleteBackward()
{
    MMIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void imeKeyboard(KeyboardEvent kind, const MMRect& begin, const MMRect& end, float duration)
{
    MMIMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = duration;
    MMIMEDispatcher* dispatcher = MMIMEDispatcher::sharedDispatcher();
    switch (kind) {
    case kWillShow:
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case kDidShow:
        dispatcher->dispatchKeyboardDidShow(info);
        break;
    case kWillHide:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case kDidHide:
        dispatcher->dispatchKeyboardDidHide(info);
        break;
    }
}

// The game's connection to its X display broke: the window was killed or the
// X server went away. Xlib's own answer, exit(), runs the exit handlers,
// which close the window on the dead display and wait there for an event
// that never comes, keeping the process (and the programs it started, which
// end with it) alive. The client ends here instead, at once, saying why.
int displayLost(Display* display)
{
    const char* name = display ? DisplayString(display) : nullptr;
    MMLog("MMEGLView: the connection to the X display %s broke (its window was killed or the X server went away); "
          "the client ends",
          name ? name : "");
    std::fflush(nullptr);
    ::_exit(1);
}

// The game's window on the X display (0: none), and the X error handler
// in place before ours.
unsigned long s_xWindow = 0;
int (*s_xErrorBefore)(Display*, XErrorEvent*) = nullptr;

// Another X program destroyed the game's window (a tool's or a desktop's
// "close window"): the next drawing into it fails, and Xlib's own handler
// would end the process with its bare report of the failed request. The
// client ends at once instead, saying why, as it does when the display's
// connection breaks.
[[noreturn]] void windowDestroyed(Display* display)
{
    const char* name = display ? DisplayString(display) : nullptr;
    MMLog("MMEGLView: the game's window on the X display %s was destroyed by another program; the client ends",
          name ? name : "");
    std::fflush(nullptr);
    ::_exit(1);
}

// An error about the game's window is its end; any other goes to the handler before.
int windowError(Display* display, XErrorEvent* error)
{
    if (error && s_xWindow != 0 && error->resourceid == s_xWindow
        && (error->error_code == BadWindow || error->error_code == BadDrawable))
        windowDestroyed(display);
    return s_xErrorBefore ? s_xErrorBefore(display, error) : 0;
}

// The clock input events are stamped on (SDL's unless a test's).
MMEGLView::EventClock s_eventClock = nullptr;

std::uint32_t eventClockNow()
{
    return s_eventClock ? s_eventClock() : SDL_GetTicks();
}

// Our clock for the X server's stamps: the system's steady one, in milliseconds.
std::int64_t steadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Queued input keeps the stamp it is given (SDL_PushEvent would stamp it anew, on SDL's clock).
int queueStamped(SDL_Event& event)
{
    event.common.timestamp = eventClockNow();
    return SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0) == 1 ? 0 : -1;
}

} // namespace

struct MMEGLView::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    float contentScaleFactor = 1.0f;
    bool mouseDown = false;
    // Where the window system put the last press or release of the left
    // button, in window pixels, until the button event it goes with comes.
    bool pressPlaced = false;
    int pressX = 0;
    int pressY = 0;
    // Its stamp on the X server's clock, and that clock seen from ours.
    std::uint32_t pressStamp = 0;
    MMInputStampClock serverClock;
    bool keyboardShown = false;
    bool textInputActive = false;
    MMRect caretRect;
    MMRect keyboardRectShown;
    MMRect keyboardRectHidden;
    std::string markedText;
    bool captureRequested = false;
    bool captureValid = false;
    std::vector<std::uint8_t> capture;
    int captureWidth = 0;
    int captureHeight = 0;
    std::function<void()> touchWhileKeyboardShown;
    std::function<bool(const MMPoint&)> typingFieldArea;
    float liftPixels = 0;
    // The lift each touch on its way began under: the click that ends the
    // typing brings the content down between its press and release, and its
    // release belongs where the press was aimed, at what the player saw.
    struct TouchLift {
        int id;
        float pixels;
    };
    TouchLift touchLifts[10];
    int touchLiftCount = 0;

    float liftOf(int id, bool forget);
};

float MMEGLView::Impl::liftOf(int id, bool forget)
{
    for (int i = 0; i < touchLiftCount; ++i) {
        if (touchLifts[i].id != id)
            continue;
        const float pixels = touchLifts[i].pixels;
        if (forget)
            touchLifts[i] = touchLifts[--touchLiftCount];
        return pixels;
    }
    return liftPixels;
}

MMEGLView::MMEGLView()
    : m_impl(new Impl())
{
}

MMEGLView::~MMEGLView()
{
    closeWindow();
}

MMEGLView* MMEGLView::sharedOpenGLView()
{
    static MMEGLView s_view;
    return &s_view;
}

bool MMEGLView::createWindow(const char* title, int width, int height)
{
    if (m_impl->window)
        closeWindow();
    if (width <= 0 || height <= 0) {
        MMLog("MMEGLView: bad window size %dx%d", width, height);
        return false;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // No display and no driver asked for: run headless rather than not at all.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (asked && *asked) {
            MMLog("MMEGLView: SDL video: %s", SDL_GetError());
            return false;
        }
        MMLog("MMEGLView: no display (%s); using the offscreen driver", SDL_GetError());
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            MMLog("MMEGLView: SDL video: %s", SDL_GetError());
            return false;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Without stencil the clipping node silently stops clipping.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless = driver && std::strcmp(driver, "offscreen") == 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_impl->window = SDL_CreateWindow(title ? title : "marmot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
    if (!m_impl->window) {
        MMLog("MMEGLView: window: %s", SDL_GetError());
        return false;
    }
    m_impl->context = SDL_GL_CreateContext(m_impl->window);
    mmGLNextContextGeneration();
    if (!m_impl->context || SDL_GL_MakeCurrent(m_impl->window, m_impl->context) != 0) {
        MMLog("OpenGL ES 2.O is required. (%s)", SDL_GetError());
        closeWindow();
        return false;
    }
    MMProcessEnd::keepLoadedModules();
    if (driver && std::strcmp(driver, "x11") == 0) {
        XSetIOErrorHandler(displayLost);
        s_xWindow = nativeWindowId();
        if (s_xErrorBefore == nullptr)
            s_xErrorBefore = XSetErrorHandler(windowError);
    }
    // The window system's own events: a press says where it is, while SDL's
    // button event carries the last motion's position, and a pointer that
    // comes straight from a child window (the page of a web view) brings
    // none.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The director paces frames itself.
    SDL_GL_SetSwapInterval(0);
    mmGLLoadExtensions();

    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (stencil < 8)
        MMLog("MMEGLView: only %d stencil bits; clipping will not work", stencil);

    int drawW = 0;
    int drawH = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &drawW, &drawH);
    if (drawW <= 0 || drawH <= 0) {
        drawW = width;
        drawH = height;
    }
    m_impl->contentScaleFactor = static_cast<float>(drawW) / static_cast<float>(width);
    setFrameSize(static_cast<float>(drawW), static_cast<float>(drawH));
    m_eResolutionPolicy = kResolutionUnKnown;
    m_fScaleX = m_fScaleY = 1.0f;
    m_obViewPortRect = MMRect();
    m_impl->keyboardShown = false;
    m_impl->textInputActive = false;
    m_impl->markedText.clear();
    m_impl->liftPixels = 0;
    m_impl->touchLiftCount = 0;
    MMLog("marmot: surface size: %dx%d", drawW, drawH);
    glViewport(0, 0, drawW, drawH);
    MM_CHECK_GL_ERROR_DEBUG();
    return true;
}

unsigned long MMEGLView::nativeWindowId() const
{
    if (!m_impl->window)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_impl->window, &info))
        return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

bool MMEGLView::hasInputFocus() const
{
    return m_impl->window && (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void MMEGLView::closeWindow()
{
    if (m_impl->context) {
        if (SDL_GL_GetCurrentContext() == m_impl->context)
            SDL_GL_MakeCurrent(m_impl->window, nullptr);
        SDL_GL_DeleteContext(m_impl->context);
        m_impl->context = nullptr;
        mmGLNextContextGeneration();
    }
    if (m_impl->window) {
        // Its own end: no other program's doing.
        s_xWindow = 0;
        SDL_DestroyWindow(m_impl->window);
        m_impl->window = nullptr;
    }
}

void MMEGLView::end()
{
    MMDirectorCaller::destroy();
    if (m_impl->textInputActive)
        SDL_StopTextInput();
    m_impl->textInputActive = false;
    m_impl->keyboardShown = false;
    m_impl->mouseDown = false;
    m_impl->liftPixels = 0;
    m_impl->touchLiftCount = 0;
    closeWindow();
}

bool MMEGLView::isOpenGLReady()
{
    return m_impl->window != nullptr && m_impl->context != nullptr;
}

void MMEGLView::makeCurrent()
{
    if (m_impl->window && m_impl->context && SDL_GL_GetCurrentContext() != m_impl->context)
        SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
}

void MMEGLView::swapBuffers()
{
    if (!m_impl->window)
        return;
    if (m_impl->captureRequested) {
        m_impl->captureRequested = false;
        m_impl->captureWidth = getWidth();
        m_impl->captureHeight = getHeight();
        m_impl->captureValid =
            readPixels(0, 0, m_impl->captureWidth, m_impl->captureHeight, m_impl->capture);
    }
    SDL_GL_SwapWindow(m_impl->window);
}

bool MMEGLView::setContentScaleFactor(float contentScaleFactor)
{
    MMAssert(m_eResolutionPolicy == kResolutionUnKnown, "m_eResolutionPolicy == kResolutionUnKnown");
    m_fScaleX = m_fScaleY = contentScaleFactor;
    return true;
}

float MMEGLView::getContentScaleFactor() const
{
    return m_impl->contentScaleFactor;
}

int MMEGLView::getWidth() const
{
    return static_cast<int>(m_obScreenSize.width);
}

int MMEGLView::getHeight() const
{
    return static_cast<int>(m_obScreenSize.height);
}

bool MMEGLView::readPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba)
{
    if (!isOpenGLReady() || width <= 0 || height <= 0)
        return false;
    makeCurrent();
    // Only the read's own error counts: one left over from the frame's drawing
    // would otherwise refuse a good read.
    for (int flags = 0; flags < 8 && glGetError() != GL_NO_ERROR; ++flags) {
    }
    // Every byte is written by the read: a buffer of the right size is reused
    // as it is (tests capture every frame).
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

void MMEGLView::requestCapture()
{
    m_impl->captureRequested = true;
}

bool MMEGLView::takeCapture(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (!m_impl->captureValid)
        return false;
    // Handed over, not copied; the caller's old buffer holds the next capture.
    rgba.swap(m_impl->capture);
    m_impl->captureValid = false;
    width = m_impl->captureWidth;
    height = m_impl->captureHeight;
    return true;
}

bool MMEGLView::isKeyboardShown() const
{
    return m_impl->keyboardShown;
}

const MMRect& MMEGLView::getCaretRect() const
{
    return m_impl->caretRect;
}

bool MMEGLView::isTextInputActive() const
{
    return m_impl->textInputActive;
}

void MMEGLView::setTouchWhileKeyboardShownHandler(std::function<void()> handler)
{
    m_impl->touchWhileKeyboardShown = std::move(handler);
}

void MMEGLView::setTypingFieldArea(std::function<bool(const MMPoint&)> contains)
{
    m_impl->typingFieldArea = std::move(contains);
}

const std::string& MMEGLView::getMarkedText() const
{
    return m_impl->markedText;
}

void MMEGLView::dropMarkedText()
{
    m_impl->markedText.clear();
}

void MMEGLView::setIMEKeyboardState(bool bOpen)
{
    // The GL view takes the keyboard only through this call (or setTextInputOnly).
    setTextInputOnly(bOpen);
    if (bOpen)
        showKeyboard();
    else
        hideKeyboard();
}

void MMEGLView::setTextInputOnly(bool on)
{
    dropMarkedText();
    if (on == m_impl->textInputActive)
        return;
    m_impl->textInputActive = on;
    if (m_impl->window) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

void MMEGLView::showKeyboard()
{
    if (m_impl->keyboardShown)
        return;
    // A keyboard along the bottom edge, in frame pixels with the origin at the
    // bottom left: it slides in from below the frame.
    float W = m_obScreenSize.width;
    float H = m_obScreenSize.height;
    float kbH = H * MMLinuxSettings::shared().keyboardHeightFraction;
    MMRect begin(0, -kbH, W, kbH);
    MMRect end(0, 0, W, kbH);
    float oy = m_obViewPortRect.origin.y;
    if (oy < 0) {
        begin.origin.y += oy;
        begin.size.height -= oy;
        end.size.height -= oy;
    }
    float sx = m_fScaleX != 0 ? m_fScaleX : 1.0f;
    float sy = m_fScaleY != 0 ? m_fScaleY : 1.0f;
    begin = MMRect(begin.origin.x / sx, begin.origin.y / sy, begin.size.width / sx, begin.size.height / sy);
    end = MMRect(end.origin.x / sx, end.origin.y / sy, end.size.width / sx, end.size.height / sy);
    m_impl->keyboardRectShown = end;
    m_impl->keyboardRectHidden = begin;

    imeKeyboard(kWillShow, begin, end, kKeyboardAnimationDuration);
    imeKeyboard(kDidShow, begin, end, kKeyboardAnimationDuration);
    float heightInPoints = H / (m_impl->contentScaleFactor > 0 ? m_impl->contentScaleFactor : 1.0f);
    m_impl->caretRect = MMRect(end.origin.x, heightInPoints - (end.origin.y + end.size.height + kSmallSystemFontSize),
                               end.size.width, 0);
    m_impl->keyboardShown = true;
}

void MMEGLView::hideKeyboard()
{
    if (!m_impl->keyboardShown)
        return;
    imeKeyboard(kWillHide, m_impl->keyboardRectShown, m_impl->keyboardRectHidden, kKeyboardAnimationDuration);
    m_impl->caretRect = MMRect();
    imeKeyboard(kDidHide, m_impl->keyboardRectShown, m_impl->keyboardRectHidden, kKeyboardAnimationDuration);
    m_impl->keyboardShown = false;
}

void MMEGLView::setEventClock(EventClock clock)
{
    s_eventClock = clock;
}

double MMEGLView::stampSeconds(const SDL_Event& event) const
{
    // An event stamped 0 was made here, unstamped: it is made now.
    const std::uint32_t stamp = event.common.timestamp;
    const std::int32_t age = stamp == 0 ? 0 : static_cast<std::int32_t>(eventClockNow() - stamp);
    return MMTime::monotonicSeconds() - (age > 0 ? age : 0) / 1000.0;
}

void MMEGLView::handleMouseOrFinger(int phase, int id, float xPixels, float yPixels, double seconds)
{
    int ids[1] = {id};
    float xs[1] = {xPixels};
    // Content lifted above the keyboard sits higher on the screen than its
    // place; a touch keeps the lift it began under to its end.
    const bool ending = phase == kPhaseEnded || phase == kPhaseCancelled;
    float ys[1] = {yPixels + (phase == kPhaseBegan ? m_impl->liftPixels : m_impl->liftOf(id, ending))};
    if (m_impl->keyboardShown && MMLinuxSettings::shared().onScreenKeyboard) {
        // Touches do not reach the engine while a drawn keyboard shows; one
        // that ends meanwhile still gives its slot back.
        if (phase == kPhaseBegan) {
            if (m_impl->touchWhileKeyboardShown)
                m_impl->touchWhileKeyboardShown();
        } else if (phase == kPhaseEnded || phase == kPhaseCancelled) {
            setNextEventTime(seconds);
            handleTouchesCancel(1, ids, xs, ys);
        }
        return;
    }
    if (phase == kPhaseBegan) {
        m_impl->liftOf(id, true); // a finger that never ended
        if (m_impl->touchLiftCount < static_cast<int>(sizeof m_impl->touchLifts / sizeof m_impl->touchLifts[0]))
            m_impl->touchLifts[m_impl->touchLiftCount++] = {id, m_impl->liftPixels};
        if (m_impl->keyboardShown)
            endTypingOutside(xs[0], ys[0]);
    }
    setNextEventTime(seconds);
    switch (phase) {
    case kPhaseBegan:
        handleTouchesBegin(1, ids, xs, ys);
        break;
    case kPhaseMoved:
        handleTouchesMove(1, ids, xs, ys);
        break;
    case kPhaseEnded:
        handleTouchesEnd(1, ids, xs, ys);
        break;
    default:
        handleTouchesCancel(1, ids, xs, ys);
        break;
    }
}

void MMEGLView::endTypingOutside(float xPixels, float yPixels)
{
    // Nothing covers a desktop's window: a click aimed at a button beside the
    // field ends the typing and then reaches the button, as the player meant.
    const float sx = m_fScaleX != 0 ? m_fScaleX : 1.0f;
    const float sy = m_fScaleY != 0 ? m_fScaleY : 1.0f;
    const MMPoint inView((xPixels - m_obViewPortRect.origin.x) / sx, (yPixels - m_obViewPortRect.origin.y) / sy);
    const MMPoint at = MMDirector::sharedDirector()->convertToGL(inView);
    if (m_impl->typingFieldArea && m_impl->typingFieldArea(at))
        return;
    if (m_impl->touchWhileKeyboardShown) {
        m_impl->touchWhileKeyboardShown();
        return;
    }
    if (MMIMEDelegate* typing = MMIMEDispatcher::sharedDispatcher()->getAttachedDelegate())
        typing->detachWithIME();
}

void MMEGLView::doAnimationWhenKeyboardMove(float duration, float distance)
{
    (void)duration;
    float d = distance > 0 ? distance : 0;
    m_impl->liftPixels = d * m_fScaleY;
    MMDirector::sharedDirector()->setViewport();
}

void MMEGLView::doAnimationWhenAnotherEditBeClicked()
{
    if (m_impl->keyboardShown)
        imeKeyboard(kWillShow, m_impl->keyboardRectHidden, m_impl->keyboardRectShown, kKeyboardAnimationDuration);
}

float MMEGLView::getContentLift() const
{
    return m_impl->liftPixels;
}

void MMEGLView::setViewPortInPoints(float x, float y, float w, float h)
{
    MMEGLViewProtocol::setViewPortInPoints(x, y + m_impl->liftPixels / m_fScaleY, w, h);
}

void MMEGLView::setScissorInPoints(float x, float y, float w, float h)
{
    MMEGLViewProtocol::setScissorInPoints(x, y + m_impl->liftPixels / m_fScaleY, w, h);
}

MMRect MMEGLView::getScissorRect()
{
    MMRect r = MMEGLViewProtocol::getScissorRect();
    r.origin.y -= m_impl->liftPixels / m_fScaleY;
    return r;
}

void MMEGLView::notePressPlace(const SDL_Event& event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* message = event.syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11 || !m_impl->window)
        return;
    const XEvent& x = message->msg.x11.event;
    if (x.type == DestroyNotify && s_xWindow != 0 && x.xdestroywindow.window == s_xWindow)
        windowDestroyed(x.xdestroywindow.display);
    Time stamp = 0;
    switch (x.type) {
    case ButtonPress:
    case ButtonRelease:
        stamp = x.xbutton.time;
        break;
    case MotionNotify:
        stamp = x.xmotion.time;
        break;
    case KeyPress:
    case KeyRelease:
        stamp = x.xkey.time;
        break;
    case EnterNotify:
    case LeaveNotify:
        stamp = x.xcrossing.time;
        break;
    default:
        break;
    }
    if (stamp != 0)
        m_impl->serverClock.saw(static_cast<std::uint32_t>(stamp), steadyMillis());
    if ((x.type != ButtonPress && x.type != ButtonRelease) || x.xbutton.button != Button1
        || x.xbutton.window != nativeWindowId())
        return;
    m_impl->pressPlaced = true;
    m_impl->pressX = x.xbutton.x;
    m_impl->pressY = x.xbutton.y;
    m_impl->pressStamp = static_cast<std::uint32_t>(x.xbutton.time);
#else
    (void)event;
#endif
}

void MMEGLView::buttonPixels(const SDL_Event& event, float& xPixels, float& yPixels, double& seconds)
{
    if (m_impl->pressPlaced) {
        // Window pixels are frame pixels under X11. SDL stamps an event when
        // it reads it, after the frame that kept it waiting; the server
        // stamped it when the button went.
        m_impl->pressPlaced = false;
        xPixels = static_cast<float>(m_impl->pressX);
        yPixels = static_cast<float>(m_impl->pressY);
        seconds = MMTime::monotonicSeconds()
            - m_impl->serverClock.ageMs(m_impl->pressStamp, steadyMillis()) / 1000.0;
        return;
    }
    const float scale = m_impl->contentScaleFactor;
    xPixels = event.button.x * scale;
    yPixels = event.button.y * scale;
    seconds = stampSeconds(event);
}

void MMEGLView::queueClick(float x, float y)
{
    const Uint32 window = m_impl->window ? SDL_GetWindowID(m_impl->window) : 0;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click;
        SDL_zero(click);
        click.type = type;
        click.button.windowID = window;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.clicks = 1;
        click.button.x = static_cast<Sint32>(x + 0.5f);
        click.button.y = static_cast<Sint32>(y + 0.5f);
        if (queueStamped(click) < 0)
            MMLog("MMEGLView: a click was not queued: %s", SDL_GetError());
    }
}

void MMEGLView::queueText(const std::string& utf8)
{
    SDL_Event typed;
    SDL_zero(typed);
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = m_impl->window ? SDL_GetWindowID(m_impl->window) : 0;
    // SDL's text events are short: a longer text comes as several.
    const size_t room = sizeof typed.text.text - 1;
    for (size_t at = 0; at < utf8.size();) {
        size_t length = std::min(room, utf8.size() - at);
        while (length > 0 && at + length < utf8.size()
               && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
            --length; // whole characters only
        if (length == 0)
            break;
        std::memset(typed.text.text, 0, sizeof typed.text.text);
        std::memcpy(typed.text.text, utf8.data() + at, length);
        if (queueStamped(typed) < 0)
            MMLog("MMEGLView: typed text was not queued: %s", SDL_GetError());
        at += length;
    }
}

static_assert(MMEGLView::kReturnKey == SDLK_RETURN, "the return key's code is SDL's");

void MMEGLView::queueKey(int keycode)
{
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_KEYDOWN;
    key.key.windowID = m_impl->window ? SDL_GetWindowID(m_impl->window) : 0;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = keycode;
    if (queueStamped(key) < 0)
        MMLog("MMEGLView: a key was not queued: %s", SDL_GetError());
}

void MMEGLView::queueDrag(float x0, float y0, float x1, float y1, int moves)
{
    const Uint32 window = m_impl->window ? SDL_GetWindowID(m_impl->window) : 0;
    auto at = [](float v) { return static_cast<Sint32>(v + 0.5f); };
    auto push = [](SDL_Event& event) {
        if (queueStamped(event) < 0) MMLog("MMEGLView: a drag was not queued: %s", SDL_GetError());
    };
    SDL_Event press;
    SDL_zero(press);
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = window;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    press.button.x = at(x0);
    press.button.y = at(y0);
    push(press);
    moves = std::max(moves, 1);
    for (int i = 1; i <= moves + 1; ++i) {
        SDL_Event motion;
        SDL_zero(motion);
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = window;
        motion.motion.state = SDL_BUTTON_LMASK;
        // The last report is the rest at the end.
        const int step = std::min(i, moves);
        motion.motion.x = at(x0 + (x1 - x0) * step / moves);
        motion.motion.y = at(y0 + (y1 - y0) * step / moves);
        motion.motion.xrel = motion.motion.x - at(x0 + (x1 - x0) * std::min(i - 1, moves) / moves);
        motion.motion.yrel = motion.motion.y - at(y0 + (y1 - y0) * std::min(i - 1, moves) / moves);
        push(motion);
    }
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    release.button.x = at(x1);
    release.button.y = at(y1);
    push(release);
}

bool MMEGLView::handleEvent(const SDL_Event& event)
{
    float scale = m_impl->contentScaleFactor;
    float x = 0;
    float y = 0;
    double seconds = 0;
    switch (event.type) {
    case SDL_SYSWMEVENT:
        notePressPlace(event);
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            m_impl->pressPlaced = false;
            return false;
        }
        m_impl->mouseDown = true;
        buttonPixels(event, x, y, seconds);
        handleMouseOrFinger(kPhaseBegan, kMouseTouchId, x, y, seconds);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_impl->mouseDown)
            return false;
        handleMouseOrFinger(kPhaseMoved, kMouseTouchId, event.motion.x * scale, event.motion.y * scale,
                            stampSeconds(event));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT
            || !m_impl->mouseDown) {
            m_impl->pressPlaced = false;
            return false;
        }
        m_impl->mouseDown = false;
        buttonPixels(event, x, y, seconds);
        handleMouseOrFinger(kPhaseEnded, kMouseTouchId, x, y, seconds);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int id = static_cast<int>(static_cast<std::uint64_t>(event.tfinger.fingerId) & 0x7fffffffu);
        float x = event.tfinger.x * m_obScreenSize.width;
        float y = event.tfinger.y * m_obScreenSize.height;
        int phase = event.type == SDL_FINGERDOWN ? kPhaseBegan
            : event.type == SDL_FINGERMOTION     ? kPhaseMoved
                                                 : kPhaseEnded;
        handleMouseOrFinger(phase, id, x, y, stampSeconds(event));
        return true;
    }
    case SDL_TEXTINPUT:
        if (!m_impl->textInputActive)
            return false;
        dropMarkedText();
        imeInsertText(event.text.text, static_cast<int>(std::strlen(event.text.text)));
        return true;
    case SDL_TEXTEDITING:
        if (!m_impl->textInputActive)
            return false;
        // Composing text is kept, not dispatched; the commit arrives as text input.
        m_impl->markedText = event.edit.text;
        return true;
    case SDL_KEYDOWN:
        if (!m_impl->textInputActive)
            return false;
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
            dropMarkedText();
            imeDeleteBackward();
            return true;
        }
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
            dropMarkedText();
            imeInsertText("\n", 1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace marmot
