#ifndef CLASSES_UI_BATTLE_FIGHTTIP_H
#define CLASSES_UI_BATTLE_FIGHTTIP_H

#include <string>

#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLayerColor;
}

// A banner over the battle field that dims it and plays its sound. Kind 1 is
// the start banner: when its armature has played once it posts
// "UI_Fight_BattleStart" (also when it cannot play, on the next frame).
// Kinds 2 and 3 end a won and a lost battle: armature, result plate zooming
// in, and a blinking hint to tap the screen.
class FightTip : public marmot::MMLayer {
public:
    // Autoreleased; null when init fails.
    static FightTip* create(int kind);

    bool init() override;
    void onEnter() override;
    // Stops the banner's sound.
    void onExit() override;

    void optData(int kind);
    // Builds the plate and the hint of a finish banner; its armature's bare name.
    std::string optEndData(int kind);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movementId);

    int getTipType() const { return m_tipType; }
    unsigned int getSoundId() const { return m_soundId; }
    marmot::MMLayerColor* getMaskLayer() const { return m_maskLayer; }

private:
    explicit FightTip(int kind);
    // The start banner could not play: the replay still starts.
    void postBattleStart(float dt);

    int m_tipType;
    unsigned int m_soundId;
    marmot::MMLayerColor* m_maskLayer;
    bool m_startPosted;
};

#endif
