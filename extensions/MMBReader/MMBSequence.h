/*
 * Holds the data of a sequence: its name, duration, own id, the id of the sequence chained to it,
 * and two optional keyframe channels. It plays nothing itself.
 */
#pragma once
// One named timeline sequence of a layout.
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {
namespace extension {

class MMBSequenceProperty;

class MMBSequence : public MMObject {
public:
    MMBSequence() = default;
    ~MMBSequence() override;

    // A member-wise copy would share the channel pointers without retaining them, and both
    // destructors would release them.
    MMBSequence(const MMBSequence&) = delete;
    MMBSequence& operator=(const MMBSequence&) = delete;

    float getDuration() { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }
    // Points into m_name, so it is good only until the next setName or the end of this object.
    const char* getName() { return m_name.c_str(); }
    void setName(const char* pName) { m_name = pName ? pName : ""; }
    int getSequenceId() { return m_nSequenceId; }
    void setSequenceId(int nSequenceId) { m_nSequenceId = nSequenceId; }
    int getChainedSequenceId() { return m_nChainedSequenceId; }
    void setChainedSequenceId(int nChainedSequenceId) { m_nChainedSequenceId = nChainedSequenceId; }
    // Null until a channel is set; the caller gets no reference of its own.
    MMBSequenceProperty* getCallbackChannel() { return m_pCallbackChannel; }
    void setCallbackChannel(MMBSequenceProperty* pChannel);
    MMBSequenceProperty* getSoundChannel() { return m_pSoundChannel; }
    void setSoundChannel(MMBSequenceProperty* pChannel);

private:
    float m_fDuration = 0.0f;
    std::string m_name;
    int m_nSequenceId = 0;
    int m_nChainedSequenceId = 0;
    MMBSequenceProperty* m_pCallbackChannel = nullptr;
    MMBSequenceProperty* m_pSoundChannel = nullptr;
};

} // namespace extension
} // namespace marmot
