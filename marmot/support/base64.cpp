/*
 * Decodes Base64 text into bytes. base64Decode allocates a buffer large enough for the worst case,
 * lets _base64Decode fill it, and frees it again if that reports an error. The decoder looks up
 * each byte in a table built on first use and gathers four characters into three output bytes.
 */
#include "marmot/support/base64.h"

#include <cstddef>
#include <new>

namespace marmot {

namespace {

// Value of each alphabet character; -1 for every other byte. Built once, read-only.
struct DecodeTable {
    signed char value[256];
    DecodeTable()
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 256; ++i) value[i] = -1;
        for (int i = 0; i < 64; ++i) value[(unsigned char)alphabet[i]] = (signed char)i;
    }
};

const DecodeTable& table()
{
    static const DecodeTable t;
    return t;
}

}  // namespace

int _base64Decode(const unsigned char* input, unsigned int input_len, unsigned char* output, unsigned int* output_len)
{
    const DecodeTable& t = table();
    int errors = 0;
    unsigned int p = 0;
    unsigned int bits = 0;
    int char_count = 0;
    bool padded = false;

    for (unsigned int i = 0; i < input_len; ++i) {
        unsigned char c = input[i];
        if (c == '=') {
            padded = true;
            break;
        }
        signed char v = t.value[c];
        if (v < 0) continue;  // white space, line breaks and other noise
        // The new value lands in the low six bits, which the shift after the previous character
        // left empty.
        bits += (unsigned int)v;
        char_count++;
        if (char_count == 4) {
            output[p++] = (unsigned char)(bits >> 16);
            output[p++] = (unsigned char)((bits >> 8) & 0xff);
            output[p++] = (unsigned char)(bits & 0xff);
            bits = 0;
            char_count = 0;
        } else {
            bits <<= 6;
        }
    }

    // The shift has already run after the last character, so two characters stand in 18 bits and
    // three in 24. For "TQ==" bits is 78848, and shifting right by 10 gives 4D.
    if (padded) {
        switch (char_count) {
            // A single character carries only six bits, too few for a byte.
            case 1:
                errors++;
                break;
            case 2:
                output[p++] = (unsigned char)(bits >> 10);
                break;
            case 3:
                output[p++] = (unsigned char)(bits >> 16);
                output[p++] = (unsigned char)((bits >> 8) & 0xff);
                break;
            default:
                break;
        }
    }
    // Without padding a partly filled group is dropped.

    *output_len = p;
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    // Sized in whole numbers: at most 3 bytes per 4 input bytes plus a partial group.
    unsigned int outLength = 0;
    // The extra 3 also keeps the size above zero for empty input; 10 input bytes give 9.
    size_t capacity = (size_t)inLength / 4 * 3 + 3;
    *out = new (std::nothrow) unsigned char[capacity];
    if (*out == nullptr) return 0;

    int ret = _base64Decode(in, inLength, *out, &outLength);
    // Bytes decoded before the error are discarded with the buffer.
    if (ret > 0) {
        delete[] *out;
        *out = nullptr;
        outLength = 0;
    }
    return (int)outLength;
}

}  // namespace marmot
