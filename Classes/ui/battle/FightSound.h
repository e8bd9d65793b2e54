#ifndef CLASSES_UI_BATTLE_FIGHTSOUND_H
#define CLASSES_UI_BATTLE_FIGHTSOUND_H

#include <functional>

// The battle's sounds. They play through the music and sound-effect manager,
// which installs these hooks at start-up; until then nothing plays (each
// call logs once). Main thread only.
class FightSound {
public:
    // Battle sound of table row and column (row 0 fire, 1 poison, 2 thunder,
    // 3 plain hit; columns 0-3).
    using EffectPlayer = std::function<void(int row, int column)>;
    // Sound effect of the effect table (3 battle start, 4 won, 5 lost); its id, 0 when none played.
    using VoicePlayer = std::function<unsigned int(int type)>;
    using EffectStopper = std::function<void(unsigned int id)>;

    static void setHooks(EffectPlayer effectPlayer, VoicePlayer voicePlayer, EffectStopper stopper);

    static void fightMusicEffectPlay(int row, int column);
    static unsigned int playVoiceWithType(int type);
    static void stopEffect(unsigned int id);

    // Drops the hooks (tests).
    static void resetForTests();
};

#endif
