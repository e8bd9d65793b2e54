#pragma once
// The layer that connects a widget tree to the touch dispatcher. While it is
// in the running scene it takes touches one by one at its touch priority,
// gives a new touch to the deepest, top-most widget that takes it, and feeds
// the rest of the touch to the widgets that took touches in progress. A touch
// that lands on nothing is not claimed and goes on to lower-priority handlers.
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {

class MMArray;

namespace ui {

class Widget;

class TouchGroup : public MMLayer {
public:
    TouchGroup();
    ~TouchGroup() override;

    // New, initialised, autoreleased; null when init fails.
    static TouchGroup* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    bool mmTouchBegan(MMTouch* touch, MMEvent* event) override;
    void mmTouchMoved(MMTouch* touch, MMEvent* event) override;
    void mmTouchEnded(MMTouch* touch, MMEvent* event) override;
    void mmTouchCancelled(MMTouch* touch, MMEvent* event) override;

    // Hangs the widget below the root widget.
    void addWidget(Widget* widget);
    // Removes every widget; the root widget stays.
    virtual void clear();
    // Borrowed.
    Widget* getRootWidget() const { return m_rootWidget; }
    // The widgets holding touches in progress, in the order they took them;
    // shared by every touch in progress. Borrowed.
    MMArray* getSelectedWidgets() const { return m_selectedWidgets; }

protected:
    bool checkEventWidget(MMTouch* touch, MMEvent* event);
    bool checkTouchEvent(Widget* root, MMTouch* touch, MMEvent* event);

    Widget* m_rootWidget;
    MMArray* m_selectedWidgets;
};

} // namespace ui
} // namespace marmot
