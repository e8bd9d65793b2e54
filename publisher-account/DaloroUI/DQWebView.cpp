/*
 * Shows a web page either through a host process drawing in the game's X11 window or, failing
 * that, by passing the address to the desktop's opener. The first load picks the mode in
 * decideMode, and hostEnded makes it undecided again. In the game, commands leave as field lists
 * through m_host, while a frame step runs pump, which gives the process's lines to handle; that
 * updates the state and calls the delegate. A callback may destroy the view, so late answers and
 * the pump loop check m_alive before touching members.
 */
#include "publisher-account/DaloroUI/DQWebView.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "Classes/main/SystemUrlOpener.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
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
        // isalnum and tolower are undefined for negative values, which a plain char holding a
        // UTF-8 byte can be.
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "malformed";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

const char* const kRefusedNote = "此链接不能在游戏中打开";
const float kNoteSeconds = 2;

// The opener's answer, for the log.
std::string openerLogText(const SystemUrlOpener::Outcome& outcome)
{
    switch (outcome.result) {
    case SystemUrlOpener::kOpened: return "opened";
    case SystemUrlOpener::kRefused: return "not an address for the desktop";
    case SystemUrlOpener::kNoOpener: return "no xdg-open to run";
    case SystemUrlOpener::kNoProgram: return "xdg-open found no program for it";
    case SystemUrlOpener::kFailed: break;
    }
    // Only kFailed leaves the switch, as its status number is worth logging.
    return "xdg-open failed (status " + std::to_string(outcome.status) + ")";
}

// The game's X11 window while the director draws into one; 0 otherwise.
unsigned long gameWindow()
{
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    // The shared view counts only while the director really draws into it; otherwise its window
    // would not show the game.
    if (!director->getOpenGLView() || director->getOpenGLView() != view) return 0;
    return view->nativeWindowId();
}

} // namespace

DQWebView::DQWebView() : m_alive(std::make_shared<bool>(true)) {}

// The flag reaches callbacks that the opener or the host's end watcher still hold, which cancelAll
// does not cover. It is cleared first because the shared pointer itself lives until the members
// are destroyed after this body.
DQWebView::~DQWebView()
{
    *m_alive = false;
    DQDelayedCall::cancelAll(this);
}

void DQWebView::decideMode()
{
    // The choice holds until hostEnded resets it, so later loads reuse the same host.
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
    // setFrame sends only what differs from these two. Emptying them makes its next call send the
    // page area to the new process, which knows nothing of the old one's.
    m_geometry.clear();
    m_zoom.clear();
    // Both settings may have been made before there was a host, so the stored values are sent now.
    // Nothing waits for "ready": the socket and the host's outgoing buffer hold the commands until
    // they are read.
    m_host->send({"bounces", m_bounces ? "1" : "0"});
    m_host->send({"show", m_visible ? "1" : "0"});
    std::weak_ptr<bool> alive = m_alive;
    DQDelayedCall::everyFrame(this, [this, alive](float) {
        if (alive.expired() || !*alive.lock()) return false;
        pump();
        // Checked again because pump can run a delegate that destroys the view. Returning false
        // ends the frame step, also once the host is gone.
        return alive.lock() && *alive.lock() && m_host != nullptr;
    });
}

void DQWebView::loadRequest(const std::string& url)
{
    // Asked before anything changes: a load turned down here leaves mode, addresses and history as
    // they were.
    if (m_delegate.shouldStartLoad && !m_delegate.shouldStartLoad(url)) return;
    decideMode();
    if (m_mode == kBrowser) {
        openInBrowser(url);
        return;
    }
    // Neither m_askedURL nor m_currentURL is touched on this path, so a later reload still means
    // the previous page. The failure is reported through a delayed call, after loadRequest has
    // returned to its caller.
    if (!SystemUrlOpener::isWebUrl(url)) {
        refused(url);
        std::weak_ptr<bool> alive = m_alive;
        DQDelayedCall::after(this, 0, [this, alive] {
            if (!alive.expired() && *alive.lock() && m_delegate.didFailLoad) m_delegate.didFailLoad();
        });
        return;
    }
    m_askedURL = url;
    // Kept only for hostEnded: if the program turns out unable to run here, this is the address
    // the browser gets. "ready" clears it.
    if (!m_hostReady) m_pendingURL = url;
    // The agent goes ahead of the load because the process receives the lines in the order sent.
    if (!s_defaultAgent.empty()) m_host->send({"agent", s_defaultAgent});
    m_host->send({"load", url});
}

