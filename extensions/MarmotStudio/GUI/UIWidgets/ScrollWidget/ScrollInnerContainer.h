#pragma once
// The panel a scroll view moves. Its children settle percent sizes and
// positions against the visible size of the scroll view, not against the
// larger panel.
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
};

} // namespace ui
} // namespace marmot
