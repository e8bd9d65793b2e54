#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEWDELEGATE_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEWDELEGATE_H

namespace extool {

class MMScrollView;

// Scroll notices of the game's paging scroll view (no screen listens to them).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() {}
    virtual void scrollViewDidScroll(MMScrollView* view) = 0;
    virtual void scrollViewDidZoom(MMScrollView* view) = 0;
};

}  // namespace extool

#endif
