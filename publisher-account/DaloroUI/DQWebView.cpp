#include "publisher-account/DaloroUI/DQWebView.h"

#include "Classes/main/SystemUrlOpener.h"
#include "publisher-account/Tool/DQDelayedCall.h"

namespace {

std::string s_defaultAgent;

} // namespace

DQWebView::~DQWebView()
{
    DQDelayedCall::cancelAll(this);
}

void DQWebView::loadRequest(const std::string& url)
{
    if (m_delegate.shouldStartLoad && !m_delegate.shouldStartLoad(url)) return;
    m_history.push_back(url);
    m_loading = true;
    if (m_delegate.didStartLoad) m_delegate.didStartLoad();
    const bool opened = SystemUrlOpener::open(url);
    DQDelayedCall::cancelAll(this);
    DQDelayedCall::after(this, 0, [this, opened] {
        m_loading = false;
        const std::function<void()> report = opened ? m_delegate.didFinishLoad : m_delegate.didFailLoad;
        if (report) report();
    });
}

void DQWebView::goBack()
{
    if (canGoBack()) m_history.pop_back();
}

std::string DQWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const
{
    if (script == "navigator.userAgent") return userAgent();
    return std::string();
}

std::string DQWebView::userAgent()
{
    return s_defaultAgent.empty() ? std::string("Mozilla/5.0 (X11; Linux) marmot") : s_defaultAgent;
}

void DQWebView::registerDefaultUserAgent(const std::string& agent)
{
    s_defaultAgent = agent;
}
