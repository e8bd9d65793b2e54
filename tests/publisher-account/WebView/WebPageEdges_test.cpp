// The publisher's pages inside the game's window at their edges, tried as a
// player would (InGameWebViewFixture.h): a long select list, retry after an
// early death, back after a back that did not happen, windows a page opens,
// a server that stalls mid-page and redirects to refused schemes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/publisher-account/WebView/InGameWebViewFixture.h"

using namespace marmot;
using namespace webviewtest;
using standin::StandInHttpReply;
using standin::StandInHttpRequest;
using standin::StandInHttpServer;

namespace {

// A dialog's or list's box in the room, in window pixels.
struct Box {
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace

// A long select list: the option tapped is chosen wherever in its row the
// tap falls, on the first screenful of the list and on the last.
TEST_F(InGameWebViewTest, ASelectListChoosesTheOptionTappedOnEveryScreenful)
{
    UserHtmlVC* page = openSitePage("/list", "列表", 100, static_cast<int>(2 * linkPoints(20)), kFirstColour, false);
    const std::array<int, 3> shade = shaded(kFirstColour);
    auto chosen = [&] { return evaluate(page, "document.getElementById('pick').value"); };
    ASSERT_EQ(chosen(), "v5");

    Box box;
    auto openList = [&] {
        clickPoints(120, linkPoints(20));
        ASSERT_TRUE(untilPixel(4, 92, shade)) << describe(pixel(4, 92));
        box.top = firstDown(590, 92, shade, false);
        box.left = firstRight(0, box.top + 30, shade, false);
        box.right = firstRight(box.left, box.top + 30, shade);
        box.bottom = firstDown(320, box.top + 30, shade);
    };
    // The rows' text, as bands of ink down the list's left part: the first
    // row's middle and the rows' pitch.
    openList();
    int firstMiddle = 0;
    int pitch = 0;
    {
        const Capture capture(window);
        std::vector<std::array<int, 2>> bands;
        bool inBand = false;
        for (int y = box.top + 4; y < box.bottom - 4; y++) {
            const bool inked = capture.inked(y, box.left + 20, box.left + 200, kWhite);
            if (inked && !inBand) bands.push_back({y, y});
            if (inked) bands.back()[1] = y;
            inBand = inked;
        }
        ASSERT_GE(bands.size(), 3u);
        firstMiddle = (bands[0][0] + bands[0][1]) / 2;
        pitch = bands[1][0] - bands[0][0];
        ASSERT_GT(pitch, 80);
    }
    EXPECT_TRUE(display()->writePNG(window, shots() + "/select-list-long.png"));
    display()->click(window, 4, 92);
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
    EXPECT_EQ(chosen(), "v5");

    struct Tap {
        const char* where;
        int row;
        // Pixels in from the list's left edge; from its middle down.
        int x;
        int fromMiddle;
        const char* value;
    };
    const Tap taps[] = {
        {"the first row, at its top", 1, 280, -pitch / 2 + 5, "v1"},
        {"the third row, at its left edge", 3, 5, 0, "v3"},
        {"the second row, at its foot", 2, 360, pitch / 2 - 6, "v2"},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.where);
        openList();
        display()->click(window, box.left + tap.x, firstMiddle + (tap.row - 1) * pitch + tap.fromMiddle);
        ASSERT_TRUE(until([&] { return chosen() == tap.value; })) << chosen();
        ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
    }

    // The last screenful: the wheel brings the last option, whose long name
    // alone reaches the list's right side, up to the foot of the list.
    openList();
    // The middle of the last option's name when it shows whole, else -1.
    auto lastOptionMiddle = [&] {
        const Capture capture(window);
        int foot = -1;
        int head = -1;
        for (int y = box.bottom - 2; y > box.top + 4; y--) {
            const bool inked = capture.inked(y, box.left + 380, box.left + 480, kWhite);
            if (inked && foot < 0) foot = y;
            if (inked) head = y;
            if (!inked && foot >= 0) break;
        }
        return foot < 0 || foot > box.bottom - 12 ? -1 : (head + foot) / 2;
    };
    int last = -1;
    ASSERT_TRUE(until([&] {
        const int middle = lastOptionMiddle();
        // Whole, and still where it was a frame ago: the list has stopped.
        const bool settled = middle > 0 && middle == last;
        last = middle;
        if (middle < 0) display()->wheel(window, 320, box.top + 100, true);
        return settled;
    }));
    EXPECT_GT(last, box.bottom - pitch);
    EXPECT_TRUE(display()->writePNG(window, shots() + "/select-list-30th-option.png"));
    // At its left edge.
    display()->click(window, box.left + 5, last);
    ASSERT_TRUE(until([&] { return chosen() == "v30"; })) << chosen();
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
    // The select shows the long name, past where the other names end.
    const int selectY = static_cast<int>(2 * linkPoints(20));
    EXPECT_TRUE(until([&] { return Capture(window).inked(selectY, 240, 360, kWhite); }));
    EXPECT_TRUE(display()->writePNG(window, shots() + "/select-list-30th-option-chosen.png"));

