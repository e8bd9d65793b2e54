/*
 * Follows the web pages from opening to closing: which address each hands to SystemUrlOpener, how
 * its arguments are signed, when the busy indicator stops, what title the page ends with, and how
 * back works through the page's history before the stack's. The WebPagesTest cases read recorded
 * addresses and page state; the HeadlessWebPageTest cases draw, and read labels, pixels and the
 * log. The last case lets the opener start a real script. User name, configuration, clock and
 * launch switch are shared by the whole process, so a case sets what it needs before it opens a
 * page.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/SystemUrlOpener.h"
#include "publisher-account/DQLogin/DQForgetPasswordVC.h"
#include "publisher-account/DQLogin/DQShowHTMLVC.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/URLEncode.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

class WebPagesTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that nothing it prepares can replace the user name. The
        // name has to be there before a page opens, since it goes into the sign.
        PublisherTest::SetUp();
        ShareVale::sharedInstance()->setUserName(std::string("alice"));
    }
};

} // namespace

TEST_F(WebPagesTest, EachOpeningSignsItsArgumentsAfresh)
{
    double now = 1700000000;
    // Captured by reference: the now += 1 below moves the clock that the second opening reads.
    URLEncode::setClockForTests([&now] { return now; });
    // The address is recorded while the page opens, so the page can be closed at once.
    publishertest::openUserPage(UserHtmlVC::kUserCenter)->popAction();
    now += 1;
    publishertest::openUserPage(UserHtmlVC::kUserCenter)->popAction();
    const std::vector<std::string>& opened = SystemUrlOpener::openedUrls();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(publishertest::urlArgument(opened[0], "logintime"), "1700000000");
    EXPECT_EQ(publishertest::urlArgument(opened[1], "logintime"), "1700000001");
    // The same user and page give another sign because the time is part of what is signed.
    EXPECT_NE(publishertest::urlArgument(opened[0], "sign"), publishertest::urlArgument(opened[1], "sign"));
    // The key is read from the source tree's configuration and not written out here, so the sign
    // is checked against whatever key is configured there.
    const std::string key = standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir()).appKey;
    EXPECT_TRUE(URLEncode::isSignWithUserName(publishertest::urlArgument(opened[1], "sign"), "alice", key, "1700000001"));
}

TEST_F(WebPagesTest, AFinishedLoadStopsTheIndicatorAndTitlesThePage)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kGifts);
    EXPECT_TRUE(page->isIndicatorAnimating());
    EXPECT_FLOAT_EQ(page->indicatorFrame().origin.x, 160 - 50);
    EXPECT_FLOAT_EQ(page->indicatorFrame().origin.y, 240 - 80);
    EXPECT_FALSE(page->webView().bounces());
    EXPECT_TRUE(page->barTintedOrange());
    // The load ends in the frame loop and not inside the opening call: the indicator was still
    // turning above, and two frames later it has stopped.
    frame();
    frame();
    EXPECT_FALSE(page->isIndicatorAnimating());
    // The document is in the browser: the page names what it opened.
    EXPECT_EQ(page->titleText(), "礼包中心");

    // An address the opener refuses fails: the indicator stops; the page
    // still has its name for a title.
    files->writeResource("game.cfg", service.configLines() + "PublisherWebAddress=file:///etc\n");
    // The configuration already read stays in use until it is reset, so the rewritten game.cfg
    // would otherwise not count for the next page.
    ConfigTXT::resetForTests();
    UserHtmlVC* refused = publishertest::openUserPage(UserHtmlVC::kCustomerService);
    // rfind with position 0 can match at the start only, which makes it a "starts with" test. The
    // address is in the list although the opener refuses it.
    EXPECT_EQ(SystemUrlOpener::openedUrls().back().rfind("file:///etc/Appview/Kefu/kefu?", 0), 0u);
    frame();
    frame();
    EXPECT_FALSE(refused->isIndicatorAnimating());
    EXPECT_EQ(refused->titleText(), "客服中心");
}

TEST_F(WebPagesTest, BackStepsThroughTheHistoryBeforeClosing)
{
    DQHelper* helper = DQHelper::loadToView(DQWindow::applicationWindow());
    // Hidden by hand, so that its return at the end can be put down to the page's closing.
    helper->setHidden(true);
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    // The page is still read after the second popAction has closed it, so the test keeps a
    // reference.
    page->retain();
    // A link followed inside the page.
    page->webView().loadRequest(service.webAddress() + "/Appview/User/info");
    page->popAction();
    // The history counts the page in view: two entries after the link, one after stepping back.
    // The helper stays hidden, because the page itself is still open.
    EXPECT_EQ(page->webView().history().size(), 1u);
    EXPECT_NE(DQOverlay::shared().topPage(), nullptr);
    EXPECT_TRUE(helper->isHidden());
    page->popAction();
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_FALSE(helper->isHidden());
    EXPECT_FALSE(page->isLeftItemShown());
    page->release();
}

TEST_F(WebPagesTest, TheSignInScreensPagesComeFromTheirOwnAddresses)
{
    // Root and nav are both made with new, so the test owns one reference to each and gives both
    // back at the end.
    auto* root = new DQBaseVC();
    auto* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    // Hidden first, so that the next check shows the pushed page bringing the bar back.
    nav->setNavigationBarHidden(true);

    DQForgetPasswordVC* forget = DQForgetPasswordVC::create();
    nav->pushViewController(forget, false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(forget->titleText(), "忘记密码");
    EXPECT_EQ(forget->titleImage(), "ForgetPassword_icon");
    EXPECT_EQ(SystemUrlOpener::openedUrls().back(), service.webAddress() + "/Appview/User/forgetpwd");
    // This page has no indicator turning right after its push, whereas the agreement's runs until
    // its load ends.
    EXPECT_FALSE(forget->isIndicatorAnimating());
    forget->popAction();
    EXPECT_EQ(nav->topViewController(), root);

    // The agreement comes from the account service and keeps its own title.
    DQShowHTMLVC* agreement = DQShowHTMLVC::create();
    nav->pushViewController(agreement, false);
    // The two addresses join differently: baseUrl already ends in a slash, while webAddress needs
    // one in front of the path.
    EXPECT_EQ(SystemUrlOpener::openedUrls().back(), service.baseUrl() + "Agreement/xieyi");
    EXPECT_TRUE(agreement->isIndicatorAnimating());
    frame();
    frame();
    EXPECT_FALSE(agreement->isIndicatorAnimating());
    EXPECT_EQ(agreement->titleText(), "用户协议");
    EXPECT_EQ(agreement->titleImage(), "xieyi");
    agreement->popAction();
    EXPECT_EQ(nav->topViewController(), root);
    // The stack still holds the root, so this gives up the test's own reference; nav goes last.
    root->release();
    nav->release();
}

TEST_F(WebPagesTest, TheUserAgentGetsTheClientsSuffix)
{
    UserHtmlVC* page = UserHtmlVC::create();
    // Read before the call, because setUseragent changes the agent that DQWebView reports for the
    // whole process. The page needs no opening for this.
    const std::string before = DQWebView::userAgent();
    page->setUseragent();
    EXPECT_EQ(page->oldUserAgent(), before);
    EXPECT_EQ(page->nowUserAgent(), before + UserHtmlVC::kAgentSuffix);
    EXPECT_EQ(DQWebView::userAgent(), page->nowUserAgent());
    DQWebView::registerDefaultUserAgent("");
}

namespace {

// Drawn under the offscreen driver, as the headless run and the walk draw.
class HeadlessWebPageTest : public publishertest::DrawnPublisherTest {};

} // namespace

TEST_F(HeadlessWebPageTest, WithoutAWindowThePageOpensInTheBrowserWithOneLogLine)
{
    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    // Capturing starts before the page opens, so that a line logged during the opening is counted.
    testing::internal::CaptureStdout();
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kCustomerService);
    frames(3);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(page->webView().mode(), DQWebView::kBrowser);
    size_t lines = 0;
    // Each search starts one character after the last hit, so every occurrence is counted. Three
    // frames have run by now, and a message logged again on each frame would push the count past
    // one.
    for (size_t at = log.find("web view:"); at != std::string::npos; at = log.find("web view:", at + 1)) lines++;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("web view: no X11 window to show the page in; it opens in the browser"), std::string::npos)
        << log;
    ASSERT_EQ(SystemUrlOpener::openedUrls().size(), 1u);
    EXPECT_EQ(SystemUrlOpener::openedUrls()[0].rfind(service.webAddress() + "/Appview/Kefu/kefu?gameid=g42", 0), 0u);
    EXPECT_FALSE(page->isIndicatorAnimating());
    EXPECT_EQ(page->titleText(), "客服中心");
    EXPECT_FALSE(page->webView().isVisible());
}

namespace {

// What the player reads: the texts of the labels shown under a node.
void visibleTexts(marmot::MMNode* node, std::vector<std::string>& texts)
{
    // Returning at a hidden node skips its whole subtree, which matters because isVisible tells
    // about the node alone and not its parents. A null root, as when the overlay has none, gives
    // no texts. Opacity is not looked at, so a label faded out still counts.
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) {
        // A label with a null or empty string has nothing to read and is left out. A label's own
        // children are still walked below.
        if (label->getString() && *label->getString()) texts.push_back(label->getString());
    }
    marmot::MMArray* children = node->getChildren();
    // A node may have no child array at all.
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); i++)
        visibleTexts(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), texts);
}

std::vector<std::string> shownTexts()
{
    std::vector<std::string> texts;
    visibleTexts(DQOverlay::shared().root(), texts);
    return texts;
}

// Compares with a label's whole text: part of a label, or a sentence spread over two labels, does
// not match.
bool shows(const std::string& text)
{
    const std::vector<std::string> texts = shownTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// For failure messages. The brackets keep neighbouring labels apart: "a" and "b c" come out as
// "[a][b c]".
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts) all += "[" + text + "]";
    return all;
}

bool nearColour(const std::array<std::uint8_t, 4>& px, int r, int g, int b, int tolerance = 8)
{
    // Each channel may be off by the tolerance in either direction, ends included: around 128 that
    // is 120 to 136. The subtraction is done in int, so a pixel below the target gives a negative
    // difference and does not wrap. Alpha is ignored.
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

} // namespace

// The user pages tint the bar's items the system's orange: the back arrow is
// drawn orange there, and stays white on the sign-in screens' pages.
TEST_F(HeadlessWebPageTest, UserPagesDrawTheBarsBackArrowOrange)
{
    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kGifts);
    frames(3);
    EXPECT_TRUE(page->barTintedOrange());
    // The arrow's middle: 31 points in, 22 down the 44-point bar.
    const marmot::MMPoint arrow(62, kHeight - 44);
    // At two pixels to a point, 31 points are 62 pixels and 22 points are 44, measured down from
    // the top.
    EXPECT_TRUE(nearColour(pixelAt(arrow), 255, 128, 0))
        << int(pixelAt(arrow)[0]) << "," << int(pixelAt(arrow)[1]) << "," << int(pixelAt(arrow)[2]);
    // The bar itself keeps its colour beside the arrow.
    EXPECT_TRUE(nearColour(pixelAt(marmot::MMPoint(20, kHeight - 44)), 33, 33, 41));
    screenshot("user-page-orange-back-arrow");
    // Closed before the next stack opens, so the second reading of the same point comes from the
    // other page's bar.
    page->popAction();
    frames(2);

    auto* root = new DQBaseVC();
    auto* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    nav->pushViewController(DQForgetPasswordVC::create(), false);
    frames(3);
    // White at the very point that was orange: the tint belongs to the user page and does not
    // carry over.
    EXPECT_TRUE(nearColour(pixelAt(arrow), 255, 255, 255))
        << int(pixelAt(arrow)[0]) << "," << int(pixelAt(arrow)[1]) << "," << int(pixelAt(arrow)[2]);
    root->release();
    nav->release();
}

// A title the bar cannot hold whole is cut with "…" between the back button
// and the bar's right edge; one that fits stays in the bar's middle, or
// moves right of the button when the middle would put it under the button.
TEST_F(HeadlessWebPageTest, TitlesStayBetweenTheBarsButtons)
{
    auto* root = new DQBaseVC();
    auto* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    ASSERT_TRUE(root->isLeftItemShown());
    // The title's pixels: light ones across the bar's middle rows, right of
    // the back button (which ends 45 points in).
    auto titleColumns = [this](int from, int to) {
        // -1 in both means that no light pixel was found.
        int first = -1;
        int last = -1;
        for (int x = from; x < to; x++) {
            // The bar is 88 pixels high, so these 40 rows lie evenly about its middle.
            for (int y = kHeight - 64; y < kHeight - 24; y++) {
                // The bar's red is about 33 and the title is light, so 128 tells them apart well.
                if (harness->pixel(x, y)[0] > 128) {
                    if (first < 0) first = x;
                    last = x;
                    // One light pixel settles the column, and the scan goes on to the next. Both
                    // ends returned are therefore columns that hold title pixels.
                    break;
                }
            }
        }
        struct Span {
            int first;
            int last;
        };
        return Span{first, last};
    };
    struct Case {
        const char* title;
        bool middle;  // centred on the bar
        bool cut;     // reaches the end of its room
    };
    // Four characters fit in the middle, twelve fit once moved to the right, and the last title is
    // longer than its room. The middle case sets neither flag, so only the limits on both sides
    // are checked for it.
    const Case cases[] = {
        {"用户中心", true, false},
        {"一二三四五六七八九十一二", false, false},
        {"这是一个非常非常长的页面标题，它在导航栏里放不下，一定要被截断才行", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        root->setTitle(c.title);
        frames(2);
        // Starting at 90, where the button ends, keeps the light back arrow out of the
        // measurement.
        const auto title = titleColumns(90, kWidth);
        // Without this, a title that was not drawn would give -1 for its last column and satisfy
        // the right-edge check.
        ASSERT_GE(title.first, 0);
        // Nothing of it under or against the button, nothing past the edge.
        EXPECT_GE(title.first, 2 * (45 + 8) - 2);
        EXPECT_LE(title.last, kWidth - 2 * 8);
        if (c.middle) {
            EXPECT_NEAR((title.first + title.last) / 2.0, kWidth / 2.0, 4);
        }
        if (c.cut) {
            // Within a character of its room's end.
            EXPECT_GE(title.last, kWidth - 2 * 8 - 48);
            screenshot("long-title-between-bar-buttons");
        }
    }
    root->release();
    nav->release();
}

namespace {

// The desktop's opener as a test writes it: a script first on PATH that notes
// its arguments and ends with a status, or waits until released.
class StandInOpener {
public:
    // The process id in the folder's name keeps test runs going on at the same time apart. PATH is
    // set to this folder alone, so when no script is written there is no xdg-open to be found at
    // all.
    explicit StandInOpener(const std::string& name)
        : m_folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
          m_path("PATH", m_folder.c_str())
    {
        std::filesystem::create_directories(m_folder);
    }
    // The script appends its arguments, so the folder has to go with the object; otherwise the
    // next case would read this one's arguments as well.
    ~StandInOpener() { std::filesystem::remove_all(m_folder); }

    void write(int status, bool waits)
    {
        // The script sets a PATH of its own, because the inherited one would not find dirname or
        // sleep. It notes its process id first and then writes one line for each argument.
        std::string script = "#!/bin/sh\nPATH=/usr/bin:/bin\nhere=$(dirname \"$0\")\necho $$ > \"$here/pid\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/arguments\"; done\n";
        if (waits) script += "while [ ! -e \"$here/release\" ]; do sleep 0.05; done\n";
        script += "exit " + std::to_string(status) + "\n";
        marmot::test::writeFile((m_folder / "xdg-open").string(), script);
        // A freshly written file is not executable, and the opener could not start it.
        std::filesystem::permissions(m_folder / "xdg-open", std::filesystem::perms::owner_all);
    }
    // The script looks only for the file's existence, so its content does not matter.
    void release() { marmot::test::writeFile((m_folder / "release").string(), ""); }
    std::string arguments() const { return read("arguments"); }
    pid_t pid() const { return static_cast<pid_t>(std::atoi(read("pid").c_str())); }

private:
    std::string read(const char* name) const
    {
        // A file not written yet reads as an empty string, which is how the test below tells that
        // the script has not got to its arguments.
        std::ifstream in(m_folder / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Has to be declared before m_path, whose initialiser reads it: members are built in the order
    // of declaration.
    std::filesystem::path m_folder;
    marmot::test::ScopedEnvironment m_path;
};

// Time for the opener stands still until a test assigns here.
double s_openerClock = 0;
double openerClock()
{
    return s_openerClock;
}

} // namespace

// Without a window the page goes to the desktop's browser, and the page says
// it opened there only when the opener ran; else it says why not. Either way
// the page has its name for a title.
TEST_F(HeadlessWebPageTest, TheBrowserNoteSaysWhatTheOpenerDid)
{
    struct Case {
        const char* name;
        bool installed;
        int status;
        bool waits;
        SystemUrlOpener::Result result;
        const char* note;
        const char* reason;
    };
    // Status 0 counts as opened, 3 as no program and 4 as a failure whose number is quoted in the
    // reason. The last row does not exit by itself: a script still running when the patience runs
    // out counts as opened. A null reason means that the page is not expected to give one.
    const Case cases[] = {
        {"no opener", false, 0, false, SystemUrlOpener::kNoOpener, "页面没有在浏览器中打开", "桌面没有打开程序（xdg-open）"},
        {"no program", true, 3, false, SystemUrlOpener::kNoProgram, "页面没有在浏览器中打开", "桌面没有可以打开它的程序"},
        {"fails", true, 4, false, SystemUrlOpener::kFailed, "页面没有在浏览器中打开", "桌面的打开程序出错（退出码 4）"},
        {"opens", true, 0, false, SystemUrlOpener::kOpened, "页面已在浏览器中打开", nullptr},
        {"still runs", true, 0, true, SystemUrlOpener::kOpened, "页面已在浏览器中打开", nullptr},
    };
    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each round, so every case has an empty folder and its own PATH.
        StandInOpener opener("opener");
        if (c.installed) opener.write(c.status, c.waits);
        // The opener really starts a process from here on; each round ends by switching that off
        // again.
        SystemUrlOpener::setLaunchEnabled(true);
        // Fixed at 1000, so a slow machine cannot use up the opener's patience by itself.
        s_openerClock = 1000;
        SystemUrlOpener::setClockForTests(openerClock);
        testing::internal::CaptureStdout();
        UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
        // Measured in real time, as the script is a real process. It ends the loop if no outcome
        // ever comes, and the assertion after the loop then fails with the log.
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        while (page->isIndicatorAnimating() && std::chrono::steady_clock::now() < end) {
            // The clock jumps only after the script has written its arguments. Jumping earlier
            // could end the wait before the script ran, and the arguments checked below would be
            // missing.
            if (c.waits && !opener.arguments().empty()) s_openerClock = 1000 + SystemUrlOpener::kPatienceSeconds;
            frames(1);
        }
        frames(1);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(page->isIndicatorAnimating()) << log;
        EXPECT_EQ(page->webView().browserOutcome().result, c.result) << log;
        EXPECT_TRUE(shows(c.note)) << joined(shownTexts());
        EXPECT_EQ(page->titleText(), "用户中心");
        if (c.reason) {
            EXPECT_TRUE(shows(c.reason)) << joined(shownTexts());
            EXPECT_NE(log.find("web view: the browser did not open the page"), std::string::npos) << log;
            if (std::string(c.name) == "no opener") screenshot("browser-fallback-without-an-opener");
        }
        // The address went whole, as the opener's one argument.
        if (c.installed) {
            const std::string arguments = opener.arguments();
            EXPECT_EQ(arguments.rfind(service.webAddress() + "/Appview/User/sdkuser?gameid=g42", 0), 0u) << arguments;
            // One line feed means one argument: an address split in two would have written two
            // lines.
            EXPECT_EQ(std::count(arguments.begin(), arguments.end(), '\n'), 1) << arguments;
        }
        if (c.waits) {
            // Released, it ends and is reaped: no process stays behind.
            const pid_t pid = opener.pid();
            opener.release();
            // Signal 0 sends nothing and only asks whether the process exists. An ended process
            // that is not yet reaped still answers, so ESRCH proves that it was reaped and not
            // merely finished. Frames keep running so that the client gets the chance to do it.
            const auto gone = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
            while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < gone) frames(1);
            EXPECT_EQ(::kill(pid, 0), -1);
            // Read directly after the kill that sets it; a call in between could change errno.
            EXPECT_EQ(errno, ESRCH);
        }
        page->popAction();
        frames(2);
        SystemUrlOpener::setLaunchEnabled(false);
        SystemUrlOpener::setClockForTests(nullptr);
    }
}
