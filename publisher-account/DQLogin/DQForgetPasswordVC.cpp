/*
 * Shows the forgot-password page in the web view of the base class, where the back action uses up
 * the web history before it leaves the page.
 */
#include "publisher-account/DQLogin/DQForgetPasswordVC.h"

#include "publisher-account/API/DQServicePaths.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"

DQForgetPasswordVC* DQForgetPasswordVC::create()
{
    auto* page = new DQForgetPasswordVC();
    page->autorelease();
    return page;
}

void DQForgetPasswordVC::viewWillAppear(bool animated)
{
    DQWebPageVC::viewWillAppear(animated);
    hiddenNavBar(false);
}

void DQForgetPasswordVC::viewDidLoad()
{
    DQWebPageVC::viewDidLoad();
    SetBarTitleViewWithTitle("忘记密码", "ForgetPassword_icon");
    // No arguments and no busy indicator.
    webView().loadRequest(HTMLFORGOTPWD());
}

void DQForgetPasswordVC::popAction()
{
    if (webView().canGoBack()) {
        webView().goBack();
        return;
    }
    // Without a navigation controller there is no stack to pop, so the page dismisses itself
    // instead.
    if (DQBaseNav* nav = navigationController()) {
        nav->popViewControllerAnimated(false);
    } else {
        dismissViewControllerAnimated(false);
    }
}
