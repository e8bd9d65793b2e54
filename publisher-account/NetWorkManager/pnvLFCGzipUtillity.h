#pragma once
// gzip compression of request bodies and decompression of replies (gzip or
// zlib streams).

#include <optional>
#include <string>

class pnvLFCGzipUtillity {
public:
    // A gzip stream; nothing (logged) for empty input or a zlib failure.
    static std::optional<std::string> gzipData(const std::string& data);
    // The content of a gzip or zlib stream; empty input gives empty bytes, a
    // broken or cut stream gives nothing.
    static std::optional<std::string> uncompressZippedData(const std::string& data);

    // Decompressed replies larger than this are refused.
    static constexpr size_t kMaxUncompressedBytes = 32u << 20;
};
