/*
 * Runs a menu as a small state machine over one touch. A touch that begins on an item selects it
 * and starts tracking, moves shift the selection, and the end activates whatever is selected
 * before the menu waits again. The creators all end in initWithArray, which sets up touch
 * handling, centres the layer and adds the items. Hit testing is shared by the begin and move
 * handlers through itemForTouch.
 */
#include "marmot/menu_nodes/MMMenu.h"

#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMContentClip.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace marmot {

MMMenu::MMMenu()
    : m_bEnabled(false)
    , m_eState(kMMMenuStateWaiting)
    , m_pSelectedItem(nullptr)
{
}

MMMenu* MMMenu::create()
{
    return createWithArray(nullptr);
}

MMMenu* MMMenu::create(MMMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    MMMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

MMMenu* MMMenu::createWithItems(MMMenuItem* firstItem, va_list args)
{
    MMArray* items = nullptr;
    // With a null first item the argument list is not read at all, and the menu is built without
    // items.
    if (firstItem) {
        items = MMArray::create(firstItem, nullptr);
        MMMenuItem* item = va_arg(args, MMMenuItem*);
        while (item) {
            items->addObject(item);
            item = va_arg(args, MMMenuItem*);
        }
    }
    return createWithArray(items);
}

MMMenu* MMMenu::createWithItem(MMMenuItem* item)
{
    return create(item, nullptr);
}

MMMenu* MMMenu::createWithArray(MMArray* pArrayOfItems)
{
    MMMenu* menu = new MMMenu();
    if (menu->initWithArray(pArrayOfItems)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool MMMenu::init()
{
    return initWithArray(nullptr);
}

bool MMMenu::initWithArray(MMArray* pArrayOfItems)
{
    if (!MMLayerRGBA::init()) return false;
    // registerWithTouchDispatcher reads the priority, so it is set before touches are enabled.
    setTouchPriority(kMMMenuHandlerPriority);
    setTouchMode(kMMTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    MMSize s = MMDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(MMPointMake(0.5f, 0.5f));
    setContentSize(s);
    setPosition(MMPointMake(s.width / 2, s.height / 2));

    int z = 0;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(pArrayOfItems, obj)
    {
        // Draw order follows the array: three items get z 0, 1 and 2.
        addChild(static_cast<MMNode*>(obj), z);
        z++;
    }

    m_pSelectedItem = nullptr;
    m_eState = kMMMenuStateWaiting;
    // MMLayerRGBA::init switches both flags off, so they must be set after it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MMMenu::addChild(MMNode* child)
{
    MMNode::addChild(child);
}

void MMMenu::addChild(MMNode* child, int zOrder)
{
    MMNode::addChild(child, zOrder);
}

void MMMenu::addChild(MMNode* child, int zOrder, int tag)
{
    MMNode::addChild(child, zOrder, tag);
}

void MMMenu::removeChild(MMNode* child, bool cleanup)
{
    // The selection is not retained, so it has to be forgotten before the child can be destroyed.
    // If a touch is being tracked, its end then finds no item and only resets the state.
    if (child && child == m_pSelectedItem) m_pSelectedItem = nullptr;
    MMNode::removeChild(child, cleanup);
}

void MMMenu::onExit()
{
    // Leaving during a touch must reset the state: mmTouchBegan refuses every touch while the menu
    // is still tracking.
    if (m_eState == kMMMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kMMMenuStateWaiting;
    }
    MMLayerRGBA::onExit();
}

void MMMenu::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool MMMenu::mmTouchBegan(MMTouch* touch, MMEvent* event)
{
    (void)event;
    if (m_eState != kMMMenuStateWaiting || !m_bVisible || !m_bEnabled) return false;
    // The menu's own flag says nothing about its ancestors; one hidden ancestor is enough to
    // refuse the touch.
    for (MMNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) return false;
    }
    m_pSelectedItem = itemForTouch(touch);
    // A touch that hits no item is declined, and the menu stays in the waiting state.
    if (!m_pSelectedItem) return false;
    m_eState = kMMMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void MMMenu::mmTouchMoved(MMTouch* touch, MMEvent* event)
{
    (void)event;
    MMMenuItem* currentItem = itemForTouch(touch);
    // Sliding off an item makes currentItem null: the item is unselected but tracking goes on, so
    // sliding back selects it again.
    if (currentItem != m_pSelectedItem) {
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = currentItem;
        if (m_pSelectedItem) m_pSelectedItem->selected();
    }
}

void MMMenu::mmTouchEnded(MMTouch* touch, MMEvent* event)
{
    (void)touch;
    (void)event;
    // The item's call-back may remove the item or the whole menu: keep both alive.
    retain();
    // A local copy, because removing the item in its call-back clears m_pSelectedItem while the
    // item is still needed for the release.
    MMMenuItem* item = m_pSelectedItem;
    // Reset before the call-back runs, so that code there finds the menu ready for a new touch.
    m_eState = kMMMenuStateWaiting;
    // Null when the finger lifted away from the items; nothing is activated then.
    if (item) {
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    release();
}

void MMMenu::mmTouchCancelled(MMTouch* touch, MMEvent* event)
{
    (void)touch;
    (void)event;
    // A cancelled touch drops the highlight without activating the item.
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_eState = kMMMenuStateWaiting;
}

MMMenuItem* MMMenu::itemForTouch(MMTouch* touch)
{
    MMPoint touchLocation = touch->getLocation();
    // Where a list's view cuts this menu away the player sees something
    // else, and the tap is for that.
    if (!MMContentClip::showsPoint(this, touchLocation)) return nullptr;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(m_pChildren, obj)
    {
        // Children may be nodes of other kinds, which are passed over. Where items overlap, the
        // earliest match in m_pChildren wins.
        MMMenuItem* child = dynamic_cast<MMMenuItem*>(obj);
        if (!child || !child->isVisible() || !child->isEnabled()) continue;
        MMPoint local = child->convertToNodeSpace(touchLocation);
        MMRect r = child->rect();
        // The touch is already in the item's own space, so only the size of the rectangle counts.
        // For a 100 by 40 item, a local point (30, 10) hits wherever the item is placed.
        r.origin = MMPointZero;
        if (r.containsPoint(local)) return child;
    }
    return nullptr;
}

}  // namespace marmot
