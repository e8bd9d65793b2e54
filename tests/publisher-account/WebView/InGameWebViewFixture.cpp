#include "tests/publisher-account/WebView/InGameWebViewFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

using standin::StandInHttpReply;
using standin::StandInHttpRequest;
using standin::StandInHttpServer;
using marmot::test::XvfbDisplay;

namespace webviewtest {

namespace {

XvfbDisplay* s_display = nullptr;

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_display = new XvfbDisplay();
        ASSERT_TRUE(s_display->start());
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The page's engine runs its web processes in bubblewrap's namespaces.
        // A test machine whose container forbids them (no user namespaces)
        // could not show a page at all: only there, and only for this test
        // program, the engine's sandbox is switched off. The player's never is.
        if (std::system("bwrap --unshare-all --die-with-parent --ro-bind / / true >/dev/null 2>&1") != 0) {
            std::fprintf(stderr, "web view tests: bubblewrap cannot make its namespaces here; the page's sandbox is off for this test program\n");
            setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        }
    }
};

const ::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new XServerEnvironment());

const char* const kFirstPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>用户中心</title>
<style>html,body{margin:0;background:#1e5ac8;height:3000px}
a,input{position:absolute;left:20px;width:200px;height:40px;display:block;border:0;margin:0}
a{background:#ffd200}</style></head><body>
<a id="next" style="top:20px" href="/second">下一页</a>
<a id="file" style="top:80px" href="file:///etc/hostname">文件</a>
<a id="script" style="top:140px" href="javascript:document.body.style.background='red'">脚本</a>
<input id="field" style="top:200px">
<a id="moved" style="top:260px" href="/moved">搬走了</a></body></html>)HTML";

// Links and questions of a page: a new window's link, mail and telephone
// links, its dialogs, a select list and a window a click opens, on the
// first page's blue.
const char* const kToolsPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>工具</title>
<style>html,body{margin:0;background:#1e5ac8;height:3000px}
a,button,select{position:absolute;left:20px;width:200px;height:40px;display:block;border:0;margin:0;
background:#ffd200;font-size:16px}</style></head><body>
<a id="blank" style="top:20px" href="/second" target="_blank">新窗口</a>
<a id="mail" style="top:80px" href="mailto:help@example.com">写信</a>
<a id="tel" style="top:140px" href="tel:10086">打电话</a>
<button id="alert" style="top:200px" onclick="alert('这是一段很长的提示。' + '页面要告诉玩家一些事情，'.repeat(12)); document.title = 'told'">提示</button>
<button id="confirm" style="top:260px" onclick="document.title = confirm('确定要继续吗？') ? 'yes' : 'no'">确认</button>
<select id="pick" style="top:320px"></select>
<button id="open" style="top:380px" onclick="window.open('/second')">打开窗口</button>
<script>
for (var i = 1; i <= 30; i++) {
  var o = document.createElement('option'); o.value = 'v' + i; o.text = '选项 ' + i;
  document.getElementById('pick').appendChild(o);
}
</script></body></html>)HTML";

const char* const kSecondPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>第二页</title>
<style>html,body{margin:0;background:#c83c1e}</style></head><body>第二页</body></html>)HTML";

// A long list, its fifth option chosen; the last option's long name reaches
// the list's right side, where no other option's does.
const char* const kListPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>列表</title>
<style>html,body{margin:0;background:#1e5ac8;height:3000px}
select{position:absolute;left:20px;top:20px;width:200px;height:40px;border:0;margin:0;font-size:16px}</style>
</head><body><select id="pick"></select>
<script>
for (var i = 1; i <= 30; i++) {
  var o = document.createElement('option'); o.value = 'v' + i;
  o.text = i == 30 ? '选项 30：列表最底下的一项，名字很长很长' : '选项 ' + i;
  o.selected = i == 5;
  document.getElementById('pick').appendChild(o);
}
</script></body></html>)HTML";

// A window that no click asked for: a timer opens it once the page is there.
const char* const kTimerWindowPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>定时窗口</title>
<style>html,body{margin:0;background:#1e5ac8}</style></head><body>
<script>setTimeout(function () { window.open('/second'); }, 0);</script></body></html>)HTML";

// A page that asks before it is left, once the player has typed in it.
const char* const kLeavePage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>离开</title>
<style>html,body{margin:0;background:#7828a0;height:3000px}
input{position:absolute;left:20px;top:20px;width:200px;height:40px;border:0;margin:0}</style></head><body>
<input id="field">
<script>window.addEventListener('beforeunload', function (event) {
  event.preventDefault(); event.returnValue = '表单还没有提交'; return '表单还没有提交'; });</script>
</body></html>)HTML";

// A page whose server stalls after its first part: a button counts the taps
// that reach it, where the first page has nothing.
const char* const kStalledPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>卡住</title>
<style>html,body{margin:0;background:#14a0a0;height:3000px}
button{position:absolute;left:20px;top:320px;width:200px;height:40px;border:0;margin:0;background:#ffd200}</style>
</head><body><script>var taps = 0;</script>
<button id="tap" onclick="taps++">点我</button>
)HTML";
const char* const kStalledRest = "<p>其余的内容</p></body></html>";

// A page whose script, from its first frame on, holds its engine for 18 s
// without a break (its load has ended by then), then says so in its title.
const char* const kNeverYieldsPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>忙</title>
<style>html,body{margin:0;background:#14a0a0}</style></head><body>忙
<script>requestAnimationFrame(function () { setTimeout(function () {
  var start = Date.now(); window.busyFrom = start; while (Date.now() - start < 18000) {} document.title = '醒了'; }, 0); });</script>
</body></html>)HTML";

} // namespace

XvfbDisplay* display()
{
    return s_display;
}

standin::StandInHttpReply servePage(const standin::StandInHttpRequest& request)
{
    standin::StandInHttpReply reply;
    const std::string& path = request.path;
    auto is = [&path](const char* prefix) { return path.rfind(prefix, 0) == 0; };
    // Moves to an address no page may reach: a file (it ends the page's
    // engine), data, a script, a scheme of nobody's.
    static const std::map<std::string, std::string> moves = {
        {"/moved", "file:///etc/passwd"},
        {"/to-data", "data:text/html;charset=utf-8,%3Ctitle%3Edata%3C%2Ftitle%3E%3Cbody%20style%3D%22background%3Ared%22%3E"},
        {"/to-javascript", "javascript:document.body.style.background='red'"},
        {"/to-custom", "marmot-test:moved"},
    };
    const auto move = moves.find(path);
    if (move != moves.end()) {
        reply.status = 302;
        reply.headers.push_back("Location: " + move->second);
        return reply;
    }
    reply.headers.push_back("Content-Type: text/html; charset=utf-8");
    if (is("/held")) {
        // A server slow to answer at all: the stalled page, whole, once released.
        reply.body = std::string(kStalledPage) + kStalledRest;
        reply.hold = true;
        return reply;
    }
    if (is("/stalled")) {
        // Past the part a browser reads before it decides what the page is.
        const std::string first = kStalledPage + ("<!--" + std::string(2048, '-') + "-->\n");
        reply.body = first + kStalledRest;
        reply.stallAfter = first.size();
        return reply;
    }
    reply.body = is("/second")        ? kSecondPage
                 : is("/tools")        ? kToolsPage
                 : is("/list")         ? kListPage
                 : is("/timer-window") ? kTimerWindowPage
                 : is("/leave")        ? kLeavePage
                 : is("/never-yields") ? kNeverYieldsPage
                                       : kFirstPage;
    return reply;
}

void InGameWebViewTest::SetUp()
{
    ASSERT_NE(s_display, nullptr);
    DrawnPublisherTest::SetUp();
    // Installed beside the client, as the build puts it.
    const std::string client = marmot::test::clientProgram();
    DQWebViewHost::setProgram(client.substr(0, client.rfind('/') + 1) + "marmot-webview");
    web.reset(new standin::StandInHttpServer(servePage));
    ASSERT_TRUE(web->start());
    // The pages the view asks for are what these tests read.
    web->record();
    useWebSite(web->baseUrl());
    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    window = marmot::MMEGLView::sharedOpenGLView()->nativeWindowId();
    ASSERT_NE(window, 0u);
    DQWebViewHost::setEndObserver([this](const DQWebViewHost::ProgramEnd& end) { ends.push_back(end); });
    // The window's first events taken, as the client's loop takes them
    // every frame: SDL gives the window the focus when it shows (no window
    // manager here) and drops a click that comes within 10 ms of that.
    ASSERT_TRUE(until([] { return marmot::MMEGLView::sharedOpenGLView()->hasInputFocus(); }));
}

void InGameWebViewTest::TearDown()
{
    // The pages close with the client: their programs end by themselves.
    DrawnPublisherTest::TearDown();
    EXPECT_TRUE(DQWebViewHost::waitForEveryEnd(marmot::test::kFaultWaitMs)) << "a page's program is still running";
    DQWebViewHost::setEndObserver(nullptr);
    for (const DQWebViewHost::ProgramEnd& end : ends) {
        const auto expected = expectedEnds.find(end.pid);
        if (expected != expectedEnds.end()) {
            EXPECT_EQ(end.describe(), expected->second) << "the page's program " << end.pid;
        } else {
            EXPECT_TRUE(end.clean()) << "the page's program " << end.pid << " " << end.describe()
                                     << " (its own report, if any, follows)";
        }
    }
    DQWebViewHost::setProgram("");
    DQWebView::registerDefaultUserAgent("");
    web->stop();
}

void InGameWebViewTest::useWebSite(const std::string& address)
{
    files->writeResource("game.cfg", service.configLines() + "PublisherWebAddress=" + address + "\n");
    ConfigTXT::resetForTests();
}

bool InGameWebViewTest::until(const std::function<bool()>& done)
{
    // The bound counts from the page program's last word: on a slow machine a
    // page still coming (the program starting, the page loading and drawing)
    // is waited for, up to a few bounds in all; one that has gone silent is not.
    const auto start = std::chrono::steady_clock::now();
    const auto last = start + 4 * marmot::test::kFaultWait;
    auto end = start + marmot::test::kFaultWait;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > end) return false;
        // Waits for the page's process, or a moment for the X server.
        if (DQWebViewHost::waitForAnyHost(20)) end = std::max(end, std::min(last, now + marmot::test::kFaultWait));
        marmot::MMDirectorCaller::sharedDirectorCaller()->pumpEvents();
        frames(1);
    }
    return true;
}

void InGameWebViewTest::untilFirstPageShows(UserHtmlVC* page)
{
    // The page program's busy sign too: on a slow machine it may still be on
    // the screen after the game's indicator has stopped, and a test would take
    // it for the sign of its own next step.
    ASSERT_TRUE(until([this, page] {
        return !page->isIndicatorAnimating() && page->titleText() == "用户中心" && page->webView().isPageDrawn()
               && !indicatorShows();
    })) << "title \"" << page->titleText() << "\"";
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(pixel(320, 600));
}

std::string InGameWebViewTest::evaluate(DQWebPageVC* page, const std::string& script)
{
    // Shared with the answer, which may come after a wait that gave up.
    struct Answer {
        std::string text;
        bool given = false;
    };
    auto answer = std::make_shared<Answer>();
    page->webView().stringByEvaluatingJavaScriptFromString(script, [answer](const std::string& text) {
        answer->text = text;
        answer->given = true;
    });
    EXPECT_TRUE(until([&] { return answer->given; })) << script;
    return answer->text;
}

UserHtmlVC* InGameWebViewTest::openSitePage(const std::string& path, const std::string& title, int x, int y,
                                            const std::array<int, 3>& colour, bool is)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    untilFirstPageShows(page);
    evaluate(page, "location.href = '" + path + "'; 1");
    EXPECT_TRUE(until([page, &title] { return page->titleText() == title && page->webView().isPageDrawn(); }))
        << page->titleText();
    EXPECT_TRUE(until([&] { return near(pixel(x, y), colour) == is; })) << describe(pixel(x, y));
    return page;
}

