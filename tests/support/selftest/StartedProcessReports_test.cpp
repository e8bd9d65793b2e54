// A sanitizer's report of a process a test starts fails that test, though
// the test reads nothing of what the process printed and ignores how it
// ended: this program runs one of its own tests again as a child, which
// starts a program, waits for its end and passes, and the child must fail
// with the program's report.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ResourceFixture.h"
#include "tests/support/StartedProcessReports.h"
#include "tests/support/Waits.h"

extern char** environ;

namespace {

using marmot::test::StartedProcessReports;

const char* const kStart = "MARMOT_TEST_REPORTS_START";

std::string self()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Runs `argv` with this process's environment, minus GoogleTest's own
// selection (CTest runs this program in shards), plus `extra`; standard
// output and error into `log` when given. Its exit status; -1 when it did not
// start or end within the fault wait (it is killed then).
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
               const std::string& log = "")
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string line = *variable;
        if (line.rfind("GTEST_", 0) != 0) environment.push_back(line);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& line : environment) envp.push_back(&line[0]);
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (!marmot::test::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace

// The child's test: starts the program its parent names, waits for its end,
// reads nothing and ignores its status, as a test that stops a world does.
TEST(DISABLED_StartedProcessReportsChild, StartsAProgramAndReadsNothing)
{
    const char* start = std::getenv(kStart);
    ASSERT_NE(start, nullptr);
    const std::string what = start;
    if (what == "planted") {
        // A program that writes a report where a sanitizer's runtime would.
        runProgram({"/bin/sh", "-c",
                    "printf '==%s==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\\n"
                    "    #0 0x5500 in planted() planted.cpp:12\\n' $$ >\"$0.sh.$$\"",
                    StartedProcessReports::logPath()});
    } else if (what == "leak") {
        runProgram({self(), "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_StartedProcessReportsChild.Leaks"});
    } else {
        runProgram({"/bin/sh", "-c", "echo quiet"});
    }
}

// Memory nothing holds when the program ends: the leak check at its exit
// reports it. Lost on a thread of its own, whose stack the check no longer
// scans once it has ended.
void* volatile s_held = nullptr;

TEST(DISABLED_StartedProcessReportsChild, Leaks)
{
    std::thread([] {
        s_held = new char[48];
        s_held = nullptr;
    }).join();
}

TEST(StartedProcessReports, AReportOfAProgramATestStartedFailsTheTest)
{
    struct Case {
        const char* start;
        bool fails;
        const char* says;  // in the child's output
    };
    const Case cases[] = {
        {"quiet", false, "[  PASSED  ] 1 test"},
        {"planted", true, "report.sh."},
        // A real leak, under the sanitizers only.
        {"leak", sanitized(), sanitized() ? "ERROR: LeakSanitizer: detected memory leaks" : "[  PASSED  ] 1 test"},
    };
    // Not in the reports' folder, whose files are all read as reports.
    const std::string log =
        (std::filesystem::temp_directory_path() / ("started-reports-" + std::to_string(::getpid()) + ".log")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const int status = runProgram({self(), "--gtest_also_run_disabled_tests",
                                       "--gtest_filter=DISABLED_StartedProcessReportsChild.StartsAProgramAndReadsNothing"},
                                      {std::string(kStart) + "=" + c.start}, log);
        const std::string said = marmot::test::readFile(log);
        EXPECT_EQ(status, c.fails ? 1 : 0) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        if (c.fails) {
            EXPECT_NE(said.find("a process started during this test reported:"), std::string::npos) << said;
            EXPECT_NE(said.find("[  FAILED  ] DISABLED_StartedProcessReportsChild.StartsAProgramAndReadsNothing"),
                      std::string::npos)
                << said;
        }
    }
    std::remove(log.c_str());
}
