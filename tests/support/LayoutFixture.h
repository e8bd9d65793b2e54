#pragma once
// Layout files for tests: the text form (as tools/layoutc reads it) compiled
// to the bytes of a ".mmbi" file. A text that is not a layout fails the
// calling test and gives no bytes.

#include <string>

namespace marmot {
namespace test {

std::string compileLayout(const std::string& json);

}  // namespace test
}  // namespace marmot
