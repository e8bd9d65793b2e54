/*
 * Loads the user agreement from the account server's address into a web page that does not bounce,
 * under a visible titled bar.
 */
#include "publisher-account/DQLogin/DQShowHTMLVC.h"

#include "publisher-account/API/DQServicePaths.h"

DQShowHTMLVC* DQShowHTMLVC::create()
{
    auto* page = new DQShowHTMLVC();
    page->autorelease();
    return page;
}

void DQShowHTMLVC::viewDidLoad()
{
    DQWebPageVC::viewDidLoad();
    webView().setBounces(false);
    loadurl(SerVerURL() + HTMLFORUSERAGREE);
    SetBarTitleViewWithTitle("用户协议", "xieyi");
    hiddenNavBar(false);
}
