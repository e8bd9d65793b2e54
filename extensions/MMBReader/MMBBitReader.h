#pragma once
// Cursor over the bytes of a layout file. Every read is checked against the
// data: the first read past the end (or a malformed integer) marks the cursor
// failed, keeps the reason, and every later read yields zero.
#include <cstddef>
#include <string>

namespace marmot {
namespace extension {

class MMBBitReader {
public:
    MMBBitReader() = default;
    MMBBitReader(const unsigned char* data, size_t size) { reset(data, size); }

    void reset(const unsigned char* data, size_t size);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Keeps the first reason only.
    void fail(const std::string& why);

    // Bit-coded integers; each ends at the next byte boundary.
    int readInt(bool isSigned);
    unsigned int readUnsigned() { return static_cast<unsigned int>(readInt(false)); }
    int readSigned() { return readInt(true); }

    unsigned char readByte();
    bool readBool() { return readByte() != 0; }
    float readFloat();
    // 2-byte big-endian length, then the text (cut at a zero byte inside it).
    std::string readUTF8();

    bool getBit();
    void alignBits();

    size_t position() const { return m_byte; }
    size_t size() const { return m_size; }
    size_t remaining() const { return m_byte < m_size ? m_size - m_byte : 0; }
    // A count of records that each take at least one byte: more than the bytes
    // left can't be right, and would only make the caller allocate for nothing.
    bool checkCount(unsigned int count, const char* what);

private:
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_byte = 0;
    int m_bit = 0;
    std::string m_error;
};

} // namespace extension
} // namespace marmot
