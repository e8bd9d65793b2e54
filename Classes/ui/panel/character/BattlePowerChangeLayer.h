#ifndef CLASSES_UI_PANEL_CHARACTER_BATTLEPOWERCHANGELAYER_H
#define CLASSES_UI_PANEL_CHARACTER_BATTLEPOWERCHANGELAYER_H

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMSprite;
}

// A short figure of how far the player's battle power rose or fell: a
// caption and the amount in picture digits that dips and springs back,
// stays a second, sounds once and removes itself.
class BattlePowerChangeLayer : public marmot::MMLayer {
public:
    BattlePowerChangeLayer() = default;
    ~BattlePowerChangeLayer() override;

    static BattlePowerChangeLayer* create();
    // Loads the caption sheet and reads the change from the player record.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void actionOfBattlePower(int amount);
    void onActionOver();

    int getAmount() const { return m_amount; }
    bool isRising() const { return m_rising; }
    marmot::MMSprite* getCaption() const { return m_caption; }

private:
    int m_amount = 0;
    bool m_rising = false;
    marmot::MMSprite* m_caption = nullptr;  // a child
};

#endif
