/*
 * Folds a list or an array of actions into nested pairs, calling makePair with the result so far
 * and the next action. Empty input gives null.
 */
#include "marmot/actions/MMActionChain.h"

#include "marmot/actions/ExtraAction.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {

MMFiniteTimeAction* mmChainActionList(MMFiniteTimeAction* pFirst, va_list args, MMActionPairMaker makePair)
{
    if (pFirst == nullptr)
        return nullptr;
    MMFiniteTimeAction* pPrev = pFirst;
    bool oneAction = true;
    // The arguments must end with a null pointer, the only thing that stops this loop. A, B, C
    // becomes pair(pair(A, B), C).
    while (MMFiniteTimeAction* pNow = va_arg(args, MMFiniteTimeAction*)) {
        pPrev = makePair(pPrev, pNow);
        oneAction = false;
    }
    if (oneAction)
        pPrev = makePair(pPrev, ExtraAction::create());
    return pPrev;
}

MMFiniteTimeAction* mmChainActionArray(MMArray* arrayOfActions, MMActionPairMaker makePair)
{
    unsigned int count = arrayOfActions ? arrayOfActions->count() : 0;
    if (count == 0)
        return nullptr;
    MMFiniteTimeAction* pPrev = static_cast<MMFiniteTimeAction*>(arrayOfActions->objectAtIndex(0));
    // Without this case the loop below would not run and the bare action would be returned instead
    // of a pair.
    if (count == 1)
        return makePair(pPrev, ExtraAction::create());
    for (unsigned int i = 1; i < count; ++i)
        pPrev = makePair(pPrev, static_cast<MMFiniteTimeAction*>(arrayOfActions->objectAtIndex(i)));
    return pPrev;
}

} // namespace marmot
