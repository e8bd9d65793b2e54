#pragma once
// The frame timer of the Linux layer: calls the director's mainLoop once per
// frame interval (in 60 Hz refreshes, like a display link) and pumps the SDL
// events between frames.
#include <functional>

namespace marmot {

class MMDirectorCaller {
public:
    static MMDirectorCaller* sharedDirectorCaller();
    // Stops the loop and forgets the shared caller.
    static void destroy();

    // Runs frames until the director is torn down or the window is closed.
    void startMainLoop();
    // Frame interval = (int)(seconds x 60) refreshes.
    void setAnimationInterval(double seconds);
    // One frame: make the view's context current and run the director's mainLoop.
    void doCaller();
    // Handles every pending SDL event; false once the user asked to quit (and
    // from then on, so a pump between two frames, a scripted player's, does
    // not take the request from the frame loop).
    bool pumpEvents();

    int interval() const { return m_interval; }
    void setInterval(int interval) { m_interval = interval; }

    // Ends the director after this many frames (0: no limit).
    void setFrameLimit(unsigned int frames) { m_frameLimit = frames; }
    // Called before each frame with the number of frames already run.
    void setFrameCallback(std::function<void(unsigned int)> callback) { m_frameCallback = std::move(callback); }
    // Told when the window goes to the background (minimised or hidden:
    // true) and comes back (restored or shown: false), once per change.
    // Without a listener the application object is told directly.
    void setWindowStateListener(std::function<void(bool background)> listener)
    {
        m_windowStateListener = std::move(listener);
    }
    // Runs after every frame, also while the director is paused or stopped
    // (a minimised window): the platform's own work between frames.
    void setAfterFrameTask(std::function<void()> task) { m_afterFrameTask = std::move(task); }
    unsigned int framesRun() const { return m_framesRun; }
    // Runs the next frame as soon as this one is done instead of at its
    // time, for a driver whose clock steps by frames (the headless walk while
    // nothing waits on the world). Off by default.
    void setUnpaced(bool unpaced) { m_unpaced = unpaced; }

private:
    MMDirectorCaller() = default;

    int m_interval = 1;
    unsigned int m_frameLimit = 0;
    unsigned int m_framesRun = 0;
    bool m_running = false;
    bool m_stop = false;
    bool m_inBackground = false;
    bool m_quitAsked = false;
    bool m_unpaced = false;
    std::function<void(unsigned int)> m_frameCallback;
    std::function<void(bool)> m_windowStateListener;
    std::function<void()> m_afterFrameTask;
};

} // namespace marmot
