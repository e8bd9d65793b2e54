#ifndef CLASSES_UI_PANEL_ADVENTURE_ADVENTRUEHEADLAYER_H
#define CLASSES_UI_PANEL_ADVENTURE_ADVENTRUEHEADLAYER_H

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// The layer that carries the panel pager's title strip and its decoration.
// It claims and swallows every touch that reaches priority -10, wherever it
// lands, so handlers with higher numbers see nothing while a pager is shown.
class AdventrueHeadLayer : public marmot::MMLayer {
public:
    static const int kTouchPriority = -10;

    AdventrueHeadLayer() = default;
    ~AdventrueHeadLayer() override = default;

    // Autoreleased; null when init fails.
    static AdventrueHeadLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
};

#endif
