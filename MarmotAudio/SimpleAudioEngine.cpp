/*
 * Forwards music and effect calls to the platform engine after turning each sound name into a full
 * path. The object made by sharedEngine() holds no playback state of its own; that lives on the
 * platform side, which is reached anew for each call. Per-frame updates are static and need no
 * instance here.
 */
#include "MarmotAudio/SimpleAudioEngine.h"

#include <string>

#include "MarmotAudio/platform/SimpleAudioEngine.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMTypeInfo.h"

namespace MarmotAudio {

namespace {

SimpleAudioEngine* s_pEngine = nullptr;

// The full path of a sound: search paths and the name map applied; a name that
// names no file comes back as it is. Names may hold "%": they are never formats.
std::string fullPathOf(const char* name) {
    // A null name becomes an empty path, because building a std::string from a null pointer is
    // undefined.
    if (!name) return std::string();
    return marmot::MMFileUtils::sharedFileUtils()->fullPathForFilename(name, true);
}

platform::SimpleAudioEngine* platformEngine() { return platform::SimpleAudioEngine::sharedEngine(); }

}  // namespace

SimpleAudioEngine::SimpleAudioEngine() {}

SimpleAudioEngine::~SimpleAudioEngine() {}

unsigned int SimpleAudioEngine::getClassTypeInfo() {
    // The hash is computed on the first call and then kept. The text is the class's mangled name
    // in the Itanium C++ ABI, so the identifier depends on this exact spelling.
    static const unsigned int id = marmot::getHashCodeByString("N11MarmotAudio17SimpleAudioEngineE");
    return id;
}

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    if (!s_pEngine) s_pEngine = new SimpleAudioEngine();
    return s_pEngine;
}

// The platform side is shut down even when no instance was made here. Pointers obtained from
// sharedEngine() dangle afterwards.
void SimpleAudioEngine::end() {
    if (s_pEngine) {
        delete s_pEngine;
        s_pEngine = nullptr;
    }
    platform::SimpleAudioEngine::end();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath) {
    platformEngine()->preloadBackgroundMusic(fullPathOf(pszFilePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop) {
    platformEngine()->playBackgroundMusic(fullPathOf(pszFilePath), bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData) { platformEngine()->stopBackgroundMusic(); }

void SimpleAudioEngine::stopBackgroundMusic() { stopBackgroundMusic(false); }

void SimpleAudioEngine::pauseBackgroundMusic() { platformEngine()->pauseBackgroundMusic(); }

void SimpleAudioEngine::resumeBackgroundMusic() { platformEngine()->resumeBackgroundMusic(); }

// The returned number comes from the platform engine and is what stopEffect() passes back to it.
unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop) {
    return platformEngine()->playEffect(fullPathOf(pszFilePath), bLoop);
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath) { return playEffect(pszFilePath, false); }

void SimpleAudioEngine::stopEffect(unsigned int nSoundId) { platformEngine()->stopEffect(nSoundId); }

void SimpleAudioEngine::preloadEffect(const char* pszFilePath) {
    platformEngine()->preloadEffect(fullPathOf(pszFilePath));
}

// Resolves the name exactly as preloadEffect() does, so that both hand over the same path for the
// same sound.
void SimpleAudioEngine::unloadEffect(const char* pszFilePath) {
    platformEngine()->unloadEffect(fullPathOf(pszFilePath));
}

void SimpleAudioEngine::stopAllEffects() { platformEngine()->stopAllEffects(); }

void SimpleAudioEngine::update(float dt) {
    // Checking exists() first keeps a frame tick from reaching for an engine that is not there.
    if (platform::SimpleAudioEngine::exists()) platform::SimpleAudioEngine::sharedEngine()->update(dt);
}

}  // namespace MarmotAudio
