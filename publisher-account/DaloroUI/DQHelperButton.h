#pragma once
// The floating helper's button: its state machine (0 docked half off an
// edge, 1 free, 2 menu open), dragging after a 30-point move, docking to an
// edge dropped within 50 points, and the margins each state keeps from the
// screen's edges. Every move changes the helper view's centre (animated at
// 600 points a second), never the button's own frame.

#include <functional>
#include <string>

#include "marmot/cocoa/MMGeometry.h"

class DQHelper;

class DQHelperButton {
public:
    enum State { kDocked = 0, kFree = 1, kMenuOpen = 2 };
    enum Direction { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3, kNone = 4 };

    static constexpr float kDragStartPoints = 30;
    static constexpr float kDockPoints = 50;
    static constexpr float kComeOutPoints = 50;
    static constexpr float kMenuMarginPoints = 110;
    static constexpr float kPointsPerSecond = 600;
    static constexpr float kDockSeconds = 0.1f;

    DQHelperButton() { initialize(); }

    // The helper view the button sits in (moves go to its centre).
    void setHelper(DQHelper* helper) { m_helper = helper; }
    // Told after each change of STATU (the helper mirrors it).
    void setStatuObserver(std::function<void(int)> observer) { m_observer = std::move(observer); }

    int STATU() const { return m_STATU; }
    void setSTATU(int statu);
    int BtnAnimations() const { return m_BtnAnimations; }
    bool IsMoving() const { return m_IsMoving; }
    int touchCount() const { return m_touchCount; }
    int screenflag() const { return m_screenflag; }
    void setScreenflag(int flag) { m_screenflag = flag; }
    // The normal-state background image.
    const std::string& backgroundImage() const { return m_image; }
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }

    // A finger moved; `location` in the helper's parent, `onButton` when the
    // touch began on this button.
    void touchesMoved(const marmot::MMPoint& location, bool onButton);
    // Touch-up inside: ends a drag (docking) or is a tap (next state).
    void endDo();

    void starMoveToCenter(const marmot::MMPoint& point);
    void startAnimation(int direction);
    int checkingDirection() const;
    void MOVEWHENTOUCHTOCHANGESTATU();
    void STORYVH();

private:
    void initialize();

    DQHelper* m_helper = nullptr;
    std::function<void(int)> m_observer;
    int m_STATU = kDocked;
    int m_BtnAnimations = kNone;
    bool m_IsMoving = false;
    int m_touchCount = 0;
    int m_screenflag = 1;
    std::string m_image;
    bool m_showsTouch = false;
};
