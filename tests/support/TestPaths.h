#pragma once

#include <string>

namespace marmot {
namespace test {

// The repository's root folder, for checked-in inputs (res/, the wire schema).
std::string sourceDir();
// The resource tree this build staged (compiled layouts, sheets).
std::string stagedResourceDir();
// The client program this build made (linux/marmot-client).
std::string clientProgram();

}  // namespace test
}  // namespace marmot
