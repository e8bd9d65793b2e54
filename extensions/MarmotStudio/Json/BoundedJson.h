#pragma once
// Parsing JSON that came from outside (downloads, scene and component files)
// without recursion and with a bound on nesting: a document of a hundred
// thousand nested arrays is refused instead of running the stack out here or
// in whatever walks the tree afterwards.

#include <cstddef>

#include "rapidjson/fwd.h"

namespace marmot {
namespace extension {

// No document of ours nests anywhere near this deep.
const unsigned kMaxJsonDepth = 64;

// Parses the text into the document (default flags, iteratively); false, with
// the document left null, when it does not parse or nests deeper than
// maxDepth objects and arrays.
bool parseBoundedJson(rapidjson::Document& document, const char* text, size_t length,
                      unsigned maxDepth = kMaxJsonDepth);

}  // namespace extension
}  // namespace marmot
