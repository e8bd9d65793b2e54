#pragma once
// Small numeric helpers.

#include <cstdint>

namespace marmot {

// Smallest power of two at least x (x from 1 to 2^32); 0 gives 0.
unsigned long mmNextPOT(unsigned long x);

// The leading decimal integer of a text, read as the C library's atoi reads it
// (blanks, a sign, digits), but saturating at the ends of the int range instead
// of overflowing; 0 for null or when there is no number.
int mmTextToInt(const char* text);
// Truncates toward zero; NaN or a value no int can hold gives 0.
int mmTruncToInt(double value);
// A wide integer as an int, saturated at the ends of the int range.
int mmSaturateToInt(long long value);
// Truncates toward zero, saturated at the ends of the int64_t range; NaN gives 0.
int64_t mmSaturateToInt64(double value);

}  // namespace marmot
