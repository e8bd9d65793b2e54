/*
 * Reads bits, variable-length integers, floats and strings from a byte buffer that it does not
 * copy. All reads share one position and one error: after the first failure they return zero,
 * false or empty, so a caller can check once after several reads. Whole-byte reads ignore the bit
 * position, so call alignBits after reading single bits.
 */
#include "extensions/MMBReader/MMBBitReader.h"

#include <cstdint>
#include <cstring>

namespace marmot {
namespace extension {

void MMBBitReader::reset(const unsigned char* data, size_t size)
{
    m_data = data;
    m_size = data ? size : 0;
    m_byte = 0;
    m_bit = 0;
    m_error.clear();
}

void MMBBitReader::fail(const std::string& why)
{
    // Keeps the first message, which names the real cause.
    if (m_error.empty()) m_error = why;
}

bool MMBBitReader::getBit()
{
    if (!ok()) return false;
    if (m_byte >= m_size) {
        fail("truncated data at byte " + std::to_string(m_byte));
        return false;
    }
    // Bits come lowest first within each byte.
    bool bit = (m_data[m_byte] & (1u << m_bit)) != 0;
    if (++m_bit >= 8) {
        m_bit = 0;
        ++m_byte;
    }
    return bit;
}

void MMBBitReader::alignBits()
{
    if (m_bit) {
        m_bit = 0;
        ++m_byte;
    }
}

// Reads n zero bits, a one bit and n more bits, which form k with the one on top. The bits 0 0 1 0
// 1 give k = 5: unsigned 4, signed 2. An even k is negative, so 4 gives -2.
int MMBBitReader::readInt(bool isSigned)
{
    if (!ok()) return 0;
    int zeros = 0;
    while (!getBit()) {
        if (!ok()) return 0;
        // A 32-bit value never needs more than 32 leading zeros.
        if (++zeros > 32) {
            fail("malformed integer at byte " + std::to_string(m_byte));
            return 0;
        }
    }
    uint64_t k = 1;
    for (int i = 0; i < zeros; ++i) {
        k = (k << 1) | (getBit() ? 1u : 0u);
    }
    if (!ok()) return 0;
    alignBits();
    int64_t value;
    if (isSigned) {
        value = (k & 1) ? static_cast<int64_t>(k / 2) : -static_cast<int64_t>(k / 2);
    } else {
        value = static_cast<int64_t>(k - 1);
    }
    // Keeps the low 32 bits, so large unsigned values come back negative until cast.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

unsigned char MMBBitReader::readByte()
{
    if (!ok()) return 0;
    if (m_byte >= m_size) {
        fail("truncated data at byte " + std::to_string(m_byte));
        return 0;
    }
    return m_data[m_byte++];
}

float MMBBitReader::readFloat()
{
    unsigned char type = readByte();
    if (!ok()) return 0.0f;
    switch (type) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default:
        break;
    }
    if (remaining() < 4) {
        fail("truncated float at byte " + std::to_string(m_byte));
        return 0.0f;
    }
    // Lowest byte first: 00 00 80 3F becomes 0x3F800000, which is 1.0.
    uint32_t bits = static_cast<uint32_t>(m_data[m_byte]) | (static_cast<uint32_t>(m_data[m_byte + 1]) << 8) |
                    (static_cast<uint32_t>(m_data[m_byte + 2]) << 16) |
                    (static_cast<uint32_t>(m_data[m_byte + 3]) << 24);
    m_byte += 4;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string MMBBitReader::readUTF8()
{
    unsigned int hi = readByte();
    unsigned int lo = readByte();
    if (!ok()) return std::string();
    // The length has its high byte first: 01 02 means 258 bytes.
    size_t len = (hi << 8) | lo;
    if (len > remaining()) {
        fail("string of " + std::to_string(len) + " bytes runs past the end at byte " + std::to_string(m_byte));
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(m_data + m_byte);
    m_byte += len;
    // Text ends at the first zero byte, though the position has moved past the full length.
    return std::string(text, strnlen(text, len));
}

// Rejects a count before anything is read for it, on the rule that each element takes at least one
// byte.
bool MMBBitReader::checkCount(unsigned int count, const char* what)
{
    if (!ok()) return false;
    if (count > remaining()) {
        fail(std::string(what) + " count " + std::to_string(count) + " exceeds the " +
             std::to_string(remaining()) + " bytes left");
        return false;
    }
    return true;
}

} // namespace extension
} // namespace marmot
