#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DlorSDK.h"
#include "publisher-account/Model/ShareVale.h"
#include "tests/publisher-account/PublisherFixture.h"

using standin::StandInPublisherService;

namespace {

class AlterLoginVCTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        service.addAccount("alice", "pw1");
        // The order of these two calls fixes the chooser's rows: row 1 is the second one, and a
        // pick there is reported under the user name "alice_2", not under the name given here.
        service.addSubAccount("alice", "大号");
        service.addSubAccount("alice", "小明");
    }

    // Opens the sign-in window; results are written as "time|user|sign" and
    // "code|message" into the given lists.
    void open(std::vector<std::string>& successes, std::vector<std::string>& failures)
    {
        // Both lambdas hold references to the caller's lists, so the lists must outlive the window
        // and also the helper, whose log-out reports through the same failure callback later.
        DlorSDK::loadLoginViewResultSuccess(
            [&successes](const std::string& time, const std::string& user, const std::string& sign) {
                successes.push_back(time + "|" + user + "|" + sign);
            },
            [&failures](int code, const std::string& message) {
                failures.push_back(std::to_string(code) + "|" + message);
            });
    }

    DQAlterLoginVC* controller() { return DQAlterLoginVC::shown(); }
    // Goes through controller() without a null check, so it may be used only while the window is
    // up; controller() is null again as soon as a sign-in has completed.
    DQLoginView* view() { return controller()->loginView(); }
    // The cast gives null for a page of another type, so a null result means that the chooser is
    // not the top page.
    PnvSubNameVC* chooser() { return dynamic_cast<PnvSubNameVC*>(DQOverlay::shared().topPage()); }

    void signIn(const std::string& user, const std::string& password)
    {
        view()->loginName().setText(user);
        view()->loginPwd().setText(password);
        view()->gotoLoginAndQuickRegister();
        // A refused password has reached the failure list when this returns. An accepted one still
        // has the pause, the notice step and the chooser ahead of it.
        settle();
    }

    // From the progress page through the pause and the notice step to the
    // chooser with its list; picks `row` and lets the view slide away.
    void chooseSubAccount(size_t row)
    {
        advance(1.6f);
        // The notice answer has to arrive before the chooser exists, and the chooser's list comes
        // after that, hence two rounds.
        settle();
        settle();
        // A fatal assertion leaves only this method. The calling test records the failure and runs
        // on, so its own checks on the results still count.
        ASSERT_NE(chooser(), nullptr);
        chooser()->tableViewDidSelectRow(row);
        advance(0.7f);
    }

    DQHelper* helper()
    {
        return dynamic_cast<DQHelper*>(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"));
    }

    // GoogleTest builds a new fixture object for each test, so both lists start empty every time.
    std::vector<std::string> successes;
    std::vector<std::string> failures;
};

} // namespace

TEST_F(AlterLoginVCTest, TheSignInWindowDimsTheGameAndTheViewDropsIn)
{
    DQWindow* game = DQWindow::applicationWindow();
    EXPECT_TRUE(game->isKeyWindow());
    open(successes, failures);
    ASSERT_NE(controller(), nullptr);
    DQWindow* window = controller()->keyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(game->isKeyWindow());
    EXPECT_EQ(controller()->priviesWindow(), game);
    EXPECT_EQ(window->windowLevel(), DQWindow::kLevelAlert);
    // Black at half alpha, reached over 0.5 s.
    EXPECT_FLOAT_EQ(window->backgroundColor().a, 0.5f);
    EXPECT_FLOAT_EQ(window->backgroundSeconds(), 0.5f);
    // The view starts 500 points up and springs back into place.
    EXPECT_FLOAT_EQ(view()->translationY(), 0);
    // The end value and the timing can be read with no time advanced, because the view holds its
    // target position from the start and the animation is described separately.
    EXPECT_FLOAT_EQ(view()->translationAnimation().seconds, 0.5f);
    EXPECT_EQ(view()->translationAnimation().curve, DQViewAnimation::kSpring);
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSignIn);
    EXPECT_EQ(view()->loginName().text(), "");
    EXPECT_TRUE(controller()->navigationController()->isNavigationBarHidden());
    settle();
    // Settling first gives a request started by the opening a chance to show up, so the empty list
    // means that opening alone sends nothing.
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(AlterLoginVCTest, TheRememberedStyleDecidesHowThePageStarts)
{
    ShareVale* values = ShareVale::sharedInstance();
    values->setUserName(std::string("alice"));
    values->setPassWord(std::string("pw1"));

    // Style 1: signs in by itself, without a press.
    values->setLoginStyle(1);
    open(successes, failures);
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSigningIn);
    EXPECT_EQ(view()->tishiTitle(), "alice, 欢迎回来");
    settle();
    ASSERT_EQ(service.callsTo("login/dologin").size(), 1u);
    EXPECT_EQ(standin::StandInPublisherService::fields(service.callsTo("login/dologin")[0])["b"].asString(), "pw1");
    chooseSubAccount(0);
    ASSERT_EQ(successes.size(), 1u);
    // Lets the first window finish its 0.5 s fade before the cases below open windows of their
    // own.
    advance(0.6f);

    // Style 2: the stored name comes prefilled, unless it is a "qq" or
    // "weixin" one; the password never.
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"alice", "alice"}, {"qq_12345", ""}, {"weixin88", ""}};
    for (const Case& c : cases) {
        values->setUserName(std::string(c.stored));
        // Name and style must be in place before the window opens, since the page takes its
        // starting state from them.
        values->setLoginStyle(2);
        open(successes, failures);
        EXPECT_EQ(view()->usingStyle(), DQLoginView::kSignIn) << c.stored;
        EXPECT_EQ(view()->loginName().text(), c.shown) << c.stored;
        EXPECT_EQ(view()->loginPwd().text(), "") << c.stored;
        // No sign-in closes the window here. Left open, it would be brought forward by the next
        // call, and the next stored name would not get a fresh page.
        DlorSDK::resetForTests();
    }
}

