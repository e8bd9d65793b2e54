/*
 * Computes an MD5 digest from input delivered in pieces of any size. Incoming bytes fill a 64-byte
 * buffer, each full block is mixed into the four state words, and a running bit count tells how
 * much of the buffer is in use. Finalizing appends the padding and the length through the same
 * update path, then freezes the object: later updates are ignored and the digest can be read as
 * text.
 */
#include "Classes/framework/MD5.h"

#include <cstdio>
#include <cstring>

MD5::MD5()
{
    init();
}

void MD5::init()
{
    finalized = false;
    std::memset(buffer, 0, sizeof(buffer));
    count[0] = 0;
    count[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    std::memset(digest, 0, sizeof(digest));
}

// `length` counts bytes and must be a multiple of 4. The bytes 01 02 03 04 become 0x04030201;
// assembling them singly makes the result independent of the host's byte order and alignment.
void MD5::decode(uint32_t output[], const uint8_t input[], unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; i++, j += 4) {
        output[i] = uint32_t(input[j]) | (uint32_t(input[j + 1]) << 8) | (uint32_t(input[j + 2]) << 16) |
                    (uint32_t(input[j + 3]) << 24);
    }
}

void MD5::encode(uint8_t output[], const uint32_t input[], unsigned int length)
{
    for (unsigned int i = 0, j = 0; j < length; i++, j += 4) {
        output[j] = uint8_t(input[i] & 0xff);
        output[j + 1] = uint8_t((input[i] >> 8) & 0xff);
        output[j + 2] = uint8_t((input[i] >> 16) & 0xff);
        output[j + 3] = uint8_t((input[i] >> 24) & 0xff);
    }
}

