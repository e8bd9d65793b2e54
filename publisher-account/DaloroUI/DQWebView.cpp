#include "publisher-account/DaloroUI/DQWebView.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "Classes/main/SystemUrlOpener.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "publisher-account/DaloroUI/DQWebViewHost.h"
#include "publisher-account/Tool/DQDelayedCall.h"

namespace {

std::string s_defaultAgent;

// The scheme of an address, for the log: the rest may carry the player's
// name and signature.
std::string schemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 16) return "schemeless";
    std::string scheme;
    for (size_t i = 0; i < colon; i++) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "malformed";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// The game's X11 window while the director draws into one; 0 otherwise.
unsigned long gameWindow()
{
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    if (!director->getOpenGLView() || director->getOpenGLView() != view) return 0;
    return view->nativeWindowId();
}

} // namespace

DQWebView::DQWebView() : m_alive(std::make_shared<bool>(true)) {}

DQWebView::~DQWebView()
{
    *m_alive = false;
    DQDelayedCall::cancelAll(this);
}

void DQWebView::decideMode()
{
    if (m_mode != kUndecided) return;
    const unsigned long window = gameWindow();
    if (!window) {
        marmot::MMLog("web view: no X11 window to show the page in; it opens in the browser");
        m_mode = kBrowser;
        return;
    }
    m_host.reset(new DQWebViewHost());
    if (!m_host->start(window)) {
        marmot::MMLog("web view: the page's program could not be started; it opens in the browser");
        m_host.reset();
        m_mode = kBrowser;
        return;
    }
    m_mode = kInGame;
    m_hostReady = false;
    m_geometry.clear();
    m_zoom.clear();
    m_host->send({"bounces", m_bounces ? "1" : "0"});
    m_host->send({"show", m_visible ? "1" : "0"});
    std::weak_ptr<bool> alive = m_alive;
    DQDelayedCall::everyFrame(this, [this, alive](float) {
        if (alive.expired() || !*alive.lock()) return false;
        pump();
        return alive.lock() && *alive.lock() && m_host != nullptr;
    });
}

void DQWebView::loadRequest(const std::string& url)
{
    if (m_delegate.shouldStartLoad && !m_delegate.shouldStartLoad(url)) return;
    decideMode();
    if (m_mode == kBrowser) {
        openInBrowser(url);
        return;
    }
    if (!SystemUrlOpener::isWebUrl(url)) {
        m_refusedCount++;
        marmot::MMLog("web view: refused a %s: address", schemeOf(url).c_str());
        std::weak_ptr<bool> alive = m_alive;
        DQDelayedCall::after(this, 0, [this, alive] {
            if (!alive.expired() && *alive.lock() && m_delegate.didFailLoad) m_delegate.didFailLoad();
        });
        return;
    }
    if (!m_hostReady) m_pendingURL = url;
    if (!s_defaultAgent.empty()) m_host->send({"agent", s_defaultAgent});
    m_host->send({"load", url});
}

