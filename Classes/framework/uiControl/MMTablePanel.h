#ifndef CLASSES_FRAMEWORK_UICONTROL_MMTABLEPANEL_H
#define CLASSES_FRAMEWORK_UICONTROL_MMTABLEPANEL_H

#include "Classes/framework/uiControl/MMPanel.h"

class MMTableViewLayer;

// A panel whose layout has a top part (child tag 7777), a list in between and
// a bottom part (tag 1111). On a screen taller than the design area reLayout
// moves the top part up and the bottom part down by the global offset. The
// concrete panel creates its list, adds it and keeps it in m_table.
class MMTablePanel : public MMPanel {
public:
    static const int kTopTag = 7777;
    static const int kBottomTag = 1111;
    // A child hidden by reLayout (the layout's placeholder of the list).
    static const int kHiddenTag = 3333;

    MMTablePanel() = default;
    ~MMTablePanel() override;

    // Concrete panels call it in onEnter, after the layer's own onEnter; the
    // parts move on the first call only.
    void reLayout();

    marmot::MMNode* getTopNode() const { return m_topNode; }
    marmot::MMNode* getBottomNode() const { return m_bottomNode; }
    MMTableViewLayer* getTable() const { return m_table; }

protected:
    marmot::MMNode* m_topNode = nullptr;     // a child, not retained
    marmot::MMNode* m_bottomNode = nullptr;  // a child, not retained
    MMTableViewLayer* m_table = nullptr;     // a child

private:
    bool m_partsMoved = false;
};

#endif