// Works on copies of the state through 64 steps. Each step rewrites its first argument from the
// other three, and the argument order rotates so that the next step builds on the new value; the
// steps therefore cannot be reordered.
void MD5::transform(const uint8_t block[kBlockSize])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    decode(x, block, kBlockSize);

    // Round 1
    FF(a, b, c, d, x[0], 7, 0xd76aa478);
    FF(d, a, b, c, x[1], 12, 0xe8c7b756);
    FF(c, d, a, b, x[2], 17, 0x242070db);
    FF(b, c, d, a, x[3], 22, 0xc1bdceee);
    FF(a, b, c, d, x[4], 7, 0xf57c0faf);
    FF(d, a, b, c, x[5], 12, 0x4787c62a);
    FF(c, d, a, b, x[6], 17, 0xa8304613);
    FF(b, c, d, a, x[7], 22, 0xfd469501);
    FF(a, b, c, d, x[8], 7, 0x698098d8);
    FF(d, a, b, c, x[9], 12, 0x8b44f7af);
    FF(c, d, a, b, x[10], 17, 0xffff5bb1);
    FF(b, c, d, a, x[11], 22, 0x895cd7be);
    FF(a, b, c, d, x[12], 7, 0x6b901122);
    FF(d, a, b, c, x[13], 12, 0xfd987193);
    FF(c, d, a, b, x[14], 17, 0xa679438e);
    FF(b, c, d, a, x[15], 22, 0x49b40821);

    // Round 2
    GG(a, b, c, d, x[1], 5, 0xf61e2562);
    GG(d, a, b, c, x[6], 9, 0xc040b340);
    GG(c, d, a, b, x[11], 14, 0x265e5a51);
    GG(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], 5, 0xd62f105d);
    GG(d, a, b, c, x[10], 9, 0x02441453);
    GG(c, d, a, b, x[15], 14, 0xd8a1e681);
    GG(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], 5, 0x21e1cde6);
    GG(d, a, b, c, x[14], 9, 0xc33707d6);
    GG(c, d, a, b, x[3], 14, 0xf4d50d87);
    GG(b, c, d, a, x[8], 20, 0x455a14ed);
    GG(a, b, c, d, x[13], 5, 0xa9e3e905);
    GG(d, a, b, c, x[2], 9, 0xfcefa3f8);
    GG(c, d, a, b, x[7], 14, 0x676f02d9);
    GG(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Round 3
    HH(a, b, c, d, x[5], 4, 0xfffa3942);
    HH(d, a, b, c, x[8], 11, 0x8771f681);
    HH(c, d, a, b, x[11], 16, 0x6d9d6122);
    HH(b, c, d, a, x[14], 23, 0xfde5380c);
    HH(a, b, c, d, x[1], 4, 0xa4beea44);
    HH(d, a, b, c, x[4], 11, 0x4bdecfa9);
    HH(c, d, a, b, x[7], 16, 0xf6bb4b60);
    HH(b, c, d, a, x[10], 23, 0xbebfbc70);
    HH(a, b, c, d, x[13], 4, 0x289b7ec6);
    HH(d, a, b, c, x[0], 11, 0xeaa127fa);
    HH(c, d, a, b, x[3], 16, 0xd4ef3085);
    HH(b, c, d, a, x[6], 23, 0x04881d05);
    HH(a, b, c, d, x[9], 4, 0xd9d4d039);
    HH(d, a, b, c, x[12], 11, 0xe6db99e5);
    HH(c, d, a, b, x[15], 16, 0x1fa27cf8);
    HH(b, c, d, a, x[2], 23, 0xc4ac5665);

    // Round 4
    II(a, b, c, d, x[0], 6, 0xf4292244);
    II(d, a, b, c, x[7], 10, 0x432aff97);
    II(c, d, a, b, x[14], 15, 0xab9423a7);
    II(b, c, d, a, x[5], 21, 0xfc93a039);
    II(a, b, c, d, x[12], 6, 0x655b59c3);
    II(d, a, b, c, x[3], 10, 0x8f0ccc92);
    II(c, d, a, b, x[10], 15, 0xffeff47d);
    II(b, c, d, a, x[1], 21, 0x85845dd1);
    II(a, b, c, d, x[8], 6, 0x6fa87e4f);
    II(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    II(c, d, a, b, x[6], 15, 0xa3014314);
    II(b, c, d, a, x[13], 21, 0x4e0811a1);
    II(a, b, c, d, x[4], 6, 0xf7537e82);
    II(d, a, b, c, x[11], 10, 0xbd3af235);
    II(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    II(b, c, d, a, x[9], 21, 0xeb86d391);

    // The block's result is added to the previous state rather than replacing it, which chains the
    // blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof(x));
}

// Input that does not fill a block waits in the buffer for the next call. With 60 bytes waiting
// and 10 arriving, 4 complete the block, it is transformed, and the other 6 go to the start of the
// buffer.
void MD5::update(const unsigned char* input, unsigned int length)
{
    if (finalized || length == 0 || input == nullptr) {
        return;
    }
    // The count is in bits, so shifting by 3 gives bytes, and the remainder is the fill level of
    // the buffer.
    unsigned int index = (count[0] >> 3) % kBlockSize;
    uint32_t bitsLow = uint32_t(length) << 3;
    count[0] += bitsLow;
    // A sum smaller than what was added means the low word wrapped, so one is carried into the
    // high word.
    if (count[0] < bitsLow) {
        count[1]++;
    }
    // Adds the three top bits that the shift by 3 pushed out of bitsLow.
    count[1] += uint32_t(length) >> 29;

    unsigned int firstPart = kBlockSize - index;
    unsigned int i = 0;
    if (length >= firstPart) {
        std::memcpy(&buffer[index], input, firstPart);
        transform(buffer);
        for (i = firstPart; i + kBlockSize <= length; i += kBlockSize) {
            transform(&input[i]);
        }
        index = 0;
    }
    std::memcpy(&buffer[index], &input[i], length - i);
}

void MD5::update(const char* input, unsigned int length)
{
    update(reinterpret_cast<const unsigned char*>(input), length);
}

MD5& MD5::finalize()
{
    // The remaining 63 bytes are zero, so this supplies the single 1 bit and the zeros after it.
    static const uint8_t padding[kBlockSize] = {0x80};
    if (finalized) {
        return *this;
    }
    uint8_t bits[8];
    // The length is saved before padding, because the update calls below also advance the count.
    encode(bits, count, 8);

    unsigned int index = (count[0] >> 3) % 64;
    // Fills up to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes in the buffer it pads
    // 53; with 60 it pads 60 and spills into another block. At least one byte is always added, and
    // never more than 64.
    unsigned int padLen = (index < 56) ? (56 - index) : (120 - index);
    update(padding, padLen);
    update(bits, 8);

    encode(digest, state, 16);
    std::memset(buffer, 0, sizeof(buffer));
    count[0] = 0;
    count[1] = 0;
    // Set only after the padding went in, since update() does nothing once this is true.
    finalized = true;
    return *this;
}

// Gives an empty string before finalize().
std::string MD5::hexdigest() const
{
    if (!finalized) {
        return std::string();
    }
    char buf[33];
    for (int i = 0; i < 16; i++) {
        // Each call writes two digits and a NUL that the next call overwrites; the last NUL needs
        // the 33rd byte.
        std::snprintf(buf + i * 2, 3, "%02x", digest[i]);
    }
    return std::string(buf, 32);
}
