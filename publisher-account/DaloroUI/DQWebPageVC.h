#pragma once
// What the account client's web pages share: the web view, the red busy
// indicator (tag 101) shown while the first load runs, and their drawn form
// (the bar above, the web view in the page area below).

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

    DQViewNode* createView() override;

protected:
    virtual void webViewDidFinishLoad() { stopIndicator(); }
    virtual void webViewDidFailLoad() { stopIndicator(); }
    void stopIndicator() { m_indicatorAnimating = false; }

private:
    DQWebView m_webView;
    bool m_indicatorAnimating = false;
    marmot::MMRect m_indicatorFrame;
};
