#pragma once
// The user pages opened from the floating helper's menu: user centre, gifts
// and customer service. Their addresses carry the signed-in user's arguments
// and a signature made afresh at each load. Back steps through the web
// history, then closes the page and brings the helper back.

#include "marmot/MMTypes.h"
#include "publisher-account/DaloroUI/DQWebPageVC.h"

class UserHtmlVC : public DQWebPageVC {
public:
    enum Style { kUserCenter = 0, kGifts = 1, kCustomerService = 2 };
    // Appended to the web view's own agent by setUseragent.
    static const char* const kAgentSuffix;
    // The tint of the bar's items on these pages.
    static const marmot::mmColor4F kOrange;

    // Autoreleased.
    static UserHtmlVC* create();

    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    bool barTintedOrange() const { return m_barTintOrange; }
    const std::string& oldUserAgent() const { return m_oldUserAgent; }
    const std::string& nowUserAgent() const { return m_nowUserAgent; }

    void viewDidLoad() override;
    void popAction() override;
    // Registers this client's user agent for web views once the page has
    // answered with its own (no part calls it).
    void setUseragent();

protected:
    void webViewDidFinishLoad() override;
    void webViewDidFailLoad() override;
    void webViewDidDie() override;

private:
    UserHtmlVC() = default;
    // The page's own name, its title when the document gives none.
    std::string pageName() const;

    int m_style = kUserCenter;
    bool m_barTintOrange = false;
    std::string m_oldUserAgent;
    std::string m_nowUserAgent;
};
