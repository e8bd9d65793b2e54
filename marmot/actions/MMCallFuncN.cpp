/*
 * Hands the node in m_pTarget to a member function of the call-back target. The inherited update()
 * reaches the execute() override here, while retaining and watching the target stay with
 * MMCallFunc. Only m_pCallFuncN is set, so the base selector remains null.
 */
#include "marmot/actions/MMCallFuncN.h"

namespace marmot {

MMCallFuncN* MMCallFuncN::create(MMObject* pSelectorTarget, SEL_CallFuncN selector)
{
    MMCallFuncN* pRet = new MMCallFuncN();
    if (pRet->initWithTarget(pSelectorTarget, selector)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMCallFuncN::initWithTarget(MMObject* pSelectorTarget, SEL_CallFuncN selector)
{
    MMCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

MMObject* MMCallFuncN::copyWithZone(MMZone* pZone)
{
    MMCallFuncN* pCopy = actionCopyObject<MMCallFuncN>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    pCopy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return pCopy;
}

void MMCallFuncN::execute()
{
    SEL_CallFuncN selector = m_pCallFuncN;
    MMObject* target = m_pSelectorTarget;
    // The node is the argument, not the object called; it is passed on unchecked, even when null.
    MMNode* node = m_pTarget;
    if (selector && target)
        ::marmot::callSelector(target, selector, node);
}

long MMCallFuncN::getClassTypeInfo()
{
    // Hashed once, on the first call; the name is that of MMCallFunc, so the id does not tell the
    // variants apart.
    static const long id = getHashCodeByString(typeid(MMCallFunc).name());
    return id;
}

} // namespace marmot
