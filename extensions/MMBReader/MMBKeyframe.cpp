/*
 * Manages the reference a keyframe holds on its value.
 */
#include "extensions/MMBReader/MMBKeyframe.h"

namespace marmot {
namespace extension {

MMBKeyframe::~MMBKeyframe()
{
    if (m_pValue) m_pValue->release();
}

void MMBKeyframe::setValue(MMObject* pValue)
{
    // Retained first, so passing the current value again is harmless.
    if (pValue) pValue->retain();
    if (m_pValue) m_pValue->release();
    m_pValue = pValue;
}

} // namespace extension
} // namespace marmot
