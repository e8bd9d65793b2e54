/*
 * Turns packed hexadecimal integers into float colours by masking out each channel and dividing it
 * by its largest value; the one-argument forms only settle the alpha and pass on to the
 * two-argument ones.
 */
#include "publisher-account/Tool/XTExtention.h"

marmot::mmColor4F XTExtention::fromHexValue(uint64_t value)
{
    const uint64_t alphaBits = (value >> 24) & 0xFF;
    return fromHexValue(value, alphaBits == 0 ? 1.0f : static_cast<float>(alphaBits) / 255.0f);
}

marmot::mmColor4F XTExtention::fromHexValue(uint64_t value, float alpha)
{
    return marmot::mmc4f(static_cast<float>((value >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((value >> 8) & 0xFF) / 255.0f, static_cast<float>(value & 0xFF) / 255.0f,
                         alpha);
}

marmot::mmColor4F XTExtention::fromShortHexValue(uint64_t value)
{
    return fromShortHexValue(value, 1.0f);
}

marmot::mmColor4F XTExtention::fromShortHexValue(uint64_t value, float alpha)
{
    // 0xF80 gives red 15/15, green 8/15 and blue 0.
    return marmot::mmc4f(static_cast<float>((value >> 8) & 0xF) / 15.0f, static_cast<float>((value >> 4) & 0xF) / 15.0f,
                         static_cast<float>(value & 0xF) / 15.0f, alpha);
}
