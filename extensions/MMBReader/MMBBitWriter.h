#pragma once
// Writes the primitive encodings of a layout file; the counterpart of MMBBitReader.
#include <cstdint>
#include <string>
#include <vector>

namespace marmot {
namespace extension {

class MMBBitWriter {
public:
    void writeUnsigned(uint32_t value);
    void writeSigned(int32_t value);
    void writeByte(uint8_t value);
    void writeBool(bool value) { writeByte(value ? 1 : 0); }
    // Picks the shortest form: one type byte for 0, 1, -1 and 0.5, a bit-coded
    // integer for other whole numbers, else the four IEEE bytes.
    void writeFloat(float value);
    // False when the text is longer than 65,535 bytes.
    bool writeUTF8(const std::string& text);
    void writeBytes(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    void writeBit(bool bit);
    void writeCode(uint64_t k);  // k >= 1
    void alignBits();

    std::vector<uint8_t> m_bytes;
    int m_bit = 0;
};

} // namespace extension
} // namespace marmot
