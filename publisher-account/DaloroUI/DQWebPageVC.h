#pragma once
// What the account client's web pages share: the web view, the red busy
// indicator (tag 101) shown while the first load runs (in the game until the
// page has painted itself), the page's death and its reload, and their drawn
// form (the bar above, the web view in the page area below, or what says
// why it is not there).

#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQWebView.h"

class DQWebPageVC : public DQBaseVC {
public:
    static constexpr int kIndicatorTag = 101;

    DQWebPageVC();

    DQWebView& webView() { return m_webView; }
    // Shows the busy indicator and loads the address.
    void loadurl(const std::string& url);
    bool isIndicatorAnimating() const { return m_indicatorAnimating; }
    const marmot::MMRect& indicatorFrame() const { return m_indicatorFrame; }
    // The page's window may show: nothing is loading, or the load has
    // finished and the indicator waits in the page's room for its paint.
    bool isPageShowable() const { return !m_indicatorAnimating || m_loadFinished; }
    // The page shown again with the busy indicator (the dead page's retry).
    void reloadPage();

    DQViewNode* createView() override;

protected:
    // The base: the indicator stops once the page has painted (in the
    // browser, at once).
    virtual void webViewDidFinishLoad();
    virtual void webViewDidFailLoad() { stopIndicator(); }
    // The page's engine or program has ended: the game's message shows in
    // the page's place.
    virtual void webViewDidDie() {}
    void stopIndicator() { m_indicatorAnimating = false; }

private:
    // The indicator of a load about to start, until the page has painted.
    void startIndicator();
    void webViewDidFirstPaint();

    DQWebView m_webView;
    bool m_indicatorAnimating = false;
    bool m_loadFinished = false;
    bool m_painted = false;
    marmot::MMRect m_indicatorFrame;
};