    // Open again, the list shows the option chosen; a tap beside it puts it
    // away, the choice unchanged.
    openList();
    EXPECT_TRUE(until([&] { return lastOptionMiddle() > 0; }));
    display()->click(window, 20, box.bottom + 20 < kHeight ? box.bottom + 20 : box.top - 20);
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
    EXPECT_EQ(chosen(), "v30");
}

// The page's program ends early, at any moment after it was started: it
// was started, so the page is dead (its message with back and retry), not
// handed to the browser; retry starts a new program, which loads the page.
TEST_F(InGameWebViewTest, AProgramThatEndsEarlyGivesTheDeadPageAndRetryLoadsIt)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("early-death-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path early = folder / "marmot-webview";
    {
        std::ofstream out(early);
        out << "#!/bin/sh\nprintf 'ready\\n' >&3\n";
    }
    std::filesystem::permissions(early, std::filesystem::perms::owner_all);
    const std::string real = DQWebViewHost::program();
    const struct {
        const char* what;
        std::string program;
        bool kill;         // ended by the test as soon as it has started
        const char* end;   // as the game reads it; "" for a clean exit
        const char* shot;
    } cases[] = {
        {"after its first word", early.string(), false, "", "early-death.png"},
        {"before its first word", "/bin/false", false, "exited with status 1", nullptr},
        {"killed as it starts", real, true, "was ended by signal 9", "killed-as-it-starts.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DQWebViewHost::setProgram(c.program);
        const size_t requests = web->requestCount();
        const size_t endsBefore = ends.size();
        UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
        if (c.kill) {
            // Started (the game has heard that its exec went through), and
            // still loading its libraries: gone within milliseconds.
            const int started = pageProgram();
            ASSERT_GT(started, 0);
            ::kill(started, SIGKILL);
        }
        ASSERT_TRUE(until([page] { return page->webView().isDead(); })) << page->webView().mode();
        EXPECT_EQ(page->webView().death(), DQWebView::kProgramEnded);
        EXPECT_EQ(page->webView().mode(), DQWebView::kUndecided);
        EXPECT_TRUE(SystemUrlOpener::openedUrls().empty()) << "handed to the browser";
        ASSERT_TRUE(untilPixel(kRetryX - 40, kDeadButtonsY, kRetryBlue)) << describe(pixel(kRetryX - 40, kDeadButtonsY));
        EXPECT_EQ(web->requestCount(), requests);
        if (c.shot) {
            EXPECT_TRUE(display()->writePNG(window, shots() + "/" + c.shot));
        }
        ASSERT_TRUE(until([&] { return ends.size() == endsBefore + 1; }));
        if (*c.end) {
            EXPECT_EQ(ends.back().describe(), c.end);
            expectedEnds[ends.back().pid] = c.end;
        }

        DQWebViewHost::setProgram(real);
        display()->click(window, kRetryX, kDeadButtonsY);
        untilFirstPageShows(page);
        EXPECT_EQ(page->webView().mode(), DQWebView::kInGame);
        EXPECT_FALSE(page->webView().isDead());
        ASSERT_EQ(web->requestCount(), requests + 1);
        EXPECT_EQ(web->requests().back().path.rfind("/Appview/User/sdkuser?gameid=g42&username=alice&logintime=", 0), 0u);
        if (c.kill) {
            EXPECT_TRUE(display()->writePNG(window, shots() + "/retry-after-an-early-death.png"));
        }
        tapBack();
        ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
        ASSERT_TRUE(DQWebViewHost::waitForEveryEnd(marmot::test::kFaultWaitMs));
    }
    std::filesystem::remove_all(folder);
}

// The page asks before it is left; the player cancels: the page stays, and
// the next back asks again (the page's history is still there). The
// question says it is about leaving, its buttons' titles in their middles;
// the page behind it shows what was typed at once before back.
TEST_F(InGameWebViewTest, BackAfterACancelledLeaveStillGoesBack)
{
    UserHtmlVC* page = openSitePage("/leave", "离开", 320, 600, kLeaveColour);
    clickPoints(120, linkPoints(20));
    ASSERT_TRUE(until([&] { return evaluate(page, "document.activeElement.id") == "field"; }));
    display()->type("abc");
    ASSERT_TRUE(until([&] { return evaluate(page, "document.getElementById('field').value") == "abc"; }));
    const std::array<int, 3> shade = shaded(kLeaveColour);
    auto question = [&] {
        Box box;
        box.left = firstRight(0, 524, shade, false);
        box.right = firstRight(box.left, 524, shade);
        box.bottom = firstDown(580, 524, shade);
        return box;
    };

    tapBack();
    ASSERT_TRUE(untilPixel(4, 92, shade)) << describe(pixel(4, 92));
    Box box = question();
    const int half = (box.left + box.right) / 2;
    {
        // The page behind the question shows the field as the player left
        // it: the letters typed just before back, drawn before the page held
        // its drawing for the question.
        const Capture capture(window);
        EXPECT_GE(capture.span(40, 440, 140, 200, kBlack)[0], 0) << "the field behind the question is empty";
    }
    {
        // 取消 in the middle of the left half, 确定 of the right.
        const Capture capture(window);
        const std::array<int, 2> cancel = capture.span(box.left + 4, half - 4, box.bottom - 80, box.bottom - 8, kRoomBlue);
        const std::array<int, 2> confirm = capture.span(half + 4, box.right - 4, box.bottom - 80, box.bottom - 8, kRoomBlue);
        ASSERT_GE(cancel[0], 0);
        ASSERT_GE(confirm[0], 0);
        EXPECT_NEAR((cancel[0] + cancel[1]) / 2, (box.left + half) / 2, 6);
        EXPECT_NEAR((confirm[0] + confirm[1]) / 2, (half + box.right) / 2, 6);
    }
    EXPECT_TRUE(display()->writePNG(window, shots() + "/leave-question.png"));
    display()->click(window, (box.left + half) / 2, box.bottom - 44);
    ASSERT_TRUE(untilPixel(4, 92, kLeaveColour));
    EXPECT_EQ(page->titleText(), "离开");
    EXPECT_TRUE(page->webView().canGoBack());

    // Back again: asked again, not closed.
    tapBack();
    ASSERT_TRUE(untilPixel(4, 92, shade)) << describe(pixel(4, 92));
    EXPECT_EQ(shownPage(), page);
    EXPECT_TRUE(display()->writePNG(window, shots() + "/back-after-a-cancelled-leave.png"));
    box = question();
    display()->click(window, (half + box.right) / 2, box.bottom - 44);
    untilFirstPageShows(page);
    EXPECT_FALSE(page->webView().canGoBack());
}

// Back to a page whose server is down fails; the page stays, and once the
// server is back, back goes back.
TEST_F(InGameWebViewTest, BackAfterABackThatFailedStillGoesBack)
{
    // The first page's site holds its answers while `holding`; the second
    // page is on another server.
    std::atomic<bool> holding{false};
    auto site = std::make_unique<standin::StandInHttpServer>([&holding](const standin::StandInHttpRequest& request) {
        standin::StandInHttpReply reply = servePage(request);
        reply.hold = holding;
        return reply;
    });
    ASSERT_TRUE(site->start());
    standin::StandInHttpServer other(servePage);
    ASSERT_TRUE(other.start());
    useWebSite(site->baseUrl());
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    evaluate(page, "location.href = '" + other.baseUrl() + "/second'; 1");
    ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; })) << page->titleText();
    ASSERT_TRUE(untilPixel(320, 600, kSecondColour));
    ASSERT_TRUE(page->webView().canGoBack());

    // Back: the first page's server takes the request and goes down.
    holding = true;
    const size_t asked = site->requestCount();
    tapBack();
    ASSERT_TRUE(until([&] { return site->requestCount() > asked && page->webView().isLoading(); }));
    const int port = site->port();
    site->stop();
    ASSERT_TRUE(until([page] { return !page->webView().isLoading(); }));
    // The second page stays, and so does its history.
    EXPECT_EQ(shownPage(), page);
    EXPECT_TRUE(near(pixel(320, 600), kSecondColour)) << describe(pixel(320, 600));
    EXPECT_EQ(evaluate(page, "document.title"), "第二页");
    EXPECT_TRUE(page->webView().canGoBack());

    // The server is back: so is the first page.
    site.reset(new standin::StandInHttpServer(servePage));
    ASSERT_TRUE(site->start(port));
    tapBack();
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(pixel(320, 600));
    ASSERT_TRUE(until([page] { return page->titleText() == "用户中心"; })) << page->titleText();
    EXPECT_EQ(shownPage(), page);
    EXPECT_FALSE(page->webView().canGoBack());
    site->stop();
}

