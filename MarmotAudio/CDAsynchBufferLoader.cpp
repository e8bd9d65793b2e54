/*
 * Works through a list of load requests one after another and reports progress from 0 to 1 through
 * the sound engine, which it borrows and which must outlive the run.
 */
#include "MarmotAudio/CDAsynchBufferLoader.h"

#include "MarmotAudio/CDSoundEngine.h"
#include "MarmotAudio/platform/NotificationCenter.h"

namespace MarmotAudio {

CDAsynchBufferLoader::CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> loadRequests,
                                           CDSoundEngine* theSoundEngine)
    : _loadRequests(std::move(loadRequests)), _soundEngine(theSoundEngine) {}

void CDAsynchBufferLoader::main() {
    _soundEngine->setAsynchLoadProgress(0.0f);
    // An empty list skips the division and still reports completion.
    if (!_loadRequests.empty()) {
        const float increment = 1.0f / static_cast<float>(_loadRequests.size());
        for (const CDBufferLoadRequest& request : _loadRequests) {
            _soundEngine->loadBuffer(request.soundId(), request.filePath());
            _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() + increment);
        }
    }
    // Rounded steps, such as three of one third, need not sum to exactly 1.
    _soundEngine->setAsynchLoadProgress(1.0f);
    platform::NotificationCenter::defaultCenter()->postNotification("kCDN_AsynchLoadComplete");
}

}  // namespace MarmotAudio
