#pragma once
// Streams the music once per frame: an update target of the director's scheduler,
// registered while the platform side of the audio engine exists.

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMScheduler;
}

namespace MarmotAudio {
namespace platform {

class AudioFrameTicker : public marmot::MMObject {
public:
    // Registers the ticker with the director's scheduler (once).
    static void start();
    // Takes it out of that scheduler again.
    static void stop();
    static bool running();

    void update(float dt) override;

private:
    AudioFrameTicker() = default;
    ~AudioFrameTicker() override;

    marmot::MMScheduler* scheduler_ = nullptr;
};

}  // namespace platform
}  // namespace MarmotAudio
