#include "tests/support/TestPaths.h"

// Only this file is compiled with the build's own folders on its command
// line, so every other test object is the same in every clone and a shared
// compiler cache serves them all.

namespace marmot {
namespace test {

std::string sourceDir()
{
    return MARMOT_SOURCE_DIR;
}

std::string stagedResourceDir()
{
    return MARMOT_STAGED_RES;
}

std::string clientProgram()
{
    return MARMOT_CLIENT_PROGRAM;
}

}  // namespace test
}  // namespace marmot
