/*
 * Supplies the defaults that concrete actions override: stepping and updating do nothing, and the
 * action counts as done at once.
 */
#include "marmot/actions/MMAction.h"

namespace marmot {

MMAction::MMAction()
    : m_pStartTarget(nullptr)
    , m_pTarget(nullptr)
    , m_nTag(kMMActionTagInvalid)
{
}

MMAction::~MMAction() = default;

MMObject* MMAction::copyWithZone(MMZone* pZone)
{
    MMAction* pRet = nullptr;
    // A subclass passes its own new object through the zone, so this level only fills in the tag.
    // The targets are not copied.
    if (pZone && pZone->m_pCopyObject)
        pRet = static_cast<MMAction*>(pZone->m_pCopyObject);
    else
        pRet = new MMAction();
    pRet->m_nTag = m_nTag;
    return pRet;
}

void MMAction::update(float time)
{
    (void)time;
}

bool MMAction::isDone()
{
    return true;
}

void MMAction::startWithTarget(MMNode* pTarget)
{
    m_pStartTarget = m_pTarget = pTarget;
}

void MMAction::stop()
{
    m_pTarget = nullptr;
}

void MMAction::step(float dt)
{
    (void)dt;
}

} // namespace marmot
