#pragma once

#include <vector>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// The swipe game's strike catcher: a full-screen layer at touch priority
// -951 that claims every touch that begins (anywhere) as one strike on the
// game (its parent's parent) and draws a fading trail along the finger's
// path. Main thread only.
class DrawLines : public marmot::MMLayer {
public:
    static constexpr int kTouchPriority = -951;
    static constexpr unsigned kMaxPoints = 300;

    DrawLines() = default;
    ~DrawLines() override = default;
    bool init() override;
    void setTouchRect(const marmot::MMRect& rect) { m_touchRect = rect; }
    void onEnter() override;
    void onExit() override;
    void draw() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    int getTouchCount() const { return m_touchCount; }
    const std::vector<marmot::MMPoint>& getTrail() const { return m_trail; }

private:
    void addPoint(marmot::MMTouch* touch);

    marmot::MMRect m_touchRect;
    std::vector<marmot::MMPoint> m_trail;
    int m_blink = 0;
    bool m_touching = false;
    int m_touchCount = 0;
};
