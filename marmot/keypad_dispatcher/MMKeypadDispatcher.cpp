/*
 * Passes back and menu keys to registered delegates, each wrapped in a handler. While a key is
 * being passed round, m_bLocked is set: addDelegate and removeDelegate then only fill queues, so
 * the list keeps its length and order during the loop. dispatchKeypadMSG applies the queues once
 * the lock is off.
 */
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"

#include "marmot/cocoa/MMArray.h"
#include "marmot/keypad_dispatcher/MMKeypadDelegate.h"
#include "marmot/keypad_dispatcher/MMKeypadHandler.h"

namespace marmot {

MMKeypadDispatcher::MMKeypadDispatcher()
    : m_pDelegates(new MMArray()),
      m_bLocked(false),
      m_bToAdd(false),
      m_bToRemove(false),
      m_pHandlersToAdd(new MMArray(8)),
      m_pHandlersToRemove(mmCArrayNew(8))
{
}

MMKeypadDispatcher::~MMKeypadDispatcher()
{
    m_pDelegates->release();
    m_pHandlersToAdd->release();
    mmCArrayFree(m_pHandlersToRemove);
}

void MMKeypadDispatcher::addDelegate(MMKeypadDelegate* pDelegate)
{
    if (pDelegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceAddDelegate(pDelegate);
        return;
    }
    if (MMKeypadHandler* handler = MMKeypadHandler::handlerWithDelegate(pDelegate)) {
        // The newcomer joins the list after the pass, so it does not receive the key now being
        // handled.
        m_pHandlersToAdd->addObject(handler);
        m_bToAdd = true;
    }
}

void MMKeypadDispatcher::removeDelegate(MMKeypadDelegate* pDelegate)
{
    if (pDelegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
        return;
    }
    // Only the bare pointer is queued; it is later compared with the registered delegates and not
    // called through.
    mmCArrayAppendValue(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
}

void MMKeypadDispatcher::forceAddDelegate(MMKeypadDelegate* pDelegate)
{
    if (MMKeypadHandler* handler = MMKeypadHandler::handlerWithDelegate(pDelegate)) {
        m_pDelegates->addObject(handler);
    }
}

// Does not look at the lock, so it must not be called from a key callback: the running loop relies
// on its saved count.
void MMKeypadDispatcher::forceRemoveDelegate(MMKeypadDelegate* pDelegate)
{
    if (pDelegate == nullptr) {
        return;
    }
    const unsigned int count = m_pDelegates->count();
    for (unsigned int i = 0; i < count; ++i) {
        MMKeypadHandler* handler = static_cast<MMKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler->getDelegate() == pDelegate) {
            m_pDelegates->removeObjectAtIndex(i, true);
            return;
        }
    }
}

bool MMKeypadDispatcher::dispatchKeypadMSG(mmKeypadMSGType nMsgType)
{
    if (m_bLocked) {
        return false;  // a key callback feeding another key in
    }
    const unsigned int count = m_pDelegates->count();
    // A callback may drop the last outside reference to this dispatcher, and the members are still
    // needed after the loop.
    retain();
    m_bLocked = true;
    for (unsigned int i = 0; i < count; ++i) {
        MMKeypadDelegate* delegate = static_cast<MMKeypadHandler*>(m_pDelegates->objectAtIndex(i))->getDelegate();
        switch (nMsgType) {
        case kTypeBackClicked:
            delegate->keyBackClicked();
            break;
        case kTypeMenuClicked:
            delegate->keyMenuClicked();
            break;
        default:
            break;
        }
    }
    m_bLocked = false;

    // With A and B registered, an A that removes and re-adds itself in its callback ends up behind
    // B.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->count; ++i) {
            forceRemoveDelegate(static_cast<MMKeypadDelegate*>(m_pHandlersToRemove->items[i]));
        }
        mmCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        m_pDelegates->addObjectsFromArray(m_pHandlersToAdd);
        m_pHandlersToAdd->removeAllObjects();
    }
    release();
    // Uses the count from before the pass, so the key is taken even if the last delegate has just
    // removed itself.
    return count > 0;
}

unsigned int MMKeypadDispatcher::delegateCount() const
{
    return m_pDelegates->count();
}

}  // namespace marmot
