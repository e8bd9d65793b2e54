#pragma once
// Told by a music channel when its file changes and when it finishes playing.

namespace MarmotAudio {

class CDLongAudioSource;

class CDLongAudioSourceDelegate {
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* audioSource) {}
};

}  // namespace MarmotAudio
