#pragma once

#include <string>

namespace marmot {
class MMArray;
}

// Order of the model sorts: 0 ascending, 1 descending; other values leave a
// list as it is (the player record's sorts give some of them more meaning).
typedef int Sort_Type;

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

    // Orders model records in place by the number in the first text of their
    // SortAble part (0 for an element without one): type 0 ascending, 1
    // descending, any other type leaves the array as it is. Stable: elements
    // with equal keys keep their order.
    static void sort(marmot::MMArray* array, Sort_Type type);
};

// Decimal text of a number ("%ld").
std::string itostr(long value);
// Leading decimal integer of a text; 0 when there is none.
int strtoi(const std::string& text);
