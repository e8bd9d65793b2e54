#pragma once
// Reads the bytes of a ".mmbi" file into a layout document, checking every
// index, count and length against the data. The layout reader runs it over a
// file before building anything from it.
#include <cstddef>
#include <string>

namespace marmot {
namespace extension {

struct MMBDocument;

class MMBLayoutDecoder {
public:
    // False, with the reason in `error`, for a malformed or truncated file.
    static bool decode(const unsigned char* data, size_t size, MMBDocument& out, std::string& error);
};

} // namespace extension
} // namespace marmot
