/*
 * Adds to the basic handler a swallow flag and the set of touches its delegate has claimed. The
 * set lives as long as the handler; the touch dispatcher fills and empties it.
 */
#include "marmot/touch_dispatcher/MMTargetedTouchHandler.h"

#include "marmot/cocoa/MMSet.h"

namespace marmot {

MMTargetedTouchHandler::MMTargetedTouchHandler() : m_bSwallowsTouches(false), m_pClaimedTouches(new MMSet()) {}

MMTargetedTouchHandler::~MMTargetedTouchHandler()
{
    m_pClaimedTouches->release();
}

bool MMTargetedTouchHandler::initWithDelegate(MMTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    // The base class takes the delegate first; if it refuses, the swallow flag stays unchanged.
    if (!MMTouchHandler::initWithDelegate(pDelegate, nPriority)) {
        return false;
    }
    m_bSwallowsTouches = bSwallow;
    return true;
}

MMTargetedTouchHandler* MMTargetedTouchHandler::handlerWithDelegate(MMTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow)
{
    MMTargetedTouchHandler* handler = new MMTargetedTouchHandler();
    if (!handler->initWithDelegate(pDelegate, nPriority, bSwallow)) {
        // Not yet autoreleased, so it is deleted directly.
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

}  // namespace marmot