TEST_F(AlterLoginVCTest, FailuresKeepTheWindowAndASuccessClosesItAndBringsTheHelper)
{
    open(successes, failures);
    DQWindow* window = controller()->keyWindow();
    // The window is still examined after its controller has gone, so the test holds its own
    // reference until the release below.
    window->retain();
    signIn("alice", "wrong");
    EXPECT_EQ(failures, std::vector<std::string>{"1002|用户名或密码错误"});
    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(window->isVisible());

    signIn("alice", "pw1");
    chooseSubAccount(1);
    // The reported sign is the service's sign for the picked sub-account and time, less its first
    // character.
    const std::string sign = service.signFor("alice_2", "1700000000").substr(1);
    EXPECT_EQ(successes, std::vector<std::string>{"1700000000|alice_2|" + sign});
    EXPECT_EQ(failures.size(), 1u);
    // The window fades out over 0.5 s; then the game's window is key again.
    EXPECT_EQ(controller(), nullptr);
    EXPECT_FLOAT_EQ(window->backgroundColor().a, 0);
    // The controller goes at once, but the window stays key while it fades. Its colour already
    // reads the target alpha of 0, so only visibility tells whether the fade has ended.
    EXPECT_TRUE(window->isKeyWindow());
    advance(0.55f);
    EXPECT_FALSE(window->isVisible());
    DQWindow* game = DQWindow::applicationWindow();
    EXPECT_TRUE(game->isKeyWindow());
    EXPECT_EQ(game->windowLevel(), DQWindow::kLevelNormal);
    window->release();

    // The helper came with the first success; a second sign-in only shows it.
    ASSERT_NE(helper(), nullptr);
    EXPECT_FALSE(helper()->isHidden());
    EXPECT_TRUE(helper()->hasCancelBlock());
    open(successes, failures);
    EXPECT_TRUE(helper()->isHidden());
    signIn("alice", "pw1");
    chooseSubAccount(0);
    advance(0.6f);
    EXPECT_EQ(successes.size(), 2u);
    EXPECT_FALSE(helper()->isHidden());
    int helpers = 0;
    // Counts the helpers among the game window's subviews; a second one made by the later sign-in
    // would give 2.
    for (DQView* view : DQWindow::applicationWindow()->subviews()) helpers += dynamic_cast<DQHelper*>(view) ? 1 : 0;
    EXPECT_EQ(helpers, 1);
}

