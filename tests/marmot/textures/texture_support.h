#pragma once
// Shared set-up for the texture tests: a headless GL context with the engine's
// GL extension entry points and state cache reset.

#include <gtest/gtest.h>

#include "marmot/MMConfiguration.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "tests/support/GLTestContext.h"

namespace marmot {
namespace test {

inline bool textureGL()
{
    if (!ensureGLContext(64, 64)) return false;
    mmGLLoadExtensions();
    mmGLInvalidateStateCache();
    MMConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

} // namespace test
} // namespace marmot
