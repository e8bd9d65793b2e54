#include "publisher-account/DaloroUI/UserHtmlVC.h"

#include "publisher-account/API/DQServicePaths.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Tool/URLEncode.h"

const char* const UserHtmlVC::kAgentSuffix = " DQSDK ZavudeDER 1.0.160324";
const marmot::mmColor4F UserHtmlVC::kOrange{1.0f, 0.5f, 0.0f, 1.0f};

UserHtmlVC* UserHtmlVC::create()
{
    auto* page = new UserHtmlVC();
    page->autorelease();
    return page;
}

void UserHtmlVC::viewDidLoad()
{
    DQWebPageVC::viewDidLoad();
    webView().setBounces(false);
    // The system's orange, on the bar's items.
    m_barTintOrange = true;
    if (DQBaseNav* nav = navigationController()) nav->setTintColor(kOrange);
    switch (m_style) {
    case kUserCenter: loadurl(HTMLFORUSERCENTER() + URLEncode::getWebViewURLArgument()); break;
    case kGifts: loadurl(HTMLFORGIFT() + URLEncode::getWebViewURLArgument()); break;
    case kCustomerService: loadurl(HTMLFORCUSTOMERSERVICE() + URLEncode::getWebViewURLArgument()); break;
    default: break;
    }
}

std::string UserHtmlVC::pageName() const
{
    static const char* const kNames[] = {"用户中心", "礼包中心", "客服中心"};
    return m_style >= kUserCenter && m_style <= kCustomerService ? kNames[m_style] : "";
}

void UserHtmlVC::webViewDidFinishLoad()
{
    // The page answers later. A document without a title (in the browser,
    // the document is not here at all) leaves the page its own name.
    webView().stringByEvaluatingJavaScriptFromString("document.title", [this](const std::string& answer) {
        setTitle(answer.empty() ? pageName() : answer);
    });
    DQWebPageVC::webViewDidFinishLoad();
}

void UserHtmlVC::webViewDidFailLoad()
{
    // A page that never loaded still says what it is.
    if (titleText().empty()) setTitle(pageName());
    DQWebPageVC::webViewDidFailLoad();
}

void UserHtmlVC::webViewDidDie()
{
    // The game's message stands where the page was: no page's title is
    // over it, only the page's own name.
    setTitle(pageName());
}

void UserHtmlVC::popAction()
{
    if (webView().canGoBack()) {
        webView().goBack();
        return;
    }
    hiddenLeftBtn();
    removeBarTitleView();
    DQBaseNav* nav = navigationController();
    if (nav && nav->viewControllers().size() == 1) {
        nav->dismissViewControllerAnimated(true);
        if (DQView* helper = DQWindow::keyWindow()->firstSubviewNamed("DQHelper")) helper->setHidden(false);
    }
}

void UserHtmlVC::setUseragent()
{
    webView().stringByEvaluatingJavaScriptFromString("navigator.userAgent", [this](const std::string& agent) {
        m_oldUserAgent = agent;
        m_nowUserAgent = m_oldUserAgent + kAgentSuffix;
        DQWebView::registerDefaultUserAgent(m_nowUserAgent);
    });
}
