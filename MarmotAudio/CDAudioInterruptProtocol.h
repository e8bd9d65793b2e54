#pragma once
// Mute and enable switches that a group of audio objects can be given together.

namespace MarmotAudio {

class CDAudioInterruptProtocol {
public:
    virtual ~CDAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

}  // namespace MarmotAudio
