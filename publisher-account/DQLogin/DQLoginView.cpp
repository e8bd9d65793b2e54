/*
 * Takes the player from the typed fields to a chosen sub-account, with setUsingStyle as the one
 * place that changes the page. The confirm button validates the page, then signs in, or registers
 * and signs in a second later with the same name and password. A successful sign-in is stored, and
 * after a wait the steps follow one another by callback: real-name when asked for, notice,
 * chooser, and the slide whose end reports to the delegate. Answers can arrive after the view is
 * gone, so request callbacks hold a weak pointer to m_alive and stop once it has expired.
 */
#include "publisher-account/DQLogin/DQLoginView.h"

#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/DQLogin/AccountTableView.h"
#include "publisher-account/DQLogin/DQForgetPasswordVC.h"
#include "publisher-account/DQLogin/DQShowHTMLVC.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DQLogin/PnvNoticeView.h"
#include "publisher-account/DQLogin/PnvRealNameView.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQHUD.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"
#include "publisher-account/Model/GetNotice.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/RegisterResult.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/DQDelayedCall.h"
#include "publisher-account/Tool/URLEncode.h"

using marmot::MMRect;

DQLoginView* DQLoginView::create()
{
    auto* view = new DQLoginView();
    view->autorelease();
    return view;
}

namespace {

const char* const kAgreementTitle = "《用户注册服务协议》";
const char* const kAuthCodeTitle = "获取验证码";
const char* const kAuthCodeAgainTitle = "重新获取";

} // namespace

// The view is the only owner of m_alive, so weak pointers taken from it expire when the view is
// destroyed. Callbacks test that expiry, not the value of the bool.
DQLoginView::DQLoginView() : m_alive(std::make_shared<bool>(true))
{
    m_view = DQView::create(MMRect(0, 0, 300, 310));
    m_view->retain();
    m_loginName.setPlaceholder("请输入账号");
    m_loginPwd.setPlaceholder("请输入密码");
    m_loginPwd.setSecureTextEntry(true);
    m_registerpwd.setPlaceholder("6位以上密码");
    m_registerpwd.setSecureTextEntry(true);
    m_signCode.setPlaceholder("请输入验证码");
    m_sendCodeBtn.setTitle(kAuthCodeTitle);
    // The agreement starts accepted, as the page is laid out.
    m_selectBtn.setSelected(true);
}

DQLoginView::~DQLoginView()
{
    *m_alive = false;
    // The busy indicator lives in the shared overlay under an id, so destroying the view does not
    // take it down by itself.
    hideHud();
    m_view->release();
    // Some delayed closures use a plain this without testing m_alive, so they must not run after
    // this point. The calls have two owners, the view and the slide token, and each is cancelled
    // separately.
    DQDelayedCall::cancelAll(this);
    DQDelayedCall::cancelAll(&m_slideToken);
    if (m_dp) {
        // Its title timer would keep it otherwise.
        m_dp->dismiss();
        m_dp->release();
    }
    if (m_tableView) m_tableView->release();
}

