#ifndef CLASSES_UI_PANEL_CELLS_TABLECELL_H
#define CLASSES_UI_PANEL_CELLS_TABLECELL_H

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMMenuItemToggle;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
class MMPanel;

// Base of every list row: the root of the row's layout, which binds its own
// members and buttons. The owner of a list feeds a row its data element, its
// index, the owning panel and the list's touch priority (the cell factory
// does it for table lists); setData must rebuild everything shown, because
// the list reuses rows for other indexes.
//
// While on stage a row claims every touch at -139 without swallowing it and
// records where the touch began and where its scroll view stood, so that a
// button handler can call isConditionTrue() first and ignore a release that
// ends a scroll (10 points or more) or a touch begun outside the visible list.
class TableCell : public marmot::MMLayer,
                  public marmot::extension::MMBMemberVariableAssigner,
                  public marmot::extension::MMBSelectorResolver,
                  public marmot::extension::MMNodeLoaderListener {
public:
    static const int kTouchPriority = -139;

    TableCell() = default;
    ~TableCell() override = default;

    // Answers true; it does not run the layer's own initialisation (the
    // layout gives the row its size).
    bool init() override;
    // Enables touches and enters; rows that override these call them.
    void onEnter() override;
    void onExit() override;
    // Records the touch location and the scroll view's offset; claims every touch.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // A targeted handler at the row's priority, not swallowing.
    void registerWithTouchDispatcher() override;

    virtual int getType();
    virtual void setType(int type);
    // Base: binds nothing.
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    // Base: "select" (for this row) resolves to a handler that does nothing.
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    virtual void checkClick();
    virtual void setChecked(marmot::MMMenuItemToggle* toggle);
    // Fills the row from one element of its list.
    virtual void setData(marmot::MMObject* data);
    virtual void selected(int index);
    // The panel that owns the list (not retained by rows that keep it).
    virtual void setParentPanel(MMPanel* panel);
    // The list's touch priority, for the row's own menus.
    virtual void setMenuTouchPriority(int priority);
    // The list reports a tap on the row.
    virtual void onClicked();

    // Not retained; for factory rows the table view that shows the row.
    void setParentScrollView(marmot::extension::MMScrollView* view) { m_parentScrollView = view; }
    marmot::extension::MMScrollView* getParentScrollView() const { return m_parentScrollView; }
    // The scroll view's content offset. Requires a scroll view.
    marmot::MMPoint getParentScorllViewOffset();
    // True: ignore the tap that just ended (see the class comment).
    bool isConditionTrue();
    bool isScrollViewChanged();
    bool isInRect();
    // Does nothing; the selector name "select" resolves to it.
    void select(marmot::MMObject* sender);

    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    const marmot::MMPoint& getTouchLocation() const { return m_touchLocation; }

protected:
    int m_type = 0;
    int m_index = 0;
    marmot::MMPoint m_offsetAtTouchBegin;
    marmot::MMPoint m_currentOffset;
    marmot::extension::MMScrollView* m_parentScrollView = nullptr;
    marmot::MMPoint m_touchLocation;
    int m_touchPriority = kTouchPriority;
};

#endif
