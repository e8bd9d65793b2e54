// The main of every test program: the tests, then the end of the process's
// threads. A thread still running when main returns fails the program, named:
// the sanitizers' leak check stops every thread at exit, and one running or
// ending under it makes the check fail after tests that passed. A sanitizer's
// report of a process the program started fails the test it came in
// (StartedProcessReports.h), and one that comes after the last test fails
// the program. Run through test-guard, it writes the failed cases to the file
// MARMOT_TEST_FAILURES names, which the guard shows ahead of the output.
#include "HeadlessHarness.h"
#include "StartedProcessReports.h"
#include "marmot/platform/linux/MMImageDecoderLinux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Fails the test that ends when a process reported during it. Its end is
// told to the listeners added later first, so the printer, added before it,
// prints the test with the failure.
class ReportsOfStartedProcesses : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        const std::string reports = marmot::test::StartedProcessReports::collect();
        if (!reports.empty()) ADD_FAILURE() << "a process started during this test reported:\n" << reports;
    }
};

// Where the failed cases are written for the guard; none when it is not
// named.
const char* failuresFile()
{
    const char* path = std::getenv("MARMOT_TEST_FAILURES");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

void tellGuard(const std::string& text)
{
    const char* path = failuresFile();
    if (path == nullptr) return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

// Each failure as it comes (file, line, the first few lines of its message),
// then the case it failed.
class FailuresForTheGuard : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed()) return;
        std::string message = result.message();
        constexpr size_t kMost = 2000;
        if (message.size() > kMost) message = message.substr(0, kMost) + " [...]";
        tellGuard(std::string(result.file_name() != nullptr ? result.file_name() : "?") + ":" +
                  std::to_string(result.line_number()) + ": " + message + "\n");
    }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (info.result() == nullptr || !info.result()->Failed()) return;
        tellGuard(std::string("[  FAILED  ] ") + info.test_suite_name() + "." + info.name() + " (" +
                  std::to_string(info.result()->elapsed_time()) + " ms)\n");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!marmot::test::StartedProcessReports::install())
        return 1;
    // Told of a case's end after the check below, so it sees the failure that adds.
    testing::UnitTest::GetInstance()->listeners().Append(new FailuresForTheGuard);
    testing::UnitTest::GetInstance()->listeners().Append(new ReportsOfStartedProcesses);
    // Many tests start the client again and again: its pictures decode once.
    marmot::MMImageDecoderLinux::keepDecoded(true);
    int result = RUN_ALL_TESTS();
    const std::vector<std::string> running = marmot::test::HeadlessHarness::endProcess();
    const std::string late = marmot::test::StartedProcessReports::collect();
    marmot::test::StartedProcessReports::remove();
    if (!late.empty()) {
        std::fprintf(stderr, "a process started by the tests reported after the last test:\n%s", late.c_str());
        tellGuard("a process started by the tests reported after the last test:\n" + late);
        result = 1;
    }
    if (running.empty())
        return result;
    std::string names;
    for (const std::string& name : running)
        names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "threads still running at the end of the program (%zu): %s\n", running.size(),
                 names.c_str());
    tellGuard("threads still running at the end of the program: " + names + "\n");
    return 1;
}
