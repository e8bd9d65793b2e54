/*
 * Instant action that sends its file name to a sound output when update runs. The output is chosen
 * at that moment, so changing the player also affects actions created earlier.
 */
#include "extensions/MMBReader/MMBSoundEffect.h"

#include "MarmotAudio/SimpleAudioEngine.h"

namespace marmot {
namespace extension {

namespace {
// One player is shared by all sound actions, and null selects the audio engine.
MMBSoundEffect::EffectPlayer s_player = nullptr;
}

void MMBSoundEffect::setEffectPlayer(EffectPlayer player)
{
    s_player = player;
}

MMBSoundEffect* MMBSoundEffect::actionWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    MMBSoundEffect* ret = new MMBSoundEffect();
    if (ret->initWithSoundFile(file, pitch, pan, gain)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool MMBSoundEffect::initWithSoundFile(const std::string& file, float pitch, float pan, float gain)
{
    mSoundFile = file;
    mPitch = pitch;
    mPan = pan;
    mGain = gain;
    return true;
}

MMObject* MMBSoundEffect::copyWithZone(MMZone* pZone)
{
    MMBSoundEffect* pCopy = actionCopyObject<MMBSoundEffect>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    // Pitch, pan and gain are copied too, although update does not use them.
    pCopy->initWithSoundFile(mSoundFile, mPitch, mPan, mGain);
    return pCopy;
}

void MMBSoundEffect::update(float time)
{
    if (s_player) {
        // The pointer belongs to this action's string, so a player that keeps the name must copy
        // it.
        s_player(mSoundFile.c_str());
    } else {
        MarmotAudio::SimpleAudioEngine::sharedEngine()->playEffect(mSoundFile.c_str());
    }
}

} // namespace extension
} // namespace marmot
