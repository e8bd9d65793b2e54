#pragma once

#include <cstdarg>

namespace marmot {

class MMArray;
class MMFiniteTimeAction;

// Sequences and spawns are built as left-leaning pairs; a lone action is
// paired with an empty one so the result is always a pair.
typedef MMFiniteTimeAction* (*MMActionPairMaker)(MMFiniteTimeAction*, MMFiniteTimeAction*);

MMFiniteTimeAction* mmChainActionList(MMFiniteTimeAction* pFirst, va_list args, MMActionPairMaker makePair);
MMFiniteTimeAction* mmChainActionArray(MMArray* arrayOfActions, MMActionPairMaker makePair);

} // namespace marmot
