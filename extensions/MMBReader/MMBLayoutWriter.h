#pragma once
// Turns a layout document into the bytes of a ".mmbi" file.
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace extension {

struct MMBDocument;

class MMBLayoutWriter {
public:
    // False, with the reason in `error`, when the document can't be written
    // (a value that does not fit its property type, a version above the
    // reader's, channels in a file older than version 5, an over-long text).
    static bool write(const MMBDocument& document, std::vector<uint8_t>& out, std::string& error);
};

} // namespace extension
} // namespace marmot
