// The client itself, the program the player runs, with a publisher's page
// open in its window, on an X server of the test's own: when its X
// connection breaks (its window killed, the X server gone) or another X
// program destroys its window, it ends within a few seconds, with a non-zero
// status and a last log line of its own that says why (not Xlib's report of
// a failed request), and its page's program ends with it; SIGTERM ends both
// as well. The page is the
// forgot-password page of the publisher's sign-in window, which channel mode
// opens by itself over the login screen, against the stand-in world the run
// command starts (standin-server --publisher).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "tests/support/x11/XvfbDisplay.h"

namespace {

using marmot::test::XvfbDisplay;
using marmot::test::waitUntil;
namespace fs = std::filesystem;

// A file under /proc of a process that ends while it is read fails the read
// (ESRCH), which the stream reports by throwing: read as gone, empty.
std::string readFile(const fs::path& path)
{
    try {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return std::string();
    }
}

// A program of the build, started as the test's child with its output in a
// file; killed with the test, and at the end of its scope if still running.
class Program {
public:
    Program(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const fs::path& log)
    {
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // The test's environment with these set: made before the fork, after
        // which the child calls only what is safe there.
        for (char** variable = environ; *variable; variable++) {
            const std::string line = *variable;
            const std::string key = line.substr(0, line.find('='));
            bool replaced = false;
            for (const std::string& set : environment) replaced = replaced || set.rfind(key + "=", 0) == 0;
            if (!replaced) m_environment.push_back(line);
        }
        m_environment.insert(m_environment.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (const std::string& line : m_environment) envp.push_back(const_cast<char*>(line.c_str()));
        envp.push_back(nullptr);
        const pid_t test = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != test) ::_exit(127);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
    }
    ~Program()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int pid() const { return m_pid; }
    // Whether it has ended (its status then in status()); never blocks.
    bool ended()
    {
        if (!m_ended && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
        return m_ended;
    }
    int status() const { return m_status; }

private:
    std::vector<std::string> m_environment;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

// The process's state letter ('Z' once it has ended and waits to be
// collected); 0 when there is no such process.
char processState(int pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool processGone(int pid)
{
    const char state = processState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

// The running child of `parent` whose program is `name`; 0 when there is none.
int childNamed(int parent, const std::string& name)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readFile(entry.path() / "stat");
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
        if (stat.substr(open + 1, close - open - 1) != name || stat[close + 2] == 'Z') continue;
        if (std::atoi(stat.c_str() + close + 4) == parent) return std::atoi(entry.path().filename().c_str());
    }
    return 0;
}

// The last line of a log, without its line end.
std::string lastLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

bool pixelNear(const std::array<std::uint8_t, 3>& px, const std::array<int, 3>& want)
{
    for (int i = 0; i < 3; i++) {
        if (std::abs(px[i] - want[i]) > 12) return false;
    }
    return true;
}

enum class Break { kWindowKilled, kServerGone, kWindowDestroyed, kTerminated };

const char* name(Break way)
{
    switch (way) {
    case Break::kWindowKilled: return "ItsWindowKilled";
    case Break::kServerGone: return "TheXServerGone";
    case Break::kWindowDestroyed: return "ItsWindowDestroyed";
    case Break::kTerminated: return "SIGTERM";
    }
    return "";
}

class LostDisplayTest : public ::testing::TestWithParam<Break> {};

TEST_P(LostDisplayTest, TheClientAndItsPagesProgramEndPromptly)
{
    const Break way = GetParam();
    const fs::path data = fs::temp_directory_path() / ("lost-display-" + std::to_string(::getpid()) + "-" + name(way));
    fs::remove_all(data);
    fs::create_directories(data / "Documents");
    const fs::path build = fs::path(marmot::test::clientProgram()).parent_path().parent_path();

    // The world, as the run command starts it for channel mode; it writes the
    // lines the client needs into the data folder.
    const fs::path config = data / "Documents" / "game.over.cfg";
    Program world({(build / "tools/standin-server/standin-server").string(), "--port", "0", "--bundle",
                   (build / "res").string(), "--config-out", config.string(), "--publisher"},
                  {}, data / "world.log");
    ASSERT_TRUE(waitUntil([&] { return readFile(config).find("ChannelSignIn=publisher") != std::string::npos; }))
        << readFile(data / "world.log");

    // An X server of this case's own: the case may take it away.
    marmot::test::ScopedEnvironment keepDisplay("DISPLAY", std::getenv("DISPLAY"));
    XvfbDisplay screen;
    ASSERT_TRUE(screen.start(800, 1000));
    const fs::path log = data / "client.log";
    Program client({marmot::test::clientProgram()},
                   {"DISPLAY=" + screen.name(), "MARMOT_DATA_DIR=" + data.string(), "ALSOFT_DRIVERS=null",
                    "SDL_VIDEODRIVER=x11"},
                   log);
    unsigned long window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = screen.windowNamed("marmot")) != 0; })) << readFile(log);

    // The sign-in window over the login screen: its white, its orange button.
    ASSERT_TRUE(waitUntil([&] {
        return pixelNear(screen.pixel(window, 40, 300), {255, 255, 255}) &&
               pixelNear(screen.pixel(window, 100, 705), {204, 91, 10});
    })) << readFile(log);
    // "忘记密码": the page opens in the game's window, in a program of its own.
    screen.click(window, 135, 812);
    // A page program starting its web engine beside other work takes a while:
    // a slow machine is waited for, a few bounds in all.
    const auto pageWait = 4 * marmot::test::kFaultWait;
    int page = 0;
    ASSERT_TRUE(waitUntil([&] { return (page = childNamed(client.pid(), "marmot-webview")) != 0; }, pageWait))
        << readFile(log);
    // Drawn: the stand-in service's paper under the game's bar.
    ASSERT_TRUE(waitUntil([&] { return pixelNear(screen.pixel(window, 320, 900), {243, 234, 215}); }, pageWait))
        << readFile(log);
    const std::string shots = "screenshots/publisher-account";
    fs::create_directories(shots);
    EXPECT_TRUE(screen.writePNG(window, shots + "/client-page-before-the-display-breaks.png"));

    const auto broke = std::chrono::steady_clock::now();
    switch (way) {
    case Break::kWindowKilled: screen.killClient(window); break;
    case Break::kServerGone: screen.stop(); break;
    case Break::kWindowDestroyed: screen.destroyWindow(window); break;
    case Break::kTerminated: ::kill(client.pid(), SIGTERM); break;
    }
    // A few seconds, with room for a loaded machine (unloaded, well under
    // one); each wait that an end could hang on is longer.
    const auto promptly = std::chrono::seconds(10);
    const bool clientEnded = waitUntil([&] { return client.ended(); }, promptly);
    const double clientSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - broke).count();
    const bool pageEnded = waitUntil([&] { return processGone(page); }, promptly);
    const double pageSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - broke).count();
    const std::string said = readFile(log);
    std::printf("lost display: %s: the client ended after %.2f s, its page's program after %.2f s\n", name(way),
                clientSeconds, pageSeconds);
    ASSERT_TRUE(clientEnded) << "the client still runs (state " << processState(client.pid()) << ")\n" << said;
    EXPECT_TRUE(pageEnded) << "its page's program still runs (state " << processState(page) << ")";
    const int status = client.status();
    if (way == Break::kTerminated) {
        EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)) << status;
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_NE(WEXITSTATUS(status), 0);
        const std::string why = way == Break::kWindowDestroyed
                                    ? "MMEGLView: the game's window on the X display " + screen.name() +
                                          " was destroyed by another program; the client ends"
                                    : "MMEGLView: the connection to the X display " + screen.name() + " broke";
        EXPECT_NE(lastLine(said).find(why), std::string::npos) << said;
    }
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Ways, LostDisplayTest,
                         ::testing::Values(Break::kWindowKilled, Break::kServerGone, Break::kWindowDestroyed,
                                           Break::kTerminated),
                         [](const ::testing::TestParamInfo<Break>& info) { return name(info.param); });

} // namespace
