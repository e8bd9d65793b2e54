#pragma once
// Placement in a relative layout: an alignment against the parent (1 to 9) or
// against the sibling whose relative name equals this one's relative-to name
// (10 to 21), and the name under which siblings find this widget.
#include <string>

#include "extensions/MarmotStudio/GUI/Layouts/LayoutParameter.h"

namespace marmot {
namespace ui {

enum RelativeAlign {
    kRelativeAlignNone = 0,
    kRelativeAlignParentTopLeft = 1,
    kRelativeAlignParentTopCenterHorizontal = 2,
    kRelativeAlignParentTopRight = 3,
    kRelativeAlignParentLeftCenterVertical = 4,
    kRelativeAlignParentCenter = 5,
    kRelativeAlignParentRightCenterVertical = 6,
    kRelativeAlignParentLeftBottom = 7,
    kRelativeAlignParentBottomCenterHorizontal = 8,
    kRelativeAlignParentRightBottom = 9,
    kRelativeAlignAboveLeft = 10,
    kRelativeAlignAboveCenter = 11,
    kRelativeAlignAboveRight = 12,
    kRelativeAlignLeftOfTop = 13,
    kRelativeAlignLeftOfCenter = 14,
    kRelativeAlignLeftOfBottom = 15,
    kRelativeAlignRightOfTop = 16,
    kRelativeAlignRightOfCenter = 17,
    kRelativeAlignRightOfBottom = 18,
    kRelativeAlignBelowLeft = 19,
    kRelativeAlignBelowCenter = 20,
    kRelativeAlignBelowRight = 21,
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    RelativeLayoutParameter();

    // New, autoreleased: align none, empty names, not placed.
    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { m_relativeAlign = align; }
    RelativeAlign getAlign() const { return m_relativeAlign; }
    void setRelativeToWidgetName(const char* name) { m_relativeWidgetName = name ? name : ""; }
    const char* getRelativeToWidgetName() const { return m_relativeWidgetName.c_str(); }
    void setRelativeName(const char* name) { m_relativeLayoutName = name ? name : ""; }
    const char* getRelativeName() const { return m_relativeLayoutName.c_str(); }

    // Set by the relative layout pass once the widget has its position.
    bool isPlaced() const { return m_put; }
    void setPlaced(bool placed) { m_put = placed; }

    LayoutParameter* createCloneInstance() override;
    // A clone starts unplaced.
    void copyProperties(LayoutParameter* model) override;

protected:
    RelativeAlign m_relativeAlign;
    std::string m_relativeWidgetName;
    std::string m_relativeLayoutName;
    bool m_put;
};

} // namespace ui
} // namespace marmot
