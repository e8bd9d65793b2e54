#pragma once
// One file to load into a chosen buffer id on the asynchronous loader.

#include <string>

namespace MarmotAudio {

class CDBufferLoadRequest {
public:
    CDBufferLoadRequest(int soundId, const std::string& filePath) : filePath_(filePath), soundId_(soundId) {}
    const std::string& filePath() const { return filePath_; }
    int soundId() const { return soundId_; }

private:
    std::string filePath_;
    int soundId_;
};

}  // namespace MarmotAudio
