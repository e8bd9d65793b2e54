#pragma once
// Registration of a delegate that receives whole sets of touches.

#include "marmot/touch_dispatcher/MMTouchHandler.h"

namespace marmot {

class MMStandardTouchHandler : public MMTouchHandler {
public:
    // Autoreleased; null when the delegate cannot be registered.
    static MMStandardTouchHandler* handlerWithDelegate(MMTouchDelegate* pDelegate, int nPriority);
};

}  // namespace marmot
