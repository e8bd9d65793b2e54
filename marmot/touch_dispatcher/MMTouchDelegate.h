#pragma once
// Touch callbacks. Every delegate must also be an MMObject: the dispatcher's
// handler keeps it alive while it is registered.

namespace marmot {

class MMEvent;
class MMSet;
class MMTouch;

class MMTouchDelegate {
public:
    virtual ~MMTouchDelegate() = default;

    // Targeted handlers: return true to claim the touch and receive its later phases.
    virtual bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; return false; }
    virtual void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; }
    virtual void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; }
    virtual void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; }

    // Standard handlers: the touches of a phase that no targeted handler swallowed.
    virtual void mmTouchesBegan(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
    virtual void mmTouchesMoved(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
    virtual void mmTouchesEnded(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
    virtual void mmTouchesCancelled(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
};

}  // namespace marmot
