/*
 * Passes a stored object, instead of the node, to the target's member function. The object is
 * handled as MMCallFunc handles its target: setObject() retains and watches it, and
 * watchedObjectDestroyed() forgets it if it dies early. In that case the selector is still called,
 * with null.
 */
#include "marmot/actions/MMCallFuncO.h"

namespace marmot {

MMCallFuncO::MMCallFuncO()
    : m_pObject(nullptr)
{
}

MMCallFuncO::~MMCallFuncO()
{
    // Releases and unwatches the argument; the base destructor then does the same for the target.
    setObject(nullptr);
}

MMCallFuncO* MMCallFuncO::create(MMObject* pSelectorTarget, SEL_CallFuncO selector, MMObject* pObject)
{
    MMCallFuncO* pRet = new MMCallFuncO();
    if (pRet->initWithTarget(pSelectorTarget, selector, pObject)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

bool MMCallFuncO::initWithTarget(MMObject* pSelectorTarget, SEL_CallFuncO selector, MMObject* pObject)
{
    if (!MMCallFunc::initWithTarget(pSelectorTarget))
        return false;
    setObject(pObject);
    m_pCallFuncO = selector;
    return true;
}

void MMCallFuncO::setObject(MMObject* pObj)
{
    if (pObj == m_pObject)
        return;
    // Retain first, release second: the old object may hold the last other reference to the new
    // one.
    if (pObj) {
        pObj->retain();
        watch(pObj);
    }
    if (m_pObject) {
        MMObject* old = m_pObject;
        unwatch(old);
        m_pObject = nullptr;
        old->release();
    }
    m_pObject = pObj;
}

void MMCallFuncO::watchedObjectDestroyed(MMObject* pObject)
{
    // One object may serve as both target and argument, so the base clears its pointer and the
    // argument is then tested separately.
    MMCallFunc::watchedObjectDestroyed(pObject);
    if (m_pObject == pObject) {
        unwatch(pObject);
        m_pObject = nullptr;
    }
}

MMObject* MMCallFuncO::copyWithZone(MMZone* pZone)
{
    MMCallFuncO* pCopy = actionCopyObject<MMCallFuncO>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncO, m_pObject);
    return pCopy;
}

void MMCallFuncO::execute()
{
    SEL_CallFuncO selector = m_pCallFuncO;
    MMObject* target = m_pSelectorTarget;
    MMObject* object = m_pObject;
    if (selector && target)
        ::marmot::callSelector(target, selector, object);
}

long MMCallFuncO::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(MMCallFunc).name());
    return id;
}

} // namespace marmot
