// Music and sound effects register what other features play through them.

#include "Classes/main/GameFeatures.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/ui/battle/FightSound.h"

// Each lambda asks for the manager when it is called, so a manager made anew after resetForTests
// is the one used. The id the second battle hook returns is what the third takes to stop that
// effect.
void registerMusicFeature()
{
    FightSound::setHooks([](int row, int column) { MediaManager::shareManager()->fightMusicEffect_play(row, column); },
                         [](int type) { return MediaManager::shareManager()->playVoiceWithType(type); },
                         [](unsigned int id) { MediaManager::shareManager()->stopEffect(id); });
    UIEffectsManager::setSoundPlayer([](int sound) { MediaManager::shareManager()->playVoiceWithType(sound); });
}
