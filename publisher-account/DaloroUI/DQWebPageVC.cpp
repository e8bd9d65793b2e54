#include "publisher-account/DaloroUI/DQWebPageVC.h"

#include "publisher-account/DaloroUI/DQWindow.h"

using marmot::MMRect;
using marmot::MMSize;

DQWebPageVC::DQWebPageVC()
{
    DQWebView::Delegate delegate;
    delegate.shouldStartLoad = [](const std::string&) { return true; };
    delegate.didFinishLoad = [this] { webViewDidFinishLoad(); };
    delegate.didFailLoad = [this] { webViewDidFailLoad(); };
    m_webView.setDelegate(std::move(delegate));
}

void DQWebPageVC::loadurl(const std::string& url)
{
    const MMSize screen = DQWindow::mainScreenSize();
    m_indicatorFrame = MMRect(screen.width / 2 - 50, screen.height / 2 - 80, 100, 100);
    m_indicatorAnimating = true;
    m_webView.loadRequest(url);
}
