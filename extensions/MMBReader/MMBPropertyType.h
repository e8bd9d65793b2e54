#pragma once
// Property type numbers of a layout file and how each one's value is laid out.
// Field layout letters: F float, U bit-coded unsigned, S bit-coded signed,
// B byte, Z bool, C cached string.

namespace marmot {
namespace extension {

enum {
    kMMBPropTypePosition = 0,
    kMMBPropTypeSize = 1,
    kMMBPropTypePoint = 2,
    kMMBPropTypePointLock = 3,
    kMMBPropTypeScaleLock = 4,
    kMMBPropTypeDegrees = 5,
    kMMBPropTypeInteger = 6,
    kMMBPropTypeFloat = 7,
    kMMBPropTypeFloatVar = 8,
    kMMBPropTypeCheck = 9,
    kMMBPropTypeSpriteFrame = 10,
    kMMBPropTypeTexture = 11,
    kMMBPropTypeByte = 12,
    kMMBPropTypeColor3 = 13,
    kMMBPropTypeColor4FVar = 14,
    kMMBPropTypeFlip = 15,
    kMMBPropTypeBlendFunc = 16,
    kMMBPropTypeFntFile = 17,
    kMMBPropTypeText = 18,
    kMMBPropTypeFontTTF = 19,
    kMMBPropTypeIntegerLabeled = 20,
    kMMBPropTypeBlock = 21,
    kMMBPropTypeAnimation = 22,
    kMMBPropTypeCCBFile = 23,
    kMMBPropTypeString = 24,
    kMMBPropTypeBlockCCControl = 25,
    kMMBPropTypeFloatScale = 26,
    kMMBPropTypeFloatXY = 27,
    kMMBPropTypeLast = 27
};

// Newest file version the reader takes.
constexpr int kMMBVersion = 5;
// Deepest node nesting inside one file, and deepest chain of nested files.
constexpr int kMMBMaxNodeDepth = 64;
constexpr int kMMBMaxFileDepth = 16;

// Name of a type ("Position"...), or null above the last type.
const char* mmbPropertyTypeName(unsigned int type);
// Type number of a name, or -1.
int mmbPropertyTypeFromName(const char* name);
// Field layout of a property value; "" for types above the last (no value is read).
const char* mmbPropertyFieldLayout(unsigned int type);
// Field layout of a keyframe value of an animated property of that type.
const char* mmbKeyframeFieldLayout(unsigned int type);
// Easing types 2 to 7 carry an option.
bool mmbEasingHasOption(unsigned int easingType);

} // namespace extension
} // namespace marmot
