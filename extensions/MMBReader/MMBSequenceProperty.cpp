/*
 * Creates the keyframe array with the property and releases it with it.
 */
#include "extensions/MMBReader/MMBSequenceProperty.h"

#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

MMBSequenceProperty::MMBSequenceProperty()
{
    init();
}

MMBSequenceProperty::~MMBSequenceProperty()
{
    if (m_pKeyframes) m_pKeyframes->release();
}

bool MMBSequenceProperty::init()
{
    // The constructor has already called init, so calling it again must keep the existing array.
    if (!m_pKeyframes) {
        m_pKeyframes = new MMArray();
        m_pKeyframes->init();
    }
    return true;
}

} // namespace extension
} // namespace marmot
