// A page never writes or deletes a file of the player's: whatever starts a
// download (a link's download attribute, an attachment, a file the view
// cannot show, a script with or without the player's tap), it is refused
// with the note every refused address gives, and the home folder and the
// working folder the page's program runs in are as they were, files of the
// same names included (InGameWebViewFixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "tests/publisher-account/WebView/InGameWebViewFixture.h"
#include "tests/support/ScopedEnvironment.h"

using namespace webviewtest;
using marmot::test::ScopedEnvironment;
using standin::StandInHttpReply;
using standin::StandInHttpRequest;
using standin::StandInHttpServer;

namespace {

// Links and buttons that download, on the first page's blue. The file the
// attribute and the scripts name, the attachment's and the unknown file's
// own names are those the player already has.
const char* const kDownloadsPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>下载</title>
<style>html,body{margin:0;background:#1e5ac8;height:3000px}
a,button{position:absolute;left:20px;width:200px;height:40px;display:block;border:0;margin:0;background:#ffd200}</style>
</head><body>
<a id="attribute" style="top:20px" href="/files/report" download="saved.txt">下载</a>
<a id="attachment" style="top:80px" href="/attachment">附件</a>
<a id="unknown" style="top:140px" href="/saved.bin">未知文件</a>
<button id="script" style="top:200px" onclick="save('/files/report')">脚本</button>
<script>
function save(address) {
  var a = document.createElement('a'); a.href = address; a.download = 'saved.txt';
  document.body.appendChild(a); a.click();
}
</script></body></html>)HTML";

// Pages whose script downloads as it loads, with no tap: a file of the
// site, and one the script makes itself.
const char* const kScriptDownloadPage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>自动下载</title>
<style>html,body{margin:0;background:#1e5ac8}</style></head><body><script>
setTimeout(function () {
  var a = document.createElement('a');
  a.href = location.hash == '#made' ? URL.createObjectURL(new Blob(['made by the page'])) : '/files/report';
  a.download = 'saved.txt'; document.body.appendChild(a); a.click();
}, 0);
</script></body></html>)HTML";

const char* const kPlayersOwn = "the player's own file\n";

standin::StandInHttpReply serveDownloads(const standin::StandInHttpRequest& request)
{
    standin::StandInHttpReply reply;
    const std::string& path = request.path;
    if (path == "/files/report") {
        reply.headers.push_back("Content-Type: text/plain; charset=utf-8");
        reply.body = "written by the page\n";
    } else if (path == "/attachment") {
        reply.headers.push_back("Content-Type: text/plain; charset=utf-8");
        reply.headers.push_back("Content-Disposition: attachment; filename=\"saved.txt\"");
        reply.body = "written by the page\n";
    } else if (path == "/saved.bin") {
        reply.headers.push_back("Content-Type: application/x-marmot-archive");
        reply.body = std::string(64, '\x7f');
    } else if (path.rfind("/script-download", 0) == 0) {
        reply.headers.push_back("Content-Type: text/html; charset=utf-8");
        reply.body = kScriptDownloadPage;
    } else {
        reply.headers.push_back("Content-Type: text/html; charset=utf-8");
        reply.body = kDownloadsPage;
    }
    return reply;
}

// Every file under `root` with its bytes, by its path under `root`.
std::map<std::string, std::string> contents(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            files[name + "/"] = "";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

// Runs the rest of a scope in another working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : m_was(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_was); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_was;
};

std::string listing(const std::map<std::string, std::string>& files)
{
    std::string text;
    for (const auto& file : files) text += "  " + file.first + " (" + std::to_string(file.second.size()) + " bytes)\n";
    return text;
}

} // namespace

TEST_F(InGameWebViewTest, EveryDownloadIsRefusedAndNoFileOfThePlayersChanges)
{
    web.reset(new standin::StandInHttpServer(serveDownloads));
    ASSERT_TRUE(web->start());
    useWebSite(web->baseUrl());

    // The player's folders: a home of its own (the desktop's folders named
    // under it, none of them set up) and the folder the game runs in, each
    // with files of the names the pages give.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("page-downloads-" + std::to_string(::getpid()));
    const std::filesystem::path home = folder / "home";
    const std::filesystem::path working = folder / "working";
    for (const auto& place : {home, working}) {
        std::filesystem::create_directories(place);
        for (const char* name : {"saved.txt", "saved.bin", "report"}) std::ofstream(place / name) << kPlayersOwn;
    }
    const std::string shot = std::filesystem::absolute(shots() + "/download-refused.png").string();
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / ".config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / ".local/share").c_str());
    ScopedEnvironment cache("XDG_CACHE_HOME", (home / ".cache").c_str());
    // The page's program starts in the game's working folder.
    WorkingFolder game(working);
    const auto homeBefore = contents(home);
    const auto workingBefore = contents(working);

    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    ASSERT_TRUE(until([page] { return page->titleText() == "下载" && page->webView().isPageDrawn(); }))
        << page->titleText();
    ASSERT_TRUE(untilPixel(320, 600, kFirstColour)) << describe(pixel(320, 600));

    const struct {
        const char* what;
        float tapAt;            // the link's or button's top on the page; < 0: the page below loads
        const char* page;       // loaded instead of a tap
        const char* scheme;     // of the address refused
    } cases[] = {
        {"a download attribute", 20, nullptr, "http"},
        {"an attachment", 80, nullptr, "http"},
        {"a type the view cannot show", 140, nullptr, "http"},
        {"a script, from the player's tap", 200, nullptr, "http"},
        {"a script, by itself", -1, "/script-download", "http"},
        {"a file a script made, by itself", -1, "/script-download#made", "blob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = page->webView().refusedCount();
        testing::internal::CaptureStdout();
        if (c.tapAt >= 0) {
            clickPoints(120, linkPoints(c.tapAt));
        } else {
            evaluate(page, std::string("location.href = '") + c.page + "'; 1");
        }
        const bool refused = until([&] { return page->webView().refusedCount() == before + 1; });
        const bool noted = refused && untilNoteShown();
        // A word with the page, so that whatever the engine did with the
        // download has been done.
        const std::string title = evaluate(page, "document.title");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(refused) << page->webView().refusedCount() << "\n" << log;
        EXPECT_TRUE(noted) << describe(pixel(320, kNoteY));
        EXPECT_NE(log.find(std::string("web view: refused a ") + c.scheme + ": address"), std::string::npos) << log;
        EXPECT_EQ(title, c.tapAt >= 0 ? "下载" : "自动下载");
        const auto homeNow = contents(home);
        const auto workingNow = contents(working);
        EXPECT_EQ(homeNow, homeBefore) << "home now:\n" << listing(homeNow) << "before:\n" << listing(homeBefore);
        EXPECT_EQ(workingNow, workingBefore) << "working folder now:\n" << listing(workingNow);
        if (c.tapAt == 20) {
            EXPECT_TRUE(display()->writePNG(window, shot));
        }
        ASSERT_TRUE(untilPixel(320, kNoteY, kFirstColour));
        if (c.tapAt < 0) {
            evaluate(page, "location.href = '/'; 1");
            ASSERT_TRUE(until([page] { return page->titleText() == "下载" && page->webView().isPageDrawn(); }));
        }
    }
    std::filesystem::remove_all(folder);
}
