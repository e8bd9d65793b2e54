/*
 * Gives interactive controls their flags, touch registration and hit tests, and a table that files
 * target and action pairs under single event bits. The three flag setters end in needsLayout,
 * which does nothing here and lets a subclass redraw itself. Event masks are split into bits both
 * for registering and for sending. Sending calls copies of the lists and holds the control alive
 * meanwhile. The table is made in init, or by the first lookup if that comes sooner.
 */
#include "extensions/GUI/MMControlExtension/MMControl.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/base_nodes/MMContentClip.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

#include <vector>

namespace marmot {
namespace extension {

MMControl::MMControl()
    : m_bIsOpacityModifyRGB(false)
    , m_eState(MMControlStateNormal)
    , m_bEnabled(false)
    , m_bSelected(false)
    , m_bHighlighted(false)
    , m_pDispatchTable(nullptr)
{
}

MMControl::~MMControl()
{
    MM_SAFE_RELEASE(m_pDispatchTable);
}

MMControl* MMControl::create()
{
    MMControl* pRet = new MMControl();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMControl::init()
{
    if (!MMLayerRGBA::init())
        return false;
    m_eState = MMControlStateNormal;
    // These setters are virtual and run a subclass's overrides before that subclass has finished
    // its own init, so an override must cope with members that are still null.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(1);
    // A second init, or a registration made before the first, leaves a table here; it is replaced,
    // and the registrations in it are dropped.
    MM_SAFE_RELEASE(m_pDispatchTable);
    m_pDispatchTable = new MMDictionary();
    return true;
}

void MMControl::onEnter()
{
    MMLayerRGBA::onEnter();
}

void MMControl::onExit()
{
    MMLayerRGBA::onExit();
}

void MMControl::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void MMControl::setOpacityModifyRGB(bool bOpacityModifyRGB)
{
    m_bIsOpacityModifyRGB = bOpacityModifyRGB;
    MMObject* child = nullptr;
    MMARRAY_FOREACH(m_pChildren, child)
    {
        MMRGBAProtocol* pNode = dynamic_cast<MMRGBAProtocol*>(child);
        if (pNode)
            pNode->setOpacityModifyRGB(bOpacityModifyRGB);
    }
}

bool MMControl::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

MMControlState MMControl::getState() const { return m_eState; }

void MMControl::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // Enabling always lands in the normal state, even while the highlighted flag is still set,
    // since the flags and the state are stored apart.
    m_eState = bEnabled ? MMControlStateNormal : MMControlStateDisabled;
    needsLayout();
}

bool MMControl::isEnabled() { return m_bEnabled; }

void MMControl::setSelected(bool bSelected)
{
    m_bSelected = bSelected;
    needsLayout();
}

bool MMControl::isSelected() { return m_bSelected; }

void MMControl::setHighlighted(bool bHighlighted)
{
    // Only the flag changes; a subclass that wants the highlighted look must set m_eState itself,
    // before this call, because needsLayout runs here.
    m_bHighlighted = bHighlighted;
    needsLayout();
}

bool MMControl::isHighlighted() { return m_bHighlighted; }

void MMControl::needsLayout() {}

void MMControl::sendActionsForControlEvents(MMControlEvent controlEvents)
{
    // A handler may release the control (a screen closing on a tap) or change
    // the registrations; both wait until every handler of this send has run.
    retain();
    for (int i = 0; i < kControlEventTotalNumber; i++) {
        if ((controlEvents & (1u << i)) == 0)
            continue;
        // The mask 0x21 gives two rounds, i = 0 and i = 5. Each list is copied when its round
        // starts, so a handler's change to a later bit's list still counts in this send, while a
        // change to the current list does not.
        MMArray* list = dispatchListforControlEvent(1u << i);
        std::vector<MMInvocation*> snapshot;
        MMObject* obj = nullptr;
        MMARRAY_FOREACH(list, obj)
        {
            // Held one by one, since a handler may remove a pair that has not been called yet; it
            // is then still called, and released after its turn.
            obj->retain();
            snapshot.push_back(static_cast<MMInvocation*>(obj));
        }
        for (MMInvocation* invocation : snapshot) {
            invocation->invoke(this);
            invocation->release();
        }
    }
    release();
}

void MMControl::addTargetWithActionForControlEvents(MMObject* target, SEL_CCControlHandler action,
                                                    MMControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; i++) {
        if (controlEvents & (1u << i))
            addTargetWithActionForControlEvent(target, action, 1u << i);
    }
}

void MMControl::addTargetWithActionForControlEvent(MMObject* target, SEL_CCControlHandler action,
                                                   MMControlEvent controlEvent)
{
    MMInvocation* invocation = MMInvocation::create(target, action, controlEvent);
    dispatchListforControlEvent(controlEvent)->addObject(invocation);
}

void MMControl::removeTargetWithActionForControlEvents(MMObject* target, SEL_CCControlHandler action,
                                                       MMControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; i++) {
        if (controlEvents & (1u << i))
            removeTargetWithActionForControlEvent(target, action, 1u << i);
    }
}

void MMControl::removeTargetWithActionForControlEvent(MMObject* target, SEL_CCControlHandler action,
                                                      MMControlEvent controlEvent)
{
    MMArray* list = dispatchListforControlEvent(controlEvent);
    if (!target && !action) {
        list->removeAllObjects();
        return;
    }
    // Every match goes, adjacent ones included.
    for (unsigned int i = list->count(); i > 0; --i) {
        // Walking from the end keeps the remaining indices valid: with three entries the order is
        // 2, 1, 0, and a removal only shifts entries already checked.
        MMInvocation* invocation = static_cast<MMInvocation*>(list->objectAtIndex(i - 1));
        bool match = (!target || invocation->getTarget() == target) && (!action || invocation->getAction() == action);
        if (match)
            list->removeObjectAtIndex(i - 1);
    }
}

MMArray* MMControl::dispatchListforControlEvent(MMControlEvent controlEvent)
{
    if (!m_pDispatchTable)
        m_pDispatchTable = new MMDictionary();
    MMArray* list = static_cast<MMArray*>(m_pDispatchTable->objectForKey(static_cast<intptr_t>(controlEvent)));
    if (!list) {
        list = MMArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, static_cast<intptr_t>(controlEvent));
    }
    return list;
}

MMPoint MMControl::getTouchLocation(MMTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool MMControl::isTouchInside(MMTouch* touch)
{
    // Kept in world space for the clip test and converted afterwards, because boundingBox is
    // expressed in the parent's space.
    MMPoint touchLocation = touch->getLocation();
    // Where a list's view cuts the control away it is not there for a finger.
    if (!MMContentClip::showsPoint(this, touchLocation))
        return false;
    // A control without a parent is tested in world space.
    if (m_pParent)
        touchLocation = m_pParent->convertToNodeSpace(touchLocation);
    return boundingBox().containsPoint(touchLocation);
}

bool MMControl::hasVisibleParents()
{
    // Starts at the parent, so the control's own visibility is left to the caller; a control
    // without a parent passes.
    for (MMNode* parent = getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

} // namespace extension
} // namespace marmot
