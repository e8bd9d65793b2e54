#include "HeadlessHarness.h"
#include "GLTestContext.h"

#include "MarmotAudio/SimpleAudioEngine.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/MMDirector.h"
#include "marmot/MMDirectorDrawing.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMTime.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMProcessEnd.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marmot {
namespace test {

namespace {

// Threads that were joined leave the system's list within microseconds; one
// still there after this long is still running.
const int kThreadEndWaitMs = 5000;

// Scripted clock in microseconds; starts at an arbitrary non-zero epoch.
std::int64_t s_clockMicros = 1000000000LL * 1000000LL;

int scriptedClock(struct mm_timeval* tv)
{
    tv->tv_sec = s_clockMicros / 1000000;
    tv->tv_usec = static_cast<std::int32_t>(s_clockMicros % 1000000);
    return 0;
}

// The same clock in the window's stamps (milliseconds, wrapping): input
// queued through the view is made at a time of the script.
std::uint32_t scriptedEventClock()
{
    return static_cast<std::uint32_t>(s_clockMicros / 1000);
}

// The director's animation start asks the application object; tests have this one.
class HarnessApplication : public MMApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// A test program that has its own application object (one per process)
// keeps it; the others get this one.
void ensureApplication()
{
    if (MMApplication::hasSharedApplication()) return;
    static HarnessApplication s_application;
    (void)s_application;
}

} // namespace

HeadlessHarness::HeadlessHarness(int width, int height, float designWidth, float designHeight,
                                 ResolutionPolicy policy)
    : m_width(width)
    , m_height(height)
{
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ensureApplication();
    MMTime::setClockFunction(scriptedClock);
    MMEGLView::setEventClock(scriptedEventClock);
    // One context lives until the end of the process (endProcess): the GL
    // driver's display and its threads are not set up again per harness.
    ensureGLContext(16, 16);
    // Another helper's context (GLTestContext) is made current again afterwards.
    m_previousWindow = SDL_GL_GetCurrentWindow();
    m_previousContext = SDL_GL_GetCurrentContext();

    // GL objects made in another test's context mean nothing in the new one.
    mmDrawFree();
    MMShaderCache::purgeSharedShaderCache();
    mmGLInvalidateStateCache();

    MMEGLView* glView = MMEGLView::sharedOpenGLView();
    if (!glView->createWindow("test", width, height)) {
        std::fprintf(stderr, "HeadlessHarness: no GL view\n");
        return;
    }
    MMDirector* d = MMDirector::sharedDirector();
    d->setOpenGLView(glView);
    if (designWidth > 0 && designHeight > 0)
        glView->setDesignResolutionSize(designWidth, designHeight, policy);
    m_ok = true;
}

HeadlessHarness::~HeadlessHarness()
{
    // The HTTP client delivers through the director's scheduler, which goes
    // with the director: a later test would find it gone.
    extension::MMHttpClient::destroyInstance();
    if (m_ok) {
        MMDirector::sharedDirector()->end();
        MMDirectorCaller::sharedDirectorCaller()->doCaller();
    }
    MMEGLView::resetTouches();
    if (m_smallFramebuffer != 0) {
        glDeleteFramebuffers(1, &m_smallFramebuffer);
        glDeleteRenderbuffers(1, &m_smallColor);
        glDeleteRenderbuffers(1, &m_smallDepth);
    }
    MMTime::setClockFunction(nullptr);
    MMEGLView::setEventClock(nullptr);
    if (m_previousWindow && m_previousContext)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_previousWindow), m_previousContext);
}

std::vector<std::string> HeadlessHarness::endProcess()
{
    extension::MMHttpClient::destroyInstance();
    MarmotAudio::SimpleAudioEngine::end();
    releaseGLContext();
    MMProcessEnd::endPlatform();
    return MMProcessEnd::waitForOtherThreads(kThreadEndWaitMs);
}

MMDirector* HeadlessHarness::director()
{
    return MMDirector::sharedDirector();
}

MMEGLView* HeadlessHarness::view()
{
    return MMEGLView::sharedOpenGLView();
}

