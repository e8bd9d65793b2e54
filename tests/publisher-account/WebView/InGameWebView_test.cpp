// The publisher's pages inside the game's window (InGameWebViewFixture.h):
// the helper's page, its history and back, its dialogs and lists, links,
// refusals, the busy indicator, dead pages and the browser fallback.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "publisher-account/DQLogin/DQForgetPasswordVC.h"
#include "publisher-account/DQLogin/DQShowHTMLVC.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Tool/URLEncode.h"
#include "tests/publisher-account/WebView/InGameWebViewFixture.h"
#include "tests/support/ScopedEnvironment.h"

using namespace marmot;
using namespace webviewtest;

TEST_F(InGameWebViewTest, TheHelperOpensTheUserCentreInTheGameAndBackWalksItsHistory)
{
    double now = 1700000000;
    URLEncode::setClockForTests([&now] { return now; });
    DQHelper* helper = DQHelper::loadToView(DQWindow::applicationWindow());
    frames(12);
    // Out of the edge, the menu, the user centre to the right of the button.
    clickPoints(314, DQHelper::kStartY);
    ASSERT_TRUE(until([helper] { return helper->STATU() == DQHelperButton::kFree; }));
    frames(6);
    clickPoints(270, DQHelper::kStartY);
    ASSERT_TRUE(until([helper] { return helper->STATU() == DQHelperButton::kMenuOpen; }));
    frames(10);
    // The open menu makes room for itself below the top edge.
    clickPoints(helper->center().x + 70, helper->center().y - 20);
    ASSERT_TRUE(until([this] { return shownPage() != nullptr; }));
    UserHtmlVC* page = shownPage();
    EXPECT_EQ(page->style(), UserHtmlVC::kUserCenter);
    EXPECT_TRUE(helper->isHidden());
    EXPECT_EQ(page->webView().mode(), DQWebView::kInGame);

    untilFirstPageShows(page);
    // The address carries the signed-in player's arguments and signature.
    const std::string path = web->requests().front().path;
    EXPECT_EQ(path.rfind("/Appview/User/sdkuser?gameid=g42&username=alice&logintime=1700000000&sign=", 0), 0u)
        << path;
    const std::string key = standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir()).appKey;
    EXPECT_TRUE(URLEncode::isSignWithUserName(publishertest::urlArgument(path, "sign"), "alice", key, "1700000000"));
    // The page fills the area under the bar; the bar is the game's.
    EXPECT_TRUE(near(display()->pixel(window, 4, 92), kFirstColour)) << describe(display()->pixel(window, 4, 92));
    EXPECT_TRUE(near(display()->pixel(window, 636, 956), kFirstColour));
    EXPECT_FALSE(near(display()->pixel(window, 320, 84), kFirstColour)) << describe(display()->pixel(window, 320, 84));
    // Laid out in points: the first link, 20 CSS pixels in, starts 40 pixels in.
    EXPECT_TRUE(near(display()->pixel(window, 44, 88 + 44), {255, 210, 0}))
        << describe(display()->pixel(window, 44, 88 + 44));
    EXPECT_FALSE(page->webView().canGoBack());
    const std::string shots = "screenshots/publisher-account";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(display()->writePNG(window, shots + "/web-page-in-game.png"));

    // The link loads the second page, which titles the bar.
    clickPoints(120, linkPoints(20));
    ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; })) << page->titleText();
    ASSERT_TRUE(untilPixel(320, 600, kSecondColour)) << describe(display()->pixel(window, 320, 600));
    EXPECT_TRUE(page->webView().canGoBack());

    // Back: the first page again, still open; the helper stays away.
    clickPoints(30, 22);
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(display()->pixel(window, 320, 600));
    ASSERT_TRUE(until([page] { return page->titleText() == "用户中心"; })) << page->titleText();
    EXPECT_EQ(shownPage(), page);
    EXPECT_TRUE(helper->isHidden());

    // Back again closes the page: the game shows where it was, with the helper.
    clickPoints(30, 22);
    ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
    EXPECT_FALSE(helper->isHidden());
    EXPECT_TRUE(untilPixel(20, 600, kSceneColour)) << describe(display()->pixel(window, 20, 600));
    // Its program ends with it, and the frames that follow read its end: none
    // is left behind in the process table.
    ASSERT_TRUE(until([this] { return !ends.empty(); }));
    EXPECT_TRUE(ends[0].clean()) << ends[0].describe();
}

