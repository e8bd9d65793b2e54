/*
 * Appends values to one growing byte vector, which the caller reads back when done. Bit-coded
 * integers fill a byte from its lowest bit up and end on a byte boundary, so whole-byte writes can
 * follow them directly.
 */
#include "extensions/MMBReader/MMBBitWriter.h"

#include <cmath>
#include <cstring>

namespace marmot {
namespace extension {

void MMBBitWriter::writeBit(bool bit)
{
    // The next free bit is 0 just when a new byte is needed.
    if (m_bit == 0) m_bytes.push_back(0);
    if (bit) m_bytes.back() |= static_cast<uint8_t>(1u << m_bit);
    m_bit = (m_bit + 1) & 7;
}

void MMBBitWriter::alignBits()
{
    m_bit = 0;
}

// Writes n zeros, a one, then the n bits below the top bit of k, high to low. Unsigned 4 gives k =
// 5 (binary 101), n = 2, bits 0 0 1 0 1, which is the byte 0x14.
void MMBBitWriter::writeCode(uint64_t k)
{
    int n = 0;
    while ((k >> (n + 1)) != 0) ++n;
    for (int i = 0; i < n; ++i) writeBit(false);
    writeBit(true);
    for (int i = n - 1; i >= 0; --i) writeBit(((k >> i) & 1) != 0);
    alignBits();
}

void MMBBitWriter::writeUnsigned(uint32_t value)
{
    writeCode(static_cast<uint64_t>(value) + 1);
}

void MMBBitWriter::writeSigned(int32_t value)
{
    // Widened so that doubling can't overflow. 3 becomes 7, -3 becomes 6 and 0 becomes 1.
    int64_t v = value;
    writeCode(v > 0 ? static_cast<uint64_t>(2 * v + 1) : (v == 0 ? 1u : static_cast<uint64_t>(-2 * v)));
}

void MMBBitWriter::writeByte(uint8_t value)
{
    alignBits();
    m_bytes.push_back(value);
}

void MMBBitWriter::writeFloat(float value)
{
    // Negative zero fails this test and the whole-number test, and keeps its sign in the raw form
    // below.
    if (value == 0.0f && !std::signbit(value)) {
        writeByte(0);
    } else if (value == 1.0f) {
        writeByte(1);
    } else if (value == -1.0f) {
        writeByte(2);
    } else if (value == 0.5f) {
        writeByte(3);
    } else if (std::isfinite(value) && value != 0.0f && value == std::trunc(value) && std::fabs(value) < 1073741824.0f) {
        writeByte(4);
        writeSigned(static_cast<int32_t>(value));
    } else {
        writeByte(5);
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

bool MMBBitWriter::writeUTF8(const std::string& text)
{
    if (text.size() > 0xFFFF) return false;
    writeByte(static_cast<uint8_t>(text.size() >> 8));
    writeByte(static_cast<uint8_t>(text.size() & 0xFF));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return true;
}

void MMBBitWriter::writeBytes(const std::vector<uint8_t>& bytes)
{
    alignBits();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

} // namespace extension
} // namespace marmot
