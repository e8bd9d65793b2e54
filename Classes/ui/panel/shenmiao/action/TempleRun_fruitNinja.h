#pragma once

#include <random>

#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"

namespace marmot {
class MMNode;
class MMSprite;
}  // namespace marmot

// The swipe game of a task of kind '2': scenery, the enemy (the picture of
// the task's shakeType, else the default enemy effect) and a health bar.
// Every touch that begins is a strike (caught by DrawLines): the health
// falls by 0.1 + r × 0.15 and the enemy shakes; below 0.001 the finishing
// strike plays, the enemy flies off spinning, and the layer closes, clears
// the busy flag and sends "CompleteNormalTempleTask <index>". Not modal:
// it registers no touch handler of its own. Main thread only.
class TempleRun_fruitNinja : public TempleRun_action {
public:
    static TempleRun_fruitNinja* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType eventType,
                        const char* movementId) override;

    void setBloodScale();
    void optBloodNode(float health);
    void setBigViewShake();
    void viewEfcAnimationCallBack();
    void over();

    float getHealth() const { return m_health; }
    marmot::MMNode* getLayerNode(int index) const { return index >= 0 && index < 5 ? m_nodes[index] : nullptr; }

    // The strikes' own generator, seeded with the time by the task dialogue;
    // tests seed it. r is in [0, 1).
    static void seedStrikes(unsigned seed);
    static float nextStrikeRandom();

private:
    void delayedFlyOff(float dt);

    marmot::MMNode* m_nodes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};  // children
    float m_health = 1.0f;
    bool m_finished = false;
};