void DQWebView::openInBrowser(const std::string& url)
{
    m_history.push_back(url);
    m_currentURL = url;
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

bool DQWebView::canGoBack() const
{
    if (m_mode == kInGame) return m_backCount > 0;
    return m_history.size() > 1;
}

void DQWebView::goBack()
{
    if (m_mode == kInGame) {
        if (m_backCount <= 0 || !m_host) return;
        // Counted down at once, so a second press before the page reports
        // does not go back twice.
        m_backCount--;
        m_host->send({"back"});
        return;
    }
    if (canGoBack()) {
        m_history.pop_back();
        m_currentURL = m_history.back();
    }
}

void DQWebView::stringByEvaluatingJavaScriptFromString(const std::string& script, Answer answer)
{
    if (m_mode == kInGame && m_host) {
        const int id = m_nextEvaluation++;
        m_answers[id] = std::move(answer);
        m_host->send({"eval", std::to_string(id), script});
        return;
    }
    if (!answer) return;
    answer(script == "navigator.userAgent" ? userAgent() : std::string());
}

std::string DQWebView::userAgent()
{
    return s_defaultAgent.empty() ? std::string("Mozilla/5.0 (X11; Linux) marmot") : s_defaultAgent;
}

void DQWebView::registerDefaultUserAgent(const std::string& agent)
{
    s_defaultAgent = agent;
}

void DQWebView::setBounces(bool bounces)
{
    m_bounces = bounces;
    if (m_host) m_host->send({"bounces", bounces ? "1" : "0"});
}

void DQWebView::setFrame(const marmot::MMRect& designRect)
{
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    const marmot::MMRect& port = view->getViewPortRect();
    const float scaleX = view->getScaleX();
    const float scaleY = view->getScaleY();
    float content = view->getContentScaleFactor();
    if (content <= 0) content = 1;
    const float frameHeight = view->getFrameSize().height;
    // Frame pixels from the bottom left, then window pixels from the top left.
    const float left = port.origin.x + designRect.origin.x * scaleX;
    const float bottom = port.origin.y + designRect.origin.y * scaleY;
    const float width = designRect.size.width * scaleX;
    const float height = designRect.size.height * scaleY;
    std::vector<int> geometry = {static_cast<int>(std::lround(left / content)),
                                 static_cast<int>(std::lround((frameHeight - bottom - height) / content)),
                                 static_cast<int>(std::lround(width / content)),
                                 static_cast<int>(std::lround(height / content))};
    // A page is laid out in the phone's points, as in the game's own pages.
    char zoom[32];
    std::snprintf(zoom, sizeof(zoom), "%.4f", DQViewNode::pointScale() * scaleX / content);
    if (geometry == m_geometry && m_zoom == zoom) return;
    m_geometry = geometry;
    m_zoom = zoom;
    sendGeometry();
}

void DQWebView::sendGeometry()
{
    if (!m_host || m_geometry.size() != 4) return;
    m_host->send({"geometry", std::to_string(m_geometry[0]), std::to_string(m_geometry[1]),
                  std::to_string(m_geometry[2]), std::to_string(m_geometry[3]), m_zoom});
}

void DQWebView::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    if (m_host) m_host->send({"show", visible ? "1" : "0"});
}

void DQWebView::pump()
{
    if (!m_host) return;
    std::vector<std::vector<std::string>> lines;
    const bool running = m_host->pump(lines);
    std::weak_ptr<bool> alive = m_alive;
    for (const std::vector<std::string>& fields : lines) {
        handle(fields);
        if (alive.expired() || !*alive.lock()) return;
    }
    if (!running) hostEnded();
}

void DQWebView::handle(const std::vector<std::string>& f)
{
    const std::string& verb = f[0];
    if (verb == "ready") {
        m_hostReady = true;
        m_pendingURL.clear();
    } else if (verb == "started" && f.size() == 2) {
        m_currentURL = f[1];
        m_loading = true;
        if (m_delegate.didStartLoad) m_delegate.didStartLoad();
    } else if ((verb == "finished" || verb == "failed") && f.size() == 2) {
        if (!f[1].empty()) m_currentURL = f[1];
        m_loading = false;
        const std::function<void()> report = verb == "finished" ? m_delegate.didFinishLoad : m_delegate.didFailLoad;
        if (report) report();
    } else if (verb == "history" && f.size() == 2) {
        m_backCount = std::atoi(f[1].c_str());
    } else if (verb == "result" && f.size() == 3) {
        auto found = m_answers.find(std::atoi(f[1].c_str()));
        if (found == m_answers.end()) return;
        Answer answer = std::move(found->second);
        m_answers.erase(found);
        if (answer) answer(f[2]);
    } else if (verb == "refused" && f.size() == 2) {
        m_refusedCount++;
        marmot::MMLog("web view: refused a %s: address", schemeOf(f[1]).c_str());
    } else if (verb == "crashed") {
        marmot::MMLog("web view: the page's web process ended");
        if (m_loading) {
            m_loading = false;
            if (m_delegate.didFailLoad) m_delegate.didFailLoad();
        }
    }
}

void DQWebView::hostEnded()
{
    m_host.reset();
    m_answers.clear();
    m_backCount = 0;
    if (!m_hostReady) {
        // The program could not run here (the web engine's libraries missing,
        // no display it could open): the browser shows the page instead.
        marmot::MMLog("web view: the page's program could not run; it opens in the browser");
        m_mode = kBrowser;
        const std::string url = m_pendingURL;
        m_pendingURL.clear();
        if (!url.empty()) openInBrowser(url);
        return;
    }
    marmot::MMLog("web view: the page's process ended");
    // The next load starts a new one.
    m_mode = kUndecided;
    m_hostReady = false;
    if (m_loading) {
        m_loading = false;
        if (m_delegate.didFailLoad) m_delegate.didFailLoad();
    }
}