// A window a tap asks for opens its page in this view, as a link to a new
// window does; one a timer asks for is refused, with the note.
TEST_F(InGameWebViewTest, AWindowATapAsksForOpensHereOneNoTapAskedForIsRefused)
{
    UserHtmlVC* page = openTools();
    clickPoints(120, linkPoints(380));
    ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; })) << page->titleText();
    ASSERT_TRUE(untilPixel(320, 600, kSecondColour));
    EXPECT_EQ(page->webView().refusedCount(), 0);
    tapBack();
    ASSERT_TRUE(until([page] { return page->titleText() == "工具"; })) << page->titleText();

    testing::internal::CaptureStdout();
    evaluate(page, "location.href = '/timer-window'; 1");
    const bool refused = until([page] { return page->titleText() == "定时窗口" && page->webView().refusedCount() == 1; });
    const bool noted = refused && untilNoteShown();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(refused) << page->titleText() << " " << page->webView().refusedCount() << "\n" << log;
    EXPECT_TRUE(noted) << describe(pixel(320, kNoteY));
    EXPECT_NE(log.find("web view: refused a http: address"), std::string::npos) << log;
    EXPECT_EQ(evaluate(page, "document.title"), "定时窗口");
}

// A server that stalls in the middle of a page: the indicator shows over
// what is drawn, and a tap reaches no page until the new one is drawn.
TEST_F(InGameWebViewTest, AStalledPageShowsTheIndicatorAndTakesNoTaps)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    EXPECT_FALSE(indicatorShows());
    evaluate(page, "location.href = '/stalled'; 1");
    ASSERT_TRUE(until([&] { return web->requestCount() == 2 && indicatorShows(); }));
    EXPECT_TRUE(display()->writePNG(window, shots() + "/stalled-page-with-its-indicator.png"));
    EXPECT_TRUE(near(pixel(600, 900), kFirstColour)) << describe(pixel(600, 900));

    // Where the stalled page has its button: the tap, then a word with the
    // page behind it, so that the tap has gone where it goes.
    clickPoints(120, linkPoints(320));
    EXPECT_EQ(evaluate(page, "typeof taps === 'number' ? 'stalled' : 'old'"), "stalled");
    web->releaseHeldReplies();
    ASSERT_TRUE(untilPixel(320, 600, kStalledColour)) << describe(pixel(320, 600));
    ASSERT_TRUE(until([&] { return !indicatorShows() && page->titleText() == "卡住"; }));
    EXPECT_EQ(evaluate(page, "String(taps)"), "0");
    // Drawn, the page takes taps.
    clickPoints(120, linkPoints(320));
    ASSERT_TRUE(until([&] { return evaluate(page, "String(taps)") == "1"; }));
}

