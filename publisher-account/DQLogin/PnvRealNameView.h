#pragma once
// The real-name step: the player types a legal name and an identity number
// and submits them to the service, or declines when the service allows it.
// Either way the view hands the sign-in reply back to its delegate, which
// goes on with the notice step. The two texts are sent, never kept or logged.

#include <functional>
#include <memory>

#include "publisher-account/DaloroUI/DQButton.h"
#include "publisher-account/DaloroUI/DQTextField.h"
#include "publisher-account/DaloroUI/DQView.h"
#include "publisher-account/Model/LoginResult.h"

class PnvRealNameView;

// The delegate's one operation may be left out; the view checks first.
struct PnvRealNameDelegate {
    std::function<void(PnvRealNameView* view, const LoginResult& response)> PnvRealNameViewResponse;
};

class PnvRealNameView : public DQView, public DQTextFieldDelegate {
public:
    static constexpr int kTag = 1000;
    static constexpr float kHandOverSeconds = 1;

    // A new view, 300 x 310 points (autoreleased).
    static PnvRealNameView* realNameView();
    ~PnvRealNameView() override;
    const char* className() const override { return "PnvRealNameView"; }

    void setDelegate(PnvRealNameDelegate delegate) { m_delegate = std::move(delegate); }
    const LoginResult& reponse() const { return m_reponse; }
    void setReponse(const LoginResult& response) { m_reponse = response; }

    DQTextField& realNameF() { return m_realNameF; }
    DQTextField& userNumberF() { return m_userNumberF; }
    DQButton& btn() { return m_btn; }
    DQButton& refuseBtn() { return m_refuseBtn; }
    // The two buttons' frames in the view, in points.
    const marmot::MMRect& btnFrame() const { return m_btnFrame; }
    const marmot::MMRect& refuseBtnFrame() const { return m_refuseBtnFrame; }

    // Rounded boxes and buttons, as laid out.
    void awakeFromNib();
    // When declining is not allowed the submit button fills the row.
    void layoutSubviews();
    // Submit and decline.
    void btnClick();
    void cancelBtnClick();
    void touchesBegan();

    DQViewNode* createView() override;

private:
    PnvRealNameView();
    void handOver();

    PnvRealNameDelegate m_delegate;
    LoginResult m_reponse;
    DQTextField m_realNameF;
    DQTextField m_userNumberF;
    DQButton m_btn;
    DQButton m_refuseBtn;
    marmot::MMRect m_btnFrame;
    marmot::MMRect m_refuseBtnFrame;
    bool m_handedOver = false;
    std::shared_ptr<bool> m_alive;
};
