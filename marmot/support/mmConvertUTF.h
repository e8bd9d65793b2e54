#pragma once
// Strict UTF-8 validation and conversion to UTF-16 / UTF-32 (no replacement
// characters: ill-formed input ends the conversion with an error).

#include <cstddef>
#include <string>

namespace marmot {

typedef unsigned char UTF8;
typedef unsigned short UTF16;
typedef unsigned int UTF32;

enum ConversionResult { conversionOK = 0, sourceExhausted, targetExhausted, sourceIllegal };

// Converts [*sourceStart, sourceEnd) into [*targetStart, targetEnd), advancing
// both positions past what was done; *sourceStart stops at an offending sequence.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd);

// Whether the length bytes at source form one well-formed character.
bool isLegalUTF8(const UTF8* source, int length);
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);

// Width 1 validates and copies, 2 writes UTF-16, 4 UTF-32 at ResultPtr (room
// for Source.size() units). On success ResultPtr moves past the output and the
// result is true; on error ErrorPtr points at the offending byte. Any other
// width stops the process.
bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr,
                       const UTF8*& ErrorPtr);

}  // namespace marmot