void DQWebView::openInBrowser(const std::string& url)
{
    m_history.push_back(url);
    m_currentURL = url;
    m_loading = true;
    m_browserOutcome = SystemUrlOpener::Outcome();
    if (m_delegate.didStartLoad) m_delegate.didStartLoad();
    // Numbers the loads so that only the latest one's answer counts. If A is attempt 1 and B is
    // attempt 2, A's late answer finds 1 != 2 and is dropped, leaving B loading.
    const int attempt = ++m_browserAttempt;
    std::weak_ptr<bool> alive = m_alive;
    auto answered = [this, alive, attempt](const SystemUrlOpener::Outcome& outcome) {
        if (alive.expired() || !*alive.lock() || attempt != m_browserAttempt) return;
        // The state is settled before the report, so a delegate that asks isLoading or
        // browserOutcome sees the result.
        m_loading = false;
        m_browserOutcome = outcome;
        // The page says it opened only when the opener ran.
        if (!outcome.opened())
            marmot::MMLog("web view: the browser did not open the page: %s", openerLogText(outcome).c_str());
        const std::function<void()> report = outcome.opened() ? m_delegate.didFinishLoad : m_delegate.didFailLoad;
        if (report) report();
    };
    if (SystemUrlOpener::isWebUrl(url)) {
        SystemUrlOpener::open(url, answered);
        return;
    }
    // Recorded and refused as the opener refuses it, answered the same way.
    SystemUrlOpener::open(url);
    // The refusal is made up here and delivered through a delayed call, so the delegate hears of
    // the failure after loadRequest returns, as with an opener that answers later.
    SystemUrlOpener::Outcome refusedOutcome;
    refusedOutcome.result = SystemUrlOpener::kRefused;
    DQDelayedCall::after(this, 0, [answered, refusedOutcome] { answered(refusedOutcome); });
}

std::string DQWebView::openerFailureText(const SystemUrlOpener::Outcome& outcome)
{
    switch (outcome.result) {
    case SystemUrlOpener::kOpened: return "";
    case SystemUrlOpener::kRefused: return "这个地址不能交给桌面打开";
    case SystemUrlOpener::kNoOpener: return "桌面没有打开程序（xdg-open）";
    case SystemUrlOpener::kNoProgram: return "桌面没有可以打开它的程序";
    case SystemUrlOpener::kFailed: break;
    }
    return "桌面的打开程序出错（退出码 " + std::to_string(outcome.status) + "）";
}

void DQWebView::showNote(const std::string& text)
{
    // The page's window covers the page area: a note over it shows in it.
    if (m_mode == kInGame && m_host && m_visible) {
        m_host->send({"toast", text});
        return;
    }
    DQOverlay::shared().showMessage(DQOverlayMessage::kToast, text, kNoteSeconds);
}

void DQWebView::refused(const std::string& url)
{
    m_refusedCount++;
    marmot::MMLog("web view: refused a %s: address", schemeOf(url).c_str());
    showNote(kRefusedNote);
}

void DQWebView::reload()
{
    // A page that died before its first load began is the address asked for.
    const std::string url = m_currentURL.empty() ? m_askedURL : m_currentURL;
    // A page handed to the browser is not opened a second time, and with no address there is
    // nothing to show.
    if (m_mode == kBrowser || url.empty()) return;
    // Cleared at once, so isDead is already false while the page is still on its way back.
    m_death = kAlive;
    if (!m_host) {
        // The program ended: a new one shows the page again.
        loadRequest(url);
        return;
    }
    // The engine reloads only a page it has begun to show.
    if (m_currentURL.empty()) {
        m_host->send({"load", url});
    } else {
        m_host->send({"reload"});
    }
}

// Records the cause before the delegates run, so they can read death(). An unfinished load gets
// didFailLoad first, then didDie follows; a page that had finished loading gets didDie alone.
void DQWebView::died(Death death)
{
    m_death = death;
    // A death before the first load began fails that load too.
    if (m_loading || m_currentURL.empty()) {
        m_loading = false;
        if (m_delegate.didFailLoad) m_delegate.didFailLoad();
    }
    if (m_delegate.didDie) m_delegate.didDie();
}

bool DQWebView::canGoBack() const
{
    if (m_mode == kInGame) return m_backCount > 0;
    // The last entry is the current page, so going back needs at least two.
    return m_history.size() > 1;
}

void DQWebView::goBack()
{
    if (m_mode == kInGame) {
        if (m_backCount <= 0 || !m_host) return;
        // The count stays as the page last reported it, which it does again
        // once the back has happened or has not (the leave question
        // cancelled, the previous page's server down). A second press before
        // then asks for the same page again: the program goes back from the
        // page it shows.
        m_host->send({"back"});
        return;
    }
    // In the browser this only moves the view's own record: with A, B in the history, B is dropped
    // and A becomes current. Nothing is opened. canGoBack guarantees that back() still has an
    // entry after the pop.
    if (canGoBack()) {
        m_history.pop_back();
        m_currentURL = m_history.back();
    }
}

