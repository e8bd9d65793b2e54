/*
 * Compresses and expands whole bodies in memory with zlib. gzipData writes into a buffer sized in
 * advance, while uncompressZippedData guesses a size and grows it as the output arrives. Both give
 * a result only once zlib reports the end of the stream, so a truncated body yields nullopt, not a
 * shortened text. Empty input is refused for compression but expands to an empty text.
 */
#include "publisher-account/NetWorkManager/pnvLFCGzipUtillity.h"

#include <zlib.h>

#include "marmot/platform/MMCommon.h"

namespace {

const char* initMessage(int code)
{
    switch (code) {
    case Z_VERSION_ERROR: return "The version of zlib.h and the version of the library linked do not match.";
    case Z_MEM_ERROR: return "Insufficient memory.";
    case Z_STREAM_ERROR: return "Invalid parameter passed in to function.";
    default: return "Unknown error code.";
    }
}

const char* compressMessage(int code)
{
    switch (code) {
    case Z_VERSION_ERROR: return "The version of zlib.h and the version of the library linked do not match.";
    case Z_BUF_ERROR: return "Ran out of output buffer for writing compressed bytes.";
    case Z_MEM_ERROR: return "Memory could not be allocated for processing.";
    case Z_DATA_ERROR: return "The deflate data was invalid or incomplete.";
    case Z_STREAM_ERROR: return "The stream state was inconsistent (e.g., next_in or next_out was NULL).";
    case Z_ERRNO: return "Error occured while reading file.";
    default: return "Unknown error code.";
    }
}

} // namespace

std::optional<std::string> pnvLFCGzipUtillity::gzipData(const std::string& data)
{
    if (data.empty()) {
        marmot::MMLog("%s: Error: Can't compress an empty or nil NSData object", "gzipData");
        return std::nullopt;
    }
    z_stream stream{};
    // 31 is the largest window, 15 bits, plus 16, which asks zlib for a gzip header and trailer.
    int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) {
        marmot::MMLog("%s:deflateInit2() Error: \"%s\" Message: \"%s\"", "gzipData", initMessage(code),
              stream.msg ? stream.msg : "");
        return std::nullopt;
    }
    // zlib's own bound: a fixed share of the input is too small for short or
    // incompressible bodies.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    // total_out is the write position, so each round continues where the last stopped. Z_OK under
    // Z_FINISH means more output room is wanted; Z_STREAM_END means all is written.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(&out[stream.total_out]);
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        code = deflate(&stream, Z_FINISH);
    } while (code == Z_OK);
    if (code != Z_STREAM_END) {
        marmot::MMLog("%s:zlib error while attempting compression: \"%s\" Message: \"%s\"", "gzipData",
              compressMessage(code), stream.msg ? stream.msg : "");
        deflateEnd(&stream);
        return std::nullopt;
    }
    // Cuts off the unused part of the bound, which would otherwise be sent as trailing zero bytes.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::optional<std::string> pnvLFCGzipUtillity::uncompressZippedData(const std::string& data)
{
    if (data.empty()) return std::string();
    const size_t half = data.size() / 2;
    // The first guess is one and a half times the input, growing by half the input each time: 100
    // bytes start at 150, then 200, then 250.
    std::string out(data.size() + half, '\0');
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    // 47 is 15 window bits plus 32, which lets zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 47) != Z_OK) return std::nullopt;
    bool done = false;
    while (true) {
        if (stream.total_out >= out.size()) {
            // The limit is tested only when the buffer is full and before it grows, so the last
            // growth may pass it by up to one step.
            if (out.size() >= kMaxUncompressedBytes) {
                marmot::MMLog("uncompressZippedData: reply larger than %zu bytes refused", kMaxUncompressedBytes);
                break;
            }
            // A one-byte input has a half of 0; the step of 1 keeps the buffer growing.
            out.resize(out.size() + (half > 0 ? half : 1));
        }
        stream.next_out = reinterpret_cast<Bytef*>(&out[stream.total_out]);
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        const int code = inflate(&stream, Z_SYNC_FLUSH);
        if (code == Z_STREAM_END) {
            done = true;
            break;
        }
        // Input that runs out before the stream's end makes inflate report an error here, and done
        // stays false.
        if (code != Z_OK) break;
    }
    // Reached from every way out of the loop, so zlib's state is released after a failure too.
    const bool ended = inflateEnd(&stream) == Z_OK;
    if (!done || !ended) return std::nullopt;
    out.resize(stream.total_out);
    return out;
}
