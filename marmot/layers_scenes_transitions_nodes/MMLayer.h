#pragma once
// A screen-filling node that can receive input: touches (one by one or all at
// once), accelerometer samples and the back and menu keys. It is registered
// with the dispatchers only while it is in the running scene.
#include "marmot/base_nodes/MMNode.h"
#include "marmot/keypad_dispatcher/MMKeypadDelegate.h"
#include "marmot/platform/MMAccelerometerDelegate.h"
#include "marmot/touch_dispatcher/MMTouchDelegate.h"

#include <climits>

namespace marmot {

class MMTouchScriptHandlerEntry;

typedef enum {
    kMMTouchesAllAtOnce,
    kMMTouchesOneByOne,
} mmTouchesMode;

class MMLayer : public MMNode, public MMTouchDelegate, public MMAccelerometerDelegate, public MMKeypadDelegate {
public:
    MMLayer();
    ~MMLayer() override;

    bool init() override;
    static MMLayer* create();

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // A one-by-one layer that keeps this default claims every touch reaching it.
    bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchesBegan(MMSet* pTouches, MMEvent* pEvent) override;
    void mmTouchesMoved(MMSet* pTouches, MMEvent* pEvent) override;
    void mmTouchesEnded(MMSet* pTouches, MMEvent* pEvent) override;
    void mmTouchesCancelled(MMSet* pTouches, MMEvent* pEvent) override;
    void didAccelerate(MMAcceleration* pAccelerationValue) override;

    // One by one: a swallowing targeted handler at the touch priority;
    // all at once: a standard handler at priority 0.
    virtual void registerWithTouchDispatcher();
    // No script engine is installed: the record is kept and never used.
    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false, int nPriority = INT_MIN,
                                            bool bSwallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool value);
    virtual void setTouchMode(mmTouchesMode mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();
    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);
    void keyBackClicked() override;
    void keyMenuClicked() override;

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    MMTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
    MMObject* m_pScriptKeypadHandlerEntry;
    MMObject* m_pScriptAccelerateHandlerEntry;

private:
    int m_nTouchPriority;
    mmTouchesMode m_eTouchMode;
};

} // namespace marmot
