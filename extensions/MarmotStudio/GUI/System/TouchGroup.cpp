/*
 * Sends touches to a tree of widgets held under one root. A new touch walks the tree depth first,
 * front child before back, and puts a widget that reports a hit in a selection list. The later
 * move, end and cancel calls go to that list without another walk. init creates both the root and
 * the list, so it must succeed before other use.
 */
#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace ui {

TouchGroup::TouchGroup() : m_rootWidget(nullptr), m_selectedWidgets(nullptr) {}

TouchGroup::~TouchGroup()
{
    if (m_selectedWidgets) m_selectedWidgets->removeAllObjects();
    MM_SAFE_RELEASE(m_selectedWidgets);
    MM_SAFE_RELEASE(m_rootWidget);
}

TouchGroup* TouchGroup::create()
{
    TouchGroup* group = new TouchGroup();
    if (group->init()) {
        group->autorelease();
        return group;
    }
    // init can fail only before it creates either member, so the destructor meets two null
    // pointers here.
    delete group;
    return nullptr;
}

bool TouchGroup::init()
{
    if (!MMLayer::init()) return false;
    m_selectedWidgets = MMArray::create();
    m_selectedWidgets->retain();
    m_rootWidget = Widget::create();
    m_rootWidget->retain();
    addChild(m_rootWidget);
    return true;
}

void TouchGroup::onEnter()
{
    setTouchMode(kMMTouchesOneByOne);
    setTouchEnabled(true);
    MMLayer::onEnter();
}

void TouchGroup::onExit()
{
    setTouchEnabled(false);
    MMLayer::onExit();
}

void TouchGroup::onEnterTransitionDidFinish() { MMLayer::onEnterTransitionDidFinish(); }

void TouchGroup::addWidget(Widget* widget) { m_rootWidget->addChild(widget); }

void TouchGroup::clear() { m_rootWidget->removeAllChildren(); }

bool TouchGroup::checkEventWidget(MMTouch* touch, MMEvent* event)
{
    checkTouchEvent(m_rootWidget, touch, event);
    // The answer comes from the list, not from the walk's result, which can be true with nothing
    // selected.
    return m_selectedWidgets->count() > 0;
}

bool TouchGroup::checkTouchEvent(Widget* root, MMTouch* touch, MMEvent* event)
{
    // A listener called on the way may drop the widget from the tree.
    root->retain();
    bool result = false;
    bool found = false;
    // Last child first: after sorting it is the one drawn on top.
    MMArray* children = root->getChildren();
    for (int i = children ? static_cast<int>(children->count()) - 1 : -1; i >= 0; --i) {
        // Listeners may have removed children: with five, if two go during i = 4, the count is 3,
        // so i = 3 is skipped and i = 2 is next.
        if (i >= static_cast<int>(children->count())) continue;
        Widget* child = static_cast<Widget*>(children->objectAtIndex(static_cast<unsigned int>(i)));
        if (checkTouchEvent(child, touch, event)) {
            found = true;
            result = true;
            break;
        }
    }
    if (!found) {
        // Reached only when no child claimed the touch. A hit selects the widget and overrides a
        // false result, which stops the callers from trying siblings behind it or its ancestors.
        result = root->onTouchBegan(touch, event);
        if (root->isHitted()) {
            m_selectedWidgets->addObject(root);
            result = true;
        }
    }
    root->release();
    return result;
}

void TouchGroup::mmTouchMoved(MMTouch* touch, MMEvent* event)
{
    // A copy: a listener may change the list; each widget stays alive through its call.
    MMArray* selected = MMArray::createWithArray(m_selectedWidgets);
    MMObject* object = nullptr;
    MMARRAY_FOREACH(selected, object) { static_cast<Widget*>(object)->onTouchMoved(touch, event); }
}

void TouchGroup::mmTouchEnded(MMTouch* touch, MMEvent* event)
{
    unsigned int length = m_selectedWidgets->count();
    // The length is fixed beforehand, so widgets added by a listener do not extend the loop; the
    // count test ends it early if a listener empties the list.
    for (unsigned int i = 0; i < length && m_selectedWidgets->count() > 0; ++i) {
        Widget* hitWidget = static_cast<Widget*>(m_selectedWidgets->objectAtIndex(0));
        hitWidget->retain();
        // Removed before the call, so a listener sees the list without this widget; the retain
        // above keeps it alive meanwhile.
        m_selectedWidgets->removeObject(hitWidget);
        hitWidget->onTouchEnded(touch, event);
        hitWidget->release();
    }
}

void TouchGroup::mmTouchCancelled(MMTouch* touch, MMEvent* event)
{
    unsigned int length = m_selectedWidgets->count();
    // Drains from the front as mmTouchEnded does, under the same two limits.
    for (unsigned int i = 0; i < length && m_selectedWidgets->count() > 0; ++i) {
        Widget* hitWidget = static_cast<Widget*>(m_selectedWidgets->objectAtIndex(0));
        hitWidget->retain();
        m_selectedWidgets->removeObject(hitWidget);
        hitWidget->onTouchCancelled(touch, event);
        hitWidget->release();
    }
}

bool TouchGroup::mmTouchBegan(MMTouch* touch, MMEvent* event) { return checkEventWidget(touch, event); }

} // namespace ui
} // namespace marmot