// The pointer goes from the page straight onto the bar, in one step, as a
// hand flicks it: the game's window hears no motion before the press, yet
// back takes the tap, again and again at the same spot.
TEST_F(InGameWebViewTest, BackTakesATapThatComesStraightFromThePage)
{
    const std::string shots = "screenshots/publisher-account";
    std::filesystem::create_directories(shots);
    const int starts[][2] = {{320, 600}, {40, 200}, {600, 900}};
    for (const auto& start : starts) {
        SCOPED_TRACE(std::to_string(start[0]) + "," + std::to_string(start[1]));
        UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
        untilFirstPageShows(page);
        // Over the page: its own window has the pointer.
        display()->move(window, start[0], start[1]);
        frames(2);
        clickPoints(120, linkPoints(20));
        ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; })) << page->titleText();
        ASSERT_TRUE(untilPixel(320, 600, kSecondColour)) << describe(display()->pixel(window, 320, 600));
        // From the page onto back, one step: back one page.
        display()->move(window, start[0], start[1]);
        frames(2);
        clickPoints(30, 22);
        ASSERT_TRUE(until([page] { return page->titleText() == "用户中心"; })) << page->titleText();
        ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(display()->pixel(window, 320, 600));
        EXPECT_TRUE(display()->writePNG(window, shots + "/back-after-a-jump-from-the-page.png"));
        // The same spot again, the pointer unmoved: back closes the page.
        display()->click(window, 60, 44);
        ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
        EXPECT_TRUE(untilPixel(20, 600, kSceneColour)) << describe(display()->pixel(window, 20, 600));
    }
}

