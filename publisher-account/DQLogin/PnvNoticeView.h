#pragma once
// The notice step's view: the current notice in a scrolling area and a close
// button, whose press hands the sign-in reply back to the delegate (the login
// view, which then presents the sub-account chooser).

#include <functional>
#include <string>

#include "publisher-account/DaloroUI/DQView.h"
#include "publisher-account/Model/LoginResult.h"

class PnvNoticeView;

// The delegate's one operation may be left out; the view checks first.
struct PnvNoticeViewDelegate {
    std::function<void(PnvNoticeView* view, const LoginResult& response)> PnvNoticeViewWithViewResponse;
};

class PnvNoticeView : public DQView {
public:
    static constexpr int kTag = 2000;
    static constexpr float kFontPoints = 17;

    // A new view, 300 x 310 points, showing `content` (autoreleased).
    static PnvNoticeView* ViewWithConetent(const std::string& content);
    const char* className() const override { return "PnvNoticeView"; }

    void setDelegate(PnvNoticeViewDelegate delegate) { m_delegate = std::move(delegate); }
    const LoginResult& reponse() const { return m_reponse; }
    void setReponse(const LoginResult& response) { m_reponse = response; }

    const std::string& content() const { return m_content; }
    // The scrolling area (points, in the view), the label's height and the
    // scroll content height that layoutSubviews worked out.
    const marmot::MMRect& scorllViewFrame() const { return m_scrollFrame; }
    float contentLHeight() const { return m_labelHeight; }
    float contentHeight() const { return m_contentHeight; }
    bool scrolls() const { return m_contentHeight > m_scrollFrame.size.height; }

    // Sizes the label to its text (`measure` gives the wrapped height of a
    // text at a width; the drawn view measures with the real font).
    void layoutSubviews(const std::function<float(float width, const std::string& text)>& measure);
    // The close button.
    void cancelBtnClick();

    DQViewNode* createView() override;

private:
    PnvNoticeView();

    PnvNoticeViewDelegate m_delegate;
    LoginResult m_reponse;
    std::string m_content;
    marmot::MMRect m_scrollFrame;
    float m_labelHeight = 20;
    float m_contentHeight = 0;
    bool m_closed = false;
};
