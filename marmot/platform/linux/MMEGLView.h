#pragma once
// The GL view on Linux: an SDL2 window with an OpenGL ES 2.0 context (RGBA8,
// 24-bit depth, 8-bit stencil), or a hidden one under SDL's offscreen driver.
// It turns mouse, finger and text events into the engine's touches and text
// input, and simulates the on-screen keyboard around text input.
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/platform/MMEGLViewProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace marmot {

class MMEGLView : public MMEGLViewProtocol {
public:
    MMEGLView();
    ~MMEGLView() override;

    static MMEGLView* sharedOpenGLView();

    // Opens the window of width x height points and its GL context; the frame
    // size becomes the drawable size in pixels. False (with a log line) when
    // SDL or the GL context cannot be had.
    bool createWindow(const char* title, int width, int height);

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool bOpen) override;
    virtual bool setContentScaleFactor(float contentScaleFactor);
    float getContentScaleFactor() const;

    // Makes the view's GL context current on the calling thread.
    void makeCurrent();
    // One SDL event: touches, text input and keys; true when it was used.
    bool handleEvent(const SDL_Event& event);
    // Scripted input (a walk through the client), queued as the window system
    // queues a person's: the frame loop's event pump hands it to handleEvent
    // before the next frame, so whatever holds the window's input holds it
    // too. A left click (press, then release) at a point of the window, in
    // window points from the top left.
    void queueClick(float x, float y);
    // Text typed on the keyboard (UTF-8), and a key press (an SDL keycode).
    void queueText(const std::string& utf8);
    void queueKey(int keycode);
    // The return key's code.
    static const int kReturnKey = '\r';
    // A drag with the left button held: pressed at (x0, y0), moved from
    // there in `moves` even steps to (x1, y1), held still there for one more
    // report and released, as a swipe of the mouse that comes to rest before
    // the button is let go makes it between two frames (window points from
    // the top left): what it dragged stays where it was dragged to.
    void queueDrag(float x0, float y0, float x1, float y1, int moves);

    // The clock the window's input events are stamped on as SDL stamps them
    // (milliseconds since it started, wrapping), and that input queued here
    // is stamped on. A test stands a scripted one in, so that what it queues
    // was made at a time of its script; null restores SDL's. Under X11 a
    // press or release carries the X server's stamp instead, which tells
    // when it was made, not when it was read.
    using EventClock = std::uint32_t (*)();
    static void setEventClock(EventClock clock);

    // The X11 id of the window, for a helper process that shows something
    // inside it; 0 when the window is not an X11 one (offscreen, Wayland).
    unsigned long nativeWindowId() const;
    // Whether the window has the keyboard focus (SDL has taken the window
    // system's word for it).
    bool hasInputFocus() const;

    // Frame size in pixels.
    int getWidth() const;
    int getHeight() const;

    // Pixels of the frame, rows bottom-up as GL gives them, RGBA8.
    bool readPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba);
    // The next swapBuffers keeps a copy of the whole frame first.
    void requestCapture();
    // Hands over the copy made by the last requested capture (bottom-up rows);
    // false when no capture was made since the last take.
    bool takeCapture(std::vector<std::uint8_t>& rgba, int& width, int& height);

    // Simulated keyboard.
    bool isKeyboardShown() const;
    const MMRect& getCaretRect() const;
    // True while the GL view owns text input (after setIMEKeyboardState(true)
    // or setTextInputOnly(true)).
    bool isTextInputActive() const;
    // Text input from the physical keyboard without the simulated one, for a
    // dialog whose buttons must stay tappable while the player types.
    void setTextInputOnly(bool on);
    // Called for a touch that begins while the keyboard shows (a native edit
    // box ends its editing here). Under a keyboard drawn over the window
    // (MMLinuxSettings::onScreenKeyboard) touches then do not reach the
    // engine. On a desktop they do: a touch outside the field being typed in
    // (`setTypingFieldArea`) ends the typing first, through this handler or,
    // without one, by detaching the text-input delegate that is attached.
    void setTouchWhileKeyboardShownHandler(std::function<void()> handler);
    // Whether a point (the engine's coordinates, design units from the bottom
    // left) lies on the field being typed in: a desktop touch there keeps the
    // typing. Unset: no point does. Installed by whoever installs the handler.
    void setTypingFieldArea(std::function<bool(const MMPoint&)> contains);
    const std::string& getMarkedText() const;

    // Lifts the drawn content by `distance` design units (0 puts it back), so
    // an edit box stays visible above the keyboard; immediate, not animated.
    void doAnimationWhenKeyboardMove(float duration, float distance);
    // Another edit box took focus while the keyboard shows: the will-show
    // notification is sent again.
    void doAnimationWhenAnotherEditBeClicked();
    // Current lift in frame pixels.
    float getContentLift() const;

    // The lift moves the viewport and scissor up; touches follow it, each to
    // its end by the lift it began under (a click that ends the typing and
    // brings the content down lands where its press was aimed).
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;
    MMRect getScissorRect() override;

private:
    // `seconds`: when the input was made, on the engine clock.
    void handleMouseOrFinger(int phase, int id, float xPixels, float yPixels, double seconds);
    // When an SDL event was made, on the engine clock, from its stamp.
    double stampSeconds(const SDL_Event& event) const;
    // A desktop touch begins while the keyboard shows: the typing ends unless
    // the touch is on the field (frame pixels, as the touch reaches the engine).
    void endTypingOutside(float xPixels, float yPixels);
    // The window system's press or release that an SDL button event follows
    // (its place and stamp); every stamped event narrows the X clock's offset.
    void notePressPlace(const SDL_Event& event);
    // A button event's place in frame pixels and the time it was made (engine
    // clock): the window system's own when it gave them, else SDL's.
    void buttonPixels(const SDL_Event& event, float& xPixels, float& yPixels, double& seconds);
    void showKeyboard();
    void hideKeyboard();
    void dropMarkedText();
    void closeWindow();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace marmot
