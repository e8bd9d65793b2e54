#pragma once
// Byte-string object; UTF-8 by convention.

#include <cstdarg>
#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMString : public MMObject {
public:
    MMString();
    MMString(const char* str);
    MMString(const std::string& str);
    MMString(const MMString& str);
    ~MMString() override;

    MMString& operator=(const MMString& other);

    // Empties the text, then formats into it (at most 102399 bytes).
    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool initWithFormatAndValist(const char* format, va_list ap);

    // 0 / false for an empty text; otherwise the C library's conversions.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false".
    bool boolValue() const;

    const char* getCString() const;
    const std::string& getString() const { return m_sString; }
    unsigned int length() const;
    int compare(const char* other) const;

    MMObject* copyWithZone(MMZone* pZone) override;
    bool isEqual(const MMObject* pObject) override;
    void acceptVisitor(MMDataVisitor& visitor) override;

    static MMString* create(const std::string& str);
    static MMString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Text up to the first zero byte of the data; null for null data.
    static MMString* createWithData(const unsigned char* pData, unsigned long nLen);
    // Whole file through the file utilities; null when it cannot be read.
    static MMString* createWithContentsOfFile(const char* pszFileName);

    std::string m_sString;
};

}  // namespace marmot
