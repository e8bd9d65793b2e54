/*
 * Boxes one scalar or string together with a tag for its kind. The create overload picks the tag
 * from the argument's type, and the numeric getters check it before touching the union, so a
 * mismatch never reinterprets stored bits.
 */
#include "extensions/MMBReader/MMBValue.h"

namespace marmot {
namespace extension {

MMBValue* MMBValue::create(int nValue)
{
    MMBValue* ret = new MMBValue();
    ret->mValue.nValue = nValue;
    ret->mType = kIntValue;
    ret->autorelease();
    return ret;
}

MMBValue* MMBValue::create(bool bValue)
{
    MMBValue* ret = new MMBValue();
    // Stored as exactly 1 or 0, which getBoolValue relies on when it compares with 1.
    ret->mValue.nValue = bValue ? 1 : 0;
    ret->mType = kBoolValue;
    ret->autorelease();
    return ret;
}

MMBValue* MMBValue::create(unsigned char byte)
{
    MMBValue* ret = new MMBValue();
    ret->mValue.nValue = byte;
    ret->mType = kUnsignedCharValue;
    ret->autorelease();
    return ret;
}

MMBValue* MMBValue::create(float fValue)
{
    MMBValue* ret = new MMBValue();
    ret->mValue.fValue = fValue;
    ret->mType = kFloatValue;
    ret->autorelease();
    return ret;
}

MMBValue* MMBValue::create(const char* pStr)
{
    MMBValue* ret = new MMBValue();
    ret->m_strValue = pStr ? pStr : "";
    ret->mType = kStringValue;
    ret->autorelease();
    return ret;
}

int MMBValue::getIntValue()
{
    return mType == kIntValue ? mValue.nValue : 0;
}

float MMBValue::getFloatValue()
{
    return mType == kFloatValue ? mValue.fValue : 0.0f;
}

bool MMBValue::getBoolValue()
{
    // The kind counts as well as the number: a value created from the int 1 reads as false.
    return mType == kBoolValue && mValue.nValue == 1;
}

unsigned char MMBValue::getByteValue()
{
    return mType == kUnsignedCharValue ? static_cast<unsigned char>(mValue.nValue & 0xFF) : 0;
}

const char* MMBValue::getStringValue()
{
    // Needs no check of the kind, as the other kinds leave the string empty. The pointer lasts as
    // long as this object.
    return m_strValue.c_str();
}

} // namespace extension
} // namespace marmot