// A tap while a load waits for its server reaches no page: the engine may
// put the new page in the old one's place before the view hears of it, and
// the tap would land on a page not drawn yet.
TEST_F(InGameWebViewTest, ATapWhileALoadWaitsForItsPageReachesNoPage)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    evaluate(page, "location.href = '/held'; 1");
    // Its program has heard the load start (it says so to the game).
    ASSERT_TRUE(until([&] { return web->requestCount() == 2 && page->webView().isLoading(); }));
    // The first page's link to the second one, still shown; a word with the
    // page after it, so that the tap has gone where it goes.
    clickPoints(120, linkPoints(20));
    EXPECT_EQ(evaluate(page, "document.title"), "用户中心");
    web->releaseHeldReplies();
    ASSERT_TRUE(until([&] { return page->titleText() == "卡住" && page->webView().isPageDrawn(); }))
        << page->titleText();
    for (const auto& request : web->requests()) {
        EXPECT_NE(request.path, "/second");
    }
    EXPECT_EQ(evaluate(page, "String(taps)"), "0");
}

// A page whose script never yields cannot say it has drawn: the indicator
// still goes after a while, before the script is done, and the page shows
// as it stands.
TEST_F(InGameWebViewTest, APageThatNeverYieldsStillEndsItsIndicator)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    evaluate(page, "location.href = '/never-yields'; 1");
    // The new page waited for (the first one is drawn and shows none).
    ASSERT_TRUE(until([this] { return indicatorShows(); }));
    // Ended for the new page, not for the first one still on its way out.
    std::chrono::system_clock::time_point endedAt;
    ASSERT_TRUE(until([&] {
        const std::string& url = page->webView().currentURL();
        const bool ended = url.size() >= 13 && url.compare(url.size() - 13, 13, "/never-yields") == 0
                           && page->webView().isPageDrawn() && !indicatorShows();
        if (ended) endedAt = std::chrono::system_clock::now();
        return ended;
    })) << page->webView().currentURL();
    // Its script done, the page answers again.
    EXPECT_EQ(evaluate(page, "document.title"), "醒了");
    // Ended while the script still held the engine: measured from when the
    // script began, by the page's own clock, not from the ask, which a slow
    // machine stretches by however long the new page takes to come.
    const long long busyFrom = std::atoll(evaluate(page, "String(window.busyFrom)").c_str());
    ASSERT_GT(busyFrom, 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(endedAt.time_since_epoch()).count() - busyFrom,
              18000);
}

