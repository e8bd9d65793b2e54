/*
 * Checks that log lines get a prefix and a length limit, and that a failed assertion ends the
 * process with its message while a true one does nothing.
 */
#include "marmot/platform/MMCommon.h"

#include <gtest/gtest.h>

#include <string>

#include "marmot/MMMacros.h"

namespace marmot {
namespace {

TEST(LogTest, PrefixesAndCutsLongMessages)
{
    testing::internal::CaptureStdout();
    MMLog("value %d of %s", 3, "x");
    EXPECT_EQ("Marmot: value 3 of x\n", testing::internal::GetCapturedStdout());

    const std::string longText(20000, 'z');
    testing::internal::CaptureStdout();
    MMLog("%s", longText.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    // The limit applies to the formatted text alone: the prefix and the newline come on top of the
    // 16383 characters.
    EXPECT_EQ("Marmot: " + std::string(16383, 'z') + "\n", out);
}

TEST(AssertDeathTest, StopsWithItsMessageInEveryBuild)
{
    int popped = 0;
    EXPECT_DEATH(MMAssert(popped > 0, "matrix stack is empty"), "matrix stack is empty");
    MMAssert(popped == 0, "never fires");
}

}  // namespace
}  // namespace marmot
