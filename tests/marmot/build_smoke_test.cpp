#include <gtest/gtest.h>

// The build links every library into a test program.
TEST(BuildSmoke, LinksEveryLibrary) { SUCCEED(); }