// The page's dialogs show in its own room, under the bar, as wide as the
// phone's alerts (never wider than the page), their buttons whole, headed by
// the page's host alone; the page waits for the answer the player gives.
TEST_F(InGameWebViewTest, ThePagesDialogsAndListsShowInItsRoom)
{
    UserHtmlVC* page = openTools();
    const std::string shots = "screenshots/publisher-account";
    std::filesystem::create_directories(shots);

    testing::internal::CaptureStdout();
    clickPoints(120, linkPoints(200));
    // The page dims from edge to edge of its area; the bar stays the game's.
    const bool dimmed = untilPixel(4, 92, shaded(kFirstColour));
    // The page's program said so before it drew the dialog: one more frame
    // reads it.
    frames(1);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(dimmed) << describe(display()->pixel(window, 4, 92)) << "\n" << log;
    EXPECT_NE(log.find("web view: the page's alert, headed 127.0.0.1\n"), std::string::npos) << log;
    EXPECT_TRUE(near(display()->pixel(window, 636, 956), shaded(kFirstColour)));
    EXPECT_FALSE(near(display()->pixel(window, 320, 84), shaded(kFirstColour)));
    // The box: 270 points wide in the middle of the 320-point page, inside
    // its area from top to foot.
    const std::array<int, 3> shade = shaded(kFirstColour);
    // Across a row and down a column where the page has nothing of its own.
    const int middle = 524;
    const int row = 470;
    const int top = firstUp(580, middle, shade) + 1;
    const int bottom = firstDown(580, middle, shade);
    const int left = firstRight(0, row, shade, false);
    const int right = firstRight(left, row, shade);
    EXPECT_NEAR(left, 50, 3);
    EXPECT_NEAR(right, 590, 3);
    EXPECT_GT(top, 88);
    EXPECT_LT(bottom, kHeight);
    // Its one button runs along its foot, whole: white beside its title.
    EXPECT_TRUE(near(display()->pixel(window, left + 30, bottom - 44), kWhite))
        << describe(display()->pixel(window, left + 30, bottom - 44));
    EXPECT_TRUE(near(display()->pixel(window, right - 30, bottom - 44), kWhite));
    EXPECT_TRUE(display()->writePNG(window, shots + "/page-alert-in-its-room.png"));
    display()->click(window, 320, bottom - 44);
    ASSERT_TRUE(until([&] { return evaluate(page, "document.title") == "told"; }));
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));

    // A question: its cancel is the left button, its confirm the right one.
    clickPoints(120, linkPoints(260));
    ASSERT_TRUE(untilPixel(4, 92, shaded(kFirstColour)));
    const int foot = firstDown(580, middle, shade);
    display()->click(window, 200, foot - 44);
    ASSERT_TRUE(until([&] { return evaluate(page, "document.title") == "no"; }));
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
    clickPoints(120, linkPoints(260));
    ASSERT_TRUE(untilPixel(4, 92, shaded(kFirstColour)));
    display()->click(window, 440, firstDown(580, middle, shade) - 44);
    ASSERT_TRUE(until([&] { return evaluate(page, "document.title") == "yes"; }));
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));

    // The select list: in the room too, rows a finger high, 280 points wide.
    clickPoints(120, linkPoints(320));
    ASSERT_TRUE(untilPixel(4, 92, shaded(kFirstColour))) << describe(display()->pixel(window, 4, 92));
    const int listTop = firstDown(590, 92, shade, false);
    const int listLeft = firstRight(0, listTop + 30, shade, false);
    EXPECT_NEAR(listLeft, 40, 3);
    EXPECT_NEAR(firstRight(listLeft, listTop + 30, shade), 600, 3);
    EXPECT_GE(listTop, 88 + 2 * 32 - 4);
    EXPECT_TRUE(display()->writePNG(window, shots + "/page-select-list-in-its-room.png"));
    // The third row.
    display()->click(window, 320, listTop + 2 * 88 + 44);
    ASSERT_TRUE(until([&] { return evaluate(page, "document.getElementById('pick').value") == "v3"; }));
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
    // Back while the page asks: the question goes with the page.
    clickPoints(120, linkPoints(260));
    ASSERT_TRUE(untilPixel(4, 92, shaded(kFirstColour)));
    clickPoints(30, 22);
    ASSERT_TRUE(until([page] { return page->titleText() == "用户中心"; })) << page->titleText();
    ASSERT_TRUE(untilPixel(4, 92, kFirstColour));
}

// A new window's link opens its page in this view; mail and telephone links
// go to the desktop, or a short note in the page's room says they cannot;
// a refused link says so too.
TEST_F(InGameWebViewTest, NewWindowsMailAndTelephoneLinksAndRefusalsAnswerThePlayer)
{
    UserHtmlVC* page = openTools();
    clickPoints(120, linkPoints(20));
    ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; })) << page->titleText();
    ASSERT_TRUE(untilPixel(320, 600, kSecondColour));
    clickPoints(30, 22);
    ASSERT_TRUE(until([page] { return page->titleText() == "工具" && page->webView().isPageDrawn(); }))
        << page->titleText();
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour));

    // With a desktop that has its programs (the opener records here).
    clickPoints(120, linkPoints(80));
    ASSERT_TRUE(until([] {
        return !SystemUrlOpener::openedUrls().empty() && SystemUrlOpener::openedUrls().back() == "mailto:help@example.com";
    }));

    // Without an opener: the note, over the page, at its foot's quarter.
    SystemUrlOpener::setLaunchEnabled(true);
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("no-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    marmot::test::ScopedEnvironment path("PATH", empty.c_str());
    const std::array<int, 3> black = {0, 0, 0};
    testing::internal::CaptureStdout();
    clickPoints(120, linkPoints(140));
    const bool noted = until([&] { return near(display()->pixel(window, 320, 960 - 218 - 20), black, 8); });
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(noted) << describe(display()->pixel(window, 320, 960 - 218 - 20)) << "\n" << log;
    EXPECT_NE(log.find("web view: handed a tel: address to the desktop"), std::string::npos) << log;
    EXPECT_NE(log.find("web view: the desktop did not open the tel: address: no xdg-open to run"), std::string::npos)
        << log;
    const std::string shots = "screenshots/publisher-account";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(display()->writePNG(window, shots + "/page-note-no-telephone-program.png"));
    SystemUrlOpener::setLaunchEnabled(false);
    // The note goes by itself.
    ASSERT_TRUE(untilPixel(320, 960 - 218 - 20, kFirstColour));
    std::filesystem::remove_all(empty);

    // A refused link: the note again.
    evaluate(page, "location.href = '/'; 1");
    ASSERT_TRUE(until([page] { return page->titleText() == "用户中心" && page->webView().isPageDrawn(); }));
    clickPoints(120, linkPoints(80));
    ASSERT_TRUE(until([&] { return near(display()->pixel(window, 320, 960 - 218 - 20), black, 8); }));
    EXPECT_EQ(page->webView().refusedCount(), 1);
    EXPECT_TRUE(display()->writePNG(window, shots + "/page-note-refused-link.png"));
}

