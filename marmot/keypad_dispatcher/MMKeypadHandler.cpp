/*
 * Ties a delegate to the MMObject it also is, so that registration can hold a reference to it.
 * handlerWithDelegate builds the handler, and initWithDelegate refuses unsuitable delegates before
 * setDelegate stores anything.
 */
#include "marmot/keypad_dispatcher/MMKeypadHandler.h"

#include "marmot/keypad_dispatcher/MMKeypadDelegate.h"
#include "marmot/platform/MMCommon.h"

namespace marmot {

MMKeypadHandler::MMKeypadHandler() : m_pDelegate(nullptr), m_pDelegateObject(nullptr) {}

MMKeypadHandler::~MMKeypadHandler()
{
    if (m_pDelegateObject) {
        m_pDelegateObject->release();
    }
}

void MMKeypadHandler::setDelegate(MMKeypadDelegate* pDelegate)
{
    // The two base classes are unrelated, so only a run-time cast can find the object side; it
    // gives null for a null delegate too.
    MMObject* object = dynamic_cast<MMObject*>(pDelegate);
    if (object) {
        // Retaining before the release below keeps the object alive when the same delegate is set
        // again.
        object->retain();
    }
    if (m_pDelegateObject) {
        m_pDelegateObject->release();
    }
    m_pDelegateObject = object;
    m_pDelegate = object ? pDelegate : nullptr;
}

bool MMKeypadHandler::initWithDelegate(MMKeypadDelegate* pDelegate)
{
    if (dynamic_cast<MMObject*>(pDelegate) == nullptr) {
        MMLog("MMKeypadHandler: a keypad delegate must be an MMObject; not registered");
        return false;
    }
    setDelegate(pDelegate);
    return true;
}

MMKeypadHandler* MMKeypadHandler::handlerWithDelegate(MMKeypadDelegate* pDelegate)
{
    MMKeypadHandler* handler = new MMKeypadHandler();
    if (!handler->initWithDelegate(pDelegate)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

}  // namespace marmot