void HeadlessHarness::advanceClock(double seconds)
{
    s_clockMicros += static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

double HeadlessHarness::clockSeconds()
{
    return static_cast<double>(s_clockMicros) / 1e6;
}

void HeadlessHarness::drawFramesOnlyWhenRead()
{
    if (!m_ok || m_smallFramebuffer != 0) return;
    // A target of one pixel, with the depth and stencil a frame may use.
    glGenFramebuffers(1, &m_smallFramebuffer);
    glGenRenderbuffers(1, &m_smallColor);
    glGenRenderbuffers(1, &m_smallDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_smallColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, m_smallDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_smallFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_smallColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_smallDepth);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_smallDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        ADD_FAILURE() << "HeadlessHarness: no one-pixel target for the undrawn frames";
        return;
    }
    m_drawOnlyWhenRead = true;
}

void HeadlessHarness::frame(double dt)
{
    advanceClock(dt);
    if (m_drawOnlyWhenRead) {
        // The frame runs whole, every GL call of its drawing made, into the
        // one-pixel target: the rasterizer has next to nothing to fill.
        glBindFramebuffer(GL_FRAMEBUFFER, m_smallFramebuffer);
        MMDirectorCaller::sharedDirectorCaller()->doCaller();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_frameUndrawn = true;
        return;
    }
    view()->requestCapture();
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    int w = 0;
    int h = 0;
    if (!view()->takeCapture(m_lastFrame, w, h))
        m_lastFrame.clear();
}

void HeadlessHarness::drawUndrawnFrame() const
{
    if (!m_frameUndrawn) return;
    m_frameUndrawn = false;
    m_lastFrame.clear();
    if (!m_ok || MMDirector::sharedDirector()->getRunningScene() == nullptr) return;
    drawDirectorPicture();
    MMEGLView* glView = MMEGLView::sharedOpenGLView();
    if (!glView->readPixels(0, 0, glView->getWidth(), glView->getHeight(), m_lastFrame))
        m_lastFrame.clear();
}

const std::vector<std::uint8_t>& HeadlessHarness::lastFrame() const
{
    drawUndrawnFrame();
    return m_lastFrame;
}

void HeadlessHarness::frames(int count, double dt)
{
    for (int i = 0; i < count; ++i)
        frame(dt);
}

std::array<std::uint8_t, 4> HeadlessHarness::pixel(int x, int y) const
{
    std::array<std::uint8_t, 4> px = {0, 0, 0, 0};
    drawUndrawnFrame();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height
        || m_lastFrame.size() < static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4)
        return px;
    const std::uint8_t* p = m_lastFrame.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width)
                                                  + static_cast<size_t>(x)) * 4;
    std::memcpy(px.data(), p, 4);
    return px;
}

void HeadlessHarness::windowChange(WindowChange change)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    switch (change) {
    case WindowChange::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowChange::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case WindowChange::Hidden: e.window.event = SDL_WINDOWEVENT_HIDDEN; break;
    case WindowChange::Shown: e.window.event = SDL_WINDOWEVENT_SHOWN; break;
    }
    SDL_PushEvent(&e);
    MMDirectorCaller::sharedDirectorCaller()->pumpEvents();
}

bool HeadlessHarness::inject(const SDL_Event& event)
{
    return view()->handleEvent(event);
}

void HeadlessHarness::mouseDown(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    inject(e);
}

void HeadlessHarness::mouseMove(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    inject(e);
}

void HeadlessHarness::mouseUp(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    inject(e);
}

void HeadlessHarness::click(float x, float y)
{
    queueClick(x, y);
    handOverInput();
}

void HeadlessHarness::queueClick(float x, float y)
{
    view()->queueClick(x, y);
}

void HeadlessHarness::handOverInput()
{
    MMDirectorCaller::sharedDirectorCaller()->pumpEvents();
}

void HeadlessHarness::textInput(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    inject(e);
}

void HeadlessHarness::textEditing(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
    inject(e);
}

void HeadlessHarness::keyDown(int sdlKeycode)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sdlKeycode;
    inject(e);
}

} // namespace test
} // namespace marmot
