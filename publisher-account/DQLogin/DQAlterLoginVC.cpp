/*
 * Runs the sign-in window from opening to closing. The static entry stores the caller's callbacks,
 * puts a new window above the current one and lets the controller set up its DQLoginView, which
 * reports back through a delegate. Success calls the caller, shows or creates the floating
 * DQHelper on the previous window and fades the sign-in window out; a failure is only passed on.
 * The callbacks stay stored after closing, because the helper's log-out reports through them
 * later.
 */
#include "publisher-account/DQLogin/DQAlterLoginVC.h"

#include <memory>

#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DlorSDK.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/DQDelayedCall.h"

namespace {

// This pointer and s_closing do not own the controller; the destructor clears them so they cannot
// dangle.
DQAlterLoginVC* s_shown = nullptr;
// A controller whose window is fading out.
DQAlterLoginVC* s_closing = nullptr;
// The callbacks of the latest sign-in call: results and the helper's log-out
// report through them.
DQAlterLoginVC::SuccessBlock s_success;
DQAlterLoginVC::FailedBlock s_failed;

bool containsQQOrWeixin(const std::string& name)
{
    // The match is case-sensitive and finds the text anywhere: "my_qq1" matches, "QQ1" does not.
    return name.find("weixin") != std::string::npos || name.find("qq") != std::string::npos;
}

} // namespace

DQAlterLoginVC* DQAlterLoginVC::shown()
{
    return s_shown;
}

DQAlterLoginVC::DQAlterLoginVC()
{
    m_loginView = DQLoginView::create();
    m_loginView->retain();
}

DQAlterLoginVC::~DQAlterLoginVC()
{
    DQDelayedCall::cancelAll(this);
    if (s_shown == this) s_shown = nullptr;
    if (s_closing == this) s_closing = nullptr;
    // The delegate's handlers capture this controller, so they are removed in case something else
    // still holds the view.
    m_loginView->setDelegate(DQLoginViewDelegate());
    m_loginView->setHostController(nullptr);
    m_loginView->release();
    if (m_keyWindow) m_keyWindow->release();
    if (m_priviesWindow) m_priviesWindow->release();
}

void DQAlterLoginVC::loadAlterLoginVCResultSuccess(SuccessBlock success, FailedBlock failed)
{
    if (DQView* helper = DQWindow::keyWindow()->firstSubviewNamed("DQHelper")) helper->setHidden(true);
    // Replaced even when a window is already open: that window then reports to the new caller, and
    // the earlier one hears nothing more.
    s_success = std::move(success);
    s_failed = std::move(failed);
    if (s_shown) {
        s_shown->m_keyWindow->makeKeyAndVisible();
        return;
    }
    // A window still fading out gives the key back first, so the new one
    // returns to the game's window.
    if (s_closing) s_closing->finishClosing();

    auto* controller = new DQAlterLoginVC();
    controller->m_priviesWindow = DQWindow::keyWindow();
    controller->m_priviesWindow->retain();
    controller->m_priviesWindow->resignKeyWindow();

    DQWindow* window = DQWindow::create();
    auto* nav = new DQBaseNav(controller);
    window->setRootViewController(nav);
    nav->release();
    window->setWindowLevel(DQWindow::kLevelAlert);
    controller->m_keyWindow = window;
    // The window holds the navigation controller, which holds this controller, which holds the
    // window. This ring keeps the controller alive while the window is open, and finishClosing()
    // breaks it by releasing m_keyWindow.
    window->retain();
    s_shown = controller;
    // The window's navigation controller holds the controller from here on.
    controller->release();
    // Set to clear without animation first, so that the dimming below starts from full
    // transparency.
    window->setBackgroundColor(marmot::mmc4f(0, 0, 0, 0));
    window->makeKeyAndVisible();
    window->setBackgroundColor(marmot::mmc4f(0, 0, 0, 0.5f), kDimSeconds);
}

void DQAlterLoginVC::viewDidLoad()
{
    DQBaseVC::viewDidLoad();
    DQLoginViewDelegate delegate;
    delegate.dqLoginViewLoginSuccessLogintime = [this](const std::string& time, const std::string& user,
                                                      const std::string& sign) {
        dqLoginViewLoginSuccessLogintime(time, user, sign);
    };
    delegate.dqLoginViewLoginFaildeMessage = [this](const std::string& message, const std::string& code) {
        dqLoginViewLoginFaildeMessage(message, code);
    };
    DQLoginView* view = m_loginView;
    view->setDelegate(std::move(delegate));
    view->setHostController(this);
    // Moved to its start offset without waiting for the window to appear; viewDidAppear() then
    // animates it back to 0.
    view->setTranslationY(kStartOffset, DQViewAnimation());
    view->setUsingStyle(DQLoginView::kSignIn);

    ShareVale* values = ShareVale::sharedInstance();
    switch (values->loginStyle()) {
    case 0:
        view->setUsingStyle(DQLoginView::kSignIn);
        break;
    case 1: {
        // Signs in by itself with the remembered account.
        const std::string name = values->userName();
        const std::string password = values->passWord();
        view->loginName().setText(name);
        view->loginPwd().setText(password);
        // Both the visible fields and the view's current name and password are filled before
        // postLogin() is called.
        view->setCurrentUserName(name);
        view->setCurrenPwd(password);
        view->postLogin();
        break;
    }
    case 2: {
        view->setUsingStyle(DQLoginView::kSignIn);
        const std::string name = values->userName();
        // A name containing "weixin" or "qq" is not offered for typing in; "player7" would be
        // filled in, "qq123" leaves the field empty.
        view->loginName().setText(containsQQOrWeixin(name) ? std::string() : name);
        break;
    }
    default:
        break;
    }
}

