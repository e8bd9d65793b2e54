#pragma once
// Touch, accelerometer and keypad input for a component: switches that register
// it with the director's dispatchers. The class that derives from this must also
// be an MMObject (the dispatchers keep their delegates alive while registered).

#include "marmot/keypad_dispatcher/MMKeypadDelegate.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/platform/MMAccelerometerDelegate.h"
#include "marmot/touch_dispatcher/MMTouchDelegate.h"

namespace marmot {
namespace extension {

class MMInputDelegate : public MMTouchDelegate, public MMAccelerometerDelegate, public MMKeypadDelegate {
protected:
    MMInputDelegate();
    // Gives the accelerometer up when it still points here.
    ~MMInputDelegate() override;

public:
    // Claims every touch.
    bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchesBegan(MMSet* pTouches, MMEvent* pEvent) override;
    void mmTouchesMoved(MMSet* pTouches, MMEvent* pEvent) override;
    void mmTouchesEnded(MMSet* pTouches, MMEvent* pEvent) override;
    void mmTouchesCancelled(MMSet* pTouches, MMEvent* pEvent) override;
    void didAccelerate(MMAcceleration* pAccelerationValue) override;

    virtual bool isTouchEnabled() const;
    // On: a standard delegate at priority 0 (mode all at once) or a swallowing targeted one at
    // the touch priority (one by one). Off: removed from the touch dispatcher.
    virtual void setTouchEnabled(bool value);
    virtual bool isAccelerometerEnabled() const;
    // Makes this the accelerometer's delegate, or gives it up.
    virtual void setAccelerometerEnabled(bool value);
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool value);
    // A change re-registers the touch delegate when touch is on.
    virtual void setTouchMode(mmTouchesMode mode);
    virtual int getTouchMode() const;
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const;

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    int m_nTouchPriority;
    mmTouchesMode m_eTouchMode;
};

}  // namespace extension
}  // namespace marmot
