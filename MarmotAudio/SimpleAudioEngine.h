#pragma once
// The engine's one door to background music and sound effects. Names are resolved
// to full paths through the file utilities and handed to the platform side.

#include "MarmotAudio/TypeInfo.h"

namespace MarmotAudio {

class SimpleAudioEngine : public TypeInfo {
public:
    SimpleAudioEngine();
    ~SimpleAudioEngine() override;

    unsigned int getClassTypeInfo() override;

    // Created on the first call.
    static SimpleAudioEngine* sharedEngine();
    // Deletes the instance and shuts the platform side down; the next call builds both again.
    static void end();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    unsigned int playEffect(const char* pszFilePath);
    void stopEffect(unsigned int nSoundId);
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);
    void stopAllEffects();

    // Streams the music a frame at a time. The director's scheduler calls it every
    // frame once the engine runs; it does nothing while the engine has not been started.
    static void update(float dt);
};

}  // namespace MarmotAudio
