#pragma once
// Hands the GL view's touches to registered delegates: targeted handlers one
// touch at a time (by ascending priority, the newest first among equals;
// claimed on began, optionally swallowed), then standard handlers with the
// touches left over.

#include "marmot/cocoa/MMObject.h"
#include "marmot/support/mmCArray.h"
#include "marmot/touch_dispatcher/EGLTouchDelegate.h"

namespace marmot {

class MMArray;
class MMTouchDelegate;
class MMTouchHandler;
class MMTouch;

enum {
    MMTOUCHBEGAN,
    MMTOUCHMOVED,
    MMTOUCHENDED,
    MMTOUCHCANCELLED,
    mmTouchMax,
};

// Asked whether the claims of a touch stand: as a targeted handler claims it
// when it begins, and once more as it ends. A claim taken back ends the touch
// for every handler that holds it: each is told it was cancelled, so none
// keeps a touch that never ends.
class MMTouchClaimCheck {
public:
    virtual ~MMTouchClaimCheck() = default;
    // False takes the claim back: the handler, and every handler asked before
    // it that claimed the touch without swallowing it, is told the touch is
    // cancelled; the touch, its moves and its end then go to nobody.
    virtual bool allowsClaim(MMTouch* touch, MMTouchHandler* handler) = 0;
    // Asked as a touch ends, before anyone is told: false takes back every
    // claim of it, and each targeted handler holding it, and the standard
    // handlers it would reach, are told it was cancelled instead.
    virtual bool allowsEnd(MMTouch* touch)
    {
        (void)touch;
        return true;
    }
};

// Changes asked for from inside a touch callback are queued and applied after
// the dispatch, in the order removals, additions, remove-all; a handler removed
// during a dispatch still receives the rest of it.
class MMTouchDispatcher : public MMObject, public EGLTouchDelegate {
public:
    MMTouchDispatcher();
    ~MMTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While off, every touch phase is dropped (claims are not cleaned up).
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // A delegate is registered at most once per kind; later registrations,
    // also with another priority, are ignored. The delegate must be an MMObject.
    void addStandardDelegate(MMTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(MMTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(MMTouchDelegate* pDelegate);
    void removeAllDelegates();

    // Removes the delegate's standard, then its targeted handler. From inside a
    // dispatch this is queued like removeDelegate.
    void forceRemoveDelegate(MMTouchDelegate* pDelegate);

    // The targeted handlers in the order a touch meets them; borrowed, for
    // reading only (a screen check asks who a tap would reach).
    MMArray* getTargetedHandlers() const { return m_pTargetedHandlers; }

    // The touch whose phase the delegates are being handed now (for standard
    // delegates, the first of the set), or null between dispatches; borrowed.
    // What a delegate does in answer can ask where the touch was.
    MMTouch* getDispatchedTouch() const { return m_pDispatchedTouch; }

    // The check each claim of a beginning touch passes (retained; it must be
    // an MMObject), or null: every claim stands.
    void setClaimCheck(MMTouchClaimCheck* check);
    MMTouchClaimCheck* getClaimCheck() const { return m_pClaimCheck; }

    MMTouchHandler* findHandler(MMTouchDelegate* pDelegate);
    MMTouchHandler* findHandler(MMArray* pArray, MMTouchDelegate* pDelegate);

    void touches(MMSet* pTouches, MMEvent* pEvent, unsigned int uIndex);
    void touchesBegan(MMSet* touches, MMEvent* pEvent) override;
    void touchesMoved(MMSet* touches, MMEvent* pEvent) override;
    void touchesEnded(MMSet* touches, MMEvent* pEvent) override;
    void touchesCancelled(MMSet* touches, MMEvent* pEvent) override;

private:
    void forceAddHandler(MMTouchHandler* pHandler, MMArray* pArray);
    void removeNow(MMTouchDelegate* pDelegate);
    bool isLocked() const { return m_nLockDepth > 0; }

    MMArray* m_pTargetedHandlers;
    MMArray* m_pStandardHandlers;
    // Depth of dispatches under way (a callback may feed a touch in again);
    // queued changes are applied when the outermost one ends.
    int m_nLockDepth;
    bool m_bToAdd;
    bool m_bToRemove;
    MMArray* m_pHandlersToAdd;
    mmCArray* m_pHandlersToRemove;
    MMTouch* m_pDispatchedTouch;
    MMTouchClaimCheck* m_pClaimCheck;
    // Touches whose claim the check took back, until they end.
    MMArray* m_pWithdrawnTouches;
    bool m_bToQuit;
    bool m_bDispatchEvents;
    int m_sHandlerHelperData[mmTouchMax];
};

}  // namespace marmot
