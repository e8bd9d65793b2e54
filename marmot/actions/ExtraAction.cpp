/*
 * Implements an action without any effect: stepping or updating it changes nothing, and reversing
 * it yields another one.
 */
#include "marmot/actions/ExtraAction.h"

namespace marmot {

ExtraAction* ExtraAction::create()
{
    ExtraAction* pRet = new ExtraAction();
    pRet->autorelease();
    return pRet;
}

MMObject* ExtraAction::copyWithZone(MMZone* pZone)
{
    (void)pZone;
    // The caller owns this reference; create() returns an autoreleased object instead.
    return new ExtraAction();
}

ExtraAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

void ExtraAction::update(float time)
{
    (void)time;
}

void ExtraAction::step(float dt)
{
    (void)dt;
}

} // namespace marmot
