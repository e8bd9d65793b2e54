/*
 * Delivers touch events to registered delegates, first to targeted handlers one touch at a time,
 * then to standard handlers as whole sets. The four phase entry points lead to touches(), which
 * works on a copy of the set so that swallowed or withdrawn touches can be taken out before the
 * standard handlers see it. An optional claim check can overrule a claim or turn an end into a
 * cancel. While a dispatch runs, the lock depth is above zero and changes to the handler lists are
 * queued; the outermost dispatch applies them when it finishes. init() must run first, as it
 * creates the lists.
 */
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMSet.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMStandardTouchHandler.h"
#include "marmot/touch_dispatcher/MMTargetedTouchHandler.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDelegate.h"

namespace marmot {

// The lists stay null until init(); the public methods test for that and do nothing.
MMTouchDispatcher::MMTouchDispatcher()
    : m_pTargetedHandlers(nullptr),
      m_pStandardHandlers(nullptr),
      m_nLockDepth(0),
      m_bToAdd(false),
      m_bToRemove(false),
      m_pHandlersToAdd(nullptr),
      m_pHandlersToRemove(nullptr),
      m_pDispatchedTouch(nullptr),
      m_pClaimCheck(nullptr),
      m_pWithdrawnTouches(nullptr),
      m_bToQuit(false),
      m_bDispatchEvents(true),
      m_sHandlerHelperData{MMTOUCHBEGAN, MMTOUCHMOVED, MMTOUCHENDED, MMTOUCHCANCELLED}
{
}

MMTouchDispatcher::~MMTouchDispatcher()
{
    MM_SAFE_RELEASE(m_pTargetedHandlers);
    MM_SAFE_RELEASE(m_pStandardHandlers);
    MM_SAFE_RELEASE(m_pHandlersToAdd);
    MM_SAFE_RELEASE(m_pWithdrawnTouches);
    // Goes through the setter to give back the reference held on the check.
    setClaimCheck(nullptr);
    mmCArrayFree(m_pHandlersToRemove);
}

bool MMTouchDispatcher::init()
{
    // Drops whatever an earlier init() made, so calling it again starts with empty lists. The
    // claim check is kept.
    MM_SAFE_RELEASE(m_pTargetedHandlers);
    MM_SAFE_RELEASE(m_pStandardHandlers);
    MM_SAFE_RELEASE(m_pHandlersToAdd);
    MM_SAFE_RELEASE(m_pWithdrawnTouches);
    mmCArrayFree(m_pHandlersToRemove);

    m_bDispatchEvents = true;
    m_pTargetedHandlers = new MMArray(8);
    m_pStandardHandlers = new MMArray(4);
    m_pHandlersToAdd = new MMArray(8);
    m_pWithdrawnTouches = new MMArray(2);
    m_pHandlersToRemove = mmCArrayNew(8);
    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_nLockDepth = 0;
    // Maps each phase to itself; touches() switches on the mapped value.
    m_sHandlerHelperData[MMTOUCHBEGAN] = MMTOUCHBEGAN;
    m_sHandlerHelperData[MMTOUCHMOVED] = MMTOUCHMOVED;
    m_sHandlerHelperData[MMTOUCHENDED] = MMTOUCHENDED;
    m_sHandlerHelperData[MMTOUCHCANCELLED] = MMTOUCHCANCELLED;
    return true;
}

// Inserts in ascending priority, so lower numbers are called first. The index is the count of
// strictly lower priorities, which is the right place because the array is already sorted. With
// -10, 0, 5 in the list, a new 0 goes to index 1, ahead of the older 0.
void MMTouchDispatcher::forceAddHandler(MMTouchHandler* pHandler, MMArray* pArray)
{
    unsigned int index = 0;
    const unsigned int count = pArray->count();
    for (unsigned int i = 0; i < count; ++i) {
        MMTouchHandler* h = static_cast<MMTouchHandler*>(pArray->objectAtIndex(i));
        // One handler per delegate in each array: a repeated registration is ignored and the first
        // keeps its priority.
        if (h->getDelegate() == pHandler->getDelegate()) {
            return;
        }
        if (h->getPriority() < pHandler->getPriority()) {
            ++index;
        }
    }
    pArray->insertObject(pHandler, index);
}

void MMTouchDispatcher::addStandardDelegate(MMTouchDelegate* pDelegate, int nPriority)
{
    MMTouchHandler* handler = MMStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority);
    if (handler == nullptr || m_pStandardHandlers == nullptr) {
        return;
    }
    if (!isLocked()) {
        forceAddHandler(handler, m_pStandardHandlers);
        return;
    }
    // The delegate was removed earlier in this dispatch but its handler is still in the list.
    // Cancelling the queued removal keeps that handler, and the new one is dropped.
    if (mmCArrayContainsValue(m_pHandlersToRemove, pDelegate)) {
        mmCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void MMTouchDispatcher::addTargetedDelegate(MMTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    MMTouchHandler* handler = MMTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches);
    if (handler == nullptr || m_pTargetedHandlers == nullptr) {
        return;
    }
    if (!isLocked()) {
        forceAddHandler(handler, m_pTargetedHandlers);
        return;
    }
    // As for standard delegates, adding again during a dispatch cancels the pending removal and
    // leaves the existing handler in place.
    if (mmCArrayContainsValue(m_pHandlersToRemove, pDelegate)) {
        mmCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void MMTouchDispatcher::removeNow(MMTouchDelegate* pDelegate)
{
    // Standard first, then targeted; each only when present.
    if (MMTouchHandler* handler = findHandler(m_pStandardHandlers, pDelegate)) {
        // Duplicates are checked per array, so a delegate may sit in both; hence the two separate
        // lookups.
        m_pStandardHandlers->removeObject(handler);
    }
    if (MMTouchHandler* handler = findHandler(m_pTargetedHandlers, pDelegate)) {
        m_pTargetedHandlers->removeObject(handler);
    }
}

void MMTouchDispatcher::forceRemoveDelegate(MMTouchDelegate* pDelegate)
{
    if (pDelegate == nullptr || m_pTargetedHandlers == nullptr) {
        return;
    }
    if (isLocked()) {
        // The handler arrays are being walked.
        removeDelegate(pDelegate);
        return;
    }
    removeNow(pDelegate);
}

void MMTouchDispatcher::removeDelegate(MMTouchDelegate* pDelegate)
{
    if (pDelegate == nullptr || m_pTargetedHandlers == nullptr) {
        return;
    }
    if (!isLocked()) {
        removeNow(pDelegate);
        return;
    }
    // A handler still waiting to be added has never been in the lists, so taking it off the queue
    // is enough.
    if (MMTouchHandler* handler = findHandler(m_pHandlersToAdd, pDelegate)) {
        m_pHandlersToAdd->removeObject(handler, true);
        return;
    }
    // Only the delegate's pointer is queued. Its handler stays in the list until the outermost
    // dispatch ends, so the delegate can still be called in the current pass.
    mmCArrayAppendValue(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
}

void MMTouchDispatcher::removeAllDelegates()
{
    if (m_pTargetedHandlers == nullptr) {
        return;
    }
    if (isLocked()) {
        // Emptying the arrays now would break the loops walking them, so the request is only
        // noted.
        m_bToQuit = true;
        return;
    }
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void MMTouchDispatcher::setClaimCheck(MMTouchClaimCheck* check)
{
    if (check == m_pClaimCheck) return;
    // Reference counting lives in MMObject, so the check is cast across to it. A null check gives
    // a null object, which is how the check is cleared.
    MMObject* object = dynamic_cast<MMObject*>(check);
    if (check != nullptr && object == nullptr) {
        MMLog("MMTouchDispatcher: a claim check must be an MMObject; not set");
        return;
    }
    // The new check is retained before the old one is released.
    if (object != nullptr) object->retain();
    if (MMObject* old = dynamic_cast<MMObject*>(m_pClaimCheck)) old->release();
    m_pClaimCheck = check;
}

MMTouchHandler* MMTouchDispatcher::findHandler(MMTouchDelegate* pDelegate)
{
    if (m_pTargetedHandlers == nullptr) {
        return nullptr;
    }
    // For a delegate registered both ways, the targeted handler is the one returned.
    if (MMTouchHandler* handler = findHandler(m_pTargetedHandlers, pDelegate)) {
        return handler;
    }
    return findHandler(m_pStandardHandlers, pDelegate);
}

MMTouchHandler* MMTouchDispatcher::findHandler(MMArray* pArray, MMTouchDelegate* pDelegate)
{
    if (pArray == nullptr || pDelegate == nullptr) {
        return nullptr;
    }
    const unsigned int count = pArray->count();
    for (unsigned int i = 0; i < count; ++i) {
        MMTouchHandler* handler = static_cast<MMTouchHandler*>(pArray->objectAtIndex(i));
        if (handler->getDelegate() == pDelegate) {
            return handler;
        }
    }
    return nullptr;
}

// Runs one phase for a set of touches. The order matters: withdrawn and taken-back touches are
// sorted out first, then targeted handlers run and may swallow, then standard handlers get what is
// left, and only then are queued list changes applied.
void MMTouchDispatcher::touches(MMSet* pTouches, MMEvent* pEvent, unsigned int uIndex)
{
    if (pTouches == nullptr || uIndex >= mmTouchMax || m_pTargetedHandlers == nullptr) {
        return;
    }

    // Kept alive through the callbacks even if one of them lets go of us.
    retain();
    ++m_nLockDepth;
    // A callback may feed a touch in again: the outer one is handed on after it.
    MMTouch* const outerTouch = m_pDispatchedTouch;

    // Both counts hold for the whole pass, because adding and removing delegates is deferred while
    // locked.
    const unsigned int targetedCount = m_pTargetedHandlers->count();
    const unsigned int standardCount = m_pStandardHandlers->count();
    // A touch whose claim was taken back goes on to nobody.
    auto withdrawn = [this, uIndex](MMTouch* touch) {
        // A new press is never treated as withdrawn, so an entry left from an earlier touch cannot
        // block it.
        return uIndex != MMTOUCHBEGAN && m_pWithdrawnTouches->count() > 0 &&
               m_pWithdrawnTouches->containsObject(touch);
    };
    bool anyWithdrawn = false;
    for (MMSetIterator it = pTouches->begin(); it != pTouches->end() && !anyWithdrawn; ++it)
        anyWithdrawn = withdrawn(static_cast<MMTouch*>(*it));
    // Ending touches whose claims the check takes back: they end as cancelled.
    MMSet* takenBack = nullptr;
    if (uIndex == MMTOUCHENDED && m_pClaimCheck != nullptr) {
        for (MMSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
            MMTouch* touch = static_cast<MMTouch*>(*it);
            // The check is asked once per ending touch, before any callback, so every handler sees
            // the same outcome.
            if (withdrawn(touch) || m_pClaimCheck->allowsEnd(touch)) continue;
            if (takenBack == nullptr) takenBack = new MMSet();
            takenBack->addObject(touch);
        }
    }
    // A copy is needed only when standard handlers exist and something may have to be taken out
    // for them. Otherwise the caller's set is used directly, and every removal below is guarded by
    // this flag so that set is never altered.
    const bool needsMutableSet = standardCount > 0 && (targetedCount > 0 || anyWithdrawn || takenBack != nullptr);
    MMSet* mutableTouches = needsMutableSet ? pTouches->mutableCopy() : pTouches;
    if (anyWithdrawn) {
        for (MMSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
            MMTouch* touch = static_cast<MMTouch*>(*it);
            // The targeted loop skips withdrawn touches by itself; this keeps them from the
            // standard handlers.
            if (!withdrawn(touch)) continue;
            if (needsMutableSet) mutableTouches->removeObject(touch);
        }
    }

    if (targetedCount > 0) {
        for (MMSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
            MMTouch* touch = static_cast<MMTouch*>(*it);
            if (anyWithdrawn && withdrawn(touch)) continue;
            m_pDispatchedTouch = touch;
            // A touch taken back by the check is cancelled while others in the same set still end
            // normally.
            const unsigned int phase =
                takenBack != nullptr && takenBack->containsObject(touch) ? MMTOUCHCANCELLED : uIndex;
            for (unsigned int i = 0; i < targetedCount; ++i) {
                MMTargetedTouchHandler* handler =
                    static_cast<MMTargetedTouchHandler*>(m_pTargetedHandlers->objectAtIndex(i));
                MMTouchDelegate* delegate = handler->getDelegate();
                bool claimed = false;

                if (phase == MMTOUCHBEGAN) {
                    claimed = delegate->mmTouchBegan(touch, pEvent);
                    // The check is consulted only after the delegate has said yes, so a refusal
                    // has to be followed by a cancel.
                    if (claimed && m_pClaimCheck != nullptr && !m_pClaimCheck->allowsClaim(touch, handler)) {
                        // Whoever claimed it in this pass without swallowing
                        // it would keep it for ever: it ends for them here.
                        for (unsigned int j = 0; j < i; ++j) {
                            MMTargetedTouchHandler* earlier =
                                static_cast<MMTargetedTouchHandler*>(m_pTargetedHandlers->objectAtIndex(j));
                            // Handlers that declined the touch never saw it begin as theirs, so
                            // they get no cancel.
                            if (!earlier->getClaimedTouches()->containsObject(touch)) continue;
                            earlier->getClaimedTouches()->removeObject(touch);
                            earlier->getDelegate()->mmTouchCancelled(touch, pEvent);
                        }
                        // This claim is not in the handler's set yet, so the loop above does not
                        // cover it.
                        delegate->mmTouchCancelled(touch, pEvent);
                        // Remembered until the touch ends or is cancelled, so that its later
                        // phases reach nobody.
                        m_pWithdrawnTouches->addObject(touch);
                        if (needsMutableSet) {
                            mutableTouches->removeObject(touch);
                        }
                        // Handlers further down the list are not offered the touch.
                        break;
                    }
                    if (claimed) {
                        // Membership in this set is what brings the later phases to this handler.
                        handler->getClaimedTouches()->addObject(touch);
                    }
                } else if (handler->getClaimedTouches()->containsObject(touch)) {
                    claimed = true;
                    switch (m_sHandlerHelperData[phase]) {
                    case MMTOUCHMOVED:
                        delegate->mmTouchMoved(touch, pEvent);
                        break;
                    case MMTOUCHENDED:
                        delegate->mmTouchEnded(touch, pEvent);
                        // The claim ends after the callback, so the delegate still finds the touch
                        // among its claimed ones during it.
                        handler->getClaimedTouches()->removeObject(touch);
                        break;
                    case MMTOUCHCANCELLED:
                        delegate->mmTouchCancelled(touch, pEvent);
                        handler->getClaimedTouches()->removeObject(touch);
                        break;
                    default:
                        break;
                    }
                }

                // Applies to later phases as well as the press: a swallowing owner hides each move
                // and end from lower handlers and from the standard ones.
                if (claimed && handler->isSwallowsTouches()) {
                    if (needsMutableSet) {
                        mutableTouches->removeObject(touch);
                    }
                    break;
                }
            }
        }
    }

    // The standard handlers get the taken-back touches that reach them as cancelled.
    MMSet* cancelledTouches = nullptr;
    if (takenBack != nullptr && needsMutableSet) {
        for (MMSetIterator it = takenBack->begin(); it != takenBack->end(); ++it) {
            // A touch a targeted handler swallowed is already gone from the copy, so standard
            // handlers are not told of its cancel.
            if (!mutableTouches->containsObject(*it)) continue;
            if (cancelledTouches == nullptr) cancelledTouches = new MMSet();
            cancelledTouches->addObject(*it);
        }
        // Taken out of the copy so that no touch is reported both as ended and as cancelled.
        for (MMSetIterator it = takenBack->begin(); it != takenBack->end(); ++it) mutableTouches->removeObject(*it);
    }
    // Up to two rounds. If touches A and B end and B is taken back, the first round sends A as
    // ended and the second sends B as cancelled.
    const struct {
        MMSet* touches;
        unsigned int phase;
    } standardCalls[] = {{mutableTouches, uIndex}, {cancelledTouches, MMTOUCHCANCELLED}};
    for (const auto& call : standardCalls) {
        if (standardCount == 0 || call.touches == nullptr || call.touches->count() == 0) continue;
        // A whole set is delivered at once, so its first touch stands for it as the dispatched
        // one.
        m_pDispatchedTouch = static_cast<MMTouch*>(*call.touches->begin());
        for (unsigned int i = 0; i < standardCount; ++i) {
            MMTouchHandler* handler = static_cast<MMTouchHandler*>(m_pStandardHandlers->objectAtIndex(i));
            MMTouchDelegate* delegate = handler->getDelegate();
            switch (m_sHandlerHelperData[call.phase]) {
            case MMTOUCHBEGAN:
                delegate->mmTouchesBegan(call.touches, pEvent);
                break;
            case MMTOUCHMOVED:
                delegate->mmTouchesMoved(call.touches, pEvent);
                break;
            case MMTOUCHENDED:
                delegate->mmTouchesEnded(call.touches, pEvent);
                break;
            case MMTOUCHCANCELLED:
                delegate->mmTouchesCancelled(call.touches, pEvent);
                break;
            default:
                break;
            }
        }
    }

    if (needsMutableSet) {
        // Only the copy belongs to this method; without one, the pointer is the caller's set.
        mutableTouches->release();
    }
    if (cancelledTouches != nullptr) cancelledTouches->release();
    if (takenBack != nullptr) takenBack->release();
    // The touch is over, so its withdrawal is forgotten. Moves leave the mark in place.
    if (anyWithdrawn && (uIndex == MMTOUCHENDED || uIndex == MMTOUCHCANCELLED)) {
        for (MMSetIterator it = pTouches->begin(); it != pTouches->end(); ++it)
            m_pWithdrawnTouches->removeObject(*it);
    }

    // Restores the touch of the enclosing dispatch, or null when this is the outermost.
    m_pDispatchedTouch = outerTouch;
    --m_nLockDepth;
    // A nested dispatch leaves the queues alone, because the outer one is still walking the
    // arrays.
    if (m_nLockDepth == 0) {
        if (m_bToRemove) {
            m_bToRemove = false;
            for (unsigned int i = 0; i < m_pHandlersToRemove->count; ++i) {
                // Removals go before additions, so a delegate whose old handler is queued for
                // removal is not rejected as a duplicate when it is added.
                removeNow(static_cast<MMTouchDelegate*>(m_pHandlersToRemove->items[i]));
            }
            mmCArrayRemoveAllValues(m_pHandlersToRemove);
        }

        if (m_bToAdd) {
            m_bToAdd = false;
            const unsigned int count = m_pHandlersToAdd->count();
            for (unsigned int i = 0; i < count; ++i) {
                MMTouchHandler* handler = static_cast<MMTouchHandler*>(m_pHandlersToAdd->objectAtIndex(i));
                // Both kinds share one queue; the handler's type decides which list it joins.
                if (dynamic_cast<MMTargetedTouchHandler*>(handler) != nullptr) {
                    forceAddHandler(handler, m_pTargetedHandlers);
                } else {
                    forceAddHandler(handler, m_pStandardHandlers);
                }
            }
            m_pHandlersToAdd->removeAllObjects();
        }

        // Comes last, so handlers merged from the queue just above are cleared too. The lock is
        // free by now, so the call acts at once.
        if (m_bToQuit) {
            m_bToQuit = false;
            removeAllDelegates();
        }
    }

    // Balances the retain at the start and may destroy the dispatcher, so no member may be used
    // after it.
    release();
}

void MMTouchDispatcher::touchesBegan(MMSet* touches, MMEvent* pEvent)
{
    // While dispatching is switched off, events are dropped, not queued.
    if (m_bDispatchEvents) {
        // The parameter hides the method of the same name, so this-> is required.
        this->touches(touches, pEvent, MMTOUCHBEGAN);
    }
}

void MMTouchDispatcher::touchesMoved(MMSet* touches, MMEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, MMTOUCHMOVED);
    }
}

void MMTouchDispatcher::touchesEnded(MMSet* touches, MMEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, MMTOUCHENDED);
    }
}

void MMTouchDispatcher::touchesCancelled(MMSet* touches, MMEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, MMTOUCHCANCELLED);
    }
}

}  // namespace marmot