UserHtmlVC* InGameWebViewTest::openTools()
{
    // Drawn: its list is where the first page has nothing.
    return openSitePage("/tools", "工具", 100, static_cast<int>(2 * linkPoints(320)), kFirstColour, false);
}

int InGameWebViewTest::firstDown(int x, int y, const std::array<int, 3>& colour, bool is)
{
    while (y < kHeight && near(pixel(x, y), colour, 20) != is) y++;
    return y;
}

int InGameWebViewTest::firstUp(int x, int y, const std::array<int, 3>& colour, bool is)
{
    while (y > 0 && near(pixel(x, y), colour, 20) != is) y--;
    return y;
}

int InGameWebViewTest::firstRight(int x, int y, const std::array<int, 3>& colour, bool is)
{
    while (x < kWidth && near(pixel(x, y), colour, 20) != is) x++;
    return x;
}

int InGameWebViewTest::pageProgram() const
{
    const std::string mark = "--parent" + std::string(1, '\0') + std::to_string(window) + std::string(1, '\0');
    const std::string displayName = std::string(1, '\0') + "DISPLAY=" + display()->name() + std::string(1, '\0');
    // A process that ends while it is read fails the read (ESRCH), which the
    // stream reports by throwing: such a process is not the page's.
    auto read = [](const std::filesystem::path& path) {
        try {
            std::ifstream in(path);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            return std::string();
        }
    };
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string cmdline = read(entry.path() / "cmdline");
        if (cmdline.find("marmot-webview") == std::string::npos || cmdline.find(mark) == std::string::npos) continue;
        if ((std::string(1, '\0') + read(entry.path() / "environ")).find(displayName) == std::string::npos) continue;
        return std::atoi(entry.path().filename().c_str());
    }
    return 0;
}

std::string InGameWebViewTest::shots()
{
    const std::string folder = "screenshots/publisher-account";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace webviewtest
