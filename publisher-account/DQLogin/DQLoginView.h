#pragma once
// The view on which a player signs in to the publisher's account service or
// registers. It shows one of five pages ("modes") by the heights of its
// sections: 0 account sign-in, 1 account registration, 2 phone registration,
// 3 signing in (progress, welcome line, switch-account button), 4
// registering. After a successful sign-in it waits 1.5 s, then runs the
// real-name step when the service asks for it, the notice step and finally
// the sub-account chooser, whose choice becomes the result it reports to its
// delegate. The logic runs without drawing; createView() draws it.

#include <functional>
#include <memory>
#include <string>

#include "marmot/cocoa/MMObject.h"
#include "publisher-account/DaloroUI/DQButton.h"
#include "publisher-account/DaloroUI/DQCountDownButton.h"
#include "publisher-account/DaloroUI/DQTextField.h"
#include "publisher-account/DaloroUI/DQView.h"

class AccountTableView;
class DQBaseVC;
class DQProgressDP;
class DQView;
class DQViewNode;
class LoginResult;
class PnvNoticeView;
class PnvRealNameView;
class PnvSubNameModel;

// The view's delegate (the login controller): either operation may be left
// out, and the view checks before sending it.
struct DQLoginViewDelegate {
    // Login time, user name and sign of the chosen sub-account.
    std::function<void(const std::string& loginTime, const std::string& userName, const std::string& sign)>
        dqLoginViewLoginSuccessLogintime;
    // A sign-in or registration request failed.
    std::function<void(const std::string& message, const std::string& code)> dqLoginViewLoginFaildeMessage;
};

class DQLoginView : public marmot::MMObject, public DQTextFieldDelegate {
public:
    enum Mode { kSignIn = 0, kAccountRegistration = 1, kPhoneRegistration = 2, kSigningIn = 3, kRegistering = 4 };

    // Section heights and one spacing, in points, as the modes set them.
    struct Layout {
        float loginViewH = 310;
        float registerH = 0;
        float signCodeH = 0;
        float distace = 0;
        float accountViewH = 0;
        float iphoneViewH = 0;
        float welcomeTitleH = 0;
        float progressH = 0;
        float changeBtnH = 0;
    };

    static constexpr float kContinueSeconds = 1.5f;
    static constexpr float kSlideSeconds = 0.6f;
    static constexpr float kSlideDistance = 500;
    static constexpr float kSignInAfterRegistrationSeconds = 1;
    static constexpr int kAuthCodeSeconds = 30;

    // Autoreleased.
    static DQLoginView* create();
    ~DQLoginView() override;

    void setDelegate(DQLoginViewDelegate delegate) { m_delegate = std::move(delegate); }
    // The page that holds the view: alerts and the chooser are presented on it.
    void setHostController(DQBaseVC* host) { m_host = host; }
    DQBaseVC* viewController() const { return m_host; }

    void setUsingStyle(int mode);
    int usingStyle() const { return m_usingStyle; }
    const Layout& layout() const { return m_layout; }

    // Validates the current page before its request (modes 0, 1 and 2).
    bool check();
    // The confirm button: signs in (mode 0) or registers (modes 1 and 2).
    void gotoLoginAndQuickRegister();
    // The auth-code button of the phone registration page.
    void sendCode();
    // Signs in with currentUserName and currenPwd.
    void postLogin();
    void regist() { switchTo(kPhoneRegistration); }
    void phoneRegister() { switchTo(kPhoneRegistration); }
    void accountRegister() { switchTo(kAccountRegistration); }
    void backLogin() { switchTo(kSignIn); }
    // The switch-account button of the progress page.
    void changeBtn();
    // The forgot-password link of the sign-in page and the agreement link of
    // the registration pages: pushed onto the host's navigation stack.
    void forgetPassword();
    void showAgreement();
    // The drop-down button, the password-visibility button, the agreement box.
    void btnUpOrDown();
    void btnShowOrHidden();
    void btnSelectedOrUnselected();
    // A stored account was picked in the drop-down.
    void tableViewDidSelectRow(int row);
    bool textFieldShouldReturn(DQTextField* field) override;
    // A touch on the view that no control takes.
    void touchesBegan() { endEditing(); }
    void endEditing();

