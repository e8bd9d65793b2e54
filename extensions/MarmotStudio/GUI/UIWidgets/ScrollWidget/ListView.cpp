/*
 * Keeps an ordered list of item widgets inside a scroll view and lays them out in a row or column.
 * m_items holds the order, while the same widgets are also added as children. Changes to items,
 * margin, gravity or size set m_refreshViewDirty, and the next sortAllChildren calls refreshView,
 * which renews z-orders, layout parameters and the inner container's size. Touches passed up by
 * child widgets are traced back to the item they belong to and reported to the listener.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"

#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollInnerContainer.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace ui {

ListView::ListView()
    : m_model(nullptr),
      m_gravity(kListViewGravityCenterHorizontal),
      m_itemsMargin(0.0f),
      m_listViewEventListener(nullptr),
      m_listViewEventSelector(nullptr),
      m_curSelectedIndex(0),
      m_refreshViewDirty(true),
      m_items(nullptr)
{
}

ListView::~ListView()
{
    m_listViewEventListener = nullptr;
    m_listViewEventSelector = nullptr;
    // m_items is still null when ScrollView::init failed, since create deletes such a widget.
    if (m_items) m_items->removeAllObjects();
    MM_SAFE_RELEASE(m_items);
    MM_SAFE_RELEASE(m_model);
}

ListView* ListView::create()
{
    ListView* widget = new ListView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* ListView::createInstance() { return create(); }

extension::ObjectFactory::TInfo ListView::Type("ListView", &ListView::createInstance);

bool ListView::init()
{
    // The base class is set up first; if it fails, m_items is never made and create returns null.
    if (!ScrollView::init()) return false;
    m_items = MMArray::create();
    m_items->retain();
    setLayoutType(kLayoutLinearVertical);
    return true;
}

std::string ListView::getDescription() const { return "ListView"; }

void ListView::setItemModel(Widget* model)
{
    if (!model) return;
    // Retained before the old model is released, so that setting the same model again cannot
    // destroy it in between.
    model->retain();
    MM_SAFE_RELEASE(m_model);
    m_model = model;
}

// Adds up the items along the scroll direction, with one margin between neighbours, and takes the
// other dimension from the list itself. Three items 50 high with a margin of 10 give 2 * 10 + 150
// = 170.
void ListView::updateInnerContainerSize()
{
    unsigned int length = m_items->count();
    switch (m_direction) {
    case kScrollDirVertical: {
        // length is unsigned, so length - 1 would wrap round to a huge number for an empty list;
        // the test keeps that case apart.
        float totalHeight = (length > 0 ? (length - 1) * m_itemsMargin : -m_itemsMargin);
        for (unsigned int i = 0; i < length; ++i) {
            totalHeight += static_cast<Widget*>(m_items->objectAtIndex(i))->getSize().height;
        }
        setInnerContainerSize(MMSize(m_size.width, totalHeight));
        break;
    }
    case kScrollDirHorizontal: {
        float totalWidth = (length > 0 ? (length - 1) * m_itemsMargin : -m_itemsMargin);
        for (unsigned int i = 0; i < length; ++i) {
            totalWidth += static_cast<Widget*>(m_items->objectAtIndex(i))->getSize().width;
        }
        setInnerContainerSize(MMSize(totalWidth, m_size.height));
        break;
    }
    default: break;
    }
}

// Gives an item the margin and gravity that suit its place and the list's direction. The place
// comes from getIndex, so the item must be in m_items already.
void ListView::remedyLayoutParameter(Widget* item)
{
    if (!item) return;
    bool first = getIndex(item) == 0;
    switch (m_direction) {
    case kScrollDirVertical: {
        LinearLayoutParameter* parameter =
            dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(kLayoutParameterLinear));
        // An existing linear parameter is edited in place; only a newly made one has to be handed
        // to the item.
        bool fresh = !parameter;
        if (fresh) parameter = LinearLayoutParameter::create();
        // The first item has no gap and each later one carries the gap before it, which matches
        // the length - 1 margins counted in updateInnerContainerSize.
        parameter->setMargin(first ? MarginZero : Margin(0.0f, m_itemsMargin, 0.0f, 0.0f));
        switch (m_gravity) {
        case kListViewGravityLeft: parameter->setGravity(kLinearGravityLeft); break;
        case kListViewGravityRight: parameter->setGravity(kLinearGravityRight); break;
        case kListViewGravityCenterHorizontal: parameter->setGravity(kLinearGravityCenterHorizontal); break;
        // A gravity meant for the other direction changes nothing, and the parameter keeps the one
        // it had.
        default: break;
        }
        if (fresh) item->setLayoutParameter(parameter);
        break;
    }
    case kScrollDirHorizontal: {
        LinearLayoutParameter* parameter =
            dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(kLayoutParameterLinear));
        bool fresh = !parameter;
        if (fresh) parameter = LinearLayoutParameter::create();
        parameter->setMargin(first ? MarginZero : Margin(m_itemsMargin, 0.0f, 0.0f, 0.0f));
        switch (m_gravity) {
        case kListViewGravityTop: parameter->setGravity(kLinearGravityTop); break;
        case kListViewGravityBottom: parameter->setGravity(kLinearGravityBottom); break;
        case kListViewGravityCenterVertical: parameter->setGravity(kLinearGravityCenterVertical); break;
        default: break;
        }
        if (fresh) item->setLayoutParameter(parameter);
        break;
    }
    default: break;
    }
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (!item) return;
    // Listed before remedyLayoutParameter runs, because that method looks up the item's index to
    // choose its margin.
    m_items->addObject(item);
    remedyLayoutParameter(item);
    addChild(item);
    m_refreshViewDirty = true;
}

unsigned int ListView::getIndex(Widget* item) const
{
    // The largest unsigned value stands for no index; interceptTouchEvent casts the result to int,
    // where it reads as -1.
    if (!m_items || !item) return static_cast<unsigned int>(-1);
    return m_items->indexOfObject(item);
}

void ListView::setGravity(ListViewGravity gravity)
{
    if (m_gravity == gravity) return;
    m_gravity = gravity;
    // Items are not touched yet; refreshView passes the new gravity to all of them at the next
    // sort.
    m_refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin)
{
    if (m_itemsMargin == margin) return;
    m_itemsMargin = margin;
    m_refreshViewDirty = true;
}

void ListView::setDirection(SCROLLVIEW_DIR dir)
{
    switch (dir) {
    case kScrollDirVertical: setLayoutType(kLayoutLinearVertical); break;
    case kScrollDirHorizontal: setLayoutType(kLayoutLinearHorizontal); break;
    // Other directions return before the base class is told, so both the layout type and the
    // direction stay as they were.
    default: return;
    }
    ScrollView::setDirection(dir);
}

void ListView::refreshView()
{
    unsigned int length = m_items->count();
    for (unsigned int i = 0; i < length; ++i) {
        Widget* item = static_cast<Widget*>(m_items->objectAtIndex(i));
        // The z-order repeats the index, so the children sort in the same order as m_items.
        item->setZOrder(static_cast<int>(i));
        // Repeated for each item because a changed margin, gravity or first place affects items
        // added earlier.
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
}

void ListView::sortAllChildren()
{
    ScrollView::sortAllChildren();
    if (m_refreshViewDirty) {
        refreshView();
        // Cleared after the refresh, so a request raised by refreshView's own changes does not
        // cause another one at the next sort.
        m_refreshViewDirty = false;
    }
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    // The inner container takes its cross dimension from m_size, so it has to be worked out again.
    m_refreshViewDirty = true;
}

void ListView::setListViewEventListener(MMObject* target, SEL_ListViewEvent selector)
{
    // The target is stored without a retain, and a null target or selector turns the events off.
    m_listViewEventListener = target;
    m_listViewEventSelector = selector;
}

void ListView::selectedItemEvent(int handleState)
{
    if (!m_listViewEventListener || !m_listViewEventSelector) return;
    // State 0 reports the start of a selection and any other state its end; interceptTouchEvent
    // does not pass state 1 on.
    ListViewEventType type = handleState == 0 ? kListViewSelectedItemStart : kListViewSelectedItemEnd;
    ::marmot::callSelector(m_listViewEventListener, m_listViewEventSelector, this, type);
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint)
{
    // The listener may take the list out of the tree: it stays alive for this call.
    retain();
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    if (handleState != 1) {
        // The touched widget may sit deep inside an item, such as a button in a panel. The loop
        // climbs until it finds the widget placed directly in the inner container, which is the
        // item. If there is none, the index keeps its earlier value.
        Widget* parent = sender;
        while (parent) {
            if (parent->getParent() == m_innerContainer) {
                m_curSelectedIndex = static_cast<int>(getIndex(parent));
                break;
            }
            parent = parent->getWidgetParent();
        }
        // Sent after the index is updated, so the listener is called with the new selection in
        // place.
        selectedItemEvent(handleState);
    }
    release();
}

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copyClonedWidgetChildren(Widget* model)
{
    ListView* listView = dynamic_cast<ListView*>(model);
    if (!listView) return;
    MMArray* items = listView->getItems();
    for (unsigned int i = 0; i < items->count(); ++i) {
        // Clones go through pushBackCustomItem so that they enter both m_items and the child list,
        // in the same order as in the source.
        pushBackCustomItem(static_cast<Widget*>(items->objectAtIndex(i))->clone());
    }
}

void ListView::copySpecialProperties(Widget* widget)
{
    ListView* listView = dynamic_cast<ListView*>(widget);
    if (!listView) return;
    ScrollView::copySpecialProperties(widget);
    // The model is shared, not cloned: both lists retain the same widget. A source without one
    // leaves this list's model alone, as null is ignored.
    setItemModel(listView->m_model);
    setItemsMargin(listView->m_itemsMargin);
    setGravity(listView->m_gravity);
}

} // namespace ui
} // namespace marmot
