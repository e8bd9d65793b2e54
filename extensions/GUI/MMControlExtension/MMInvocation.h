#pragma once
// One target/action pair registered on a control for a single control event.
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

// A control callback: (sender, the single control event that fired).
// The layout reader declares the same type for its bound callbacks.
typedef void (MMObject::*SEL_CCControlHandler)(MMObject*, unsigned int);
#ifndef cccontrol_selector
#define cccontrol_selector(_SELECTOR) (::marmot::extension::SEL_CCControlHandler)(&_SELECTOR)
#endif

class MMInvocation : public MMObject {
public:
    // Autoreleased; the control's dispatch list keeps it alive. The target is not retained.
    static MMInvocation* create(MMObject* target, SEL_CCControlHandler action, unsigned int controlEvent);
    MMInvocation(MMObject* target, SEL_CCControlHandler action, unsigned int controlEvent);

    MMObject* getTarget() const { return m_pTarget; }
    SEL_CCControlHandler getAction() const { return m_action; }
    unsigned int getControlEvent() const { return m_controlEvent; }

    // Calls the target's action with (sender, this invocation's event); nothing
    // happens when the target or the action is null.
    void invoke(MMObject* sender);

private:
    MMObject* m_pTarget;
    SEL_CCControlHandler m_action;
    unsigned int m_controlEvent;
};

} // namespace extension
} // namespace marmot
