/*
 * Calls a stored member function on a retained target. update() ignores its time and goes straight
 * to execute(), which the variants override to pass arguments. A target comes in through
 * setTargetCallback(), which pairs the retain with a destruction watch; the destructor undoes
 * both. If the target is destroyed all the same, watchedObjectDestroyed() clears the pointer, and
 * execute() then does nothing.
 */
#include "marmot/actions/MMCallFunc.h"

#include "marmot/cocoa/MMDestructionWatch.h"

namespace marmot {

MMCallFunc::MMCallFunc()
    : m_pSelectorTarget(nullptr)
    , m_nScriptHandler(0)
    , m_pCallFunc(nullptr)
    , m_pCallFuncN(nullptr)
    , m_pCallFuncND(nullptr)
    , m_pCallFuncO(nullptr)
{
}

MMCallFunc::~MMCallFunc()
{
    if (m_pSelectorTarget) {
        unwatch(m_pSelectorTarget);
        MMObject* target = m_pSelectorTarget;
        m_pSelectorTarget = nullptr;
        target->release();
    }
}

void MMCallFunc::watch(MMObject* pObject)
{
    MMDestructionWatch<MMCallFunc>::watch(pObject, this);
}

void MMCallFunc::unwatch(MMObject* pObject)
{
    MMDestructionWatch<MMCallFunc>::unwatch(pObject, this);
}

void MMCallFunc::watchedObjectDestroyed(MMObject* pObject)
{
    if (m_pSelectorTarget == pObject) {
        // Its memory is going: never call it, never release it.
        unwatch(pObject);
        m_pSelectorTarget = nullptr;
    }
}

MMCallFunc* MMCallFunc::create(MMObject* pSelectorTarget, SEL_CallFunc selector)
{
    MMCallFunc* pRet = new MMCallFunc();
    if (pRet->initWithTarget(pSelectorTarget)) {
        pRet->m_pCallFunc = selector;
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

bool MMCallFunc::initWithTarget(MMObject* pSelectorTarget)
{
    setTargetCallback(pSelectorTarget);
    return true;
}

void MMCallFunc::setTargetCallback(MMObject* pSel)
{
    if (pSel == m_pSelectorTarget)
        return;
    // The new target is retained before the old one is released, because that release may destroy
    // the old target and with it the last other reference to the new one.
    if (pSel) {
        pSel->retain();
        watch(pSel);
    }
    if (m_pSelectorTarget) {
        MMObject* old = m_pSelectorTarget;
        unwatch(old);
        // Cleared before release(), so that code run by the old target's destruction no longer
        // finds it here.
        m_pSelectorTarget = nullptr;
        old->release();
    }
    m_pSelectorTarget = pSel;
}

MMObject* MMCallFunc::copyWithZone(MMZone* pZone)
{
    MMCallFunc* pCopy = actionCopyObject<MMCallFunc>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    // Goes through setTargetCallback(), so the copy holds its own retain and watch and may outlive
    // this action.
    pCopy->initWithTarget(m_pSelectorTarget);
    pCopy->m_pCallFunc = m_pCallFunc;
    return pCopy;
}

void MMCallFunc::update(float time)
{
    (void)time;
    execute();
}

void MMCallFunc::execute()
{
    // Through locals: the sanitizer mis-checks a call through a member's member pointer.
    SEL_CallFunc selector = m_pCallFunc;
    MMObject* target = m_pSelectorTarget;
    if (selector && target)
        ::marmot::callSelector(target, selector);
}

} // namespace marmot
