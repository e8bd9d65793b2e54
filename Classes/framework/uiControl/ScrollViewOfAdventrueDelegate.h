#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEWOFADVENTRUEDELEGATE_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEWOFADVENTRUEDELEGATE_H

namespace marmot {
namespace extension {

class ScrollViewOfAdventrue;

// Scroll notices of the strip scroll view.
class ScrollViewOfAdventrueDelegate {
public:
    virtual ~ScrollViewOfAdventrueDelegate() {}
    virtual void scrollViewDidScroll(ScrollViewOfAdventrue* view) = 0;
    virtual void scrollViewDidZoom(ScrollViewOfAdventrue* view) = 0;
};

}  // namespace extension
}  // namespace marmot

#endif
