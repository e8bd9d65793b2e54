/*
 * Creates standard touch handlers bound to a delegate and priority; a caller that keeps the
 * autoreleased result must retain or store it.
 */
#include "marmot/touch_dispatcher/MMStandardTouchHandler.h"

namespace marmot {

MMStandardTouchHandler* MMStandardTouchHandler::handlerWithDelegate(MMTouchDelegate* pDelegate, int nPriority)
{
    MMStandardTouchHandler* handler = new MMStandardTouchHandler();
    if (!handler->initWithDelegate(pDelegate, nPriority)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

}  // namespace marmot
