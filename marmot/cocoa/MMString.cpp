/*
 * A reference-counted string object around std::string, with formatting, number conversion and
 * loading from memory or a file. The static create functions return autoreleased objects, while
 * copyWithZone gives one the caller must release. Both formatting entry points share
 * initWithFormatAndValist, and file loading passes through createWithData, so these paths end the
 * text at the first zero byte.
 */
#include "marmot/cocoa/MMString.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "marmot/cocoa/MMDataVisitor.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/mmUtils.h"

namespace marmot {

namespace {
// Largest formatted text, terminating zero included.
const size_t kMaxStringLen = 1024 * 100;
}  // namespace

MMString::MMString() : m_sString("") {}

// A null pointer becomes the empty string, since std::string cannot be built from null.
MMString::MMString(const char* str) : m_sString(str ? str : "") {}

MMString::MMString(const std::string& str) : m_sString(str) {}

// Starts with a fresh base, so the copy has its own id and a reference count of 1.
MMString::MMString(const MMString& str) : MMObject(), m_sString(str.getCString()) {}

MMString::~MMString() { m_sString.clear(); }

MMString& MMString::operator=(const MMString& other)
{
    // Copies the text alone. Assigning the base too would overwrite this object's id and reference
    // counts with those of the other one.
    m_sString = other.m_sString;
    return *this;
}

bool MMString::initWithFormatAndValist(const char* format, va_list ap)
{
    // The buffer is taken from the heap because 100 KB is a lot for a thread's stack. With nothrow
    // a failed allocation gives null, reported as false with the old text left in place.
    std::unique_ptr<char[]> pBuf(new (std::nothrow) char[kMaxStringLen]);
    if (!pBuf) return false;
    // Longer output is cut to 102399 characters and still counts as success. A negative result
    // means a formatting error, and the text then becomes empty.
    int n = vsnprintf(pBuf.get(), kMaxStringLen, format, ap);
    if (n < 0) pBuf[0] = '\0';
    m_sString = pBuf.get();
    return true;
}

bool MMString::initWithFormat(const char* format, ...)
{
    // Cleared first, so a failed allocation leaves an empty string and not the previous text.
    m_sString.clear();
    va_list ap;
    va_start(ap, format);
    bool bRet = initWithFormatAndValist(format, ap);
    va_end(ap);
    return bRet;
}

int MMString::intValue() const
{
    if (length() == 0) return 0;
    return mmTextToInt(m_sString.c_str());
}

unsigned int MMString::uintValue() const
{
    if (length() == 0) return 0;
    // Goes through int, so a parsed -1 comes out as the largest unsigned value.
    return static_cast<unsigned int>(mmTextToInt(m_sString.c_str()));
}

float MMString::floatValue() const
{
    if (length() == 0) return 0.0f;
    return (float)atof(m_sString.c_str());
}

double MMString::doubleValue() const
{
    if (length() == 0) return 0.0;
    return atof(m_sString.c_str());
}

bool MMString::boolValue() const
{
    if (length() == 0) return false;
    // Only these two exact spellings, and empty text, count as false; "False", "0.0" and "no" are
    // all true.
    if (0 == strcmp(m_sString.c_str(), "0") || 0 == strcmp(m_sString.c_str(), "false")) return false;
    return true;
}

const char* MMString::getCString() const { return m_sString.c_str(); }

unsigned int MMString::length() const { return (unsigned int)m_sString.length(); }

// Orders by byte value as strcmp does: negative, zero or positive. pStr must not be null.
int MMString::compare(const char* pStr) const { return strcmp(getCString(), pStr); }

MMObject* MMString::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    return new MMString(m_sString.c_str());
}

bool MMString::isEqual(const MMObject* pObject)
{
    // The cast gives null for a null pointer or an object of another class, and both compare as
    // unequal.
    const MMString* pStr = dynamic_cast<const MMString*>(pObject);
    return pStr != nullptr && m_sString == pStr->m_sString;
}

void MMString::acceptVisitor(MMDataVisitor& visitor) { visitor.visit(this); }

MMString* MMString::create(const std::string& str)
{
    MMString* pRet = new MMString(str);
    pRet->autorelease();
    return pRet;
}

MMString* MMString::createWithFormat(const char* format, ...)
{
    MMString* pRet = MMString::create("");
    va_list ap;
    va_start(ap, format);
    // The result is not checked: if the buffer cannot be allocated, the caller gets the empty
    // string made above, not null.
    pRet->initWithFormatAndValist(format, ap);
    va_end(ap);
    return pRet;
}

MMString* MMString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (pData == nullptr) return nullptr;
    // The text ends at the first zero byte, as a C string would.
    const void* zero = memchr(pData, 0, nLen);
    // For the four bytes a, b, zero, c the length is 2. Without a zero byte all nLen bytes are
    // used, so the data need not be terminated.
    size_t textLen = zero ? (size_t)((const unsigned char*)zero - pData) : (size_t)nLen;
    return MMString::create(std::string((const char*)pData, textLen));
}

MMString* MMString::createWithContentsOfFile(const char* pszFileName)
{
    if (pszFileName == nullptr) return nullptr;
    unsigned long size = 0;
    unsigned char* pData = MMFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    // The text is copied into the new string, so the file buffer can be freed right after. A null
    // buffer gives a null result, and delete[] on null does nothing.
    MMString* pRet = createWithData(pData, size);
    delete[] pData;
    return pRet;
}

}  // namespace marmot
