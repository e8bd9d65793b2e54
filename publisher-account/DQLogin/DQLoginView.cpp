#include "publisher-account/DQLogin/DQLoginView.h"

#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/DQLogin/AccountTableView.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQHUD.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/DQDelayedCall.h"

using marmot::MMRect;

DQLoginView* DQLoginView::create()
{
    auto* view = new DQLoginView();
    view->autorelease();
    return view;
}

DQLoginView::DQLoginView() : m_alive(std::make_shared<bool>(true))
{
    m_loginName.setPlaceholder("请输入账号");
    m_loginPwd.setPlaceholder("请输入密码");
    m_loginPwd.setSecureTextEntry(true);
}

DQLoginView::~DQLoginView()
{
    *m_alive = false;
    DQDelayedCall::cancelAll(this);
    DQDelayedCall::cancelAll(&m_slideToken);
    if (m_dp) {
        // Its title timer would keep it otherwise.
        m_dp->dismiss();
        m_dp->release();
    }
    if (m_tableView) m_tableView->release();
}

void DQLoginView::setUsingStyle(int mode)
{
    m_usingStyle = mode;
    if (m_sendCodeBtn.isCounting()) m_sendCodeBtn.stop();
    Layout& l = m_layout;
    switch (mode) {
    case kSignIn:
        l.loginViewH = 310, l.registerH = 0, l.welcomeTitleH = 0, l.progressH = 0, l.changeBtnH = 0;
        break;
    case kAccountRegistration:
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
    if (mode == kSignIn) {
        m_boxesStyled = true;
        m_loginName.setDelegate(this);
        m_loginPwd.setDelegate(this);
        m_loginName.setReturnKeyType(DQTextField::kReturnNext);
        m_loginPwd.setReturnKeyType(DQTextField::kReturnDone);
        m_loginPwd.setClearButtonWhileEditing(true);
    }
    if (m_dp) m_dp->dismiss();
    if (mode == kSigningIn || mode == kRegistering) {
        if (m_dp) m_dp->release();  // dismissed above
        m_dp = DQProgressDP::create(MMRect(0, 0, 144, 85));
        m_dp->retain();
        m_dp->showWithTitle(mode == kSigningIn ? "正在登陆" : "正在注册");
        m_tishiTitle = mode == kSigningIn ? m_currentUserName + ", 欢迎回来" : std::string();
    }
}

void DQLoginView::switchTo(int mode)
{
    setUsingStyle(mode);
    endEditing();
}

bool DQLoginView::check()
{
    if (m_usingStyle != kSignIn) return true;
    if (m_loginPwd.text().empty()) {
        DQHUD::showErrorWithStr("密码不能为空");
        return false;
    }
    if (m_loginName.text().empty()) {
        DQHUD::showErrorWithStr("用户名不能为空");
        return false;
    }
    return true;
}

void DQLoginView::gotoLoginAndQuickRegister()
{
    endEditing();
    // The registration pages' confirm comes with those pages.
    if (m_usingStyle != kSignIn || !check()) return;
    m_currentUserName = m_loginName.text();
    m_currenPwd = m_loginPwd.text();
    postLogin();
}

void DQLoginView::postLogin()
{
    setUsingStyle(kSigningIn);
    std::weak_ptr<bool> alive = m_alive;
    DQLoginAPI::LonginWithUsername(
        m_currentUserName, m_currenPwd,
        [this, alive](const LoginResult& result) {
            if (alive.expired()) return;
            ShareVale* values = ShareVale::sharedInstance();
            values->setUserName(result.userName);
            values->setPassWord(result.urserPwd);
            values->setLoginStyle(1);
            DQDelayedCall::after(this, kContinueSeconds, [this, result] { initGameView(result); });
        },
        [this, alive](const std::string& message, const std::string& code) {
            if (alive.expired()) return;
            DQHUD::showErrorWithStr(message);
            setUsingStyle(kSignIn);
            loginFailedMessage(message, code);
        });
}

void DQLoginView::changeBtn()
{
    setUsingStyle(kSignIn);
    DQDelayedCall::cancelAll(this);
}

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
    closeAccountList();
    m_tableView = AccountTableView::create();
    m_tableView->retain();
    m_tableView->setBackgroundColor(marmot::mmc4f(240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1));
    m_tableView->setFrame(MMRect(18, 116, 264, 126));
    m_tableView->setDidSelectRow([this](int row) { tableViewDidSelectRow(row); });
}

void DQLoginView::closeAccountList()
{
    if (!m_tableView) return;
    m_tableView->setDidSelectRow(nullptr);
    m_tableView->release();
    m_tableView = nullptr;
}

void DQLoginView::tableViewDidSelectRow(int row)
{
    if (!m_tableView || row < 0 || row >= m_tableView->numberOfRowsInSection()) return;
    const DQStoredAccount account = m_tableView->dataArray()[static_cast<size_t>(row)];
    m_loginName.setText(account.userName);
    m_loginPwd.setText(account.password);
    m_accuntChange.setSelected(false);
    closeAccountList();
}

void DQLoginView::btnShowOrHidden()
{
    m_loginPwd.setSecureTextEntry(m_showOrHiddenBtn.isSelected());
    m_showOrHiddenBtn.setSelected(!m_showOrHiddenBtn.isSelected());
}

void DQLoginView::btnSelectedOrUnselected()
{
    m_selectBtn.setSelected(!m_selectBtn.isSelected());
}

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
    for (DQTextField* field : {&m_loginName, &m_loginPwd, &m_registerName, &m_registerpwd, &m_signCode}) {
        field->resignFirstResponder();
    }
}

void DQLoginView::initGameView(const LoginResult&)
{
    // The real-name check (when the reply's "rz" asks for it) and the notice
    // come here, before the sub-account step, with those pages.
    initSubNameVC();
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
}

void DQLoginView::didSelectedPnvSubNameVCTableViewWithResponse(const PnvSubNameModel& model)
{
    ShareVale::sharedInstance()->setSubUserName(model.username());
    m_slidingAway = true;
    std::weak_ptr<bool> alive = m_alive;
    DQDelayedCall::after(&m_slideToken, kSlideSeconds, [this, alive, model] {
        if (alive.expired()) return;
        // Held through the report: the host may close the view in it.
        retain();
        if (m_delegate.dqLoginViewLoginSuccessLogintime) {
            m_delegate.dqLoginViewLoginSuccessLogintime(model.login_time(), model.username(), model.sign());
            if (m_dp) m_dp->dismiss();
        }
        release();
    });
}

void DQLoginView::PnvSubNameVCLoginOut()
{
    setUsingStyle(kSignIn);
    ShareVale::sharedInstance()->setLoginStyle(0);
}

void DQLoginView::loginFailedMessage(const std::string& message, const std::string& code)
{
    if (m_delegate.dqLoginViewLoginFaildeMessage) m_delegate.dqLoginViewLoginFaildeMessage(message, code);
}
