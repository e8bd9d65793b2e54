/*
 * Connects a node to the touch, accelerometer and keypad sources owned by the director. Setters
 * record what the layer wants and contact a source only while the layer is running; onEnter and
 * onExit apply the recorded flags at the scene's boundaries. The input callbacks have default
 * bodies, so a subclass overrides just those it needs.
 */
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"
#include "marmot/platform/MMAccelerometer.h"
#include "marmot/script_support/MMTouchScriptHandlerEntry.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace marmot {

MMLayer::MMLayer()
    : m_bTouchEnabled(false)
    , m_bAccelerometerEnabled(false)
    , m_bKeypadEnabled(false)
    , m_pScriptTouchHandlerEntry(nullptr)
    , m_pScriptKeypadHandlerEntry(nullptr)
    , m_pScriptAccelerateHandlerEntry(nullptr)
    , m_nTouchPriority(0)
    , m_eTouchMode(kMMTouchesAllAtOnce)
{
    // The anchor is the centre, but positioning ignores it.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(MMPoint(0.5f, 0.5f));
}

MMLayer::~MMLayer()
{
    // A virtual call in a destructor runs this class's version, so a subclass override is not
    // reached.
    unregisterScriptTouchHandler();
    MM_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    MM_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

// Writes the flags directly without telling any dispatcher, so it belongs before the layer enters
// a scene.
bool MMLayer::init()
{
    setContentSize(MMDirector::sharedDirector()->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

MMLayer* MMLayer::create()
{
    MMLayer* pRet = new MMLayer();
    if (pRet->init()) {
        // The creation reference passes to the autorelease pool; a caller that keeps the layer
        // must retain it or add it to a parent.
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// A script entry, when present, overrides the layer's own mode and priority. Its priority and
// swallow setting count only for targeted touches, since the standard branch passes 0.
void MMLayer::registerWithTouchDispatcher()
{
    MMTouchDispatcher* pDispatcher = MMDirector::sharedDirector()->getTouchDispatcher();
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches())
            pDispatcher->addStandardDelegate(this, 0);
        else
            pDispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                             m_pScriptTouchHandlerEntry->getSwallowsTouches());
        return;
    }
    if (m_eTouchMode == kMMTouchesAllAtOnce)
        pDispatcher->addStandardDelegate(this, 0);
    else
        pDispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
}

// Stores the entry without contacting the dispatcher, so it takes effect at the next
// registerWithTouchDispatcher. An earlier entry is released first.
void MMLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches)
{
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        MMTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    // This reference belongs to the layer until unregisterScriptTouchHandler gives it up.
    m_pScriptTouchHandlerEntry->retain();
}

void MMLayer::unregisterScriptTouchHandler()
{
    MM_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

bool MMLayer::isTouchEnabled() { return m_bTouchEnabled; }

void MMLayer::setTouchEnabled(bool enabled)
{
    // Returning on an unchanged value keeps a running layer from being registered twice.
    if (m_bTouchEnabled == enabled)
        return;
    m_bTouchEnabled = enabled;
    // Outside a running scene the flag alone changes, and onEnter registers later.
    if (m_bRunning) {
        if (enabled)
            registerWithTouchDispatcher();
        else
            MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    }
}

void MMLayer::setTouchMode(mmTouchesMode mode)
{
    if (m_eTouchMode == mode)
        return;
    m_eTouchMode = mode;
    // Mode is read only at registration, so a running layer has to be removed and added again.
    // Calling setTouchEnabled(true) alone would return early, as the flag is already set.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void MMLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority)
        return;
    m_nTouchPriority = priority;
    // Same off-and-on step as in setTouchMode, so that the dispatcher receives the new priority.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int MMLayer::getTouchPriority() { return m_nTouchPriority; }
int MMLayer::getTouchMode() { return m_eTouchMode; }

bool MMLayer::isAccelerometerEnabled() { return m_bAccelerometerEnabled; }

void MMLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == m_bAccelerometerEnabled)
        return;
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning) {
        MMAccelerometer* pAccelerometer = MMDirector::sharedDirector()->getAccelerometer();
        // Disabling passes null, which leaves the accelerometer with no delegate.
        if (pAccelerometer)
            pAccelerometer->setDelegate(enabled ? this : nullptr);
    }
}

// An interval given while the layer is disabled or not running is dropped, not remembered, so set
// it after the layer has entered.
void MMLayer::setAccelerometerInterval(double interval)
{
    if (m_bAccelerometerEnabled && m_bRunning) {
        MMAccelerometer* pAccelerometer = MMDirector::sharedDirector()->getAccelerometer();
        if (pAccelerometer)
            pAccelerometer->setAccelerometerInterval(static_cast<float>(interval));
    }
}

bool MMLayer::isKeypadEnabled() { return m_bKeypadEnabled; }

void MMLayer::setKeypadEnabled(bool enabled)
{
    if (enabled == m_bKeypadEnabled)
        return;
    m_bKeypadEnabled = enabled;
    if (m_bRunning) {
        MMKeypadDispatcher* pDispatcher = MMDirector::sharedDirector()->getKeypadDispatcher();
        if (enabled)
            pDispatcher->addDelegate(this);
        else
            pDispatcher->removeDelegate(this);
    }
}

void MMLayer::onEnter()
{
    MMDirector* pDirector = MMDirector::sharedDirector();
    // Registered before the children enter, so children at the same priority go first.
    if (m_bTouchEnabled)
        registerWithTouchDispatcher();

    MMNode::onEnter();

    if (m_bAccelerometerEnabled && pDirector->getAccelerometer())
        pDirector->getAccelerometer()->setDelegate(this);
    if (m_bKeypadEnabled)
        pDirector->getKeypadDispatcher()->addDelegate(this);
}

// Mirrors onEnter: whatever the flags say was registered is withdrawn before the base class exits.
void MMLayer::onExit()
{
    MMDirector* pDirector = MMDirector::sharedDirector();
    if (m_bTouchEnabled)
        pDirector->getTouchDispatcher()->removeDelegate(this);
    if (m_bAccelerometerEnabled && pDirector->getAccelerometer())
        pDirector->getAccelerometer()->setDelegate(nullptr);
    if (m_bKeypadEnabled)
        pDirector->getKeypadDispatcher()->removeDelegate(this);

    MMNode::onExit();
}

void MMLayer::onEnterTransitionDidFinish()
{
    MMDirector* pDirector = MMDirector::sharedDirector();
    // Claims the accelerometer a second time, because another layer's onExit sets the delegate to
    // null even if this layer took it over in the meantime. During a transition, that can happen
    // after this layer's onEnter.
    if (m_bAccelerometerEnabled && pDirector->getAccelerometer())
        pDirector->getAccelerometer()->setDelegate(this);
    MMNode::onEnterTransitionDidFinish();
}

bool MMLayer::mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    return true;
}

// Empty defaults from here on: an enabled input that a subclass does not handle has no effect.
void MMLayer::mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; }
void MMLayer::mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; }
void MMLayer::mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) { (void)pTouch; (void)pEvent; }
void MMLayer::mmTouchesBegan(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
void MMLayer::mmTouchesMoved(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
void MMLayer::mmTouchesEnded(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
void MMLayer::mmTouchesCancelled(MMSet* pTouches, MMEvent* pEvent) { (void)pTouches; (void)pEvent; }
void MMLayer::didAccelerate(MMAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
void MMLayer::keyBackClicked() {}
void MMLayer::keyMenuClicked() {}

} // namespace marmot
