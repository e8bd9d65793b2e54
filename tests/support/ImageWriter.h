#pragma once
// Encodes small test images in memory (PNG, JPEG, WebP, TIFF) from RGBA pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace test {

// rgba holds width × height × 4 bytes; withAlpha false writes RGB only.
std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height, bool withAlpha);
std::string encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality = 95);
// Lossless, with alpha.
std::string encodeWebp(const std::vector<uint8_t>& rgba, int width, int height);
// Unassociated alpha when withAlpha.
std::string encodeTiff(const std::vector<uint8_t>& rgba, int width, int height, bool withAlpha);

// width × height pixels of one colour.
std::vector<uint8_t> solidRGBA(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

} // namespace test
} // namespace marmot
