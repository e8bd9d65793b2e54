/*
 * Turns touches into strikes and a drawn trail. The layer is registered for touches while on
 * stage; a touch that begins restarts the trail and reports one strike to the game, moves append
 * points in node space, and draw trims and paints the points each frame. m_touching decides how
 * fast the trail is used up.
 */
#include "Classes/ui/panel/shenmiao/action/DrawLines.h"

#include <algorithm>
#include <cstdlib>

#include "Classes/ui/panel/shenmiao/action/TempleRun_fruitNinja.h"
#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

bool DrawLines::init()
{
    return MMLayer::init();
}

void DrawLines::onEnter()
{
    MMLayer::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void DrawLines::onExit()
{
    unscheduleAllSelectors();
    MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void DrawLines::addPoint(marmot::MMTouch* touch)
{
    if (touch == nullptr) return;
    m_trail.push_back(convertToNodeSpace(touch->getLocation()));
    // Drops the oldest points: the 301st point pushes out the first.
    if (m_trail.size() > kMaxPoints) m_trail.erase(m_trail.begin(), m_trail.end() - kMaxPoints);
}

bool DrawLines::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    ++m_touchCount;
    m_touching = true;
    m_trail.clear();
    addPoint(touch);
    // The catcher sits in a node of the game; the game counts the strike
    // (and may remove this catcher while doing so).
    retain();
    marmot::MMNode* holder = getParent();
    if (auto* game = dynamic_cast<TempleRun_fruitNinja*>(holder ? holder->getParent() : nullptr))
        game->setBloodScale();
    release();
    // Claims the touch, which is needed to receive its move and end calls.
    return true;
}

void DrawLines::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent*)
{
    addPoint(touch);
}

void DrawLines::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*)
{
    m_touching = false;
}

void DrawLines::draw()
{
    MMLayer::draw();
    // The trail shortens from its tail each frame, faster once the finger is up.
    const size_t drop = std::min(m_trail.size(), static_cast<size_t>(m_touching ? 10 : 20));
    // With the finger down, 40 points or fewer stay and 41 shrink to 31. Once it is up, 35 points
    // become 15 and then none.
    if (!m_touching) m_trail.erase(m_trail.begin(), m_trail.begin() + static_cast<long>(drop));
    else if (m_trail.size() > 40) m_trail.erase(m_trail.begin(), m_trail.begin() + static_cast<long>(drop));
    // Runs 1, 2, 1, 2, so the trail alternates between white and blue.
    m_blink = m_blink >= 2 ? 1 : m_blink + 1;
    const unsigned char blue = m_blink == 2 ? 255 : 255;
    const unsigned char other = m_blink == 2 ? 0 : 255;
    const size_t n = m_trail.size();
    for (size_t i = 0; i < n; ++i) {
        const double half = n / 2.0;
        // Points are largest and most opaque in the middle. With 10 points, point 5 gets size 11
        // and alpha 210, point 0 size 1 and alpha 10.
        const double k = std::abs(static_cast<long>(i) - static_cast<long>(n / 2));
        const double d = half > 0 ? 1.0 - k / half : 1.0;
        marmot::mmPointSize(static_cast<float>(1 + 10 * d));
        marmot::mmDrawColor4B(other, other, blue, static_cast<unsigned char>(10 + 200 * std::max(0.0, d)));
        marmot::mmDrawPoint(m_trail[i]);
    }
}
