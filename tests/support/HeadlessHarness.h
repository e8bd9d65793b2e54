#pragma once
// Headless frame harness: opens the engine's GL view under SDL's offscreen
// driver, hands it to a fresh director, and runs frames with scripted deltas.
// Touches, text and keys are injected as SDL events through the view, and the
// last frame is read back before its buffer swap.
#include "marmot/platform/MMEGLViewProtocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace marmot {
class MMDirector;
class MMEGLView;

namespace test {

class HeadlessHarness {
public:
    // Window of width x height pixels; a design size of 0 keeps the frame size.
    HeadlessHarness(int width, int height, float designWidth = 0, float designHeight = 0,
                    ResolutionPolicy policy = kResolutionShowAll);
    // Ends the director (its teardown runs as a frame) and closes the window.
    ~HeadlessHarness();

    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    bool ok() const { return m_ok; }
    MMDirector* director();
    MMEGLView* view();

    // From now on frames draw into a target of one pixel, and a read of the
    // picture (pixel, lastFrame) draws the scene as it stands into the
    // window, as the frame would have: for tests that run many frames and
    // read few pictures, or none (filling the client's frames in software
    // was most of their time). A frame runs whole, its drawing's every GL
    // call included; only the pixels go unfilled.
    void drawFramesOnlyWhenRead();

    // Moves the scripted clock forward, then runs one director frame.
    void frame(double dt);
    void frames(int count, double dt);
    // Moves the scripted clock without drawing.
    static void advanceClock(double seconds);
    static double clockSeconds();

    // RGBA of a pixel of the last frame, frame pixels from the bottom left.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;
    const std::vector<std::uint8_t>& lastFrame() const;

    // Events go through the view exactly as the frame loop hands them over.
    bool inject(const SDL_Event& event);
    // Window coordinates (points, origin top left).
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    // A left click (press and release) at a window point, queued as the
    // window system queues a person's (MMEGLView::queueClick) and handed over
    // by the frame loop's event pump, as between two frames.
    void click(float x, float y);
    // The same click made now on the scripted clock and left in the window's
    // queue: the game gets it at the next handOverInput, however many frames
    // run before, as a click made during a long frame waits for its end.
    void queueClick(float x, float y);
    // Hands the queued input over, as the frame loop's event pump does.
    void handOverInput();
    void textInput(const char* utf8);
    void textEditing(const char* utf8);
    void keyDown(int sdlKeycode);

    // A change of the window's state, queued as the window system would and
    // handled by the frame timer's event pump (as between two frames).
    enum class WindowChange { Minimized, Restored, Hidden, Shown };
    void windowChange(WindowChange change);

    // The end of a test program, after its last test: stops the HTTP
    // client's worker and the audio engine's threads, deletes the process's
    // GL context and ends the platform (the GL driver's threads go with its
    // display), then waits for the threads to be gone. Returns the names of
    // those still running. A later harness starts everything afresh.
    static std::vector<std::string> endProcess();

private:
    // The picture of the frame last run, drawn now if it ran undrawn.
    void drawUndrawnFrame() const;

    bool m_ok = false;
    int m_width = 0;
    int m_height = 0;
    bool m_drawOnlyWhenRead = false;
    unsigned int m_smallFramebuffer = 0;
    unsigned int m_smallColor = 0;
    unsigned int m_smallDepth = 0;
    mutable bool m_frameUndrawn = false;
    mutable std::vector<std::uint8_t> m_lastFrame;
    void* m_previousWindow = nullptr;
    void* m_previousContext = nullptr;
};

} // namespace test
} // namespace marmot
