#pragma once
// The panel a scroll view moves. Its children settle percent sizes and
// positions against the visible size of the scroll view, not against the
// larger panel. While the scroll view clips, a child whose whole subtree is
// known to draw outside the view is not visited at all (a long list draws only
// what shows).
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"

namespace marmot {
namespace ui {

class ScrollInnerContainer : public Layout {
public:
    ScrollInnerContainer();
    ~ScrollInnerContainer() override;

    // New, initialised, autoreleased; null when init fails.
    static ScrollInnerContainer* create();
    // The widget parent's size when there is one, else its own.
    const MMSize& getLayoutSize() override;
    void visit() override;
    // Children skipped by the last visit (tests).
    unsigned int getCulledCount() const { return m_culled; }

private:
    unsigned int m_culled = 0;
};

} // namespace ui
} // namespace marmot
