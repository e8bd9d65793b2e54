/*
 * Keeps the map from file paths to engine buffer ids, so a file already loaded is answered without
 * touching the engine. An id is in use by one path or waiting in the free list, and new numbers
 * are drawn only when that list is empty.
 */
#include "MarmotAudio/CDBufferManager.h"

#include "MarmotAudio/CDSoundEngine.h"
#include "marmot/platform/MMCommon.h"

namespace MarmotAudio {

CDBufferManager::CDBufferManager(CDSoundEngine* theSoundEngine) : soundEngine_(theSoundEngine) {}

int CDBufferManager::bufferForFile(const std::string& filePath, bool create) {
    auto it = loadedBuffers_.find(filePath);
    if (it != loadedBuffers_.end()) return it->second;
    if (!create) return -1;
    int soundId;
    if (!freedBuffers_.empty()) {
        soundId = freedBuffers_.back();
        freedBuffers_.pop_back();
    } else {
        soundId = nextBufferId_++;
    }
    if (soundEngine_->loadBuffer(soundId, filePath)) {
        loadedBuffers_[filePath] = soundId;
        return soundId;
    }
    marmot::MMLog("audio: sound effect \"%s\" could not be loaded", filePath.c_str());
    // Without this, every failed load would use up an id for good.
    freedBuffers_.push_back(soundId);
    return -1;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath) {
    // Passing false keeps the release of an unknown path from loading it first.
    int soundId = bufferForFile(filePath, false);
    if (soundId == -1) return;
    soundEngine_->unloadBuffer(soundId);
    loadedBuffers_.erase(filePath);
    freedBuffers_.push_back(soundId);
}

}  // namespace MarmotAudio
