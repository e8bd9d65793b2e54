/*
 * Keeps one on/off flag for each input source and turns a change of that flag into a registration
 * with, or a removal from, the director's touch dispatcher, accelerometer or keypad dispatcher.
 * Touch mode and priority are just stored while touch is off, and are read when it is switched on.
 * The input callbacks do nothing here beyond claiming a begun touch, so a derived class overrides
 * those it needs.
 */
#include "extensions/MarmotStudio/Components/MMInputDelegate.h"

#include "marmot/MMDirector.h"
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"
#include "marmot/platform/MMAccelerometer.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace marmot {
namespace extension {

MMInputDelegate::MMInputDelegate()
    : m_bTouchEnabled(false),
      m_bAccelerometerEnabled(false),
      m_bKeypadEnabled(false),
      m_nTouchPriority(0),
      m_eTouchMode(kMMTouchesAllAtOnce)
{
}

MMInputDelegate::~MMInputDelegate()
{
    // The accelerometer does not keep its delegate alive: never leave it pointing here.
    if (!m_bAccelerometerEnabled) return;
    MMAccelerometer* accelerometer = MMDirector::sharedDirector()->getAccelerometer();
    // Another object may have become the delegate in the meantime, and its registration must
    // survive this destructor.
    if (accelerometer && accelerometer->getDelegate() == this) accelerometer->setDelegate(nullptr);
}

bool MMInputDelegate::mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    return true;
}

void MMInputDelegate::mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) {}
void MMInputDelegate::mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) {}
void MMInputDelegate::mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) {}
void MMInputDelegate::mmTouchesBegan(MMSet* pTouches, MMEvent* pEvent) {}
void MMInputDelegate::mmTouchesMoved(MMSet* pTouches, MMEvent* pEvent) {}
void MMInputDelegate::mmTouchesEnded(MMSet* pTouches, MMEvent* pEvent) {}
void MMInputDelegate::mmTouchesCancelled(MMSet* pTouches, MMEvent* pEvent) {}
void MMInputDelegate::didAccelerate(MMAcceleration* pAccelerationValue) {}

bool MMInputDelegate::isTouchEnabled() const
{
    return m_bTouchEnabled;
}

// The flag changes even when there is no dispatcher, and a repeated call with the same value
// returns early, so the delegate is not added twice.
void MMInputDelegate::setTouchEnabled(bool value)
{
    if (m_bTouchEnabled == value) return;
    m_bTouchEnabled = value;
    MMTouchDispatcher* dispatcher = MMDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher == nullptr) return;
    if (value) {
        if (m_eTouchMode == kMMTouchesAllAtOnce)
            dispatcher->addStandardDelegate(this, 0);
        else
            dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    } else {
        dispatcher->removeDelegate(this);
    }
}

bool MMInputDelegate::isAccelerometerEnabled() const
{
    return m_bAccelerometerEnabled;
}

void MMInputDelegate::setAccelerometerEnabled(bool value)
{
    if (m_bAccelerometerEnabled == value) return;
    m_bAccelerometerEnabled = value;
    MMAccelerometer* accelerometer = MMDirector::sharedDirector()->getAccelerometer();
    if (accelerometer) accelerometer->setDelegate(value ? this : nullptr);
}

bool MMInputDelegate::isKeypadEnabled() const
{
    return m_bKeypadEnabled;
}

void MMInputDelegate::setKeypadEnabled(bool value)
{
    if (m_bKeypadEnabled == value) return;
    m_bKeypadEnabled = value;
    MMKeypadDispatcher* dispatcher = MMDirector::sharedDirector()->getKeypadDispatcher();
    if (dispatcher == nullptr) return;
    if (value)
        dispatcher->addDelegate(this);
    else
        dispatcher->removeDelegate(this);
}

// The new mode is stored before touch is switched on again, because setTouchEnabled reads it to
// pick the kind of delegate. Going through off is needed: with the flag already true,
// setTouchEnabled(true) alone would return at once.
void MMInputDelegate::setTouchMode(mmTouchesMode mode)
{
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int MMInputDelegate::getTouchMode() const
{
    return m_eTouchMode;
}

// Uses the same off and on cycle as setTouchMode. The priority reaches the dispatcher in the
// targeted mode only; all at once registers with 0 whatever is stored here.
void MMInputDelegate::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int MMInputDelegate::getTouchPriority() const
{
    return m_nTouchPriority;
}

}  // namespace extension
}  // namespace marmot
