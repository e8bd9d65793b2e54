#pragma once
// The web view of the account client's pages. This platform has no web view
// inside the game: an address is handed to the desktop's browser through the
// URL opener (http and https only, as one argument) and kept in the view's
// history. A load reports to the delegate on the next tick: finished when the
// opener took the address, failed when it refused it.

#include <functional>
#include <string>
#include <vector>

class DQWebView {
public:
    struct Delegate {
        std::function<bool(const std::string& url)> shouldStartLoad;
        std::function<void()> didStartLoad;
        std::function<void()> didFinishLoad;
        std::function<void()> didFailLoad;
    };

    ~DQWebView();

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    void loadRequest(const std::string& url);
    bool isLoading() const { return m_loading; }
    // Addresses loaded, oldest first; the last is the current page.
    const std::vector<std::string>& history() const { return m_history; }
    bool canGoBack() const { return m_history.size() > 1; }
    // Back one page in the history (the browser keeps its own pages).
    void goBack();

    // "document.title" (empty: the document is outside the game) and
    // "navigator.userAgent"; anything else gives "".
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;
    // The agent web views use; a registered default replaces the built-in one.
    static std::string userAgent();
    static void registerDefaultUserAgent(const std::string& agent);

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }

private:
    Delegate m_delegate;
    std::vector<std::string> m_history;
    bool m_loading = false;
    bool m_bounces = true;
};
