#include "marmot/platform/linux/MMDirectorCaller.h"

#include "marmot/MMDirector.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/linux/MMAccelerometerSimulation.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMProcessEnd.h"

#include <SDL.h>
#include <memory>

namespace marmot {

namespace {
std::unique_ptr<MMDirectorCaller> s_sharedCaller;
// A caller destroyed from inside its own loop lives until the loop returns.
std::unique_ptr<MMDirectorCaller> s_retiredCaller;
} // namespace

MMDirectorCaller* MMDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedCaller)
        s_sharedCaller.reset(new MMDirectorCaller());
    return s_sharedCaller.get();
}

void MMDirectorCaller::destroy()
{
    if (!s_sharedCaller)
        return;
    s_sharedCaller->m_stop = true;
    if (s_sharedCaller->m_running)
        s_retiredCaller = std::move(s_sharedCaller);
    else
        s_sharedCaller.reset();
}

void MMDirectorCaller::setAnimationInterval(double seconds)
{
    int frames = static_cast<int>(seconds * 60.0);
    m_interval = frames > 0 ? frames : 1;
}

void MMDirectorCaller::doCaller()
{
    // The director's purge in this frame may destroy the caller: while the
    // frame runs it is only retired, and freed when the frame is over (by the
    // main loop when one runs, else here).
    const bool inLoop = m_running;
    m_running = true;
    MMEGLView* view = MMEGLView::sharedOpenGLView();
    view->makeCurrent();
    MMDirector::sharedDirector()->mainLoop();
    if (m_afterFrameTask)
        m_afterFrameTask();
    if (inLoop)
        return;
    m_running = false;
    if (s_retiredCaller.get() == this)
        s_retiredCaller.reset(); // deletes this: nothing touches members afterwards
}

bool MMDirectorCaller::pumpEvents()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit = true;
        } else if (event.type == SDL_WINDOWEVENT
                   && (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_HIDDEN
                       || event.window.event == SDL_WINDOWEVENT_RESTORED
                       || event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            // A minimised or hidden window is the application going to the
            // background; restored or shown again, it comes back.
            bool background = event.window.event == SDL_WINDOWEVENT_MINIMIZED
                || event.window.event == SDL_WINDOWEVENT_HIDDEN;
            if (background != m_inBackground) {
                m_inBackground = background;
                if (m_windowStateListener) {
                    m_windowStateListener(background);
                } else if (MMApplication::hasSharedApplication()) {
                    if (background)
                        MMApplication::sharedApplication()->applicationDidEnterBackground();
                    else
                        MMApplication::sharedApplication()->applicationWillEnterForeground();
                }
            }
        } else {
            MMEGLView::sharedOpenGLView()->handleEvent(event);
        }
    }
    // Accelerometer datagrams wait in their queue until the main thread takes them.
    MMAccelerometerSimulation::deliverPending();
    m_quitAsked = m_quitAsked || quit || MMProcessEnd::endAsked();
    return !m_quitAsked;
}

void MMDirectorCaller::startMainLoop()
{
    // An end signal ends this loop as closing the window does.
    MMProcessEnd::handleEndSignals();
    m_running = true;
    m_stop = false;
    m_quitAsked = false;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    bool ending = false;
    while (!m_stop) {
        if (!pumpEvents() && !ending) {
            MMDirector::sharedDirector()->end();
            ending = true;
        }
        const Uint64 period = frequency * static_cast<Uint64>(m_interval) / 60;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now >= next) {
            if (m_frameCallback)
                m_frameCallback(m_framesRun);
            bool purging = ending;
            doCaller();
            ++m_framesRun;
            if (purging)
                break; // the director tore itself down in this tick
            if (m_frameLimit && m_framesRun >= m_frameLimit && !ending) {
                MMDirector::sharedDirector()->end();
                ending = true;
                next = now; // purge at once
                continue;
            }
            next += period;
            if (next < now)
                next = now + period; // fell behind: do not try to catch up
            if (m_unpaced)
                next = now;
        } else {
            Uint64 waitMs = (next - now) * 1000 / frequency;
            SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs > 0 ? waitMs : 1));
        }
    }
    m_running = false;
    MMProcessEnd::endingBegins();
    s_retiredCaller.reset(); // may delete this: nothing touches members afterwards
}

} // namespace marmot
