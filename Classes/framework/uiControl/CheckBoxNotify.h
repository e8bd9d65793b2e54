#ifndef CLASSES_FRAMEWORK_UICONTROL_CHECKBOXNOTIFY_H
#define CLASSES_FRAMEWORK_UICONTROL_CHECKBOXNOTIFY_H

// A group of check boxes (tabs) reports the one the player chose.
class CheckBoxNotify {
public:
    virtual void checkAtIndex(int index) = 0;

protected:
    CheckBoxNotify() = default;
    // Not virtual: nothing is destroyed through this interface.
    ~CheckBoxNotify() = default;
};

#endif
