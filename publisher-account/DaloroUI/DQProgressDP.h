#pragma once
// The sign-in page's busy indicator: a ring of nine pulsing grey dots and a
// title whose trailing dots run "...", "..", "." every 0.2 s. Once dismissed
// it stays empty; the next busy phase makes a new one.

#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMScheduler;
}
class DQViewNode;

class DQProgressDP : public marmot::MMObject {
public:
    static constexpr int kDotCount = 9;
    static constexpr float kPulseSeconds = 0.7f;
    static constexpr float kTitleStepSeconds = 0.2f;

    // Frame in points (the sign-in page uses (0, 0, 144, 85)); autoreleased.
    static DQProgressDP* create(const marmot::MMRect& frame);
    ~DQProgressDP() override;

    // The dots start pulsing.
    void show();
    // show(), then the title label with its running dots (a 0.2 s timer).
    void showWithTitle(const std::string& title);
    // The timer's step.
    void changeLable();
    // Stops the pulse, takes the ring and label away and ends the timer.
    void dismiss();

    const marmot::MMRect& frame() const { return m_frame; }
    const std::string& title() const { return m_title; }
    bool isAnimating() const { return m_animating; }
    bool hasRing() const { return m_hasRing; }
    bool hasLabel() const { return m_hasLabel; }
    const std::string& labelText() const { return m_labelText; }
    int labelTag() const { return m_labelTag; }
    bool hasTimer() const { return m_timerRunning; }

    // The node that draws it (autoreleased).
    DQViewNode* createView();

private:
    explicit DQProgressDP(const marmot::MMRect& frame) : m_frame(frame) {}
    void timerStep(float dt);

    marmot::MMRect m_frame;
    std::string m_title;
    bool m_animating = false;
    bool m_hasRing = true;
    bool m_hasLabel = false;
    std::string m_labelText;
    int m_labelTag = 0;
    bool m_timerRunning = false;
    marmot::MMScheduler* m_timerScheduler = nullptr;
};