// The busy indicator stays until the page has drawn itself: when it stops,
// the page's own colours are there, never an empty page.
TEST_F(InGameWebViewTest, TheIndicatorStaysUntilThePageHasPainted)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    ASSERT_TRUE(page->isIndicatorAnimating());
    bool shownWhileBusy = false;
    ASSERT_TRUE(until([&] {
        if (page->isIndicatorAnimating() && page->webView().isVisible()) {
            shownWhileBusy = true;
            // Over the page's window, the indicator's white and red.
            const auto px = display()->pixel(window, 320, 600);
            EXPECT_TRUE(near(px, kWhite) || near(px, kFirstColour)) << describe(px);
        }
        return !page->isIndicatorAnimating();
    }));
    EXPECT_TRUE(near(display()->pixel(window, 320, 600), kFirstColour)) << describe(display()->pixel(window, 320, 600));
    EXPECT_TRUE(near(display()->pixel(window, 4, 92), kFirstColour)) << describe(display()->pixel(window, 4, 92));
    EXPECT_TRUE(shownWhileBusy);
}

// A page whose engine ends (a redirect to an address no page may reach
// does it) says so, with back and retry: retry shows the page again, back
// steps back, then closes.
TEST_F(InGameWebViewTest, ADeadPageSaysSoWithBackAndRetry)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    const std::string shots = "screenshots/publisher-account";
    std::filesystem::create_directories(shots);
    // The message's buttons, 100 by 40 points, 60 points either side of the
    // page area's middle, 30 below it.
    const int backX = 2 * (160 - 60);
    const int retryX = 2 * (160 + 60);
    const int buttonsY = 2 * (44 + 218 + 30);
    const std::array<int, 3> retryBlue = {31, 99, 219};
    // Beside the retry button's title.
    const int retryBlueX = retryX - 40;

    testing::internal::CaptureStdout();
    clickPoints(120, linkPoints(260));
    const bool dead = until([&] { return page->webView().isDead(); }) && untilPixel(retryBlueX, buttonsY, retryBlue);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(dead) << describe(display()->pixel(window, retryBlueX, buttonsY)) << "\n" << log;
    EXPECT_NE(log.find("web view: the page's web process ended"), std::string::npos) << log;
    // The dead page's window is gone: the game's message is what shows.
    EXPECT_TRUE(near(display()->pixel(window, 320, 900), kWhite)) << describe(display()->pixel(window, 320, 900));
    EXPECT_TRUE(near(display()->pixel(window, backX, buttonsY), kWhite));
    EXPECT_TRUE(display()->writePNG(window, shots + "/dead-page.png"));

    // Retry: the page again.
    display()->click(window, retryX, buttonsY);
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(display()->pixel(window, 320, 600));
    ASSERT_TRUE(until([page] { return !page->isIndicatorAnimating(); }));
    EXPECT_FALSE(page->webView().isDead());

    // A page further on dies: back steps back to the first.
    clickPoints(120, linkPoints(20));
    ASSERT_TRUE(until([page] { return page->titleText() == "第二页"; }));
    evaluate(page, "location.href = '/moved'; 1");
    ASSERT_TRUE(until([&] { return page->webView().isDead(); }));
    ASSERT_TRUE(untilPixel(retryBlueX, buttonsY, retryBlue));
    display()->click(window, backX, buttonsY);
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(display()->pixel(window, 320, 600));
    ASSERT_TRUE(until([page] { return page->webView().isPageDrawn(); }));
    EXPECT_EQ(shownPage(), page);
    // Dead on the first page, back closes it.
    clickPoints(120, linkPoints(260));
    ASSERT_TRUE(until([&] { return page->webView().isDead(); }));
    ASSERT_TRUE(untilPixel(retryBlueX, buttonsY, retryBlue));
    display()->click(window, backX, buttonsY);
    ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
}

