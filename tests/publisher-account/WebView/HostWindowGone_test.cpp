// The page's program when the window it shows the page in goes away, at each
// moment of a page's life: the game closes its window (or quits) while the
// program starts, loads, shows, asks or leaves a page. The program ends by
// itself, cleanly (exit status 0, no X error ends it), whatever the client
// still asks of it after. The window is one of the test's own on the test
// program's X server (InGameWebViewFixture.cpp), the program spoken to as the
// client speaks to it (DQWebViewHost), its pages those of the fixture's site.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/publisher-account/WebView/InGameWebViewFixture.h"

using namespace webviewtest;

namespace {

enum class Moment { kAsItStarts, kReady, kLoading, kDrawn, kBusyAndNote, kAsking, kAskingToLeave, kLeaving };

struct MomentCase {
    Moment moment;
    const char* name;
};

void PrintTo(const MomentCase& c, std::ostream* out)
{
    *out << c.name;
}

const MomentCase kMoments[] = {
    {Moment::kAsItStarts, "AsItStarts"},         {Moment::kReady, "OnceReady"},
    {Moment::kLoading, "WhileThePageLoads"},     {Moment::kDrawn, "WithThePageDrawn"},
    {Moment::kBusyAndNote, "UnderBusyAndNote"},  {Moment::kAsking, "WhileThePageAsks"},
    {Moment::kAskingToLeave, "WhileAskingToLeave"}, {Moment::kLeaving, "AsThePageIsLeft"},
};

// The game's window: 640 x 960 pixels, the page under the 88-pixel bar at
// two pixels a point, as the client places it.
const unsigned long kGameGreen = 0x288c3c;

class HostWindowGoneTest : public publishertest::PublisherTest, public ::testing::WithParamInterface<MomentCase> {
protected:
    void SetUp() override
    {
        ASSERT_NE(display(), nullptr);
        PublisherTest::SetUp();
        const std::string client = marmot::test::clientProgram();
        DQWebViewHost::setProgram(client.substr(0, client.rfind('/') + 1) + "marmot-webview");
        web.reset(new standin::StandInHttpServer(servePage));
        ASSERT_TRUE(web->start());
    }

    void TearDown() override
    {
        host.stop();
        EXPECT_TRUE(DQWebViewHost::waitForEveryEnd(marmot::test::kFaultWaitMs)) << "the page's program still runs";
        if (window) display()->destroyWindow(window);
        DQWebViewHost::setProgram("");
        web->stop();
        PublisherTest::TearDown();
    }

    // Lines from the program until `done` holds; false once only a fault
    // would take this long, or the program has gone.
    bool until(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end || !alive) return false;
            DQWebViewHost::waitForAnyHost(20);
            alive = host.pump(heard);
        }
        return true;
    }
    // Until a line whose first field is `verb` (and second `first`, when given) comes after `from`.
    bool untilLine(const std::string& verb, const std::string& first = "", size_t from = 0)
    {
        return until([&] {
            for (size_t i = from; i < heard.size(); i++) {
                if (heard[i][0] == verb && (first.empty() || (heard[i].size() > 1 && heard[i][1] == first))) return true;
            }
            return false;
        });
    }
    std::string evaluate(const std::string& script)
    {
        const std::string id = std::to_string(++evaluations);
        const size_t from = heard.size();
        host.send({"eval", id, script});
        std::string answer;
        EXPECT_TRUE(until([&] {
            for (size_t i = from; i < heard.size(); i++) {
                if (heard[i][0] == "result" && heard[i].size() == 3 && heard[i][1] == id) {
                    answer = heard[i][2];
                    return true;
                }
            }
            return false;
        })) << script;
        return answer;
    }
    // Loads a page of the site and waits until it has drawn itself.
    void show(const std::string& path)
    {
        const size_t from = heard.size();
        host.send({"load", web->baseUrl() + path});
        ASSERT_TRUE(untilLine("finished", "", from)) << path;
        ASSERT_TRUE(untilLine("drawn", "1", from)) << path;
    }
    bool untilPixel(int x, int y, const std::array<int, 3>& colour)
    {
        return until([&] { return near(display()->pixel(window, x, y), colour); });
    }
    int firstRight(int x, int y, const std::array<int, 3>& colour, bool is)
    {
        while (x < 640 && near(display()->pixel(window, x, y), colour, 20) != is) x++;
        return x;
    }
    int firstDown(int x, int y, const std::array<int, 3>& colour)
    {
        while (y < 960 && !near(display()->pixel(window, x, y), colour, 20)) y++;
        return y;
    }

    std::unique_ptr<standin::StandInHttpServer> web;
    DQWebViewHost host;
    unsigned long window = 0;
    std::vector<std::vector<std::string>> heard;
    bool alive = true;
    int evaluations = 0;
};

