/*
 * Builds autoreleased target and action records and fires them on request.
 */
#include "extensions/GUI/MMControlExtension/MMInvocation.h"

namespace marmot {
namespace extension {

MMInvocation* MMInvocation::create(MMObject* target, SEL_CCControlHandler action, unsigned int controlEvent)
{
    MMInvocation* pRet = new MMInvocation(target, action, controlEvent);
    // The creation reference goes to the autorelease pool, so whoever keeps the object must retain
    // it.
    pRet->autorelease();
    return pRet;
}

MMInvocation::MMInvocation(MMObject* target, SEL_CCControlHandler action, unsigned int controlEvent)
    : m_pTarget(target)
    , m_action(action)
    , m_controlEvent(controlEvent)
{
}

void MMInvocation::invoke(MMObject* sender)
{
    // The stored event is passed on, not one chosen by the sender.
    if (m_pTarget && m_action)
        ::marmot::callSelector(m_pTarget, m_action, sender, m_controlEvent);
}

} // namespace extension
} // namespace marmot
