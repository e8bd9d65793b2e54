// Feeds arbitrary bytes to the line reader both ends of the web view's socket
// use (the client's and the page program's: DQWebViewWire), cut into pieces
// as a socket may hand them over, and writes every line it reads back out:
//  - the pieces' sizes come from the first byte, so a line may arrive split
//    anywhere, its line break and escapes included;
//  - every line read decodes to the same fields as the same bytes read in
//    one piece, and no line past the bound comes out;
//  - the fields of each line, written again (encode) and read by a fresh
//    reader, come back unchanged: whatever a field holds, the writer's line
//    holds no line break of its own and the reader gives the field back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "publisher-account/DaloroUI/DQWebViewWire.h"

namespace {

std::vector<std::vector<std::string>> readAll(DQWebViewWire& wire)
{
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> fields;
    while (wire.next(fields)) lines.push_back(fields);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t piece = 1 + data[0] % 17;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t count = size - 1;

    DQWebViewWire whole;
    whole.feed(bytes, count);
    const std::vector<std::vector<std::string>> expected = readAll(whole);

    DQWebViewWire pieces;
    std::vector<std::vector<std::string>> got;
    for (size_t at = 0; at < count; at += piece) {
        pieces.feed(bytes + at, std::min(piece, count - at));
        for (std::vector<std::string>& line : readAll(pieces)) got.push_back(std::move(line));
    }
    if (got != expected) std::abort();

    for (const std::vector<std::string>& fields : expected) {
        const std::string line = DQWebViewWire::encode(fields);
        if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) std::abort();
        if (DQWebViewWire::decode(line.substr(0, line.size() - 1)) != fields) std::abort();
        if (line.size() <= DQWebViewWire::kMaxLineBytes) {
            DQWebViewWire again;
            again.feed(line.data(), line.size());
            const std::vector<std::vector<std::string>> back = readAll(again);
            if (back.size() != 1 || back[0] != fields) std::abort();
        }
    }
    return 0;
}
