/*
 * One drag runs from an accepted touch to the end of a slide, steered by two flags. While
 * m_dragging is set, moves are computed from the position and finger location recorded at the
 * start, and the release either trades places with the best covered sibling or slides home. Each
 * slide goes through moveToPosition, which holds m_animating until aniOver; meanwhile the sprite
 * takes no new touch and is skipped as a drop target.
 */
#include "Classes/framework/uiControl/MMSpriteDrag.h"

#include <algorithm>

#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/touch_dispatcher/MMTouch.h"

using marmot::MMPoint;
using marmot::MMRect;

namespace extool {

namespace {
// A drop target must cover more than this share of the dragged sprite.
const float kDropShare = 0.3f;
const float kSettleDelay = 0.1f;
}  // namespace

MMSpriteDrag* MMSpriteDrag::create()
{
    auto* sprite = new MMSpriteDrag();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool MMSpriteDrag::init()
{
    MMSpriteEx::init();
    return true;
}

bool MMSpriteDrag::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    if (m_animating) return false;
    const bool wasDragging = m_dragging;
    m_dragging = MMSpriteEx::mmTouchBegan(touch, event);
    // Only the change from idle to dragging records the start, so a further accepted touch during
    // a drag does not overwrite the way home.
    if (!wasDragging && m_dragging) {
        m_startPosition = getPosition();
        m_startLocation = touch->getLocationInView();
        m_startZOrder = getZOrder();
        // The index is read before the z order is raised, since the new order may move the sprite
        // within the children array.
        marmot::MMArray* siblings = getParent() ? getParent()->getChildren() : nullptr;
        m_startIndex = siblings ? siblings->indexOfObject(this) : 0;
        setZOrder(m_startZOrder + 1);
    }
    return m_dragging;
}

void MMSpriteDrag::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    if (!m_dragging) return;
    const MMPoint location = touch->getLocationInView();
    // View y runs downward and node y upward, hence the opposite signs: from y 100 with the finger
    // at 300, a finger now at 280 gives 100 + (300 - 280) = 120.
    setPosition(MMPoint(m_startPosition.x - (m_startLocation.x - location.x),
                        m_startPosition.y + (m_startLocation.y - location.y)));
}

MMRect MMSpriteDrag::dropRect()
{
    return MMRect(getPositionX(), getPositionY(), getContentSize().width, getContentSize().height);
}

void MMSpriteDrag::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    if (!m_dragging) return;
    m_dragging = false;
    marmot::MMNode* parent = getParent();
    if (!parent) {
        moveToPosition(m_startPosition);
        return;
    }
    MMRect own = dropRect();
    // The bar rises with each better candidate, so the largest share wins and a tie keeps the
    // earlier sibling. Two 100 x 100 sprites 60 apart in x alone share 0.4 and qualify; 80 apart
    // they share 0.2 and do not.
    float best = kDropShare;
    MMSpriteDrag* target = nullptr;
    marmot::MMArray* siblings = parent->getChildren();
    for (unsigned int i = 0; siblings && i < siblings->count(); ++i) {
        auto* other = dynamic_cast<MMSpriteDrag*>(static_cast<marmot::MMObject*>(siblings->objectAtIndex(i)));
        if (!other || other == this || other->m_animating) continue;
        MMRect theirs = other->dropRect();
        const float share = TowRectIntersection(own, theirs);
        if (share > best) {
            best = share;
            target = other;
        }
    }
    if (!target) {
        moveToPosition(m_startPosition);
        return;
    }
    // Back to the old order value without re-sorting; the two exchange places
    // in the children array instead.
    _setZOrder(m_startZOrder);
    // The array's own reference goes with the removal and comes back with
    // the insertion; this one only bridges the gap.
    retain();
    siblings->removeObject(this);
    // The count is taken after the removal: the last of three children has index 2, the array now
    // holds 2, and the sprite is appended again.
    siblings->insertObject(this, std::min(m_startIndex, siblings->count()));
    release();
    siblings->exchangeObject(this, target);
    const int tag = getTag();
    setTag(target->getTag());
    target->setTag(tag);
    // Must run before the target's own slide, which clears the m_dragging tested here. A target
    // held by another finger is away from its place, so its start position is taken over instead.
    moveToPosition(target->m_dragging ? target->m_startPosition : target->getPosition());
    target->moveToPosition(m_startPosition);
}

void MMSpriteDrag::mmTouchCancelled(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    if (!m_dragging) return;
    m_dragging = false;
    moveToPosition(m_startPosition);
}

void MMSpriteDrag::moveToPosition(MMPoint position)
{
    m_animating = true;
    m_dragging = false;
    runAction(marmot::MMSequence::create(marmot::MMMoveTo::create(m_moveDuration, position),
                                         marmot::MMDelayTime::create(kSettleDelay),
                                         marmot::MMCallFunc::create(this, callfunc_selector(MMSpriteDrag::aniOver)),
                                         nullptr));
}

void MMSpriteDrag::aniOver()
{
    m_animating = false;
}

float MMSpriteDrag::TowRectIntersection(MMRect& a, MMRect& b)
{
    // The share depends on the argument order: for a 200 x 100 rectangle a that contains a 100 x
    // 100 rectangle b it is 0.5, and with the two swapped it is 1.
    if (a.size.width == 0 || a.size.height == 0) return 0;
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    if (right <= left || top <= bottom) return 0;
    return (right - left) * (top - bottom) / a.size.width / a.size.height;
}

}  // namespace extool
