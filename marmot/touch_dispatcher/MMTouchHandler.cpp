#include "marmot/touch_dispatcher/MMTouchHandler.h"

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMTime.h"
#include "marmot/touch_dispatcher/MMTouchDelegate.h"

namespace marmot {

MMTouchHandler::MMTouchHandler() : m_pDelegate(nullptr), m_pDelegateObject(nullptr), m_nPriority(0) {}

MMTouchHandler::~MMTouchHandler()
{
    if (m_pDelegateObject) {
        m_pDelegateObject->release();
    }
}

bool MMTouchHandler::initWithDelegate(MMTouchDelegate* pDelegate, int nPriority)
{
    MMObject* object = dynamic_cast<MMObject*>(pDelegate);
    if (object == nullptr) {
        MMLog("MMTouchHandler: a touch delegate must be an MMObject; not registered");
        return false;
    }
    object->retain();
    if (m_pDelegateObject) {
        m_pDelegateObject->release();
    }
    m_pDelegateObject = object;
    m_pDelegate = pDelegate;
    m_nPriority = nPriority;
    m_addedAt = MMTime::monotonicSeconds();
    return true;
}

MMTouchHandler* MMTouchHandler::handlerWithDelegate(MMTouchDelegate* pDelegate, int nPriority)
{
    MMTouchHandler* handler = new MMTouchHandler();
    if (!handler->initWithDelegate(pDelegate, nPriority)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

}  // namespace marmot
