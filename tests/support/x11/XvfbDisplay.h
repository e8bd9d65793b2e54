#pragma once
// A private X server (Xvfb) for tests that need a real display, started on a
// free display number and stopped with the object; DISPLAY points at it
// meanwhile. Input goes in through the XTest extension as a player's mouse
// and keyboard would; pixels come back from the server, so children of a
// window (another process's, say) are read with it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace test {

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server and connects to it; false (with a reason on stderr)
    // when it cannot.
    bool start(int width = 1280, int height = 1100);
    void stop();
    const std::string& name() const { return m_name; }

    // A click, a wheel step (down when `down`) or a move at a point of a window
    // (pixels from its top left).
    void click(unsigned long window, int x, int y);
    void wheel(unsigned long window, int x, int y, bool down);
    void move(unsigned long window, int x, int y);
    // Keys for a text of ASCII letters, digits and spaces, typed where the
    // keyboard goes now.
    void type(const std::string& text);

    // The window's pixels as the screen shows them, its children included:
    // RGBA, rows from the top; empty when the window cannot be read.
    std::vector<std::uint8_t> capture(unsigned long window, int& width, int& height);
    std::array<std::uint8_t, 3> pixel(unsigned long window, int x, int y);
    // The capture as a PNG.
    bool writePNG(unsigned long window, const std::string& path);

    // A top-level window named `name` (its title); 0 when none shows.
    unsigned long windowNamed(const std::string& name);
    // Breaks the connection of the program that made `window`, as the
    // desktop's "force quit" does.
    void killClient(unsigned long window);

    // A plain window of the test's own at the screen's top left, shown,
    // filled with `rgb` (0xRRGGBB) and given the keyboard's focus; 0 when
    // none could be made.
    unsigned long makeWindow(int width, int height, unsigned long rgb);
    // Takes a window away (its children with it): the test's own, as a
    // program does that closes its window, or another program's, as a tool's
    // "close window" does.
    void destroyWindow(unsigned long window);

private:
    void toRoot(unsigned long window, int& x, int& y);

    int m_pid = -1;
    std::string m_name;
    void* m_display = nullptr;
};

}  // namespace test
}  // namespace marmot