// A redirect to data:, javascript: or a scheme of nobody's goes nowhere: the
// page stays as it was, drawn and titled, and the note says why.
TEST_F(InGameWebViewTest, ARedirectToARefusedSchemeSaysSoAndThePageStays)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    const std::string address = evaluate(page, "location.href");
    const char* const cases[][2] = {
        {"/to-data", "data"},
        {"/to-javascript", "javascript"},
        {"/to-custom", "marmot-test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        const int before = page->webView().refusedCount();
        testing::internal::CaptureStdout();
        evaluate(page, std::string("location.href = '") + c[0] + "'; 1");
        const bool refused = until([&] { return page->webView().refusedCount() == before + 1; });
        const bool noted = refused && untilNoteShown();
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(refused) << log;
        EXPECT_TRUE(noted) << describe(pixel(320, kNoteY));
        EXPECT_NE(log.find(std::string("web view: refused a ") + c[1] + ": address"), std::string::npos) << log;
        // The page the player was on, drawn and live, under its own title
        // (the engine has put an empty page in its place after a redirect to
        // data:, and the page comes back).
        const bool data = std::string(c[1]) == "data";
        if (data) {
            EXPECT_TRUE(display()->writePNG(window, shots() + "/refused-data-redirect.png"));
        }
        ASSERT_TRUE(until([&] {
            const bool back = !page->webView().isLoading() && page->webView().isPageDrawn()
                              && near(pixel(320, 600), kFirstColour) && page->titleText() == "用户中心";
            // Shown again with the note over it, as the player sees it.
            if (back && data && near(pixel(320, kNoteY), kBlack, 8)) {
                EXPECT_TRUE(display()->writePNG(window, shots() + "/refused-data-redirect.png"));
            }
            return back;
        })) << describe(pixel(320, 600)) << " " << page->titleText();
        EXPECT_EQ(evaluate(page, "location.href + ' ' + document.title"), address + " 用户中心");
        ASSERT_TRUE(untilPixel(320, kNoteY, kFirstColour));
    }
    // Still a page whose links work.
    clickPoints(120, linkPoints(20));
    ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; })) << page->titleText();
}

// The page dies on a page further on, its engine ended or its program
// killed: the game's message stands under the page's own name, not the
// title of the page that died; retry brings that page back with its title.
TEST_F(InGameWebViewTest, ADeadPageIsTitledWithThePagesOwnName)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "its program killed" : "its engine ended");
        clickPoints(120, linkPoints(20));
        ASSERT_TRUE(until([page] { return page->titleText() == "第二页" && page->webView().isPageDrawn(); }))
            << page->titleText();
        if (killed) {
            const int program = pageProgram();
            ASSERT_GT(program, 0);
            expectedEnds[program] = "was ended by signal 9";
            ::kill(program, SIGKILL);
        } else {
            evaluate(page, "location.href = '/moved'; 1");
        }
        ASSERT_TRUE(until([page] { return page->webView().isDead(); }));
        ASSERT_TRUE(untilPixel(kRetryX - 40, kDeadButtonsY, kRetryBlue)) << describe(pixel(kRetryX - 40, kDeadButtonsY));
        EXPECT_EQ(page->webView().death(), killed ? DQWebView::kProgramEnded : DQWebView::kPageCrashed);
        EXPECT_EQ(page->titleText(), "用户中心");
        EXPECT_TRUE(display()->writePNG(window, shots() + (killed ? "/dead-page-killed-title.png" : "/dead-page-title.png")));
        if (killed) {
            display()->click(window, kRetryX, kDeadButtonsY);
            ASSERT_TRUE(until([page] { return page->titleText() == "第二页" && page->webView().isPageDrawn(); }))
                << page->titleText();
        } else {
            // Back steps back to the first page.
            display()->click(window, kBackX, kDeadButtonsY);
            ASSERT_TRUE(until([page] { return page->titleText() == "用户中心" && page->webView().isPageDrawn(); }))
                << page->titleText();
        }
        EXPECT_FALSE(page->webView().isDead());
    }
}
