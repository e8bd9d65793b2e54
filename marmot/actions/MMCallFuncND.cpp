/*
 * Extends the node call-back with an untyped pointer, which execute() passes as the second
 * argument. The pointer is stored and handed on but never read or freed here, so whoever supplies
 * it must keep it valid for as long as the selector may use it.
 */
#include "marmot/actions/MMCallFuncND.h"

namespace marmot {

MMCallFuncND* MMCallFuncND::create(MMObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    MMCallFuncND* pRet = new MMCallFuncND();
    if (pRet->initWithTarget(pSelectorTarget, selector, d)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMCallFuncND::initWithTarget(MMObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    MMCallFunc::initWithTarget(pSelectorTarget);
    m_pData = d;
    m_pCallFuncND = selector;
    return true;
}

MMObject* MMCallFuncND::copyWithZone(MMZone* pZone)
{
    MMCallFuncND* pCopy = actionCopyObject<MMCallFuncND>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    // The copy gets the same data pointer, not a duplicate of what it points to, so both actions
    // refer to one block.
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData);
    return pCopy;
}

void MMCallFuncND::execute()
{
    SEL_CallFuncND selector = m_pCallFuncND;
    MMObject* target = m_pSelectorTarget;
    MMNode* node = m_pTarget;
    if (selector && target)
        ::marmot::callSelector(target, selector, node, m_pData);
}

long MMCallFuncND::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(MMCallFunc).name());
    return id;
}

} // namespace marmot
