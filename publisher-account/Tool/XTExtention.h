#pragma once
// Colours from packed hexadecimal values (0xAARRGGBB and 0xRGB forms).

#include <cstdint>

#include "marmot/MMTypes.h"

class XTExtention {
public:
    // Red, green, blue from bits 16-23, 8-15, 0-7; alpha from bits 24-31
    // (0 there means opaque, so a fully transparent colour cannot come out).
    static marmot::mmColor4F fromHexValue(uint64_t value);
    static marmot::mmColor4F fromHexValue(uint64_t value, float alpha);
    // Red, green, blue from bits 8-11, 4-7, 0-3, each over 15.
    static marmot::mmColor4F fromShortHexValue(uint64_t value);
    static marmot::mmColor4F fromShortHexValue(uint64_t value, float alpha);
};
