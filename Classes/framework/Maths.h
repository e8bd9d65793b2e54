#pragma once

#include <string>

// Byte-order helpers of the frame headers and the number-to-text conversions
// used throughout the game.
class Maths {
public:
    // Writes `value` into out[0..3], least significant byte first.
    static void int2bytes(int value, unsigned char* out);
    // The int whose most significant byte is in[0] and least significant in[3].
    static int bytes2int(const unsigned char* in);
    static bool isBigEndian();
    // Little-endian signed 32-bit value at `in`, the frame headers' order.
    static int littleEndianInt(const unsigned char* in);
};

// Decimal text of a number ("%ld").
std::string itostr(long value);
// Leading decimal integer of a text; 0 when there is none.
int strtoi(const std::string& text);
