#ifndef CLASSES_UI_UIMAIN_UILOADINGTOUCHLAYER_H
#define CLASSES_UI_UIMAIN_UILOADINGTOUCHLAYER_H

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// The invisible layer of the local indicator: while shown it swallows every
// touch at -48000; shown with its timer it lifts itself once more than five
// seconds have passed.
class UILoadingTouchLayer : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -48000;

    UILoadingTouchLayer() = default;

    static UILoadingTouchLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Shows or hides; unless `keepTimer`, showing (re)starts the five-second
    // timer and hiding stops it.
    void setLoadingVisible(bool visible, bool keepTimer);
    void updateWaitingTime(float dt);
    // Hides without touching the timer.
    void removeLoading();

    float getWaited() const { return m_waited; }

private:
    float m_longestWait = 5.0f;
    float m_waited = 0.0f;
};

#endif
