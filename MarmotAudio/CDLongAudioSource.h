#pragma once
// A music channel: one streamed file player at a time, with its volume, loop count,
// mute and enable switches and the pause state the manager asks about.

#include <cstdint>
#include <memory>
#include <string>

#include "MarmotAudio/CDAudioInterruptProtocol.h"
#include "MarmotAudio/platform/AudioPlayer.h"

namespace MarmotAudio {

class CDLongAudioSourceDelegate;

enum tLongAudioSourceState { longSourceInitial = 0, longSourceLoaded = 1 };

class CDLongAudioSource : public CDAudioInterruptProtocol, public platform::AudioPlayerDelegate {
public:
    CDLongAudioSource();
    ~CDLongAudioSource() override;
    CDLongAudioSource(const CDLongAudioSource&) = delete;
    CDLongAudioSource& operator=(const CDLongAudioSource&) = delete;

    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying() const;

    void setVolume(float newVolume);
    float volume() const { return volume_; }
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;
    void setNumberOfLoops(int64_t loopCount);
    int64_t numberOfLoops() const { return numberOfLoops_; }

    platform::AudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_.get(); }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }
    CDLongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool backgroundMusic) { backgroundMusic_ = backgroundMusic; }
    bool paused() const { return paused_; }
    int state() const { return state_; }

    // Used by the manager when the application resigns the active state.
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool value) { systemPaused_ = value; }
    double systemPauseLocation() const { return systemPauseLocation_; }
    void setSystemPauseLocation(double value) { systemPauseLocation_ = value; }

    // Streams the next slices of the file; called every frame through the manager.
    void update();
    // Drops the player before the output it plays on goes away.
    void _releasePlayer();

    // Player callbacks.
    void audioPlayerDidFinishPlaying(platform::AudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(platform::AudioPlayer* player) override;
    void audioPlayerEndInterruption(platform::AudioPlayer* player) override;

private:
    std::unique_ptr<platform::AudioPlayer> audioSourcePlayer_;
    std::string audioSourceFilePath_;
    int64_t numberOfLoops_ = 0;
    float volume_ = 1.0f;
    CDLongAudioSourceDelegate* delegate_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_ = false;
    bool paused_ = false;
    bool systemPaused_ = false;
    double systemPauseLocation_ = 0.0;
    int state_ = longSourceInitial;
};

}  // namespace MarmotAudio
