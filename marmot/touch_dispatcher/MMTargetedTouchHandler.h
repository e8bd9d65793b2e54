#pragma once
// Registration of a delegate that claims single touches and may swallow them.

#include "marmot/touch_dispatcher/MMTouchHandler.h"

namespace marmot {

class MMSet;

class MMTargetedTouchHandler : public MMTouchHandler {
public:
    MMTargetedTouchHandler();
    ~MMTargetedTouchHandler() override;

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
    // The touches this handler claimed and that have not ended yet.
    MMSet* getClaimedTouches() const { return m_pClaimedTouches; }

    using MMTouchHandler::initWithDelegate;
    bool initWithDelegate(MMTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    // Autoreleased; null when the delegate cannot be registered.
    static MMTargetedTouchHandler* handlerWithDelegate(MMTouchDelegate* pDelegate, int nPriority, bool bSwallow);

private:
    bool m_bSwallowsTouches;
    MMSet* m_pClaimedTouches;
};

}  // namespace marmot
