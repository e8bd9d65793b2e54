#pragma once

#include <string>

namespace marmot {
namespace test {

// The repository's root folder, for checked-in inputs (res/, the wire schema).
std::string sourceDir();
// The resource tree this build staged (compiled layouts, sheets).
std::string stagedResourceDir();
// A program this build made, by its path in the build folder ("linux/marmot-webview").
std::string builtProgram(const std::string& relativePath);

}  // namespace test
}  // namespace marmot
