#pragma once
// Loads a list of files into their chosen buffers on a loader thread of the engine.

#include <vector>

#include "MarmotAudio/CDBufferLoadRequest.h"

namespace MarmotAudio {

class CDSoundEngine;

class CDAsynchBufferLoader {
public:
    CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> loadRequests, CDSoundEngine* theSoundEngine);
    // Runs on the loader thread; posts "kCDN_AsynchLoadComplete" when done.
    void main();

private:
    std::vector<CDBufferLoadRequest> _loadRequests;
    CDSoundEngine* _soundEngine;
};

}  // namespace MarmotAudio