// A page shows when its sections have a height and is hidden when they are 0. Fields that a mode
// does not name keep their last value: going from phone registration to sign-in leaves signCodeH
// at 46, inside a registerH of 0.
void DQLoginView::setUsingStyle(int mode)
{
    m_usingStyle = mode;
    // Runs on every call, so a code countdown does not go on behind another page.
    if (m_sendCodeBtn.isCounting()) m_sendCodeBtn.stop();
    Layout& l = m_layout;
    switch (mode) {
    case kSignIn:
        l.loginViewH = 310, l.registerH = 0, l.welcomeTitleH = 0, l.progressH = 0, l.changeBtnH = 0;
        break;
    case kAccountRegistration:
        // Both registration pages have a registerH of 310 and differ inside it: this one has a 30
        // point account row, no code row and a spacing of 50, while the phone page adds a 46 point
        // code row and cuts the spacing to 20.
        l.loginViewH = 0, l.registerH = 310, l.signCodeH = 0, l.distace = 50, l.accountViewH = 30;
        l.iphoneViewH = 0, l.welcomeTitleH = 0, l.progressH = 0, l.changeBtnH = 0;
        break;
    case kPhoneRegistration:
        l.loginViewH = 0, l.registerH = 310, l.signCodeH = 46, l.distace = 20, l.accountViewH = 0;
        l.iphoneViewH = 30, l.welcomeTitleH = 0, l.progressH = 0, l.changeBtnH = 0;
        break;
    case kSigningIn:
        l.loginViewH = 0, l.registerH = 0, l.welcomeTitleH = 30, l.progressH = 85, l.changeBtnH = 40;
        break;
    case kRegistering:
        l.loginViewH = 0, l.registerH = 0, l.welcomeTitleH = 30, l.progressH = 85, l.changeBtnH = 0;
        break;
    default:
        return;
    }
    // The typed texts are left alone here, so after a failed sign-in the name and password are
    // still in their boxes for another try.
    if (mode == kSignIn) {
        m_boxesStyled = true;
        m_loginName.setDelegate(this);
        m_loginPwd.setDelegate(this);
        m_loginName.setReturnKeyType(DQTextField::kReturnNext);
        m_loginPwd.setReturnKeyType(DQTextField::kReturnDone);
        m_loginPwd.setClearButtonWhileEditing(true);
    }
    if (mode == kAccountRegistration || mode == kPhoneRegistration) setUpRegistrationFields(mode);
    // Each page change stops the progress indicator, but its reference is kept until the next
    // progress page replaces it or the destructor releases it.
    if (m_dp) m_dp->dismiss();
    if (mode == kSigningIn || mode == kRegistering) {
        if (m_dp) m_dp->release();  // dismissed above
        m_dp = DQProgressDP::create(MMRect(0, 0, 144, 85));
        m_dp->retain();
        m_dp->showWithTitle(mode == kSigningIn ? "正在登陆" : "正在注册");
        // The welcome line is built at this moment, so m_currentUserName has to be set before mode
        // 3 is entered: player1 gives "player1, 欢迎回来". While registering the line is empty.
        m_tishiTitle = mode == kSigningIn ? m_currentUserName + ", 欢迎回来" : std::string();
    }
}

// Both registration pages share the name and password fields, so the texts are emptied on entry; a
// user name typed on one page would otherwise turn up as the phone number on the other. A failed
// registration also returns through here and starts again with empty fields.
void DQLoginView::setUpRegistrationFields(int mode)
{
    if (mode == kAccountRegistration) {
        m_state = "账号注册";
        m_registerName.setPlaceholder("6-12位字母或数字");
        m_registerName.setDelegate(this);
        m_registerName.setReturnKeyType(DQTextField::kReturnNext);
        // The field is shared with the phone page, which leaves it on the number pad, so the
        // default keyboard has to be put back.
        m_registerName.setKeyboardType(DQTextField::kKeyboardDefault);
        m_registerName.setText("");
        m_registerpwd.setText("");
        m_registerpwd.setDelegate(this);
        m_registerpwd.setReturnKeyType(DQTextField::kReturnDone);
        m_registerNameIcon = URLEncode::getImagePath("dalo_user");
    } else {
        m_registerBoxesStyled = true;
        m_state = "手机注册";
        m_registerName.setPlaceholder("请输入手机号码");
        m_registerName.setKeyboardType(DQTextField::kKeyboardNumberPad);
        m_registerNameIcon = URLEncode::getImagePath("dalo_phoneNumber.png");
        m_signCode.setKeyboardType(DQTextField::kKeyboardNumberPad);
        m_signCode.setText("");
        m_signCode.setDelegate(this);
        m_signCode.setReturnKeyType(DQTextField::kReturnNext);
        m_registerName.setText("");
        m_registerpwd.setText("");
        m_registerName.setReturnKeyType(DQTextField::kReturnNext);
        m_registerpwd.setReturnKeyType(DQTextField::kReturnDone);
        // The return keys hand focus on here too when this page comes first.
        m_registerName.setDelegate(this);
        m_registerpwd.setDelegate(this);
    }
    m_protocalTitle = kAgreementTitle;
    m_protocalUnderlined = true;
}

void DQLoginView::switchTo(int mode)
{
    setUsingStyle(mode);
    endEditing();
}

