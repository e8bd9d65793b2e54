#pragma once
// A delegate that takes touches one at a time (claimed in mmTouchBegan).

#include "marmot/touch_dispatcher/MMTouchDelegate.h"

namespace marmot {

class MMTargetedTouchDelegate : public MMTouchDelegate {
public:
    bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) override { (void)pTouch; (void)pEvent; return false; }
    void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) override { (void)pTouch; (void)pEvent; }
    void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) override { (void)pTouch; (void)pEvent; }
    void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) override { (void)pTouch; (void)pEvent; }
};

}  // namespace marmot