TEST_F(AlterLoginVCTest, ASecondCallBringsTheShownWindowForwardWithItsCallbacks)
{
    std::vector<std::string> laterSuccesses;
    std::vector<std::string> laterFailures;
    open(successes, failures);
    DQAlterLoginVC* first = controller();
    DQWindow* firstWindow = first->keyWindow();
    // Something else took the key meanwhile.
    DQWindow::applicationWindow()->makeKeyAndVisible();
    open(laterSuccesses, laterFailures);
    EXPECT_EQ(controller(), first);
    EXPECT_TRUE(firstWindow->isKeyWindow());
    // The game's window and the one sign-in window; a second sign-in window would make it 3.
    EXPECT_EQ(DQWindow::visibleWindows().size(), 2u);

    signIn("alice", "nope");
    // The later call's callbacks replace the earlier ones, so the first pair of lists stays empty
    // to the end.
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(laterFailures, std::vector<std::string>{"1002|用户名或密码错误"});

    signIn("alice", "pw1");
    chooseSubAccount(0);
    advance(0.6f);
    EXPECT_TRUE(successes.empty());
    EXPECT_EQ(laterSuccesses.size(), 1u);

    // The helper was made by this first window; log-out after a later
    // sign-in still reports through the latest call's callbacks.
    std::vector<std::string> thirdSuccesses;
    std::vector<std::string> thirdFailures;
    open(thirdSuccesses, thirdFailures);
    EXPECT_NE(controller(), first);
    signIn("alice", "pw1");
    chooseSubAccount(0);
    advance(0.6f);
    EXPECT_EQ(thirdSuccesses.size(), 1u);
    ASSERT_NE(helper(), nullptr);
    helper()->HelpButton().endDo();
    helper()->HelpButton().endDo();
    helper()->touchesBegan(marmot::MMPoint(90, 150));
    helper()->GOTOUSERVC();
    EXPECT_EQ(thirdFailures, std::vector<std::string>{"-9|注销"});
    // The single entry is the refused "nope" password from before; the log-out must not add to it.
    EXPECT_EQ(laterFailures.size(), 1u);
    EXPECT_TRUE(failures.empty());
}

TEST_F(AlterLoginVCTest, ATapOnTheDimmedBackgroundOnlyEndsEditing)
{
    open(successes, failures);
    view()->loginName().becomeFirstResponder();
    controller()->navigationController()->touchesBegan();
    EXPECT_FALSE(view()->loginName().isFirstResponder());

    // During the pause after sign-in the chain goes on.
    signIn("alice", "pw1");
    // Half a second falls inside the pause. chooseSubAccount then adds its full 1.6 s, so the
    // pause is over whether or not the tap came in between.
    advance(0.5f);
    controller()->navigationController()->touchesBegan();
    chooseSubAccount(0);
    EXPECT_EQ(successes.size(), 1u);
}

TEST_F(AlterLoginVCTest, LoggingOutFromTheHelperSignsOutAndReportsMinusNine)
{
    open(successes, failures);
    signIn("alice", "pw1");
    chooseSubAccount(0);
    advance(0.6f);
    ASSERT_NE(helper(), nullptr);
    DQHelper* shown = helper();
    // Docked → out of the edge → menu open; then the bottom sector.
    shown->HelpButton().endDo();
    shown->HelpButton().endDo();
    // The touch below picks a sector only of an open menu, so the test stops here if the two
    // presses did not open it.
    ASSERT_EQ(shown->STATU(), DQHelperButton::kMenuOpen);
    shown->touchesBegan(marmot::MMPoint(90, 150));
    // The touch only records the choice; GOTOUSERVC then carries it out.
    EXPECT_EQ(shown->NEXTVC(), DQHelper::kLogOut);
    shown->GOTOUSERVC();
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_TRUE(shown->isHidden());
    EXPECT_TRUE(DQWindow::applicationWindow()->isKeyWindow());
    // Checked before settling: the game hears of the log-out without waiting for the service's
    // answer.
    EXPECT_EQ(failures, std::vector<std::string>{"-9|注销"});
    ShareVale* values = ShareVale::sharedInstance();
    // Name and password are kept but the style becomes 2, so the next window prefills the name and
    // waits for a press instead of signing in by itself.
    EXPECT_EQ(values->loginStyle(), 2u);
    EXPECT_EQ(values->userName(), "alice");
    EXPECT_EQ(values->passWord(), "pw1");
    settle();
    ASSERT_EQ(service.callsTo("login/logout").size(), 1u);
    EXPECT_EQ(standin::StandInPublisherService::fields(service.callsTo("login/logout")[0])["z"].asString(), "alice");
    // The helper is still the window's front subview, hidden until the next sign-in.
    EXPECT_EQ(DQWindow::applicationWindow()->subviews().back(), shown);

    open(successes, failures);
    EXPECT_EQ(view()->loginName().text(), "alice");
    signIn("alice", "pw1");
    chooseSubAccount(0);
    EXPECT_FALSE(shown->isHidden());
}
