/*
 * Forwards a small path-based audio interface to three objects held in file-level pointers. Music
 * calls go straight to the audio manager, while effect calls first turn a path into a buffer
 * number through the buffer manager and then act on the sound engine. The constructor fills the
 * pointers, so sharedEngine() has to run before the other calls, and end() clears them. The
 * instance itself holds only the mute and enabled flags.
 */
#include "MarmotAudio/platform/SimpleAudioEngine.h"

#include <mutex>

#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDBufferManager.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/CDSoundSource.h"
#include "MarmotAudio/platform/AudioFrameTicker.h"

namespace MarmotAudio {
namespace platform {

namespace {
// A function-local static is built on first use, so the lock is ready even if a static initialiser
// elsewhere asks for the engine.
std::mutex& classLock() {
    static std::mutex lock;
    return lock;
}
SimpleAudioEngine* s_sharedEngine = nullptr;
CDAudioManager* s_am = nullptr;
CDSoundEngine* s_soundEngine = nullptr;
CDBufferManager* s_bufferManager = nullptr;
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    std::lock_guard<std::mutex> lock(classLock());
    // The constructor runs with the lock held, so nothing it calls may come back to
    // sharedEngine(): the mutex is not recursive.
    if (!s_sharedEngine) s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

bool SimpleAudioEngine::exists() { return s_sharedEngine != nullptr; }

SimpleAudioEngine::SimpleAudioEngine() {
    s_am = CDAudioManager::sharedManager();
    // The sound engine is borrowed from the manager and never deleted here, unlike the buffer
    // manager created below, which end() deletes.
    s_soundEngine = s_am->soundEngine();
    s_bufferManager = new CDBufferManager(s_soundEngine);
    mute_ = false;
    enabled_ = true;
    AudioFrameTicker::start();
}

SimpleAudioEngine::~SimpleAudioEngine() {
    s_am = nullptr;
    s_soundEngine = nullptr;
    s_bufferManager = nullptr;
}

void SimpleAudioEngine::end() {
    // The ticker stops before anything is torn down.
    AudioFrameTicker::stop();
    s_am = nullptr;
    CDAudioManager::end();
    // This has to come before the singleton is deleted, because the destructor nulls
    // s_bufferManager without freeing it and the buffer manager would leak.
    delete s_bufferManager;
    s_bufferManager = nullptr;
    delete s_sharedEngine;
    // With the pointer back to null, the next sharedEngine() call builds a new engine.
    s_sharedEngine = nullptr;
    s_soundEngine = nullptr;
}

CDBufferManager* SimpleAudioEngine::bufferManager() const { return s_bufferManager; }

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath) { s_am->preloadBackgroundMusic(filePath); }

// Music loops unless the caller uses the overload with a loop argument.
void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath) { s_am->playBackgroundMusic(filePath, true); }

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    s_am->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic() { s_am->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { s_am->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { s_am->resumeBackgroundMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { s_am->rewindBackgroundMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return s_am->isBackgroundMusicPlaying(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return s_am->willPlayBackgroundMusic(); }

unsigned int SimpleAudioEngine::playEffect(const std::string& filePath, bool loop) {
    // The defaults are pitch 1.0, pan 0.0 and gain 1.0.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

unsigned int SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan,
                                           float gain) {
    int soundId = s_bufferManager->bufferForFile(filePath, true);
    // A path that yields no buffer (-1) is reported as soundIdMuted, and nothing is played.
    // Otherwise the local soundId is only a buffer number; the value returned comes from playSound
    // and is the one to pass to stopEffect, pauseEffect or resumeEffect.
    if (soundId == -1) return soundIdMuted;
    return s_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) { s_soundEngine->stopSound(soundId); }
void SimpleAudioEngine::pauseEffect(unsigned int soundId) { s_soundEngine->pauseSound(soundId); }
void SimpleAudioEngine::resumeEffect(unsigned int soundId) { s_soundEngine->resumeSound(soundId); }
void SimpleAudioEngine::stopAllEffects() { s_soundEngine->stopAllSounds(); }
void SimpleAudioEngine::pauseAllEffects() { s_soundEngine->pauseAllSounds(); }
void SimpleAudioEngine::resumeAllEffects() { s_soundEngine->resumeAllSounds(); }

// Makes the same lookup as playEffect but drops the result, so a failed load is not reported here.
void SimpleAudioEngine::preloadEffect(const std::string& filePath) { s_bufferManager->bufferForFile(filePath, true); }

void SimpleAudioEngine::unloadEffect(const std::string& filePath) { s_bufferManager->releaseBufferForFile(filePath); }

void SimpleAudioEngine::setMute(bool muteValue) {
    // Only changes reach the manager; repeating the current value does nothing.
    if (muteValue == mute_) return;
    mute_ = muteValue;
    s_am->setMute(muteValue);
}

void SimpleAudioEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    s_am->setEnabled(enabledValue);
}

// Music volume lives in the manager's music source and effects volume in the sound engine's master
// gain, so setting one leaves the other alone.
float SimpleAudioEngine::backgroundMusicVolume() { return s_am->backgroundMusic()->volume(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) { s_am->backgroundMusic()->setVolume(volume); }

float SimpleAudioEngine::effectsVolume() { return s_soundEngine->masterGain(); }

void SimpleAudioEngine::setEffectsVolume(float volume) { s_soundEngine->setMasterGain(volume); }

std::shared_ptr<CDSoundSource> SimpleAudioEngine::soundSourceForFile(const std::string& filePath) {
    int soundId = s_bufferManager->bufferForFile(filePath, true);
    // Callers must check for null, which is returned when the path yields no buffer.
    if (soundId == -1) return nullptr;
    return s_soundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::update(float dt) { s_am->update(dt); }

}  // namespace platform
}  // namespace MarmotAudio
