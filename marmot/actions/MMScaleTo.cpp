/*
 * Scales a node from the factors it has at start to fixed end factors, each axis on its own. Init
 * stores only the end factors; the start must run before updates, as it supplies the rest.
 */
#include "marmot/actions/MMScaleTo.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {

MMScaleTo::MMScaleTo()
    : m_fScaleX(1), m_fScaleY(1), m_fStartScaleX(1), m_fStartScaleY(1), m_fEndScaleX(1), m_fEndScaleY(1),
      m_fDeltaX(0), m_fDeltaY(0)
{
}

MMScaleTo* MMScaleTo::create(float duration, float s)
{
    return create(duration, s, s);
}

MMScaleTo* MMScaleTo::create(float duration, float sx, float sy)
{
    MMScaleTo* pRet = new MMScaleTo();
    if (pRet->initWithDuration(duration, sx, sy)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMScaleTo::initWithDuration(float duration, float sx, float sy)
{
    MMActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

MMObject* MMScaleTo::copyWithZone(MMZone* pZone)
{
    MMScaleTo* pCopy = actionCopyObject<MMScaleTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The end factors go to the copy, while its start and delta wait for its own target.
    pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return pCopy;
}

void MMScaleTo::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    // Taken afresh at each start, so a second run on a node already at the end factors changes
    // nothing.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void MMScaleTo::update(float time)
{
    if (m_pTarget) {
        // From 2 to 0.5 the delta is -1.5, so time 0.5 gives 1.25.
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

} // namespace marmot
