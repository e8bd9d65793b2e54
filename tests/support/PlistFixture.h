#pragma once
// Writes binary property lists ("bplist00") for tests: every value becomes its
// own object (no sharing), references are 2 bytes and offsets 4 bytes.

#include <string>

#include "marmot/support/MMPlistValue.h"

namespace marmot {
namespace test {

std::string binaryPlist(const MMPlistValue& root);

} // namespace test
} // namespace marmot
