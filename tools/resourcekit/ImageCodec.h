#pragma once
// PNG and JPEG in memory, from and to RGBA pixels (rows from the top, straight
// alpha). Shared by the resource tools and the tests' image fixtures.

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace tools {

// rgba holds width x height x 4 bytes; withAlpha false writes RGB only.
std::string encodePng(const std::vector<uint8_t>& rgba, int width, int height, bool withAlpha);
// Baseline RGB; alpha is dropped.
std::string encodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality = 95);
// Any PNG colour type to RGBA; false when the bytes are not a PNG image.
bool decodePng(const std::string& bytes, std::vector<uint8_t>& rgba, int& width, int& height);

} // namespace tools
} // namespace marmot
