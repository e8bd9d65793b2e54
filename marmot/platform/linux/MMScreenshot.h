#pragma once
// Writes a frame read back with glReadPixels (RGBA8, rows bottom-up) as an
// opaque PNG (RGB: what the window shows).
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {

class MMScreenshot {
public:
    // False, with a log line, when the file cannot be written.
    static bool writePNG(const std::string& path, const std::vector<std::uint8_t>& rgbaBottomUp, int width,
                         int height);
};

} // namespace marmot
