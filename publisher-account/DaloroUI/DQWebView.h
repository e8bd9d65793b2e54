#pragma once
// The web view of the account client's pages. With the game in an X11
// window, the page shows inside it: a process of its own (DQWebViewHost)
// puts the web engine's view in the page area, which the page's node gives
// every frame, and reports loads, history, first paints and script answers;
// the frame loop reads them on the main thread. Only http and https
// addresses load, there and by the page's links (a new window the player's
// tap asks for opens its page in this view; one no tap asked for is
// refused); other schemes, by a link, a script or a redirect, are refused
// with a log line and a short note to the player, except the mailto: and
// tel: links the player follows, which go to the desktop's programs (or a
// note says why they cannot). A page whose engine or program ends is dead
// until it is reloaded or left.
//
// Where no web view can be shown (no X11 window: headless runs; the host
// program or the engine's libraries missing), one log line and the address
// goes to the desktop's browser through the URL opener, as one argument; the
// view then keeps a history of its own and reports the load once the opener
// has answered: finished when it ran, failed (with its reason kept) when it
// did not or refused the address.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/main/SystemUrlOpener.h"
#include "marmot/cocoa/MMGeometry.h"

class DQWebViewHost;

class DQWebView {
public:
    struct Delegate {
        std::function<bool(const std::string& url)> shouldStartLoad;
        std::function<void()> didStartLoad;
        std::function<void()> didFinishLoad;
        std::function<void()> didFailLoad;
        // In the game: the page has drawn itself after the busy indicator
        // was asked for (setBusyIndicator).
        std::function<void()> didFirstPaint;
        // In the game: the page's engine or its program has ended (death()
        // says which); the page is dead until it is reloaded or left.
        std::function<void()> didDie;
    };
    // Where the pages of this view show; decided at the first load.
    enum Mode { kUndecided, kInGame, kBrowser };
    // Why a page in the game is dead.
    enum Death { kAlive, kPageCrashed, kPageTooLarge, kProgramEnded };
    using Answer = std::function<void(const std::string& text)>;

    DQWebView();
    ~DQWebView();
    DQWebView(const DQWebView&) = delete;
    DQWebView& operator=(const DQWebView&) = delete;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    void loadRequest(const std::string& url);
    bool isLoading() const { return m_loading; }
    Mode mode() const { return m_mode; }
    // The page shown (in the game: the engine's address of the last load).
    const std::string& currentURL() const { return m_currentURL; }
    // In the browser: the addresses loaded, oldest first.
    const std::vector<std::string>& history() const { return m_history; }
    bool canGoBack() const;
    // Addresses refused so far, each with a log line: other schemes, new windows.
    int refusedCount() const { return m_refusedCount; }
    // Back one page in the history.
    void goBack();
    // The page shown (or being loaded) again; a dead page comes back to life
    // with it, in a new program when the old one ended.
    void reload();
    Death death() const { return m_death; }
    // In the game: the page shown has drawn itself and takes the player's
    // input (a page that has just taken another's place takes none until
    // it has).
    bool isPageDrawn() const { return m_pageDrawn; }
    bool isDead() const { return m_death != kAlive; }
    // In the browser: what the desktop's opener did with the last address
    // (kOpened until it answers).
    const SystemUrlOpener::Outcome& browserOutcome() const { return m_browserOutcome; }
    // A short note to the player over the page (in the page's room while it
    // shows, else among the client's messages).
    void showNote(const std::string& text);
    // Why the desktop's opener did not open an address, for the player.
    static std::string openerFailureText(const SystemUrlOpener::Outcome& outcome);

    // The script's value as text ("" for undefined and null), answered later
    // from the page in the game (never when the view goes first). In the
    // browser, at once: "navigator.userAgent" is userAgent(), anything else "".
    void stringByEvaluatingJavaScriptFromString(const std::string& script, Answer answer);
    // The agent later pages use, once registered; before that the engine's
    // own (in the browser, the built-in text below).
    static std::string userAgent();
    static void registerDefaultUserAgent(const std::string& agent);

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces);

    // The page area in design units (origin bottom left) and whether the page
    // shows there now; the page's node sets both every frame.
    void setFrame(const marmot::MMRect& designRect);
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // The busy indicator over the page in the game, centred at a point in
    // design units (origin bottom left), until the page first paints
    // (didFirstPaint); the page's node sets it every frame.
    void setBusyIndicator(bool busy, const marmot::MMPoint& designCentre);

private:
    void decideMode();
    void openInBrowser(const std::string& url);
    void pump();
    void handle(const std::vector<std::string>& fields);
    // The program `pid` of the page has gone (its end of the socket closed).
    void hostEnded(int pid);
    void sendGeometry();
    void sendBusy();
    void died(Death death);
    void refused(const std::string& url);
    // Window pixels from the top left of a design point.
    std::vector<int> windowPixels(const marmot::MMPoint& designPoint) const;

    Delegate m_delegate;
    Mode m_mode = kUndecided;
    std::unique_ptr<DQWebViewHost> m_host;
    bool m_hostReady = false;
    std::string m_pendingURL;  // asked for before the host said it was ready
    std::string m_currentURL;
    std::string m_askedURL;  // the last web address loadRequest was given
    std::vector<std::string> m_history;
    int m_backCount = 0;
    int m_refusedCount = 0;
    bool m_loading = false;
    bool m_pageDrawn = false;
    bool m_bounces = true;
    bool m_visible = false;
    bool m_busy = false;
    std::vector<int> m_busyAt;  // the indicator's centre in the page's pixels
    Death m_death = kAlive;
    SystemUrlOpener::Outcome m_browserOutcome;
    int m_browserAttempt = 0;
    std::vector<int> m_geometry;
    std::string m_zoom;
    int m_nextEvaluation = 1;
    std::map<int, Answer> m_answers;
    std::shared_ptr<bool> m_alive;
};