    // The step after a successful sign-in: real-name (when "rz" is "1"),
    // notice, then the sub-account step.
    void initGameView(const LoginResult& result);
    void setUpRealNameViewWithResponse(const LoginResult& result);
    void PnvRealNameViewResponse(PnvRealNameView* view, const LoginResult& result);
    void goNoticeViewWithResponse(const LoginResult& result);
    void PnvNoticeViewWithViewResponse(PnvNoticeView* view, const LoginResult& result);
    void initSubNameVC();
    void didSelectedPnvSubNameVCTableViewWithResponse(const PnvSubNameModel& model);
    void PnvSubNameVCLoginOut();
    void loginFailedMessage(const std::string& message, const std::string& code);

    const std::string& currentUserName() const { return m_currentUserName; }
    void setCurrentUserName(const std::string& name) { m_currentUserName = name; }
    const std::string& currenPwd() const { return m_currenPwd; }
    void setCurrenPwd(const std::string& password) { m_currenPwd = password; }

    // Outlets.
    DQTextField& loginName() { return m_loginName; }
    DQTextField& loginPwd() { return m_loginPwd; }
    DQButton& accuntChange() { return m_accuntChange; }
    DQButton& showOrHiddenBtn() { return m_showOrHiddenBtn; }
    DQTextField& registerName() { return m_registerName; }
    DQTextField& registerpwd() { return m_registerpwd; }
    DQTextField& signCode() { return m_signCode; }
    DQButton& selectBtn() { return m_selectBtn; }
    DQCountDownButton& sendCodeBtn() { return m_sendCodeBtn; }
    const std::string& tishiTitle() const { return m_tishiTitle; }
    // Whether the sign-in boxes carry their rounded grey border (mode 0 sets it).
    bool signInBoxesStyled() const { return m_boxesStyled; }
    // The registration pages: title, agreement link, the icon before the
    // first field, and whether the phone page's boxes are rounded.
    const std::string& state() const { return m_state; }
    const std::string& protocalTitle() const { return m_protocalTitle; }
    bool protocalUnderlined() const { return m_protocalUnderlined; }
    const std::string& registerNameIcon() const { return m_registerNameIcon; }
    bool registerBoxesStyled() const { return m_registerBoxesStyled; }

    // Subviews laid over the view: the real-name view (tag 1000) and the
    // notice view (tag 2000) while their steps run.
    DQView* view() const { return m_view; }
    DQView* viewWithTag(int tag) const;
    // The busy indicator of the notice request (an overlay message id; 0: none).
    int hud() const { return m_hud; }

    // The view's vertical offset in points and how the drawn view moves to it.
    float translationY() const { return m_translationY; }
    void setTranslationY(float y, const DQViewAnimation& animation);
    const DQViewAnimation& translationAnimation() const { return m_translationAnimation; }
    int translationRevision() const { return m_translationRevision; }

    // The progress indicator of modes 3 and 4, the open drop-down (or null).
    DQProgressDP* dp() const { return m_dp; }
    AccountTableView* tableView() const { return m_tableView; }
    // True once the view slides away after the choice of a sub-account.
    bool isSlidingAway() const { return m_slidingAway; }

    DQViewNode* createView();

private:
    DQLoginView();
    void switchTo(int mode);
    void setUpRegistrationFields(int mode);
    void registrationFailed(int page, const std::string& message);
    void setUpAccountsSelectedUI();
    void closeAccountList();
    void hideHud();

    int m_usingStyle = kSignIn;
    Layout m_layout;
    std::string m_currentUserName;
    std::string m_currenPwd;
    DQLoginViewDelegate m_delegate;
    DQBaseVC* m_host = nullptr;
    DQProgressDP* m_dp = nullptr;               // retained
    AccountTableView* m_tableView = nullptr;    // retained while open

    DQTextField m_loginName;
    DQTextField m_loginPwd;
    DQButton m_accuntChange;
    DQButton m_showOrHiddenBtn;
    DQTextField m_registerName;
    DQTextField m_registerpwd;
    DQTextField m_signCode;
    DQButton m_selectBtn;
    DQCountDownButton m_sendCodeBtn;
    std::string m_tishiTitle;
    bool m_boxesStyled = false;
    std::string m_state;
    std::string m_protocalTitle;
    bool m_protocalUnderlined = false;
    std::string m_registerNameIcon;
    bool m_registerBoxesStyled = false;
    DQView* m_view = nullptr;  // retained
    int m_hud = 0;
    float m_translationY = 0;
    DQViewAnimation m_translationAnimation;
    int m_translationRevision = 0;
    bool m_slidingAway = false;
    // Answers and animations that end after the view is gone change nothing.
    std::shared_ptr<bool> m_alive;
    // Owner of the slide's completion, apart from the view's delayed calls.
    int m_slideToken = 0;
};
