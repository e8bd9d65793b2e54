/*
 * Turns touches on the floating button into states and moves of the helper view. touchesMoved
 * counts its way from armed to dragging, and endDo then either docks the button through
 * checkingDirection and startAnimation or, for a tap, steps the state. setSTATU picks the image,
 * applies the margins of the new state unless it is docked, and tells the observer last. Positions
 * are read from and written to m_helper, so without one the moves are skipped.
 */
#include "publisher-account/DaloroUI/DQHelperButton.h"

#include <cmath>

#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Tool/URLEncode.h"

using marmot::MMPoint;
using marmot::MMSize;

void DQHelperButton::initialize()
{
    m_touchCount = 0;
    m_STATU = kDocked;
    m_image = URLEncode::getImagePath("HelpBtn_stop");
    m_showsTouch = true;
    // Runs from the constructor, before setHelper, so here this only sets the orientation flag.
    STORYVH();
}

void DQHelperButton::setSTATU(int statu)
{
    m_STATU = statu;
    switch (statu) {
    case kDocked:
        m_image = URLEncode::getImagePath("HelpBtn_stop");
        break;
    case kFree:
        m_image = URLEncode::getImagePath("HelpBtn_stop");
        MOVEWHENTOUCHTOCHANGESTATU();
        break;
    case kMenuOpen:
        m_image = URLEncode::getImagePath("HelpBtn_WaitStop");
        MOVEWHENTOUCHTOCHANGESTATU();
        break;
    default:
        MOVEWHENTOUCHTOCHANGESTATU();
        break;
    }
    if (m_observer) m_observer(statu);
}

void DQHelperButton::MOVEWHENTOUCHTOCHANGESTATU()
{
    if (!m_helper) return;
    const MMSize screen = DQWindow::mainScreenSize();
    const float w = screen.width;
    const float h = screen.height;
    // Read anew for each test, so a centre in a corner is put right on both axes: (0, 0) goes to
    // (50, 0) and then (50, 50).
    auto centre = [this] { return m_helper->center(); };
    if (m_STATU == kFree) {
        // Only a helper sitting exactly on an edge comes out of it.
        if (centre().x == 0) starMoveToCenter(MMPoint(kComeOutPoints, centre().y));
        if (centre().x == w) starMoveToCenter(MMPoint(w - kComeOutPoints, centre().y));
        if (centre().y == h) starMoveToCenter(MMPoint(centre().x, h - kComeOutPoints));
        if (centre().y == 0) starMoveToCenter(MMPoint(centre().x, kComeOutPoints));
    } else if (m_STATU == kMenuOpen) {
        // Room for the open menu.
        if (centre().x < kMenuMarginPoints) starMoveToCenter(MMPoint(kMenuMarginPoints, centre().y));
        if (centre().x > w - kMenuMarginPoints) starMoveToCenter(MMPoint(w - kMenuMarginPoints, centre().y));
        if (centre().y > h - kMenuMarginPoints) starMoveToCenter(MMPoint(centre().x, h - kMenuMarginPoints));
        if (centre().y < kMenuMarginPoints) starMoveToCenter(MMPoint(centre().x, kMenuMarginPoints));
    }
}

void DQHelperButton::starMoveToCenter(const MMPoint& point)
{
    if (!m_helper) return;
    const MMPoint from = m_helper->center();
    const float dx = point.x - from.x;
    const float dy = point.y - from.y;
    DQViewAnimation move;
    // Time grows with distance to keep one speed: 30 points take 0.05 s.
    move.seconds = std::sqrt(dx * dx + dy * dy) / kPointsPerSecond;
    m_helper->setCenter(point, move);
}

void DQHelperButton::STORYVH()
{
    const MMSize screen = DQWindow::mainScreenSize();
    m_screenflag = screen.height > screen.width ? 1 : 0;
    MOVEWHENTOUCHTOCHANGESTATU();
}

void DQHelperButton::touchesMoved(const MMPoint& location, bool onButton)
{
    if (m_STATU == kMenuOpen || !m_helper) return;
    if (m_touchCount == 0) {
        // The first move only arms the drag.
        m_touchCount = 1;
        return;
    }
    if (m_touchCount == 1) {
        const MMPoint c = m_helper->center();
        // Measured from the helper's centre, not from where the finger went down: centre (100,
        // 200) and finger (130, 240) are 50 points apart, enough to start.
        const float dx = location.x - c.x;
        const float dy = location.y - c.y;
        if (std::sqrt(dx * dx + dy * dy) < kDragStartPoints) return;
        m_touchCount = 2;
    }
    if (onButton) {
        m_IsMoving = true;
        m_BtnAnimations = kNone;
        starMoveToCenter(location);
    }
}

void DQHelperButton::endDo()
{
    m_touchCount = 0;
    STORYVH();
    if (m_IsMoving) {
        // Cleared before startAnimation, because the helper ignores state changes while IsMoving
        // holds.
        m_IsMoving = false;
        m_BtnAnimations = checkingDirection();
        startAnimation(m_BtnAnimations);
        return;
    }
    // A tap: out of the edge, then the menu, then closed again.
    setSTATU(m_STATU == kFree ? kMenuOpen : kFree);
}

int DQHelperButton::checkingDirection() const
{
    if (!m_helper) return kNone;
    const MMSize screen = DQWindow::mainScreenSize();
    const MMPoint c = m_helper->center();
    const float x = c.x;
    const float y = c.y;
    const float dR = screen.width - x;
    const float dB = screen.height - y;
    // Within reach of two edges, the nearer wins: on a 390-wide screen a centre at (370, 12) is 20
    // from the right and 12 from the top, so it docks at the top. Equal distances go to the side
    // edge.
    if (dR <= kDockPoints) {
        if (dB < dR) return kBottom;
        if (y < dR) return kTop;
        return kRight;
    }
    if (x <= kDockPoints) {
        if (y < x) return kTop;
        if (dB < x) return kBottom;
        return kLeft;
    }
    // Strictly less here, so a centre exactly 50 points from the top or bottom stays free.
    if (dB < kDockPoints) return kBottom;
    if (y < kDockPoints) return kTop;
    return kNone;
}

void DQHelperButton::startAnimation(int direction)
{
    if (direction == kNone) {
        setSTATU(kFree);
        return;
    }
    setSTATU(kDocked);
    if (!m_helper) return;
    const MMSize screen = DQWindow::mainScreenSize();
    MMPoint c = m_helper->center();
    DQViewAnimation dock;
    dock.seconds = kDockSeconds;
    switch (direction) {
    case kLeft: c.x = 0; break;
    case kRight: c.x = screen.width; break;
    case kBottom: c.y = screen.height; break;
    case kTop:
        if (m_screenflag) {
            // No docking under the status bar of a portrait screen.
            c.y = kComeOutPoints;
            m_BtnAnimations = kNone;
            // Moved off the edge before going free: dropped at y 20, the centre settles at 50,
            // where the free state's edge test leaves y alone.
            m_helper->setCenter(c, dock);
            setSTATU(kFree);
            return;
        }
        c.y = 0;
        break;
    default: break;
    }
    m_helper->setCenter(c, dock);
}
