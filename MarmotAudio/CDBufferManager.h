#pragma once
// Gives every file path its own buffer id in the effect engine, loads the file on
// first use and hands the ids of released buffers to later files.

#include <map>
#include <string>
#include <vector>

namespace MarmotAudio {

class CDSoundEngine;

class CDBufferManager {
public:
    explicit CDBufferManager(CDSoundEngine* theSoundEngine);

    // The buffer id of `filePath` (the exact string); loads it when `create` is set.
    // -1 when it is not loaded and cannot be.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

    size_t loadedCount() const { return loadedBuffers_.size(); }

private:
    std::map<std::string, int> loadedBuffers_;
    std::vector<int> freedBuffers_;
    CDSoundEngine* soundEngine_;
    int nextBufferId_ = 0;
};

}  // namespace MarmotAudio
