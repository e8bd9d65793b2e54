#pragma once
// A private copy of a byte buffer: a whole layout file handed to the reader.
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMData : public MMObject {
public:
    MMData(unsigned char* pBytes, unsigned long nSize);
    ~MMData() override;

    MMData(const MMData&) = delete;
    MMData& operator=(const MMData&) = delete;

    unsigned char* getBytes() { return m_pBytes; }
    unsigned long getSize() { return m_nSize; }

private:
    unsigned char* m_pBytes;
    unsigned long m_nSize;
};

} // namespace extension
} // namespace marmot
