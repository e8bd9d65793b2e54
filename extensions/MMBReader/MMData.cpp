/*
 * Copies the caller's bytes into a buffer of its own, at least one byte long, and frees it on
 * destruction.
 */
#include "extensions/MMBReader/MMData.h"

#include <cstring>

namespace marmot {
namespace extension {

MMData::MMData(unsigned char* pBytes, unsigned long nSize) : m_pBytes(new unsigned char[nSize ? nSize : 1]), m_nSize(nSize)
{
    if (nSize && pBytes) std::memcpy(m_pBytes, pBytes, nSize);
}

MMData::~MMData()
{
    delete[] m_pBytes;
}

} // namespace extension
} // namespace marmot
