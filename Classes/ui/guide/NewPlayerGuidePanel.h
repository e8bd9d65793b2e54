#pragma once

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class NewPlayerGuideStep;

// Hosts the guide's step layer in the running scene at the window centre;
// while its touches are on it claims every touch nobody above it took.
class NewPlayerGuidePanel : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -46000;
    static constexpr int kStepZOrder = 46000;

    static NewPlayerGuidePanel* create();
    ~NewPlayerGuidePanel() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    void showGuideStep(int index);
    void setGuideIndex(int index);
    void setGuideVisible(bool visible);
    void setGuideTouchEnable(bool enable);

    NewPlayerGuideStep* getGuideStep() const { return m_pGuideStep; }

private:
    NewPlayerGuideStep* ensureGuideStep();

    NewPlayerGuideStep* m_pGuideStep = nullptr;  // a child
};
