/*
 * Checks UTF-8 and converts it to UTF-16 or UTF-32. Both converters loop over decodeOne, which
 * finds the length from the lead byte, validates the sequence and assembles the code point.
 * ConvertUTF8toWide picks the converter by character width, or just validates and copies for width
 * 1. On failure the position reported is the start of the sequence that could not be handled.
 */
#include "marmot/support/mmConvertUTF.h"

#include <cstring>

#include "marmot/MMMacros.h"

namespace marmot {

namespace {

// The bases to which the upper and lower ten bits of a UTF-16 surrogate pair are added.
const UTF32 kSurHighStart = 0xD800;
const UTF32 kSurLowStart = 0xDC00;

// Number of bytes of the sequence a lead byte starts (0 for a byte that cannot lead).
int sequenceLength(UTF8 lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // continuation byte, or the over-long C0/C1
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    // F4 is the last useful lead byte: F5 and above would encode values beyond U+10FFFF.
    if (lead < 0xF5) return 4;
    return 0;
}

// Decodes one well-formed character at *src; on failure *src stays at the
// offending sequence.
ConversionResult decodeOne(const UTF8** src, const UTF8* end, UTF32* out)
{
    const UTF8* s = *src;
    int len = sequenceLength(*s);
    if (len == 0) return sourceIllegal;
    // Must precede the legality check, which reads all len bytes. A sequence cut short therefore
    // counts as exhausted even if the bytes present are bad.
    if (end - s < len) {
        return sourceExhausted;  // cut off at the end
    }
    if (!isLegalUTF8(s, len)) return sourceIllegal;
    UTF32 ch = 0;
    switch (len) {
        case 1:
            ch = s[0];
            break;
        case 2:
            // The lead gives the upper bits and each following byte six more: C3 A9 is 3 << 6 | 29
            // hex, or U+00E9.
            ch = ((UTF32)(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
            break;
        case 3:
            // E2 82 AC gives 2000, 80 and 2C in hex, together U+20AC.
            ch = ((UTF32)(s[0] & 0x0F) << 12) | ((UTF32)(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            break;
        case 4:
            ch = ((UTF32)(s[0] & 0x07) << 18) | ((UTF32)(s[1] & 0x3F) << 12) | ((UTF32)(s[2] & 0x3F) << 6) |
                 (s[3] & 0x3F);
            break;
    }
    *out = ch;
    *src = s + len;
    return conversionOK;
}

}  // namespace

// The caller guarantees that length bytes can be read. The length must be exactly the one the lead
// byte announces.
bool isLegalUTF8(const UTF8* source, int length)
{
    if (length < 1 || length > 4) return false;
    if (sequenceLength(source[0]) != length) return false;
    for (int i = 1; i < length; ++i) {
        // Every byte after the lead has the bit pattern 10xxxxxx.
        if ((source[i] & 0xC0) != 0x80) return false;
    }
    // Second-byte limits rule out over-long forms, surrogates and values above U+10FFFF.
    switch (source[0]) {
        // A smaller second byte would encode a value below U+0800, which fits in two bytes.
        case 0xE0:
            if (source[1] < 0xA0) return false;
            break;
        // ED A0 would begin the surrogate range at U+D800.
        case 0xED:
            if (source[1] > 0x9F) return false;
            break;
        // A smaller second byte would give a value below U+10000, which fits in three bytes.
        case 0xF0:
            if (source[1] < 0x90) return false;
            break;
        // F4 90 would already be U+110000.
        case 0xF4:
            if (source[1] > 0x8F) return false;
            break;
        default:
            break;
    }
    return true;
}

bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd)
{
    while (*source != sourceEnd) {
        int length = sequenceLength(**source);
        // The remaining length is compared first, so isLegalUTF8 does not read past the end. On
        // failure *source stays at the bad sequence.
        if (length == 0 || length > sourceEnd - *source || !isLegalUTF8(*source, length)) return false;
        *source += length;
    }
    return true;
}

// Both pointers are written back whatever the result, so the caller can see how far it got and go
// on from there.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd)
{
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    ConversionResult result = conversionOK;
    while (source < sourceEnd) {
        const UTF8* before = source;
        UTF32 ch = 0;
        result = decodeOne(&source, sourceEnd, &ch);
        if (result != conversionOK) break;
        if (ch < 0x10000) {
            if (target >= targetEnd) {
                // decodeOne has already moved past this character; stepping back keeps it from
                // being lost when the caller resumes with more room.
                source = before;
                result = targetExhausted;
                break;
            }
            *target++ = (UTF16)ch;
        } else {
            // A pair needs two free units; checking for both avoids writing half of one.
            if (target + 1 >= targetEnd) {
                source = before;
                result = targetExhausted;
                break;
            }
            // U+1F600 leaves F600 hex: the upper ten bits are 3D and the lower 200, giving D83D
            // DE00.
            ch -= 0x10000;
            *target++ = (UTF16)((ch >> 10) + kSurHighStart);
            *target++ = (UTF16)((ch & 0x3FF) + kSurLowStart);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Works like the UTF-16 converter, but each character takes exactly one unit, so there are no
// pairs to split.
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd)
{
    const UTF8* source = *sourceStart;
    UTF32* target = *targetStart;
    ConversionResult result = conversionOK;
    while (source < sourceEnd) {
        const UTF8* before = source;
        UTF32 ch = 0;
        result = decodeOne(&source, sourceEnd, &ch);
        if (result != conversionOK) break;
        if (target >= targetEnd) {
            source = before;
            result = targetExhausted;
            break;
        }
        *target++ = ch;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// On success ResultPtr moves past the last unit written and ErrorPtr is left alone. On failure
// ResultPtr stays put, though the buffer may be partly written, and ErrorPtr points into Source,
// so it is valid only while that string is unchanged.
bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr)
{
    MMAssert(WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4,
             "WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4");
    ConversionResult result = conversionOK;
    const UTF8* sourceStart = (const UTF8*)Source.data();
    const UTF8* sourceEnd = sourceStart + Source.size();
    if (WideCharWidth == 1) {
        const UTF8* pos = sourceStart;
        if (!isLegalUTF8String(&pos, sourceEnd)) {
            result = sourceIllegal;
            ErrorPtr = pos;
        } else {
            memcpy(ResultPtr, Source.data(), Source.size());
            ResultPtr += Source.size();
        }
    } else if (WideCharWidth == 2) {
        // The caller gives room for Source.size() units, which UTF-16 never exceeds.
        UTF16* targetStart = reinterpret_cast<UTF16*>(ResultPtr);
        result = ConvertUTF8toUTF16(&sourceStart, sourceEnd, &targetStart, targetStart + Source.size());
        if (result == conversionOK) {
            ResultPtr = reinterpret_cast<char*>(targetStart);
        } else {
            ErrorPtr = sourceStart;
        }
    } else {
        UTF32* targetStart = reinterpret_cast<UTF32*>(ResultPtr);
        // Every character takes at least one source byte, so Source.size() units are enough here
        // too.
        result = ConvertUTF8toUTF32(&sourceStart, sourceEnd, &targetStart, targetStart + Source.size());
        if (result == conversionOK) {
            ResultPtr = reinterpret_cast<char*>(targetStart);
        } else {
            ErrorPtr = sourceStart;
        }
    }
    return result == conversionOK;
}

}  // namespace marmot
