#pragma once
// Builds PVR (versions 2 and 3) and MMZ ("MMZ!", "MMZp") files in memory for
// tests. The MMZp cipher here is written from the published XXTEA form, apart
// from the engine's, so the two check each other.

#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace test {

// dataLength defaults to levelData.size().
std::string pvrV2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask,
                  const std::string& levelData, int64_t dataLength = -1);
std::string pvrV3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps,
                  const std::string& levelData, const std::string& metadata = std::string(), uint32_t flags = 0);
// Channel names in the low four bytes, bits per channel in the high four.
uint64_t pvrV3Format(const char* channels, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

std::string zlibCompress(const std::string& bytes);
std::string gzipCompress(const std::string& bytes);

std::string mmzPlain(const std::string& payload, uint16_t version = 0, uint16_t compression = 0);
std::string mmzEnciphered(const std::string& payload, const uint32_t key[4], uint16_t version = 0);

// The 1024-word keystream for a key.
std::vector<uint32_t> mmzKeystream(const uint32_t key[4]);
// XORs words from offset 12 on, the way MMZp files are enciphered.
void mmzCipherWords(std::string& file, const uint32_t key[4]);

} // namespace test
} // namespace marmot
