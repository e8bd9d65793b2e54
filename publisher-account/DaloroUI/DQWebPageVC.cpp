/*
 * Runs the busy indicator from the start of a load to its end. In the game both the finished load
 * and the first paint are needed, in either order, so each handler sets its own flag and checks
 * the other's.
 */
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
    delegate.didFirstPaint = [this] { webViewDidFirstPaint(); };
    delegate.didDie = [this] { webViewDidDie(); };
    m_webView.setDelegate(std::move(delegate));
}

void DQWebPageVC::startIndicator()
{
    const MMSize screen = DQWindow::mainScreenSize();
    // On a 320 by 480 screen this is (110, 160, 100, 100), its centre 30 points above the middle.
    m_indicatorFrame = MMRect(screen.width / 2 - 50, screen.height / 2 - 80, 100, 100);
    m_indicatorAnimating = true;
    m_loadFinished = false;
    m_painted = false;
}

void DQWebPageVC::loadurl(const std::string& url)
{
    // Comes before the request, as it resets the flags that the load's callbacks set.
    startIndicator();
    m_webView.loadRequest(url);
}

void DQWebPageVC::reloadPage()
{
    startIndicator();
    m_webView.reload();
}

void DQWebPageVC::webViewDidFinishLoad()
{
    m_loadFinished = true;
    // In the game the page shows now, under the indicator, which stays until
    // the page has drawn itself: no empty page between the two.
    if (m_painted || m_webView.mode() != DQWebView::kInGame) stopIndicator();
}

void DQWebPageVC::webViewDidFirstPaint()
{
    m_painted = true;
    if (m_loadFinished) stopIndicator();
}