void DQWebView::stringByEvaluatingJavaScriptFromString(const std::string& script, Answer answer)
{
    if (m_mode == kInGame && m_host) {
        // The id travels with the script and returns in the "result" line, where handle uses it to
        // find this answer; results may therefore come in any order.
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

// Converts in two steps, since the view port is in frame pixels but the host wants window pixels.
// With the port at (0, 0), scale 2, content factor 2 and a frame 720 high, design (100, 50) is
// frame (200, 100) and window (100, 310).
std::vector<int> DQWebView::windowPixels(const marmot::MMPoint& designPoint) const
{
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    const marmot::MMRect& port = view->getViewPortRect();
    float content = view->getContentScaleFactor();
    if (content <= 0) content = 1;
    // Frame pixels from the bottom left, then window pixels from the top left.
    const float x = port.origin.x + designPoint.x * view->getScaleX();
    const float y = port.origin.y + designPoint.y * view->getScaleY();
    return {static_cast<int>(std::lround(x / content)),
            static_cast<int>(std::lround((view->getFrameSize().height - y) / content))};
}

void DQWebView::setFrame(const marmot::MMRect& designRect)
{
    marmot::MMEGLView* view = marmot::MMEGLView::sharedOpenGLView();
    float content = view->getContentScaleFactor();
    if (content <= 0) content = 1;
    // Design y grows upwards and window y downwards, so the top left corner pairs the smallest x
    // with the largest y.
    const std::vector<int> topLeft = windowPixels(marmot::MMPoint(designRect.getMinX(), designRect.getMaxY()));
    const std::vector<int> bottomRight = windowPixels(marmot::MMPoint(designRect.getMaxX(), designRect.getMinY()));
    // The size is the difference of the rounded corners, so the far edge lands on its own rounded
    // pixel: edges at 10.4 and 20.6 give 10 and 21, a width of 11.
    std::vector<int> geometry = {topLeft[0], topLeft[1], bottomRight[0] - topLeft[0], bottomRight[1] - topLeft[1]};
    // A page is laid out in the phone's points, as in the game's own pages.
    char zoom[32];
    std::snprintf(zoom, sizeof(zoom), "%.4f", DQViewNode::pointScale() * view->getScaleX() / content);
    // Called every frame, so an unchanged area sends nothing. The zoom is compared as text, which
    // ignores changes below its four decimals.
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
    sendBusy();
}

// Keeps the centre relative to the page's corner: window point (240, 300) on a page at (40, 100)
// is stored as (200, 200). Before the page area is known the centre stays empty and sendBusy holds
// back; a later call with the area known sees a different centre and sends it.
void DQWebView::setBusyIndicator(bool busy, const marmot::MMPoint& designCentre)
{
    std::vector<int> at;
    if (busy && m_geometry.size() == 4) {
        at = windowPixels(designCentre);
        at[0] -= m_geometry[0];
        at[1] -= m_geometry[1];
    }
    if (busy == m_busy && at == m_busyAt) return;
    m_busy = busy;
    m_busyAt = at;
    sendBusy();
}

void DQWebView::sendBusy()
{
    if (!m_host) return;
    if (m_busy && m_busyAt.size() == 2) {
        m_host->send({"busy", "1", std::to_string(m_busyAt[0]), std::to_string(m_busyAt[1])});
    } else if (!m_busy) {
        m_host->send({"busy", "0"});
    }
}

void DQWebView::setVisible(bool visible)
{
    if (visible == m_visible) return;
    // Remembered even without a host, as decideMode passes it to the next one.
    m_visible = visible;
    if (m_host) m_host->send({"show", visible ? "1" : "0"});
}

void DQWebView::pump()
{
    if (!m_host) return;
    // Read before pumping: when the socket has closed, the host's pump stops it and sets its pid
    // to 0, and hostEnded needs the old one to learn how the program ended.
    const int pid = m_host->pid();
    std::vector<std::vector<std::string>> lines;
    const bool running = m_host->pump(lines);
    std::weak_ptr<bool> alive = m_alive;
    for (const std::vector<std::string>& fields : lines) {
        handle(fields);
        if (alive.expired() || !*alive.lock()) return;
    }
    // The last lines are handled before the end. A "ready" among them sets m_hostReady, which
    // decides the path hostEnded takes.
    if (!running) hostEnded(pid);
}

void DQWebView::handle(const std::vector<std::string>& f)
{
    // The host's pump drops lines whose first field is missing or empty, so f[0] exists. Lines
    // with an unknown verb or the wrong number of fields are ignored.
    const std::string& verb = f[0];
    if (verb == "ready") {
        m_hostReady = true;
        m_pendingURL.clear();
    } else if (verb == "started" && f.size() == 2) {
        m_currentURL = f[1];
        m_loading = true;
        m_death = kAlive;
        if (m_delegate.didStartLoad) m_delegate.didStartLoad();
    } else if ((verb == "finished" || verb == "failed") && f.size() == 2) {
        if (!f[1].empty()) m_currentURL = f[1];
        m_loading = false;
        // Copied, so the function being run outlives a delegate that is replaced or destroyed by
        // the call.
        const std::function<void()> report = verb == "finished" ? m_delegate.didFinishLoad : m_delegate.didFailLoad;
        if (report) report();
    } else if (verb == "history" && f.size() == 2) {
        m_backCount = std::atoi(f[1].c_str());
    } else if (verb == "result" && f.size() == 3) {
        auto found = m_answers.find(std::atoi(f[1].c_str()));
        if (found == m_answers.end()) return;
        // Taken out of the map before it runs, so the answer may evaluate another script or
        // destroy the view.
        Answer answer = std::move(found->second);
        m_answers.erase(found);
        if (answer) answer(f[2]);
    } else if (verb == "refused" && f.size() == 2) {
        refused(f[1]);
    } else if (verb == "external" && f.size() == 2 && SystemUrlOpener::isDesktopUrl(f[1])) {
        const std::string scheme = schemeOf(f[1]);
        marmot::MMLog("web view: handed a %s: address to the desktop", scheme.c_str());
        std::weak_ptr<bool> alive = m_alive;
        // The answer may come after the view has gone. The log line needs only the captured scheme
        // and is written regardless; the note needs the view.
        SystemUrlOpener::open(f[1], [this, alive, scheme](const SystemUrlOpener::Outcome& outcome) {
            if (outcome.opened()) return;
            marmot::MMLog("web view: the desktop did not open the %s: address: %s", scheme.c_str(),
                          openerLogText(outcome).c_str());
            if (alive.expired() || !*alive.lock()) return;
            showNote((scheme == "tel" ? "无法拨打电话：" : "无法写邮件：") + openerFailureText(outcome));
        });
    } else if (verb == "drawn" && f.size() == 2) {
        m_pageDrawn = f[1] == "1";
    } else if (verb == "painted") {
        if (m_delegate.didFirstPaint) m_delegate.didFirstPaint();
    } else if (verb == "dialog" && f.size() == 3) {
        marmot::MMLog("web view: the page's %s, headed %s", f[1].c_str(), f[2].c_str());
    } else if (verb == "crashed") {
        const bool memory = f.size() == 2 && f[1] == "memory";
        marmot::MMLog("web view: the page's web process ended%s", memory ? " (too much memory)" : "");
        // The host program itself is still there after this, so a reload can go to the same
        // process.
        m_pageDrawn = false;
        died(memory ? kPageTooLarge : kPageCrashed);
    }
}

// Forgets what belonged to the old process. Scripts still waiting are dropped without an answer,
// and the busy state is cleared so that the next setBusyIndicator(true) counts as a change and
// reaches the new process.
void DQWebView::hostEnded(int pid)
{
    m_host.reset();
    m_answers.clear();
    m_backCount = 0;
    m_pageDrawn = false;
    // The next load (a reload too) starts a new one.
    m_mode = kUndecided;
    m_busy = false;
    m_busyAt.clear();
    if (m_hostReady) {
        m_hostReady = false;
        marmot::MMLog("web view: the page's process ended");
        died(kProgramEnded);
        return;
    }
    // Ended before its first word: how it ended tells a program that could
    // not run here at all (the web engine's libraries missing: the browser
    // shows the page instead) from one that ran and was ended (the page is
    // dead, and retry starts a new one). The page stays busy until then.
    const std::string url = m_pendingURL;
    m_pendingURL.clear();
    std::weak_ptr<bool> alive = m_alive;
    // Exit status 127 means the program could not run, and the page moves to the browser. If the
    // end was collected earlier, whenEnded answers at once with status -1, which is not a normal
    // exit, so the page is reported dead instead.
    DQWebViewHost::whenEnded(pid, [this, alive, url](const DQWebViewHost::ProgramEnd& end) {
        // A load since has started a program of its own.
        if (alive.expired() || !*alive.lock() || m_host) return;
        if (end.couldNotRun()) {
            marmot::MMLog("web view: the page's program could not run here (its libraries are missing); "
                          "it opens in the browser");
            // Set before opening, so that later loads go straight to the browser without trying
            // the program again.
            m_mode = kBrowser;
            if (!url.empty()) openInBrowser(url);
            return;
        }
        marmot::MMLog("web view: the page's process ended");
        died(kProgramEnded);
    });
}
