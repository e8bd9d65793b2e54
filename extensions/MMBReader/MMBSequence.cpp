/*
 * Keeps a sequence's callback and sound channels alive by reference counting: each setter takes a
 * reference, and the destructor gives back those still held.
 */
#include "extensions/MMBReader/MMBSequence.h"

#include "extensions/MMBReader/MMBSequenceProperty.h"

namespace marmot {
namespace extension {

MMBSequence::~MMBSequence()
{
    if (m_pCallbackChannel) m_pCallbackChannel->release();
    if (m_pSoundChannel) m_pSoundChannel->release();
}

void MMBSequence::setCallbackChannel(MMBSequenceProperty* pChannel)
{
    // Retaining first keeps the channel alive when the one already held is set again.
    if (pChannel) pChannel->retain();
    if (m_pCallbackChannel) m_pCallbackChannel->release();
    m_pCallbackChannel = pChannel;
}

void MMBSequence::setSoundChannel(MMBSequenceProperty* pChannel)
{
    if (pChannel) pChannel->retain();
    if (m_pSoundChannel) m_pSoundChannel->release();
    m_pSoundChannel = pChannel;
}

} // namespace extension
} // namespace marmot
