/*
 * Passes the battle's sound requests on to callbacks held in one shared set, so its callers need
 * no sound library. Setting the hooks replaces all three at once, and an empty one simply leaves
 * its request without effect.
 */
#include "Classes/ui/battle/FightSound.h"

#include "marmot/platform/MMCommon.h"

namespace {

struct Hooks {
    FightSound::EffectPlayer effectPlayer;
    FightSound::VoicePlayer voicePlayer;
    FightSound::EffectStopper stopper;
    bool warned = false;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

void warnOnce()
{
    if (hooks().warned) return;
    hooks().warned = true;
    marmot::MMLog("FightSound: no sound manager is installed; the battle plays silently");
}

}  // namespace

void FightSound::setHooks(EffectPlayer effectPlayer, VoicePlayer voicePlayer, EffectStopper stopper)
{
    hooks().effectPlayer = std::move(effectPlayer);
    hooks().voicePlayer = std::move(voicePlayer);
    hooks().stopper = std::move(stopper);
}

void FightSound::fightMusicEffectPlay(int row, int column)
{
    if (hooks().effectPlayer) {
        hooks().effectPlayer(row, column);
    } else {
        warnOnce();
    }
}

unsigned int FightSound::playVoiceWithType(int type)
{
    if (hooks().voicePlayer) return hooks().voicePlayer(type);
    warnOnce();
    // FightTip reads id 0 as nothing to stop, so a silent battle never reaches the stopper.
    return 0;
}

void FightSound::stopEffect(unsigned int id)
{
    // A missing stopper is passed over without the warning.
    if (hooks().stopper) hooks().stopper(id);
}

void FightSound::resetForTests()
{
    hooks() = Hooks();
}
