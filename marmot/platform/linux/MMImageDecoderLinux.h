#pragma once
// The platform image decoder on Linux: PNG (libpng), JPEG (libjpeg), TIFF
// (libtiff) and WebP (libwebp), recognised from the bytes. Malformed or
// oversized input gives false and a reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {

class MMImageDecoderLinux {
public:
    enum class Kind { Unknown, Png, Jpeg, Tiff, Webp };

    struct Result {
        unsigned width = 0;
        unsigned height = 0;
        // width × height × 4 bytes, R G B A, rows top to bottom. Pixels without
        // alpha carry 255. Colours are straight unless `premultiplied`.
        std::vector<uint8_t> rgba;
        bool sourceHasAlpha = false;
        bool premultiplied = false;
    };

    static Kind detect(const uint8_t* bytes, size_t length);
    static bool decode(const uint8_t* bytes, size_t length, size_t maxPixels, Result& out, std::string& error);

    // Multiplies colour by alpha in place (rounded).
    static void premultiply(uint8_t* rgba, size_t pixels);

    // Keeps what this process decodes and gives the same bytes' pixels again
    // without decoding them: for a process that starts the client over and
    // over (the test programs), where decoding the same pictures was a
    // quarter of the time. Off unless switched on; bounded in memory.
    static void keepDecoded(bool on);
};

} // namespace marmot
