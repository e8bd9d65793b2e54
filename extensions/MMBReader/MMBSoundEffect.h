#pragma once
// Plays a sound file once through the audio engine. Pitch, pan and gain are
// kept but not applied.
#include "marmot/actions/MMActionInstant.h"

#include <string>

namespace marmot {
namespace extension {

class MMBSoundEffect : public MMActionInstant {
public:
    static MMBSoundEffect* actionWithSoundFile(const std::string& file, float pitch, float pan, float gain);
    bool initWithSoundFile(const std::string& file, float pitch, float pan, float gain);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;

    // Where sounds go; null (the default) plays them through the audio engine.
    // Tests put a recorder here.
    typedef void (*EffectPlayer)(const char* file);
    static void setEffectPlayer(EffectPlayer player);

private:
    std::string mSoundFile;
    float mPitch = 1.0f;
    float mPan = 0.0f;
    float mGain = 1.0f;
};

} // namespace extension
} // namespace marmot
