#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLERDELEGATE_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLERDELEGATE_H

// Told by the game's paging scroll view which page it settled on.
class ScrollerDelegate {
public:
    // 0-based page index; also sent when the page did not change.
    virtual void scrollerIndexChanged(int index) = 0;

protected:
    ScrollerDelegate() = default;
    // Not virtual: nothing is destroyed through this interface.
    ~ScrollerDelegate() = default;
};

#endif
