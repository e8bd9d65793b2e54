// The main of every test program: the tests, then the end of the process's
// threads. A thread still running when main returns fails the program, named:
// the sanitizers' leak check stops every thread at exit, and one running or
// ending under it makes the check fail after tests that passed.
#include "HeadlessHarness.h"
#include "marmot/platform/linux/MMImageDecoderLinux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Many tests start the client again and again: its pictures decode once.
    marmot::MMImageDecoderLinux::keepDecoded(true);
    const int result = RUN_ALL_TESTS();
    const std::vector<std::string> running = marmot::test::HeadlessHarness::endProcess();
    if (running.empty())
        return result;
    std::string names;
    for (const std::string& name : running)
        names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "threads still running at the end of the program (%zu): %s\n", running.size(),
                 names.c_str());
    return 1;
}
