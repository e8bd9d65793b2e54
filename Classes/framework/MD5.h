/*
 * Declares an incremental MD5 calculator together with the small bit functions its block transform
 * is built from. Public calls feed the buffer, count and state, and finalizing turns the state
 * into the digest. An object serves one message, because the reset is private and runs only from
 * the constructor.
 */
#ifndef CLASSES_FRAMEWORK_MD5_H
#define CLASSES_FRAMEWORK_MD5_H

#include <cstdint>
#include <string>

// MD5 message digest (RFC 1321), given as 32 lower-case hexadecimal digits.
// Usage: construct, update() any number of times, finalize(), hexdigest().
class MD5 {
public:
    MD5();

    void update(const unsigned char* input, unsigned int length);
    void update(const char* input, unsigned int length);
    MD5& finalize();
    std::string hexdigest() const;

private:
    static constexpr unsigned int kBlockSize = 64;

    void init();
    void transform(const uint8_t block[kBlockSize]);
    static void decode(uint32_t output[], const uint8_t input[], unsigned int length);
    static void encode(uint8_t output[], const uint32_t input[], unsigned int length);

    // Each bit of x selects the bit of y when it is 1 and of z when it is 0; G does the same with
    // z choosing between x and y.
    static inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
    static inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
    static inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
    static inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }
    // n must lie in 1 to 31, as a shift by 32 would be undefined; the rounds use 4 to 23.
    static inline uint32_t rotate_left(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
    // Only `a` is changed. The sums wrap modulo 2^32, as the algorithm requires.
    static inline void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
        a = rotate_left(a + F(b, c, d) + x + ac, s) + b;
    }
    static inline void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
        a = rotate_left(a + G(b, c, d) + x + ac, s) + b;
    }
    static inline void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
        a = rotate_left(a + H(b, c, d) + x + ac, s) + b;
    }
    static inline void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
        a = rotate_left(a + I(b, c, d) + x + ac, s) + b;
    }

    bool finalized;
    uint8_t buffer[kBlockSize];
    // Message length in bits, low word first.
    uint32_t count[2];
    uint32_t state[4];
    uint8_t digest[16];
};

#endif
