#pragma once
// The forgot-password page, pushed from the sign-in page: the publisher's web
// page, with the bar shown. Back steps through the web history, then pops.

#include "publisher-account/DaloroUI/DQWebPageVC.h"

class DQForgetPasswordVC : public DQWebPageVC {
public:
    // Autoreleased.
    static DQForgetPasswordVC* create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void popAction() override;

private:
    DQForgetPasswordVC() = default;
};
