#pragma once
// A boxed scalar of a layout: base values of animated properties and custom
// properties handed to the owner.
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {
namespace extension {

enum {
    kIntValue = 0,
    kFloatValue = 1,
    kBoolValue = 2,
    kUnsignedCharValue = 3,
    kStringValue = 4
};

class MMBValue : public MMObject {
public:
    static MMBValue* create(int nValue);
    static MMBValue* create(bool bValue);
    static MMBValue* create(unsigned char byte);
    static MMBValue* create(float fValue);
    static MMBValue* create(const char* pStr);

    // Each reader is meant for its own kind; any other kind reads as zero.
    int getIntValue();
    float getFloatValue();
    bool getBoolValue();
    unsigned char getByteValue();
    const char* getStringValue();
    int getType() { return mType; }

private:
    union {
        int nValue;
        float fValue;
    } mValue = {0};
    std::string m_strValue;
    int mType = kIntValue;
};

} // namespace extension
} // namespace marmot