TEST_P(HostWindowGoneTest, TheProgramEndsCleanlyByItself)
{
    const Moment moment = GetParam().moment;
    window = display()->makeWindow(640, 960, kGameGreen);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(host.start(window));
    const int pid = host.pid();
    std::string end;
    DQWebViewHost::whenEnded(pid, [&end](const DQWebViewHost::ProgramEnd& ended) { end = ended.describe(); });

    if (moment != Moment::kAsItStarts) {
        ASSERT_TRUE(untilLine("ready"));
        host.send({"bounces", "0"});
        host.send({"geometry", "0", "88", "640", "872", "2"});
        host.send({"show", "1"});
    }
    switch (moment) {
    case Moment::kAsItStarts:
    case Moment::kReady: break;
    case Moment::kLoading:
        // The stalled page's server holds the rest of it: the load goes on.
        host.send({"load", web->baseUrl() + "/stalled"});
        ASSERT_TRUE(untilLine("started"));
        break;
    case Moment::kDrawn: show("/"); break;
    case Moment::kBusyAndNote:
        show("/");
        host.send({"busy", "1", "320", "480"});
        host.send({"toast", "一条短短的提示"});
        // Taken in order: the answer comes after both are up.
        evaluate("1");
        break;
    case Moment::kAsking: {
        show("/");
        const size_t from = heard.size();
        evaluate("setTimeout(function () { alert('要走了'); }, 0); 1");
        ASSERT_TRUE(untilLine("dialog", "alert", from));
        break;
    }
    case Moment::kAskingToLeave:
    case Moment::kLeaving: {
        show("/");
        show("/leave");
        // Typed in by the player: the page asks before it is left.
        display()->click(window, 240, 168);
        ASSERT_TRUE(until([&] { return evaluate("document.activeElement.id") == "field"; }));
        display()->type("abc");
        ASSERT_TRUE(until([&] { return evaluate("document.getElementById('field').value") == "abc"; }));
        size_t from = heard.size();
        host.send({"back"});
        ASSERT_TRUE(untilLine("dialog", "leave", from));
        if (moment == Moment::kAskingToLeave) break;
        // 确定, in the middle of the question's right half.
        const std::array<int, 3> shade = shaded(kLeaveColour);
        ASSERT_TRUE(untilPixel(4, 92, shade));
        const int left = firstRight(0, 524, shade, false);
        const int right = firstRight(left, 524, shade, true);
        const int bottom = firstDown(580, 524, shade);
        from = heard.size();
        display()->click(window, ((left + right) / 2 + right) / 2, bottom - 44);
        ASSERT_TRUE(untilLine("started", "", from));
        break;
    }
    }

    display()->destroyWindow(window);
    window = 0;
    // The client, slow to read, still places, shows and loads the page.
    host.send({"geometry", "0", "88", "640", "900", "2"});
    host.send({"show", "0"});
    host.send({"show", "1"});
    host.send({"busy", "1", "320", "480"});
    host.send({"toast", "还在吗"});
    host.send({"load", web->baseUrl() + "/second"});
    host.send({"eval", "99", "2"});
    EXPECT_TRUE(until([] { return false; }) || !alive) << "the program did not end by itself";
    ASSERT_TRUE(DQWebViewHost::waitForEveryEnd(marmot::test::kFaultWaitMs));
    EXPECT_EQ(end, "exited with status 0");
}

INSTANTIATE_TEST_SUITE_P(Moments, HostWindowGoneTest, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<MomentCase>& info) { return std::string(info.param.name); });

} // namespace
