#pragma once
// The platform side of the audio facade: takes full file paths and drives the music
// manager, its effect engine and the buffer manager that maps paths to effect buffers.

#include <memory>
#include <string>

#include "MarmotAudio/CDAudioInterruptProtocol.h"

namespace MarmotAudio {

class CDBufferManager;
class CDSoundSource;

namespace platform {

class SimpleAudioEngine : public CDAudioInterruptProtocol {
public:
    static SimpleAudioEngine* sharedEngine();
    // Releases the manager, the buffer manager and the singleton.
    static void end();
    // Whether the singleton exists (without creating it).
    static bool exists();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    unsigned int playEffect(const std::string& filePath, bool loop);
    unsigned int playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned int soundId);
    void pauseEffect(unsigned int soundId);
    void resumeEffect(unsigned int soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    std::shared_ptr<CDSoundSource> soundSourceForFile(const std::string& filePath);

    // Streams the music; the frame loop calls it every frame.
    void update(float dt);

    CDBufferManager* bufferManager() const;

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine();

    bool mute_ = false;
    bool enabled_ = true;
};

}  // namespace platform
}  // namespace MarmotAudio