TEST_F(InGameWebViewTest, ThePageTakesTheKeyboardAndTheWheelAndRefusesOtherSchemes)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kCustomerService);
    untilFirstPageShows(page);
    const size_t requests = web->requests().size();

    testing::internal::CaptureStdout();
    // A file link, a script link, a script's move to another scheme: none
    // goes anywhere. (Windows: WebPageEdges_test.cpp.)
    DQWebView& view = page->webView();
    clickPoints(120, linkPoints(80));
    const bool file = until([&] { return view.refusedCount() == 1; });
    clickPoints(120, linkPoints(140));
    const bool script = until([&] { return view.refusedCount() == 2; });
    evaluate(page, "location.href = 'marmot-test:open'; 'asked'");
    const bool custom = until([&] { return view.refusedCount() == 3; });
    const std::string before = evaluate(page, "location.href + ' ' + getComputedStyle(document.body).backgroundColor");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(file && script && custom) << view.refusedCount() << "\n" << log;
    EXPECT_NE(log.find("web view: refused a file: address"), std::string::npos) << log;
    EXPECT_NE(log.find("web view: refused a javascript: address"), std::string::npos) << log;
    EXPECT_NE(log.find("web view: refused a marmot-test: address"), std::string::npos) << log;
    EXPECT_EQ(before.rfind(web->baseUrl() + "/Appview/Kefu/kefu?", 0), 0u) << before;
    EXPECT_NE(before.find("rgb(30, 90, 200)"), std::string::npos) << before;
    EXPECT_EQ(web->requests().size(), requests);
    EXPECT_EQ(page->titleText(), "用户中心");

    // A click gives the field the keyboard.
    clickPoints(120, linkPoints(200));
    ASSERT_TRUE(until([&] { return evaluate(page, "document.activeElement.id") == "field"; }));
    display()->type("abc 12");
    ASSERT_TRUE(until([&] { return evaluate(page, "document.getElementById('field').value") == "abc 12"; }));
    // The wheel scrolls the page.
    display()->wheel(window, 320, 600, true);
    ASSERT_TRUE(until([&] { return std::atoi(evaluate(page, "window.scrollY").c_str()) > 0; }));
}

TEST_F(InGameWebViewTest, APageThatFailsStopsTheIndicatorAndStays)
{
    useWebSite("http://127.0.0.1:" + std::to_string(standin::StandInHttpServer::unusedPort()));
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kGifts);
    EXPECT_TRUE(page->isIndicatorAnimating());
    ASSERT_TRUE(until([page] { return !page->isIndicatorAnimating(); }));
    // Named all the same.
    EXPECT_EQ(page->titleText(), "礼包中心");
    EXPECT_EQ(shownPage(), page);
    EXPECT_EQ(page->webView().mode(), DQWebView::kInGame);
    // The page keeps what it showed (nothing yet): no error page of the engine's.
    EXPECT_EQ(evaluate(page, "document.body ? document.body.innerText : ''"), "");
    // Nothing to go back to: back closes it.
    clickPoints(30, 22);
    ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
}

