/*
 * Translates property type numbers to names and back, and gives the field letters that say how a
 * value is stored, both for a plain property and for a keyframe. The layout writer checks and
 * encodes values by these letters.
 */
#include "extensions/MMBReader/MMBPropertyType.h"

#include <cstring>

namespace marmot {
namespace extension {

namespace {

struct TypeInfo {
    const char* name;
    const char* fields;
};

// The row number is the type number, so rows must stay in the order of the enum and number
// kMMBPropTypeLast + 1, here 28.
const TypeInfo kTypes[] = {
    {"Position", "FFU"},   {"Size", "FFU"},           {"Point", "FF"},      {"PointLock", "FF"},
    {"ScaleLock", "FFU"},  {"Degrees", "F"},          {"Integer", "S"},     {"Float", "F"},
    {"FloatVar", "FF"},    {"Check", "Z"},            {"SpriteFrame", "CC"}, {"Texture", "C"},
    {"Byte", "B"},         {"Color3", "BBB"},         {"Color4FVar", "FFFFFFFF"},
    {"Flip", "ZZ"},        {"BlendFunc", "UU"},       {"FntFile", "C"},     {"Text", "C"},
    {"FontTTF", "C"},      {"IntegerLabeled", "S"},   {"Block", "CU"},      {"Animation", "CC"},
    {"MMBFile", "C"},      {"String", "C"},           {"BlockCCControl", "CUU"},
    {"FloatScale", "FU"},  {"FloatXY", "FF"},
};

} // namespace

const char* mmbPropertyTypeName(unsigned int type)
{
    return type <= kMMBPropTypeLast ? kTypes[type].name : nullptr;
}

int mmbPropertyTypeFromName(const char* name)
{
    if (!name) return -1;
    for (unsigned int i = 0; i <= kMMBPropTypeLast; ++i) {
        if (std::strcmp(kTypes[i].name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

const char* mmbPropertyFieldLayout(unsigned int type)
{
    return type <= kMMBPropTypeLast ? kTypes[type].fields : "";
}

// Position and ScaleLock drop the unit their property has ("FF" against "FFU"). Types not listed
// give "", so their keyframes carry a time and easing but no value. MMBReader::readKeyframe must
// read the same fields.
const char* mmbKeyframeFieldLayout(unsigned int type)
{
    switch (type) {
    case kMMBPropTypePosition:
    case kMMBPropTypeScaleLock:
    case kMMBPropTypeFloatXY:
        return "FF";
    case kMMBPropTypeDegrees:
        return "F";
    case kMMBPropTypeCheck:
        return "Z";
    case kMMBPropTypeByte:
        return "B";
    case kMMBPropTypeColor3:
        return "BBB";
    case kMMBPropTypeSpriteFrame:
        return "CC";
    default:
        return "";
    }
}

bool mmbEasingHasOption(unsigned int easingType)
{
    return easingType >= 2 && easingType <= 7;
}

} // namespace extension
} // namespace marmot