// Shows the first failure as an error message and returns false. Lengths count UTF-16 units, so
// abc12 gives 5 and misses the minimum of 6. The two progress pages have nothing to test and pass.
bool DQLoginView::check()
{
    // Each page tests in its own order and stops at the first failure.
    auto fail = [](const char* text) {
        DQHUD::showErrorWithStr(text);
        return false;
    };
    switch (m_usingStyle) {
    case kSignIn:
        if (m_loginPwd.text().empty()) return fail("密码不能为空");
        if (m_loginName.text().empty()) return fail("用户名不能为空");
        return true;
    case kAccountRegistration:
        if (DQTextField::utf16Length(m_registerpwd.text()) < 6) return fail("密码不少于6位");
        if (DQTextField::utf16Length(m_registerName.text()) < 6) return fail("用户名不少于6位");
        if (!m_selectBtn.isSelected()) return fail("请确认协议");
        return true;
    case kPhoneRegistration:
        if (DQTextField::utf16Length(m_registerpwd.text()) < 6) return fail("密码不少于6位");
        if (m_signCode.text().empty()) return fail("验证码不能为空");
        if (DQTextField::utf16Length(m_registerName.text()) != 11) return fail("手机号码位数不对");
        if (!m_selectBtn.isSelected()) return fail("请确认协议");
        return true;
    default:
        return true;
    }
}

void DQLoginView::gotoLoginAndQuickRegister()
{
    endEditing();
    const int page = m_usingStyle;
    // check() passes on the progress pages, so this line is what keeps a second press from sending
    // another request while one is running.
    if (page != kSignIn && page != kAccountRegistration && page != kPhoneRegistration) return;
    if (!check()) return;
    if (page == kSignIn) {
        // postLogin reads only the stored pair, never the fields, so both are copied first.
        m_currentUserName = m_loginName.text();
        m_currenPwd = m_loginPwd.text();
        postLogin();
        return;
    }
    // Entering the registering page does not touch the fields, so they can still be read below.
    // The page the player came from is kept in page, so that a failure can return to it.
    setUsingStyle(kRegistering);
    m_currentUserName = m_registerName.text();
    m_currenPwd = m_registerpwd.text();
    std::weak_ptr<bool> alive = m_alive;
    auto success = [this, alive](const RegisterResult&) {
        if (alive.expired()) return;
        DQHUD::showSuccessWithStr("注册成功");
        // The sign-in uses the name and password stored above, not the registration answer. The
        // wait belongs to the view, so the destructor cancels it and the closure needs no check of
        // its own.
        DQDelayedCall::after(this, kSignInAfterRegistrationSeconds, [this] { postLogin(); });
    };
    auto failure = [this, alive, page](const std::string& message) {
        if (!alive.expired()) registrationFailed(page, message);
    };
    if (page == kAccountRegistration) {
        DQLoginAPI::registerNewWithUsername(m_currentUserName, m_currenPwd, success, failure);
    } else {
        DQLoginAPI::registerNewWithPhoneNumber(m_currentUserName, m_signCode.text(), m_currenPwd, success, failure);
    }
}

// The registration failure brings only a text, so the delegate gets the fixed code "-8" with it.
// The registration page is back in place before the delegate is called.
void DQLoginView::registrationFailed(int page, const std::string& message)
{
    DQHUD::showErrorWithStr(message);
    setUsingStyle(page);
    loginFailedMessage(message, "-8");
}

