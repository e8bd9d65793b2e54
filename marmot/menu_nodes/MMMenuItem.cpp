/*
 * Keeps the enabled and pressed flags and one listener with its member function, and calls that
 * function when the item is activated. setTarget() puts a destruction watch on the listener; if
 * the listener dies first, watchedObjectDestroyed() clears both pointers and activate() then does
 * nothing. Subclasses add the visuals and rely on initWithTarget() to leave the item enabled and
 * unpressed.
 */
#include "marmot/menu_nodes/MMMenuItem.h"

#include "marmot/cocoa/MMDestructionWatch.h"

namespace marmot {

MMMenuItem::MMMenuItem()
    : m_bSelected(false)
    , m_bEnabled(false)
    , m_pListener(nullptr)
    , m_pfnSelector(nullptr)
    , m_nScriptTapHandler(0)
{
}

MMMenuItem::~MMMenuItem()
{
    unwatchListener();
}

MMMenuItem* MMMenuItem::create()
{
    return create(nullptr, nullptr);
}

MMMenuItem* MMMenuItem::create(MMObject* rec, SEL_MenuHandler selector)
{
    MMMenuItem* item = new MMMenuItem();
    if (item->initWithTarget(rec, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MMMenuItem::init()
{
    return initWithTarget(nullptr, nullptr);
}

bool MMMenuItem::initWithTarget(MMObject* rec, SEL_MenuHandler selector)
{
    MMNodeRGBA::init();
    setAnchorPoint(MMPointMake(0.5f, 0.5f));
    setTarget(rec, selector);
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void MMMenuItem::watchedObjectDestroyed(MMObject* object)
{
    if (m_pListener != object) return;
    m_pListener = nullptr;
    m_pfnSelector = nullptr;
}

void MMMenuItem::watchListener(MMObject* listener)
{
    MMDestructionWatch<MMMenuItem>::watch(listener, this);
}

void MMMenuItem::unwatchListener()
{
    MMDestructionWatch<MMMenuItem>::unwatch(m_pListener, this);
}

void MMMenuItem::setTarget(MMObject* rec, SEL_MenuHandler selector)
{
    if (rec != m_pListener) {
        // The old watch goes first because unwatchListener() reads m_pListener, which the next
        // line overwrites. With an unchanged listener the watch stays and just the selector is
        // replaced.
        unwatchListener();
        m_pListener = rec;
        watchListener(rec);
    }
    m_pfnSelector = selector;
}

void MMMenuItem::activate()
{
    if (m_bEnabled && m_pListener && m_pfnSelector) ::marmot::callSelector(m_pListener, m_pfnSelector, this);
}

void MMMenuItem::selected()
{
    m_bSelected = true;
}

void MMMenuItem::unselected()
{
    m_bSelected = false;
}

void MMMenuItem::registerScriptTapHandler(int nHandler)
{
    m_nScriptTapHandler = nHandler;
}

void MMMenuItem::unregisterScriptTapHandler()
{
    m_nScriptTapHandler = 0;
}

bool MMMenuItem::isEnabled()
{
    return m_bEnabled;
}

void MMMenuItem::setEnabled(bool value)
{
    m_bEnabled = value;
}

bool MMMenuItem::isSelected()
{
    return m_bSelected;
}

// Steps back from the position by the anchor's share of the content size, leaving scale out. Size
// 100 x 40, anchor (0.5, 0.5) and position (200, 100) give origin (150, 80).
MMRect MMMenuItem::rect()
{
    const MMSize& size = getContentSize();
    const MMPoint& anchor = getAnchorPoint();
    return MMRectMake(m_obPosition.x - size.width * anchor.x, m_obPosition.y - size.height * anchor.y, size.width,
                      size.height);
}

}  // namespace marmot