void DQAlterLoginVC::viewWillAppear(bool animated)
{
    DQBaseVC::viewWillAppear(animated);
    hiddenNavBar(true);
}

void DQAlterLoginVC::viewDidAppear(bool animated)
{
    DQBaseVC::viewDidAppear(animated);
    // The sign-in view drops in from above.
    DQViewAnimation drop;
    drop.seconds = kDropInSeconds;
    drop.curve = DQViewAnimation::kSpring;
    drop.damping = 0.6f;
    m_loginView->setTranslationY(0, drop);
}

void DQAlterLoginVC::touchesBegan()
{
    endEditing();
    m_loginView->endEditing();
}

void DQAlterLoginVC::dqLoginViewLoginSuccessLogintime(const std::string& loginTime, const std::string& userName,
                                                     const std::string& sign)
{
    // Keeps the controller alive to the end of the method, since the caller's callback may close
    // or replace the sign-in.
    retain();
    if (s_success) {
        // Called through a copy, because the callback may start another sign-in, which overwrites
        // s_success while it is still running.
        SuccessBlock success = s_success;
        success(loginTime, userName, sign);
    }
    int found = 0;
    for (DQView* view : m_priviesWindow->subviews()) {
        if (dynamic_cast<DQHelper*>(view)) {
            view->setHidden(false);
            found++;
        }
    }
    // Only the first success on a window creates a helper; later ones unhide the existing one,
    // whose cancel block still belongs to the controller that made it.
    if (found == 0) {
        DQHelper* helper = DQHelper::loadToView(m_priviesWindow);
        // The helper keeps this controller (and its game window) for log-out.
        retain();
        // The shared pointer takes over the retain above and releases it when the last copy of the
        // block is destroyed.
        std::shared_ptr<DQAlterLoginVC> owner(this, [](DQAlterLoginVC* held) { held->release(); });
        helper->setCancelBlock([owner](DQHelper* from) { helperLogOut(owner.get(), from); });
    }
    goBackToPreviousWindow();
    release();
}

void DQAlterLoginVC::helperLogOut(DQAlterLoginVC* owner, DQHelper* helper)
{
    // The block that holds the owner belongs to the helper, so the owner is held separately while
    // the calls below run.
    owner->retain();
    // The owner's window has normally closed long before, in which case this just makes the game's
    // window key again.
    owner->goBackToPreviousWindow();
    DlorSDK::LoginOut();
    if (s_failed) {
        // Taken from the latest sign-in call, not from the one that created the helper, and copied
        // because the callback may sign in again.
        FailedBlock failed = s_failed;
        failed("注销", "-9");
    }
    // Back in front of the window's other subviews.
    if (helper) owner->m_priviesWindow->addSubview(helper);
    owner->release();
}

void DQAlterLoginVC::dqLoginViewLoginFaildeMessage(const std::string& message, const std::string& code)
{
    // The window is left open, so the player can try again.
    if (s_failed) {
        FailedBlock failed = s_failed;
        failed(message, code);
    }
}

void DQAlterLoginVC::goBackToPreviousWindow()
{
    // Cleared only for this controller: a log-out through an older one must not hide the window
    // now shown.
    if (s_shown == this) s_shown = nullptr;
    if (!m_keyWindow) {
        finishClosing();
        return;
    }
    // Lets a new sign-in during the fade find this controller and finish its closing early.
    s_closing = this;
    m_keyWindow->setBackgroundColor(marmot::mmc4f(0, 0, 0, 0), kDimSeconds);
    // A repeated close restarts the wait instead of leaving two pending calls.
    DQDelayedCall::cancelAll(this);
    DQDelayedCall::after(this, kDimSeconds, [this] { finishClosing(); });
}

void DQAlterLoginVC::finishClosing()
{
    DQDelayedCall::cancelAll(this);
    if (s_closing == this) s_closing = nullptr;
    // Letting go of the window may let go of this controller too.
    retain();
    if (m_keyWindow) {
        DQWindow* window = m_keyWindow;
        // Cleared before the release, so that neither a second finishClosing() nor the destructor
        // releases the window again.
        m_keyWindow = nullptr;
        window->resignKeyWindow();
        window->setHidden(true);
        window->release();
    }
    m_priviesWindow->setWindowLevel(DQWindow::kLevelNormal);
    m_priviesWindow->makeKeyAndVisible();
    release();
}

void DQAlterLoginVC::resetForTests()
{
    // Closes at once without the fade. The controller may be freed here, and its destructor then
    // clears s_shown; the assignments below cover one that is still held elsewhere, such as by a
    // helper's block.
    if (s_shown) s_shown->finishClosing();
    if (s_closing) s_closing->finishClosing();
    s_shown = nullptr;
    s_closing = nullptr;
    s_success = nullptr;
    s_failed = nullptr;
}
