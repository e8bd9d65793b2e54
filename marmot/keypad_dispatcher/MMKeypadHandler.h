#pragma once
// One keypad registration; retains the delegate's object side.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMKeypadDelegate;

class MMKeypadHandler : public MMObject {
public:
    MMKeypadHandler();
    ~MMKeypadHandler() override;

    MMKeypadDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(MMKeypadDelegate* pDelegate);

    // Fails (and logs) for a null delegate or one that is not an MMObject.
    virtual bool initWithDelegate(MMKeypadDelegate* pDelegate);

    // Autoreleased; null when the delegate cannot be registered.
    static MMKeypadHandler* handlerWithDelegate(MMKeypadDelegate* pDelegate);

private:
    MMKeypadDelegate* m_pDelegate;
    MMObject* m_pDelegateObject;  // retained
};

}  // namespace marmot
