#pragma once
// Keeps the objects that want the back and menu keys, in order of addition.

#include "marmot/cocoa/MMObject.h"
#include "marmot/support/mmCArray.h"

namespace marmot {

class MMArray;
class MMKeypadDelegate;

typedef enum {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
} mmKeypadMSGType;

// Adds and removes asked for from inside a key callback are queued and applied
// after it (removals first).
class MMKeypadDispatcher : public MMObject {
public:
    MMKeypadDispatcher();
    ~MMKeypadDispatcher() override;

    // No duplicate check: a delegate added twice is held twice.
    void addDelegate(MMKeypadDelegate* pDelegate);
    // Removes the first registration of the delegate.
    void removeDelegate(MMKeypadDelegate* pDelegate);

    void forceAddDelegate(MMKeypadDelegate* pDelegate);
    void forceRemoveDelegate(MMKeypadDelegate* pDelegate);

    // Calls keyBackClicked or keyMenuClicked of every delegate, in order.
    // Returns true (the key is taken) when there was any delegate.
    bool dispatchKeypadMSG(mmKeypadMSGType nMsgType);

    unsigned int delegateCount() const;

private:
    MMArray* m_pDelegates;  // of MMKeypadHandler
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    MMArray* m_pHandlersToAdd;
    mmCArray* m_pHandlersToRemove;
};

}  // namespace marmot
