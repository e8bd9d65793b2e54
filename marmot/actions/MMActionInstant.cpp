/*
 * Performs an action in a single step that ignores dt. As isDone is true from the outset, the
 * action manager removes the action right after stepping it once.
 */
#include "marmot/actions/MMActionInstant.h"

namespace marmot {

MMObject* MMActionInstant::copyWithZone(MMZone* pZone)
{
    MMActionInstant* pCopy = actionCopyObject<MMActionInstant>(pZone);
    MMZone zone(pCopy);
    MMFiniteTimeAction::copyWithZone(&zone);
    return pCopy;
}

void MMActionInstant::update(float time)
{
    (void)time;
}

bool MMActionInstant::isDone()
{
    return true;
}

void MMActionInstant::step(float dt)
{
    (void)dt;
    update(1);
}

MMFiniteTimeAction* MMActionInstant::reverse()
{
    MMObject* pCopy = copy();
    pCopy->autorelease();
    return static_cast<MMFiniteTimeAction*>(pCopy);
}

} // namespace marmot
