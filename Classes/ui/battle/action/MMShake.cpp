/*
 * Jitters a node around the place where it stood when the action started. The create functions
 * store one of two ring forms, startWithTarget records the position, and update then computes each
 * point from that record and never from the node's current place, so offsets do not add up. The
 * copy and the reverse are rebuilt from the stored values, with the ring type choosing the form.
 */
#include "Classes/ui/battle/action/MMShake.h"

#include "marmot/base_nodes/MMNode.h"

#include <cmath>
#include <cstdlib>

namespace marmot {

namespace {

// A number in [0, 1) from rand() (whose range is 0 to 2^31 - 1 here).
float unitRandom()
{
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
}

}  // namespace

MMShake::MMShake()
    : m_fInnerStart(0), m_fOuterStart(0), m_fOuterEnd(0), m_fInnerEnd(0), m_fStartX(0), m_fStartY(0), m_nRingType(0)
{
}

MMShake* MMShake::create(float duration, float outer, float inner)
{
    auto* shake = new MMShake();
    if (!shake->initWithRing(duration, outer, inner)) {
        delete shake;
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

MMShake* MMShake::create(float duration, float outerStart, float outerEnd, float innerStart, float innerEnd)
{
    auto* shake = new MMShake();
    if (!shake->initWithDynamicRing(duration, outerStart, outerEnd, innerStart, innerEnd)) {
        delete shake;
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

bool MMShake::initWithRing(float duration, float outer, float inner)
{
    // Type 0 marks the form with one outer and one inner radius, which copyWithZone and reverse
    // rebuild from the two start values alone.
    m_nRingType = 0;
    MMActionInterval::initWithDuration(duration);
    m_fOuterStart = outer;
    m_fInnerStart = inner;
    m_fOuterEnd = outer;
    m_fInnerEnd = inner;
    return true;
}

bool MMShake::initWithDynamicRing(float duration, float outerStart, float outerEnd, float innerStart, float innerEnd)
{
    m_nRingType = 1;
    MMActionInterval::initWithDuration(duration);
    m_fOuterStart = outerStart;
    m_fOuterEnd = outerEnd;
    m_fInnerStart = innerStart;
    m_fInnerEnd = innerEnd;
    return true;
}

MMObject* MMShake::copyWithZone(MMZone* pZone)
{
    MMShake* copy = actionCopyObject<MMShake>(pZone);
    // The zone carries the new object, so the base class fills in this copy instead of making
    // another.
    MMZone zone(copy);
    MMActionInterval::copyWithZone(&zone);
    if (m_nRingType == 1) {
        copy->initWithDynamicRing(m_fDuration, m_fOuterStart, m_fOuterEnd, m_fInnerStart, m_fInnerEnd);
    } else {
        copy->initWithRing(m_fDuration, m_fOuterStart, m_fInnerStart);
    }
    return copy;
}

MMFiniteTimeAction* MMShake::reverse()
{
    if (m_nRingType == 1) return create(m_fDuration, m_fOuterStart, m_fOuterEnd, m_fInnerStart, m_fInnerEnd);
    return create(m_fDuration, m_fOuterStart, m_fInnerStart);
}

void MMShake::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    // Recorded at every start, so a shake run again centres on wherever the node stands by then.
    m_fStartX = pTarget->getPositionX();
    m_fStartY = pTarget->getPositionY();
}

void MMShake::update(float t)
{
    if (!m_pTarget) return;
    if (t >= 1) {
        // Only this branch restores the recorded position; an action stopped earlier leaves the
        // node at its last random point.
        m_pTarget->setPosition(MMPoint(m_fStartX, m_fStartY));
        return;
    }
    const float angle = static_cast<float>(2 * M_PI) * unitRandom();
    // Both bounds close in on the inner end value.
    const float outer = m_fOuterStart + (m_fInnerEnd - m_fOuterStart) * t;
    const float inner = m_fInnerStart + (m_fInnerEnd - m_fInnerStart) * t;
    // With outer 10 and inner 4 in the fixed form, t = 0.5 gives bounds 7 and 4, so a random 0.5
    // gives radius 5.5.
    const float radius = unitRandom() * (outer - inner) + inner;
    m_pTarget->setPosition(MMPoint(m_fStartX + std::cos(angle) * radius, m_fStartY + std::sin(angle) * radius));
}

}  // namespace marmot
