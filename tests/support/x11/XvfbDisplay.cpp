/*
 * Runs an Xvfb server as a child process and works it over one Xlib connection. start() forks the
 * server, learns its display number through a pipe and opens the connection, so it must have
 * returned true before the input, capture and window methods are called. Input calls turn a
 * window's coordinates into the root's, fake the events through XTest and finish with XSync, so
 * the server has processed them on return, though the program that receives them may not have.
 * Pixels are read back with XGetImage. stop() closes the connection, then ends and reaps the
 * server.
 */
#include "XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "marmot/platform/linux/MMScreenshot.h"
#include "tests/support/Waits.h"

namespace marmot {
namespace test {

namespace {

// The header keeps the connection as a void pointer, so tests that include it do not pull in Xlib.
Display* dpy(void* display)
{
    return static_cast<Display*>(display);
}

// A request that fails (a window read while it is not yet shown, or already
// gone) reads as nothing to the caller, who asks again; Xlib's own handler
// would end the test program.
int ignoreFailedRequest(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XvfbDisplay::~XvfbDisplay()
{
    stop();
}

bool XvfbDisplay::start(int width, int height)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    // The server inherits the pipe's write end across exec and is told its number by -displayfd,
    // so the descriptor must stay open in the child.
    const std::string fdText = std::to_string(pipeFds[1]);
    // The default size gives "1280x1100x24". The depth of 24 goes with the fixed shifts capture()
    // and pixel() use to split a pixel.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The server goes with the test, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(pipeFds[0]);
        // Silences the server's own output. Its display number is not lost with it, since that
        // goes to the pipe's descriptor.
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Kept before anything below can fail, so that stop() on the failure paths finds the server to
    // end.
    m_pid = pid;
    ::close(pipeFds[1]);
    // The server writes its display number once it takes clients.
    std::string number;
    char c = 0;
    // Reads a byte at a time up to the newline: "99\n" gives "99", and the name ":99". The wait
    // applies to each byte. As the parent has closed its own write end, a server that dies closes
    // the pipe and read returns 0 at once instead of using up the wait.
    while (true) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, kFaultWaitMs) <= 0) break;
        const ssize_t n = ::read(pipeFds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    ::close(pipeFds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "XvfbDisplay: Xvfb did not start\n");
        stop();
        return false;
    }
    m_name = ":" + number;
    // Programs the test starts from here on inherit this and so connect to the private server.
    setenv("DISPLAY", m_name.c_str(), 1);
    m_display = XOpenDisplay(m_name.c_str());
    // Xlib has one error handler for the whole process, so this covers other connections the test
    // program opens too.
    XSetErrorHandler(ignoreFailedRequest);
    if (!m_display) {
        std::fprintf(stderr, "XvfbDisplay: cannot open %s\n", m_name.c_str());
        stop();
        return false;
    }
    return true;
}

// Both fields are reset once released, so a second call, such as the destructor's after an
// explicit stop, does nothing. The connection closes first, while the server is still there to
// answer.
void XvfbDisplay::stop()
{
    if (m_display) {
        XCloseDisplay(dpy(m_display));
        m_display = nullptr;
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        // A signal can interrupt the wait, so it is repeated until the server is reaped and leaves
        // no zombie.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

// Changes x and y in place. For a window whose top left is at (100, 50) on the screen, the point
// (10, 20) becomes (110, 70), which is what XTest expects.
void XvfbDisplay::toRoot(unsigned long window, int& x, int& y)
{
    Window child = 0;
    int rx = 0;
    int ry = 0;
    XTranslateCoordinates(dpy(m_display), window, DefaultRootWindow(dpy(m_display)), x, y, &rx, &ry, &child);
    x = rx;
    y = ry;
}

void XvfbDisplay::move(unsigned long window, int x, int y)
{
    toRoot(window, x, y);
    // One step, as a pointer jumps: a jump into a window from one of its
    // children brings it an enter event and no motion, so the press itself
    // must say where it is.
    XTestFakeMotionEvent(dpy(m_display), -1, x, y, CurrentTime);
    XSync(dpy(m_display), False);
}

void XvfbDisplay::click(unsigned long window, int x, int y)
{
    move(window, x, y);
    XTestFakeButtonEvent(dpy(m_display), 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy(m_display), 1, False, CurrentTime);
    XSync(dpy(m_display), False);
}

void XvfbDisplay::wheel(unsigned long window, int x, int y, bool down)
{
    move(window, x, y);
    // X has no wheel event: a step up is a press and release of button 4, a step down of button 5.
    const unsigned button = down ? 5 : 4;
    XTestFakeButtonEvent(dpy(m_display), button, True, CurrentTime);
    XTestFakeButtonEvent(dpy(m_display), button, False, CurrentTime);
    XSync(dpy(m_display), False);
}

void XvfbDisplay::type(const std::string& text)
{
    for (char c : text) {
        const char name[2] = {c, 0};
        // Xlib's names for letters and digits are the characters themselves, but a blank is named
        // "space", so looking up " " would find nothing.
        const KeySym sym = c == ' ' ? XK_space : XStringToKeysym(name);
        const KeyCode code = XKeysymToKeycode(dpy(m_display), sym);
        // A character with no key on the server's keyboard is left out and the rest is still
        // typed.
        if (!code) continue;
        XTestFakeKeyEvent(dpy(m_display), code, True, CurrentTime);
        XTestFakeKeyEvent(dpy(m_display), code, False, CurrentTime);
    }
    XSync(dpy(m_display), False);
}

std::vector<std::uint8_t> XvfbDisplay::capture(unsigned long window, int& width, int& height)
{
    std::vector<std::uint8_t> rgba;
    XWindowAttributes attributes;
    // A window that is gone gives an empty result and leaves width and height as the caller set
    // them.
    if (!XGetWindowAttributes(dpy(m_display), window, &attributes)) return rgba;
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(dpy(m_display), window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The server refuses to read a window that is not viewable. ignoreFailedRequest() lets that
    // pass, and it arrives here as null.
    if (!image) return rgba;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned long p = XGetPixel(image, x, y);
            std::uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x102030 becomes
            // 0x10, 0x20, 0x30. Alpha is set to opaque.
            out[0] = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
            out[1] = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
            out[2] = static_cast<std::uint8_t>(p & image->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    return rgba;
}

// Reads a single pixel from the server rather than the whole window. A failed read gives black.
std::array<std::uint8_t, 3> XvfbDisplay::pixel(unsigned long window, int x, int y)
{
    std::array<std::uint8_t, 3> px = {0, 0, 0};
    XImage* image = XGetImage(dpy(m_display), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return px;
    const unsigned long p = XGetPixel(image, 0, 0);
    px = {static_cast<std::uint8_t>((p & image->red_mask) >> 16), static_cast<std::uint8_t>((p & image->green_mask) >> 8),
          static_cast<std::uint8_t>(p & image->blue_mask)};
    XDestroyImage(image);
    return px;
}

bool XvfbDisplay::writePNG(unsigned long window, const std::string& path)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows = capture(window, width, height);
    if (rows.empty()) return false;
    // The writer takes rows from the bottom, as GL reads them.
    std::vector<std::uint8_t> bottomUp(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; y++) {
        // Row y goes to row height - 1 - y: of three rows, 0 and 2 change places and 1 stays.
        std::copy(rows.begin() + static_cast<long>(y * stride), rows.begin() + static_cast<long>((y + 1) * stride),
                  bottomUp.begin() + static_cast<long>((height - 1 - y) * stride));
    }
    return MMScreenshot::writePNG(path, bottomUp, width, height);
}

// Looks only at the root's direct children. start() runs no window manager that would put frames
// around windows, so top-level windows are found there. The search ends at the first exact match
// of the title.
unsigned long XvfbDisplay::windowNamed(const std::string& name)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy(m_display), DefaultRootWindow(dpy(m_display)), &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned i = 0; i < count && !found; i++) {
        char* title = nullptr;
        if (XFetchName(dpy(m_display), children[i], &title) && title) {
            if (name == title) found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

void XvfbDisplay::killClient(unsigned long window)
{
    XKillClient(dpy(m_display), window);
    XSync(dpy(m_display), False);
}

unsigned long XvfbDisplay::makeWindow(int width, int height, unsigned long rgb)
{
    Display* display = dpy(m_display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, rgb);
    if (!window) return 0;
    XMapWindow(display, window);
    // The server refuses the focus to a window that is not viewable, so the window has to be
    // mapped before the focus is set.
    XSync(display, False);
    // The keyboard's focus, as a game's window has it once it shows.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    return window;
}

void XvfbDisplay::destroyWindow(unsigned long window)
{
    XDestroyWindow(dpy(m_display), window);
    XSync(dpy(m_display), False);
}

}  // namespace test
}  // namespace marmot
