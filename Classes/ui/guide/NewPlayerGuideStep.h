#pragma once

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// The guide's step layer: holds the current step index and, while it is in
// the scene, answers every command the screens send during the guide with a
// reply of its own making, chosen by the step index alone.
class NewPlayerGuideStep : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -46001;

    static NewPlayerGuideStep* create();
    ~NewPlayerGuideStep() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    void setGuideIndex(int index) { m_nStep = index; }
    int getGuideIndex() const { return m_nStep; }
    void showGuideStep(int index);
    void setGuideTouchEnable(bool enable);

    // The answer to "DataNewPlayerGuide" at the current step.
    void getNewPlayerGuideData(marmot::MMObject* ignored);

private:
    void answerTempleTask(bool first);
    void answerEvolveLevel(const char* level);
    void answerNewCompanion();
    void answerLevelRecords();

    int m_nStep = 0;
};
