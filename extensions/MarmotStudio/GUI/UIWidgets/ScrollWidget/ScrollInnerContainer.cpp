#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollInnerContainer.h"

namespace marmot {
namespace ui {

ScrollInnerContainer::ScrollInnerContainer() = default;

ScrollInnerContainer::~ScrollInnerContainer() = default;

ScrollInnerContainer* ScrollInnerContainer::create()
{
    ScrollInnerContainer* container = new ScrollInnerContainer();
    if (container->init()) {
        container->autorelease();
        return container;
    }
    delete container;
    return nullptr;
}

const MMSize& ScrollInnerContainer::getLayoutSize()
{
    Widget* parent = getWidgetParent();
    if (parent) return parent->getSize();
    return m_size;
}

} // namespace ui
} // namespace marmot
