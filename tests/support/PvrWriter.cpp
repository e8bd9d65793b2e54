/*
 * Assembles texture container files as byte strings: a zero-filled header of fixed size, fields
 * put in at fixed offsets, then the payload. PVR headers are little-endian and carry the level
 * data as given, while MMZ headers are big-endian and are followed by zlib data. The enciphered
 * MMZ form is built like the plain one and then has part of its words XORed in place with a
 * keystream derived from the key.
 */
#include "PvrWriter.h"

#include <cstring>

#include <zlib.h>

namespace marmot {
namespace test {

namespace {

// Overwrites four bytes in place, low byte first; the string must already reach at + 4.
void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putBE32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

void putBE16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v & 0xFF);
}

} // namespace

std::string pvrV2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask,
                  const std::string& levelData, int64_t dataLength)
{
    std::string h(52, '\0');
    put32(h, 0, 52);
    put32(h, 4, height);
    put32(h, 8, width);
    put32(h, 12, 0);
    put32(h, 16, pixelType);
    // A negative dataLength writes the real size; any other value goes in as given, so a header
    // can disagree with its payload.
    put32(h, 20, dataLength < 0 ? static_cast<uint32_t>(levelData.size()) : static_cast<uint32_t>(dataLength));
    put32(h, 40, alphaMask);
    std::memcpy(&h[44], "PVR!", 4);
    put32(h, 48, 1);
    return h + levelData;
}

// Packs names from byte 0 and bit counts from byte 4: "rgba" with 8, 8, 8, 8 gives
// 0x0808080861626772. A shorter name string leaves its remaining name bytes zero.
uint64_t pvrV3Format(const char* channels, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    uint64_t v = 0;
    for (int i = 0; i < 4 && channels[i]; ++i) v |= uint64_t(uint8_t(channels[i])) << (8 * i);
    v |= uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 | uint64_t(b3) << 56;
    return v;
}

std::string pvrV3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps,
                  const std::string& levelData, const std::string& metadata, uint32_t flags)
{
    std::string h(52, '\0');
    put32(h, 0, 0x03525650);
    put32(h, 4, flags);
    // The 64-bit format is stored as two words, low half first, which puts the channel names ahead
    // of the bit counts.
    put32(h, 8, static_cast<uint32_t>(pixelFormat));
    put32(h, 12, static_cast<uint32_t>(pixelFormat >> 32));
    put32(h, 24, height);
    put32(h, 28, width);
    put32(h, 32, 1);
    put32(h, 36, 1);
    put32(h, 40, 1);
    put32(h, 44, mipmaps);
    put32(h, 48, static_cast<uint32_t>(metadata.size()));
    return h + metadata + levelData;
}

std::string zlibCompress(const std::string& bytes)
{
    // compressBound gives the worst case; compress then replaces size with the length really used,
    // and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

std::string gzipCompress(const std::string& bytes)
{
    z_stream s = {};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // total_out must be read before deflateEnd releases the stream's state.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string mmzPlain(const std::string& payload, uint16_t version, uint16_t compression)
{
    std::string h(16, '\0');
    std::memcpy(&h[0], "MMZ!", 4);
    putBE16(h, 4, compression);
    putBE16(h, 6, version);
    // The field holds the length of the payload before compression.
    putBE32(h, 12, static_cast<uint32_t>(payload.size()));
    return h + zlibCompress(payload);
}

std::vector<uint32_t> mmzKeystream(const uint32_t key[4])
{
    // Published XXTEA block encryption of 1024 zero words.
    const uint32_t DELTA = 0x9e3779b9;
    const unsigned n = 1024;
    std::vector<uint32_t> v(n, 0);
    uint32_t y, z, sum = 0;
    // For 1024 words 52 / n is 0, so the mixing runs 6 rounds.
    unsigned p, rounds = 6 + 52 / n, e;
    z = v[n - 1];
    do {
        sum += DELTA;
        e = (sum >> 2) & 3;
        for (p = 0; p < n - 1; p++) {
            y = v[p + 1];
            z = v[p] += (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
        }
        // The last word has no right neighbour, so it wraps round to the first, which this round
        // has already changed.
        y = v[0];
        z = v[n - 1] += (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
    } while (--rounds);
    return v;
}

// Works in place, and a second run with the same key restores the file. The file must hold at
// least 12 bytes, or the unsigned subtraction wraps; up to three bytes after the last whole word
// stay as they are.
void mmzCipherWords(std::string& file, const uint32_t key[4])
{
    std::vector<uint32_t> ks = mmzKeystream(key);
    size_t count = (file.size() - 12) / 4;
    auto xorWord = [&](size_t word, uint32_t k) {
        uint32_t w;
        std::memcpy(&w, &file[12 + word * 4], 4);
        w ^= k;
        std::memcpy(&file[12 + word * 4], &w, 4);
    };
    size_t b = 0, i = 0;
    for (; i < count && i < 512; ++i) xorWord(i, ks[b++]);
    // The first 512 words are all enciphered, after that one in 64. The keystream index keeps
    // counting, so words 512, 576 and 640 take ks[512], ks[513] and ks[514], and it returns to 0
    // after 1023.
    for (; i < count; i += 64) {
        xorWord(i, ks[b++]);
        if (b >= 1024) b = 0;
    }
}

std::string mmzEnciphered(const std::string& payload, const uint32_t key[4], uint16_t version)
{
    std::string h(16, '\0');
    std::memcpy(&h[0], "MMZp", 4);
    putBE16(h, 6, version);
    putBE32(h, 12, static_cast<uint32_t>(payload.size()));
    std::string file = h + zlibCompress(payload);
    // Enciphering comes last because it covers the length field at offset 12 as well as the
    // compressed data.
    mmzCipherWords(file, key);
    return file;
}

} // namespace test
} // namespace marmot
