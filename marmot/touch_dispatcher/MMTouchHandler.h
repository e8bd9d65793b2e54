#pragma once
// A registration of a touch delegate with its priority; keeps the delegate alive.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMTouchDelegate;

class MMTouchHandler : public MMObject {
public:
    MMTouchHandler();
    ~MMTouchHandler() override;

    MMTouchDelegate* getDelegate() const { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }
    void setPriority(int nPriority) { m_nPriority = nPriority; }
    // When the delegate was registered, in seconds on the engine clock
    // (MMTime::monotonicSeconds): a control registers as it comes on screen.
    double getAddedAt() const { return m_addedAt; }

    // Fails (and logs) for a null delegate or one that is not an MMObject,
    // which could not be kept alive.
    virtual bool initWithDelegate(MMTouchDelegate* pDelegate, int nPriority);

    static MMTouchHandler* handlerWithDelegate(MMTouchDelegate* pDelegate, int nPriority);

protected:
    MMTouchDelegate* m_pDelegate;
    MMObject* m_pDelegateObject;  // the retained object side of the delegate
    int m_nPriority;
    double m_addedAt = 0;
};

}  // namespace marmot
