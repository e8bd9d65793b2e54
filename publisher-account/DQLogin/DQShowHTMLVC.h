#pragma once
// The user agreement, pushed from the registration pages: served by the
// account service itself, with the bar shown and its own title kept.

#include "publisher-account/DaloroUI/DQWebPageVC.h"

class DQShowHTMLVC : public DQWebPageVC {
public:
    // Autoreleased.
    static DQShowHTMLVC* create();

    void viewDidLoad() override;

private:
    DQShowHTMLVC() = default;
};
