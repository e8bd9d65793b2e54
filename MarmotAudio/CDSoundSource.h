#pragma once
// One OpenAL source of the effect engine, reserved for its holder while it lives,
// with a sound attached; the holder sets pitch, gain, pan and looping itself.

#include "MarmotAudio/CDAudioInterruptProtocol.h"
#include "MarmotAudio/CDAudioTransportProtocol.h"

namespace MarmotAudio {

class CDSoundEngine;

class CDSoundSource : public CDAudioInterruptProtocol, public CDAudioTransportProtocol {
public:
    CDSoundSource(unsigned int theSourceId, int index, CDSoundEngine* engine);
    ~CDSoundSource() override;
    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    void setPitch(float pitch);
    void setGain(float gain);
    void setPan(float pan);
    void setLooping(bool looping);
    float pitch();
    float gain();
    float pan();
    bool looping();
    bool isPlaying();

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    void setSoundId(int soundId);
    int soundId() const { return _soundId; }
    float durationInSeconds() const;

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    int lastError() const { return lastError_; }
    unsigned int sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }

    // Called by the engine: the attached buffer id, and the engine going away first.
    void _setSoundIdFromEngine(int soundId) { _soundId = soundId; }
    void _engineGone() { _engine = nullptr; }

private:
    int lastError_ = 0;
    unsigned int _sourceId;
    int _sourceIndex;
    CDSoundEngine* _engine;
    int _soundId = 0;
    float _preMuteGain = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
};

}  // namespace MarmotAudio