// On the phone page m_registerName holds the phone number. Its length is tested here before a code
// is requested, and check() tests it again on confirming, because the field can change in between.
void DQLoginView::sendCode()
{
    endEditing();
    const std::string phone = m_registerName.text();
    if (DQTextField::utf16Length(phone) != 11) {
        DQHUD::showErrorWithStr("请填写正确的手机号");
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    DQLoginAPI::getAuthCodeWithPhoneNumber(
        phone,
        [this, alive](const RegisterResult& result) {
            if (alive.expired()) return;
            DQHUD::showSuccessWithStr(result.mesage);
            // The countdown starts only on a successful answer, so a refused request leaves the
            // button ready for another try. With 12 seconds left the title reads "剩余12秒".
            m_sendCodeBtn.start(
                kAuthCodeSeconds, [](int secondsLeft) { return "剩余" + std::to_string(secondsLeft) + "秒"; },
                kAuthCodeAgainTitle);
        },
        [this, alive](const std::string& message) {
            if (alive.expired()) return;
            DQHUD::showErrorWithStr(message);
            m_sendCodeBtn.setEnabled(true);
            m_sendCodeBtn.setTitle(kAuthCodeTitle);
        });
}

// Used by the confirm button and after a registration. The name and password must be stored before
// the call, because the page change builds the welcome line from the name and the request sends
// both.
void DQLoginView::postLogin()
{
    setUsingStyle(kSigningIn);
    std::weak_ptr<bool> alive = m_alive;
    DQLoginAPI::LonginWithUsername(
        m_currentUserName, m_currenPwd,
        [this, alive](const LoginResult& result) {
            if (alive.expired()) return;
            ShareVale* values = ShareVale::sharedInstance();
            // What is remembered comes from the service's answer, not from the typed texts. Login
            // style 1 lets the next sign-in start by itself.
            values->setUserName(result.userName);
            values->setPassWord(result.urserPwd);
            values->setLoginStyle(1);
            // The result is copied into the closure, because the reference passed to this callback
            // need not outlast it, while the step runs 1.5 s later.
            DQDelayedCall::after(this, kContinueSeconds, [this, result] { initGameView(result); });
        },
        [this, alive](const std::string& message, const std::string& code) {
            if (alive.expired()) return;
            DQHUD::showErrorWithStr(message);
            // The sign-in page is restored before the delegate hears of the failure, so its
            // handler finds the view ready for input.
            setUsingStyle(kSignIn);
            loginFailedMessage(message, code);
        });
}

// Cancelling the view's delayed calls drops the 1.5 s wait, so a sign-in that has just succeeded
// does not go on to the real-name or notice step. The slide's completion has an owner of its own
// and is not affected.
void DQLoginView::changeBtn()
{
    setUsingStyle(kSignIn);
    DQDelayedCall::cancelAll(this);
}

namespace {

// Takes the best place there is: the host's navigation stack, else a presentation on the host,
// else the shared overlay, so the links also work for a view without a host.
void pushOnHost(DQBaseVC* host, DQBaseVC* page)
{
    if (host && host->navigationController()) {
        host->navigationController()->pushViewController(page, true);
    } else if (host) {
        host->presentViewController(page, true);
    } else {
        DQOverlay::shared().present(page);
    }
}

} // namespace

void DQLoginView::forgetPassword()
{
    endEditing();
    pushOnHost(m_host, DQForgetPasswordVC::create());
}

void DQLoginView::showAgreement()
{
    endEditing();
    pushOnHost(m_host, DQShowHTMLVC::create());
}

// The button's selected state stands for an open list and is flipped only here, after the action.
// Other code that closes the list, such as picking a row, has to clear the state itself, or the
// next press would close instead of open.
void DQLoginView::btnUpOrDown()
{
    if (!m_accuntChange.isSelected()) {
        setUpAccountsSelectedUI();
    } else {
        closeAccountList();
    }
    m_accuntChange.setSelected(!m_accuntChange.isSelected());
}

void DQLoginView::setUpAccountsSelectedUI()
{
    // The pointer is overwritten next, so a list still held has to be released first.
    closeAccountList();
    m_tableView = AccountTableView::create();
    m_tableView->retain();
    m_tableView->setBackgroundColor(marmot::mmc4f(240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1));
    // A point wider on each side than the password box it unfolds over: the
    // box's outline lies on its edge, and beside a list of the box's own
    // width it showed as a grey line on each side of the first row.
    m_tableView->setFrame(MMRect(17, 116, 266, 126));
    m_tableView->setDidSelectRow([this](int row) { tableViewDidSelectRow(row); });
}

void DQLoginView::closeAccountList()
{
    if (!m_tableView) return;
    // The handler carries a plain this, so it is removed before the reference is given up, in case
    // something else still holds the table.
    m_tableView->setDidSelectRow(nullptr);
    m_tableView->release();
    m_tableView = nullptr;
}

void DQLoginView::tableViewDidSelectRow(int row)
{
    // A pick that arrives after the list has closed, or with a row outside the stored accounts,
    // changes nothing.
    if (!m_tableView || row < 0 || row >= m_tableView->numberOfRowsInSection()) return;
    const DQStoredAccount account = m_tableView->dataArray()[static_cast<size_t>(row)];
    m_loginName.setText(account.userName);
    m_loginPwd.setText(account.password);
    m_accuntChange.setSelected(false);
    closeAccountList();
}

void DQLoginView::btnShowOrHidden()
{
    // Selected means that the password is readable. The old state is read before it flips: a press
    // on the unselected button turns secure entry off and then selects it.
    m_loginPwd.setSecureTextEntry(m_showOrHiddenBtn.isSelected());
    m_showOrHiddenBtn.setSelected(!m_showOrHiddenBtn.isSelected());
}

void DQLoginView::btnSelectedOrUnselected()
{
    m_selectBtn.setSelected(!m_selectBtn.isSelected());
}

// Fields are told apart by address. The two password fields have no branch, so return just closes
// the keyboard there. The shared first registration field hands on to the code field on the phone
// page and to the password on the account page.
bool DQLoginView::textFieldShouldReturn(DQTextField* field)
{
    field->resignFirstResponder();
    if (field == &m_loginName) {
        m_loginPwd.becomeFirstResponder();
    } else if (field == &m_registerName) {
        if (m_usingStyle == kAccountRegistration) m_registerpwd.becomeFirstResponder();
        if (m_usingStyle == kPhoneRegistration) m_signCode.becomeFirstResponder();
    } else if (field == &m_signCode) {
        m_registerpwd.becomeFirstResponder();
    }
    return true;
}

void DQLoginView::endEditing()
{
    // The view keeps no record of which field has the focus, so all five are asked to give it up.
    for (DQTextField* field : {&m_loginName, &m_loginPwd, &m_registerName, &m_registerpwd, &m_signCode}) {
        field->resignFirstResponder();
    }
}

void DQLoginView::initGameView(const LoginResult& result)
{
    if (result.rz == "1") {
        setUpRealNameViewWithResponse(result);
    } else {
        goNoticeViewWithResponse(result);
    }
}

void DQLoginView::setUpRealNameViewWithResponse(const LoginResult& result)
{
    DQAlertController* alert = DQAlertController::create("提示", "根据国家相关规定，需要用户进行实名认证");
    alert->setTitleStyle(18, marmot::mmc4f(0, 0, 0, 1));
    alert->setMessageStyle(15, marmot::mmc4f(0.33f, 0.33f, 0.33f, 1));
    std::weak_ptr<bool> alive = m_alive;
    // The player may confirm long after the alert was created, so the view's life is tested first
    // and the result travels as a copy.
    alert->addAction("确定", DQAlertController::kDefault, [this, alive, result] {
        if (alive.expired()) return;
        PnvRealNameView* view = PnvRealNameView::realNameView();
        view->setTag(PnvRealNameView::kTag);
        view->setReponse(result);
        PnvRealNameDelegate delegate;
        // The real-name reply comes later still, so the test made when the alert was confirmed no
        // longer counts and is made again.
        delegate.PnvRealNameViewResponse = [this, alive](PnvRealNameView* from, const LoginResult& reply) {
            if (!alive.expired()) PnvRealNameViewResponse(from, reply);
        };
        view->setDelegate(std::move(delegate));
        view->layoutSubviews();
        m_view->addSubview(view);
    });
    // The orange of the system's alert buttons.
    alert->setActionTitleColor(0, marmot::mmc4f(1.0f, 0.5f, 0, 1));
    if (m_host) {
        m_host->presentViewController(alert, true);
    } else {
        DQOverlay::shared().present(alert);
    }
}

void DQLoginView::PnvRealNameViewResponse(PnvRealNameView*, const LoginResult& result)
{
    // The notice step goes on with the reply handed over by the real-name view, not with the
    // earlier sign-in result.
    goNoticeViewWithResponse(result);
}

void DQLoginView::hideHud()
{
    // An id of 0 means that no indicator is shown, so repeated calls do nothing.
    if (!m_hud) return;
    DQOverlay::shared().hideMessage(m_hud);
    m_hud = 0;
}

void DQLoginView::goNoticeViewWithResponse(const LoginResult& result)
{
    // The id is overwritten next, and without it an earlier indicator could no longer be hidden.
    hideHud();
    m_hud = DQOverlay::shared().showProgress(0.1f);
    std::weak_ptr<bool> alive = m_alive;
    DQLoginAPI::GetNoticeWithSuccess(
        [this, alive, result](const GetNotice& notice) {
            if (alive.expired()) return;
            hideHud();
            ShareVale* values = ShareVale::sharedInstance();
            // Status "1" makes a notice due each time; otherwise it is due only when its id
            // differs from the stored one. With 7 stored, notice 7 with status "0" is skipped and
            // notice 8 is shown.
            const bool due = notice.status == "1" || notice.noticeId != values->noticeId();
            // A notice without content leads straight to the chooser and its id is not stored, so
            // a new id still counts as new next time.
            if (!due || notice.contentIsNull) {
                initSubNameVC();
                return;
            }
            values->setNoticeId(notice.noticeId);
            PnvNoticeView* view = PnvNoticeView::ViewWithConetent(notice.content);
            view->setTag(PnvNoticeView::kTag);
            PnvNoticeViewDelegate delegate;
            delegate.PnvNoticeViewWithViewResponse = [this, alive](PnvNoticeView* from, const LoginResult& reply) {
                if (!alive.expired()) PnvNoticeViewWithViewResponse(from, reply);
            };
            view->setDelegate(std::move(delegate));
            view->setReponse(result);
            m_view->addSubview(view);
        },
        [this, alive](const std::string&, const std::string&) {
            // Without a notice the sign-in goes on as when none is due.
            if (alive.expired()) return;
            hideHud();
            initSubNameVC();
        });
}

void DQLoginView::PnvNoticeViewWithViewResponse(PnvNoticeView*, const LoginResult&)
{
    initSubNameVC();
}

// Searches the direct subviews only and returns the first match, or null when there is none.
DQView* DQLoginView::viewWithTag(int tag) const
{
    for (DQView* view : m_view->subviews()) {
        if (view->tag() == tag) return view;
    }
    return nullptr;
}

void DQLoginView::setTranslationY(float y, const DQViewAnimation& animation)
{
    m_translationY = y;
    m_translationAnimation = animation;
    // Rises on every call, even for an unchanged offset, so a reader can detect a new move by
    // comparing revisions.
    m_translationRevision++;
}

void DQLoginView::initSubNameVC()
{
    PnvSubNameVC* chooser = PnvSubNameVC::create();
    std::weak_ptr<bool> alive = m_alive;
    PnvSubNameVCDelegate delegate;
    delegate.didSelectedPnvSubNameVCTableViewWithResponse = [this, alive](const PnvSubNameModel& model) {
        if (!alive.expired()) didSelectedPnvSubNameVCTableViewWithResponse(model);
    };
    delegate.PnvSubNameVCLoginOut = [this, alive] {
        if (!alive.expired()) PnvSubNameVCLoginOut();
    };
    chooser->setDelegate(std::move(delegate));
    if (m_host) {
        m_host->presentViewController(chooser, true);
    } else {
        DQOverlay::shared().present(chooser);
    }
    // Either view may be absent, as its step is skipped when not needed, so each lookup is tested
    // for null. They are removed only after the chooser has been presented.
    for (int tag : {PnvRealNameView::kTag, PnvNoticeView::kTag}) {
        if (DQView* view = viewWithTag(tag)) view->removeFromSuperview();
    }
}

void DQLoginView::didSelectedPnvSubNameVCTableViewWithResponse(const PnvSubNameModel& model)
{
    ShareVale::sharedInstance()->setSubUserName(model.username());
    m_slidingAway = true;
    DQViewAnimation slide;
    slide.seconds = kSlideSeconds;
    slide.curve = DQViewAnimation::kSpring;
    slide.damping = 0.75f;
    setTranslationY(kSlideDistance, slide);
    std::weak_ptr<bool> alive = m_alive;
    // The delay equals the slide's duration, so the result is reported when the 500 point move has
    // had its 0.6 s. The model is copied to last that long.
    DQDelayedCall::after(&m_slideToken, kSlideSeconds, [this, alive, model] {
        if (alive.expired()) return;
        // Held through the report: the host may close the view in it.
        retain();
        if (m_delegate.dqLoginViewLoginSuccessLogintime) {
            m_delegate.dqLoginViewLoginSuccessLogintime(model.login_time(), model.username(), model.sign());
            // Reads a member after the delegate has returned, so the extra reference must not be
            // given up before this line.
            if (m_dp) m_dp->dismiss();
        }
        release();
    });
}

// Login style 0 takes back the 1 that postLogin stored, so the next sign-in waits for the player.
// The stored name and password are left as they are.
void DQLoginView::PnvSubNameVCLoginOut()
{
    setUsingStyle(kSignIn);
    ShareVale::sharedInstance()->setLoginStyle(0);
}

void DQLoginView::loginFailedMessage(const std::string& message, const std::string& code)
{
    if (m_delegate.dqLoginViewLoginFaildeMessage) m_delegate.dqLoginViewLoginFaildeMessage(message, code);
}