TEST_F(InGameWebViewTest, APageWhoseProcessDiesLeavesTheGameRunning)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    const pid_t host = pageProgram();
    ASSERT_GT(host, 0);
    expectedEnds[host] = "was ended by signal 9";
    testing::internal::CaptureStdout();
    ::kill(host, SIGKILL);
    const bool noticed = until([page] { return page->webView().mode() == DQWebView::kUndecided; });
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(noticed);
    EXPECT_NE(log.find("web view: the page's process ended"), std::string::npos) << log;
    // The game draws on: its message stands where the page was, and retry
    // starts a program of its own for the page.
    EXPECT_EQ(page->webView().death(), DQWebView::kProgramEnded);
    ASSERT_TRUE(untilPixel(2 * (160 + 60) - 40, 2 * (44 + 218 + 30), {31, 99, 219}))
        << describe(display()->pixel(window, 2 * (160 + 60) - 40, 2 * (44 + 218 + 30)));
    EXPECT_TRUE(near(display()->pixel(window, 320, 900), {255, 255, 255})) << describe(display()->pixel(window, 320, 900));
    EXPECT_EQ(shownPage(), page);
    display()->click(window, 2 * (160 + 60), 2 * (44 + 218 + 30));
    untilFirstPageShows(page);
    EXPECT_EQ(page->webView().mode(), DQWebView::kInGame);
    clickPoints(30, 22);
    ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
    // The next page starts a process of its own.
    untilFirstPageShows(publishertest::openUserPage(UserHtmlVC::kUserCenter));
}

TEST_F(InGameWebViewTest, TheRegisteredAgentIsTheOneLaterPagesUse)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    // Kept past its closing, for its agents.
    page->retain();
    untilFirstPageShows(page);
    page->setUseragent();
    ASSERT_TRUE(until([page] { return !page->nowUserAgent().empty(); }));
    // The page's own agent, the engine's.
    EXPECT_NE(page->oldUserAgent().find("AppleWebKit"), std::string::npos) << page->oldUserAgent();
    EXPECT_EQ(page->nowUserAgent(), page->oldUserAgent() + UserHtmlVC::kAgentSuffix);
    EXPECT_EQ(web->requests().front().headers.at("user-agent"), page->oldUserAgent());

    clickPoints(30, 22);
    ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
    UserHtmlVC* later = publishertest::openUserPage(UserHtmlVC::kGifts);
    untilFirstPageShows(later);
    EXPECT_EQ(web->requests().back().headers.at("user-agent"), page->nowUserAgent());
    EXPECT_EQ(evaluate(later, "navigator.userAgent"), page->nowUserAgent());
    page->release();
}

