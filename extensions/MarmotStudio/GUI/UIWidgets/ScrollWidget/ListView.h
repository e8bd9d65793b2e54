#pragma once
// A scroll view whose children are a list of items placed one after the other
// (top to bottom or left to right) with a fixed gap and a common alignment.
// Changes are applied once, before the list is next drawn. It reports the
// item a touch began and ended on.
#include <string>

#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

enum ListViewGravity {
    kListViewGravityLeft = 0,
    kListViewGravityRight = 1,
    kListViewGravityCenterHorizontal = 2,
    kListViewGravityTop = 3,
    kListViewGravityBottom = 4,
    kListViewGravityCenterVertical = 5,
};

enum ListViewEventType {
    kListViewSelectedItemStart = 0,
    kListViewSelectedItemEnd = 1,
};

typedef void (MMObject::*SEL_ListViewEvent)(MMObject*, ListViewEventType);
#define listvieweventselector(_SELECTOR) (::marmot::ui::SEL_ListViewEvent)(&_SELECTOR)

class ListView : public ScrollView {
public:
    ListView();
    ~ListView() override;

    // New, initialised (vertical), autoreleased; null when init fails.
    static ListView* create();
    // The object factory's creator, registered under "ListView".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    // Retained; kept and copied by cloning. Null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return m_model; }
    // Appends the item and places it at the next draw.
    void pushBackCustomItem(Widget* item);
    // The items in list order; borrowed.
    MMArray* getItems() { return m_items; }
    // Index in the items, -1 for null or an item not in the list.
    unsigned int getIndex(Widget* item) const;
    void setGravity(ListViewGravity gravity);
    ListViewGravity getGravity() const { return m_gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_itemsMargin; }
    // Vertical or horizontal; any other value is ignored.
    void setDirection(SCROLLVIEW_DIR dir) override;
    // Gives the items their parameters and the inner panel its size now.
    void refreshView();
    int getCurSelectedIndex() const { return m_curSelectedIndex; }
    bool isRefreshDirty() const { return m_refreshViewDirty; }
    // The target is not retained: clear it (null) before it goes.
    void setListViewEventListener(MMObject* target, SEL_ListViewEvent selector);

    void sortAllChildren() override;
    void interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint) override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void updateInnerContainerSize();
    void remedyLayoutParameter(Widget* item);
    void selectedItemEvent(int handleState);

    Widget* m_model;
    ListViewGravity m_gravity;
    float m_itemsMargin;
    MMObject* m_listViewEventListener;
    SEL_ListViewEvent m_listViewEventSelector;
    int m_curSelectedIndex;
    bool m_refreshViewDirty;
    MMArray* m_items;
};

} // namespace ui
} // namespace marmot
