// The main of every test program: the tests, then the end of the process's
// threads. A thread still running when main returns fails the program, named:
// the sanitizers' leak check stops every thread at exit, and one running or
// ending under it makes the check fail after tests that passed. A sanitizer's
// report of a process the program started fails the test it came in
// (StartedProcessReports.h), and one that comes after the last test fails
// the program.
#include "HeadlessHarness.h"
#include "StartedProcessReports.h"
#include "marmot/platform/linux/MMImageDecoderLinux.h"

#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!marmot::test::StartedProcessReports::install())
        return 1;
    testing::UnitTest::GetInstance()->listeners().Append(new ReportsOfStartedProcesses);
    // Many tests start the client again and again: its pictures decode once.
    marmot::MMImageDecoderLinux::keepDecoded(true);
    int result = RUN_ALL_TESTS();
    const std::vector<std::string> running = marmot::test::HeadlessHarness::endProcess();
    const std::string late = marmot::test::StartedProcessReports::collect();
    marmot::test::StartedProcessReports::remove();
    if (!late.empty()) {
        std::fprintf(stderr, "a process started by the tests reported after the last test:\n%s", late.c_str());
        result = 1;
    }
    if (running.empty())
        return result;
    std::string names;
    for (const std::string& name : running)
        names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "threads still running at the end of the program (%zu): %s\n", running.size(),
                 names.c_str());
    return 1;
}
