#pragma once
// What the tests of the publisher's pages inside the game's window share:
// the page's own program (marmot-webview) under a private X server (one for
// the test program), against the small pages of a site served on 127.0.0.1
// (InGameWebViewFixture.cpp). Taps and clicks go through the X server as a
// player's would; pixels come back from it, the page's child window
// included. Every test ends with every page's program ended and its exit
// status read: under the sanitizer build a report of the program's own (a
// leak, a memory error) makes that status non-zero and fails the test.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWebViewHost.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/Model/ShareVale.h"
#include "standin/StandInHttpServer.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/x11/XvfbDisplay.h"

namespace webviewtest {

// The X server of the test program, started before the first window (SDL
// picks its video driver once); it ends with the program.
marmot::test::XvfbDisplay* display();

// The site's pages, by path (InGameWebViewFixture.cpp says what each holds).
standin::StandInHttpReply servePage(const standin::StandInHttpRequest& request);

// The pages' colours: the first page, the second, the page that asks before
// it is left, the stalled page; and the game's scene.
const std::array<int, 3> kFirstColour = {30, 90, 200};
const std::array<int, 3> kSecondColour = {200, 60, 30};
const std::array<int, 3> kLeaveColour = {120, 40, 160};
const std::array<int, 3> kStalledColour = {20, 160, 160};
const std::array<int, 3> kSceneColour = {40, 140, 60};
const std::array<int, 3> kWhite = {255, 255, 255};
const std::array<int, 3> kBlack = {0, 0, 0};
// Where the short note over the page shows: a quarter of the page up from its foot.
constexpr int kNoteY = 960 - 218 - 20;
// The game's busy indicator's red (its darkest spoke).
const std::array<int, 3> kIndicatorRed = {230, 25, 25};
// The blue of the room's buttons and chosen option.
const std::array<int, 3> kRoomBlue = {30, 100, 220};
// The dead page's retry button, and where the message's buttons are: 100 by
// 40 points, 60 points either side of the page area's middle, 30 below it.
const std::array<int, 3> kRetryBlue = {31, 99, 219};
constexpr int kBackX = 2 * (160 - 60);
constexpr int kRetryX = 2 * (160 + 60);
constexpr int kDeadButtonsY = 2 * (44 + 218 + 30);

// A colour under the room's shade (black at 40 %).
inline std::array<int, 3> shaded(const std::array<int, 3>& colour)
{
    return {colour[0] * 6 / 10, colour[1] * 6 / 10, colour[2] * 6 / 10};
}

inline bool near(const std::array<std::uint8_t, 3>& px, const std::array<int, 3>& want, int tolerance = 12)
{
    for (int i = 0; i < 3; i++) {
        if (std::abs(px[i] - want[i]) > tolerance) return false;
    }
    return true;
}

inline std::string describe(const std::array<std::uint8_t, 3>& px)
{
    return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

// One capture of the window, read pixel by pixel.
class Capture {
public:
    explicit Capture(unsigned long window) { m_rgba = display()->capture(window, m_width, m_height); }
    std::array<std::uint8_t, 3> pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0};
        const std::uint8_t* p = &m_rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    bool near(int x, int y, const std::array<int, 3>& colour, int tolerance = 20) const
    {
        return webviewtest::near(pixel(x, y), colour, tolerance);
    }
    // Whether any pixel of the row from x0 to x1 is not near `colour`.
    bool inked(int y, int x0, int x1, const std::array<int, 3>& colour) const
    {
        for (int x = x0; x <= x1; x++) {
            if (!near(x, y, colour, 40)) return true;
        }
        return false;
    }
    // The leftmost and rightmost pixels near `colour` in rows y0 to y1,
    // columns x0 to x1; {-1, -1} when there are none.
    std::array<int, 2> span(int x0, int x1, int y0, int y1, const std::array<int, 3>& colour) const
    {
        std::array<int, 2> found = {-1, -1};
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) {
                if (!near(x, y, colour, 40)) continue;
                if (found[0] < 0 || x < found[0]) found[0] = x;
                if (x > found[1]) found[1] = x;
            }
        }
        return found;
    }

private:
    std::vector<std::uint8_t> m_rgba;
    int m_width = 0;
    int m_height = 0;
};

// The window is 640 x 960 pixels: two pixels a point; the bar is the top
// 88 pixels, the page area all below it.
class InGameWebViewTest : public publishertest::DrawnPublisherTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void useWebSite(const std::string& address);

    // Frames, with the window's events taken as the client's loop takes them,
    // until `done` holds; false when only a fault would take this long.
    bool until(const std::function<bool()>& done);

    bool untilPixel(int x, int y, const std::array<int, 3>& colour)
    {
        return until([&] { return near(display()->pixel(window, x, y), colour); });
    }
    std::array<std::uint8_t, 3> pixel(int x, int y) { return display()->pixel(window, x, y); }
    // Until the short note over the page (black) shows.
    bool untilNoteShown()
    {
        return until([this] { return webviewtest::near(pixel(320, kNoteY), kBlack, 8); });
    }
    // The page's busy indicator around its middle, where the game shows its own.
    bool indicatorShows() const
    {
        const Capture capture(window);
        return capture.span(270, 370, 370, 470, kIndicatorRed)[0] >= 0;
    }

    // The middle of a 40-pixel link or field whose top is `cssTop` down the
    // page, in points from the window's top: one CSS pixel is a point.
    static float linkPoints(float cssTop) { return 44 + cssTop + 20; }

    // A player's click on the window, in points from its top left.
    void clickPoints(float x, float y) { display()->click(window, static_cast<int>(2 * x), static_cast<int>(2 * y)); }
    // The bar's back button.
    void tapBack() { clickPoints(30, 22); }

    UserHtmlVC* shownPage() const
    {
        auto* nav = dynamic_cast<DQBaseNav*>(DQOverlay::shared().topPage());
        return nav ? dynamic_cast<UserHtmlVC*>(nav->topViewController()) : nullptr;
    }

    // Until the first page has loaded, titled the bar and shows.
    void untilFirstPageShows(UserHtmlVC* page);

    std::string evaluate(DQWebPageVC* page, const std::string& script);

    // The first page, then the site's page at `path` in its place, once it
    // has titled the bar, drawn itself (it takes taps) and the window shows
    // `colour` at (x, y) (or, with `is` false, anything else).
    UserHtmlVC* openSitePage(const std::string& path, const std::string& title, int x, int y,
                             const std::array<int, 3>& colour, bool is = true);
    // The tools page: links and questions of a page.
    UserHtmlVC* openTools();

    // Along a column down (or up, or a row to the right) from a pixel, the
    // first one whose colour is (or, with `is` false, is not) near `colour`;
    // the window's edge when none is.
    int firstDown(int x, int y, const std::array<int, 3>& colour, bool is = true);
    int firstUp(int x, int y, const std::array<int, 3>& colour, bool is = true);
    int firstRight(int x, int y, const std::array<int, 3>& colour, bool is = true);

    // The screenshot folder of these tests, made.
    static std::string shots();
    // The process of the page's program that shows in this test's window, on
    // this test's own X server (another test program's server has the same
    // window ids); 0 when none runs.
    int pageProgram() const;

    std::unique_ptr<standin::StandInHttpServer> web;
    unsigned long window = 0;
    // Each page's program's end, as the host read it; by default each must
    // be a clean exit, unless the test expects another end of a process.
    std::vector<DQWebViewHost::ProgramEnd> ends;
    std::map<int, std::string> expectedEnds;
};

} // namespace webviewtest