TEST_F(InGameWebViewTest, TheServicesOwnPagesShowTheirPlayerAndTheSignInScreensPages)
{
    // The stand-in service's own web site: its user centre checks the address.
    useWebSite(service.webAddress());
    ShareVale::sharedInstance()->setUserName(std::string("player_1"));
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    ASSERT_TRUE(until([page] { return page->titleText() == "用户中心"; })) << page->titleText();
    const std::array<int, 3> paper = {243, 234, 215};
    ASSERT_TRUE(untilPixel(320, 900, paper)) << describe(display()->pixel(window, 320, 900));
    const std::string text = evaluate(page, "document.body.innerText");
    EXPECT_NE(text.find("账号：player_1"), std::string::npos) << text;
    EXPECT_NE(text.find("签名：有效"), std::string::npos) << text;
    const std::string shots = "screenshots/publisher-account";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(display()->writePNG(window, shots + "/user-centre-in-game.png"));
    clickPoints(30, 22);
    ASSERT_TRUE(until([this] { return shownPage() == nullptr; }));
    // The closed page's window is gone from the screen before the next page's
    // paper is looked for (the same colour at the same place).
    ASSERT_TRUE(untilPixel(320, 900, kSceneColour)) << describe(display()->pixel(window, 320, 900));

    // The sign-in screens' pages: the forgot-password page keeps its own
    // title, the agreement comes from the account service.
    auto* root = new DQBaseVC();
    auto* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    nav->setNavigationBarHidden(true);
    DQForgetPasswordVC* forget = DQForgetPasswordVC::create();
    nav->pushViewController(forget, false);
    ASSERT_TRUE(untilPixel(320, 900, paper)) << describe(display()->pixel(window, 320, 900));
    EXPECT_EQ(evaluate(forget, "document.title"), "找回密码");
    EXPECT_EQ(forget->titleText(), "忘记密码");
    clickPoints(30, 22);
    ASSERT_TRUE(until([&] { return nav->topViewController() == root; }));
    EXPECT_TRUE(untilPixel(320, 900, kSceneColour)) << describe(display()->pixel(window, 320, 900));

    DQShowHTMLVC* agreement = DQShowHTMLVC::create();
    nav->pushViewController(agreement, false);
    ASSERT_TRUE(until([agreement] { return !agreement->isIndicatorAnimating(); }));
    EXPECT_EQ(evaluate(agreement, "document.title"), "用户协议");
    EXPECT_EQ(agreement->webView().currentURL(), service.baseUrl() + "Agreement/xieyi");
    clickPoints(30, 22);
    ASSERT_TRUE(until([&] { return nav->topViewController() == root; }));
    root->release();
    nav->release();
}

struct MissingProgramCase {
    const char* what;
    const char* program;  // under the build folder when relative
    const char* log;      // why, as the game logs it
};

class InGameWebViewFallbackTest : public InGameWebViewTest,
                                  public ::testing::WithParamInterface<MissingProgramCase> {};

// Only a program that cannot be started at all opens the page in the
// browser; one that ends once started gives the dead page
// (AProgramThatEndsEarlyGivesTheDeadPageAndRetryLoadsIt).
TEST_P(InGameWebViewFallbackTest, APageWhoseProgramCannotRunOpensInTheBrowser)
{
    std::string program = GetParam().program;
    if (program[0] != '/') {
        program = std::filesystem::path(marmot::test::clientProgram()).parent_path().parent_path() / program;
    }
    DQWebViewHost::setProgram(program);
    testing::internal::CaptureStdout();
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    const bool fellBack = until([page] { return page->webView().mode() == DQWebView::kBrowser; });
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(fellBack) << log;
    EXPECT_NE(log.find(GetParam().log), std::string::npos) << log;
    EXPECT_NE(log.find("it opens in the browser"), std::string::npos) << log;
    ASSERT_TRUE(until([page] { return !page->isIndicatorAnimating(); }));
    ASSERT_EQ(SystemUrlOpener::openedUrls().size(), 1u);
    EXPECT_EQ(SystemUrlOpener::openedUrls()[0].rfind(web->baseUrl() + "/Appview/User/sdkuser?gameid=g42", 0), 0u);
    EXPECT_EQ(page->titleText(), "用户中心");
    EXPECT_FALSE(page->webView().isDead());
    // Its exit status came back to the game.
    ASSERT_TRUE(DQWebViewHost::waitForEveryEnd(marmot::test::kFaultWaitMs));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].describe(), "exited with status 127");
    expectedEnds[ends[0].pid] = "exited with status 127";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, InGameWebViewFallbackTest,
    ::testing::Values(MissingProgramCase{"NotThere", "/nonexistent/marmot-webview",
                                         "/nonexistent/marmot-webview could not be started: No such file or directory"},
                      MissingProgramCase{"LibrariesMissing", "tests/marmot-webview-without-its-library",
                                         "could not run here (its libraries are missing)"}),
    [](const ::testing::TestParamInfo<MissingProgramCase>& info) { return info.param.what; });
