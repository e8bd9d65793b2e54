/*
 * Follows a sign-in from the empty page to the result handed to the delegate. A confirmed sign-in
 * sends login/dologin and shows the progress page; after a 1.5 s pause comes the notice request,
 * then the sub-account chooser, and the chosen row is reported once the view has slid away. The
 * fixture records the delegate's calls in a Report, while ShareVale's shared instance shows the
 * account and whether it counts as signed in. Tests must keep the order of the chain: settle() to
 * bring in a reply, advance() to pass a timed step. Other tests cover the page layouts, the
 * chooser's own requests, the stored-account list and the focus of the fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/DQLogin/AccountTableView.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/ShareVale.h"
#include "tests/publisher-account/PublisherFixture.h"

using standin::StandInPublisherService;

namespace {

// What the delegate was told, in order. An empty successes list after a choice means the result is
// still being held back.
struct Report {
    std::vector<std::string> successes;  // "time|user|sign"
    std::vector<std::string> failures;   // "message|code"
};

// Each test starts on the sign-in page with the account alice, password pw1, and two sub-accounts
// on the service. The callbacks capture the fixture, so the view is released before the base class
// cleans up.
class SignInFlowTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        view = DQLoginView::create();
        view->retain();
        DQLoginViewDelegate delegate;
        delegate.dqLoginViewLoginSuccessLogintime = [this](const std::string& time, const std::string& user,
                                                          const std::string& sign) {
            report.successes.push_back(time + "|" + user + "|" + sign);
        };
        delegate.dqLoginViewLoginFaildeMessage = [this](const std::string& message, const std::string& code) {
            report.failures.push_back(message + "|" + code);
        };
        view->setDelegate(delegate);
        view->setUsingStyle(DQLoginView::kSignIn);
        service.addAccount("alice", "pw1");
        // The order matters: 小明, added second, is the sub-account that later signs in as alice_2.
        service.addSubAccount("alice", "大号");
        service.addSubAccount("alice", "小明");
    }

    void TearDown() override
    {
        view->release();
        PublisherTest::TearDown();
    }

    std::vector<std::string> messages() { return publishertest::overlayTexts(); }

    // Null when nothing is presented or another page is on top, which tests use to show that the
    // chooser has not opened. While the add-name alert is up, this is null too and alert() finds
    // the page.
    PnvSubNameVC* chooser() { return dynamic_cast<PnvSubNameVC*>(DQOverlay::shared().topPage()); }
    DQAlertController* alert() { return dynamic_cast<DQAlertController*>(DQOverlay::shared().topPage()); }

    // Returns with the reply handled. After a success the view is on the progress page and part of
    // the 1.5 s pause has already been used by settle().
    void signIn(const std::string& user, const std::string& password)
    {
        view->loginName().setText(user);
        view->loginPwd().setText(password);
        view->gotoLoginAndQuickRegister();
        settle();
    }

    // Signs in as alice and waits for the chooser and its list.
    PnvSubNameVC* reachChooser()
    {
        signIn("alice", "pw1");
        // Longer than the whole 1.5 s pause, so the next step is due however little time settling
        // took.
        advance(1.7f);
        // The notice request, then the chooser's list.
        settle();
        settle();
        // Null if the chain stopped on the way, so callers assert on it before use.
        return chooser();
    }

    // Replaces the stored list with count pairs of name and password, oldest first: 5 gives user1
    // to user5, with user5 the newest. A count of 0 stores an empty list.
    void storeAccounts(int count)
    {
        marmot::MMPlistValue list = marmot::MMPlistValue::makeArray();
        for (int i = 1; i <= count; i++) {
            marmot::MMPlistValue entry = marmot::MMPlistValue::makeArray();
            entry.array.push_back(marmot::MMPlistValue::makeString("user" + std::to_string(i)));
            entry.array.push_back(marmot::MMPlistValue::makeString("pass" + std::to_string(i)));
            list.array.push_back(entry);
        }
        marmot::MMUserDefaultStore::shared().setValue(kDQAccountsKey, list);
    }

    DQLoginView* view = nullptr;
    Report report;
};

} // namespace

TEST_F(SignInFlowTest, ModesSetTheSectionHeightsAndTheProgressPage)
{
    // Modes 3 and 4 differ in changeBtnH alone, 40 against 0: switching accounts is offered while
    // signing in but not while registering. Mode 1 is the one that drops the auth-code row
    // (signCodeH 0) and widens distace to 50.
    struct Case {
        int mode;
        float loginViewH, registerH, signCodeH, distace, accountViewH, iphoneViewH, welcomeTitleH, progressH,
            changeBtnH;
    } cases[] = {
        {1, 0, 310, 0, 50, 30, 0, 0, 0, 0},   {2, 0, 310, 46, 20, 0, 30, 0, 0, 0},
        {0, 310, 0, 46, 20, 0, 30, 0, 0, 0},  {3, 0, 0, 46, 20, 0, 30, 30, 85, 40},
        {4, 0, 0, 46, 20, 0, 30, 30, 85, 0},
    };
    // Mode 4 has to stay the last row, because the checks after the loop read the progress page it
    // leaves behind.
    for (const Case& c : cases) {
        view->setUsingStyle(c.mode);
        // The list below must follow the field order of Case, since the heights are compared by
        // position. They are small whole numbers, which a float holds exactly, so plain equality
        // works.
        const DQLoginView::Layout& l = view->layout();
        const std::vector<float> got = {l.loginViewH, l.registerH,   l.signCodeH,     l.distace,  l.accountViewH,
                                        l.iphoneViewH, l.welcomeTitleH, l.progressH, l.changeBtnH};
        EXPECT_EQ(got, (std::vector<float>{c.loginViewH, c.registerH, c.signCodeH, c.distace, c.accountViewH,
                                           c.iphoneViewH, c.welcomeTitleH, c.progressH, c.changeBtnH}))
            << "mode " << c.mode;
    }
    // Mode 4: "registering", no welcome line; mode 3 welcomes the account.
    ASSERT_NE(view->dp(), nullptr);
    EXPECT_EQ(view->dp()->title(), "正在注册");
    EXPECT_EQ(view->tishiTitle(), "");
    // Set before the switch, so that the welcome line has a name to show.
    view->setCurrentUserName("alice");
    view->setUsingStyle(DQLoginView::kSigningIn);
    EXPECT_EQ(view->dp()->title(), "正在登陆");
    EXPECT_EQ(view->tishiTitle(), "alice, 欢迎回来");
    view->setUsingStyle(DQLoginView::kSignIn);
    EXPECT_FALSE(view->dp()->isAnimating());
    EXPECT_TRUE(view->signInBoxesStyled());
    EXPECT_EQ(view->loginName().returnKeyType(), DQTextField::kReturnNext);
    EXPECT_EQ(view->loginPwd().returnKeyType(), DQTextField::kReturnDone);

    // Any switch ends a running count-down; an unknown mode changes nothing else.
    view->sendCodeBtn().start(30, [](int s) { return std::to_string(s) + "s"; }, "重新获取");
    EXPECT_FALSE(view->sendCodeBtn().isEnabled());
    // The unknown number is still stored as the current style and the count still ends, but the
    // layout stays that of the sign-in page set before it, with loginViewH at 310.
    view->setUsingStyle(9);
    EXPECT_EQ(view->usingStyle(), 9);
    EXPECT_FALSE(view->sendCodeBtn().isCounting());
    EXPECT_TRUE(view->sendCodeBtn().isEnabled());
    EXPECT_EQ(view->sendCodeBtn().title(), "重新获取");
    EXPECT_EQ(view->layout().loginViewH, 310);
}

// With both fields empty the password is the one reported, so it is checked before the name.
TEST_F(SignInFlowTest, EmptyFieldsShowTheirTextAndSendNothing)
{
    struct Case {
        const char* name;
        const char* password;
        const char* message;
    } cases[] = {
        {"", "", "密码不能为空"},
        {"alice", "", "密码不能为空"},
        {"", "pw", "用户名不能为空"},
    };
    for (const Case& c : cases) {
        DQOverlay::reset();
        view->loginName().setText(c.name);
        view->loginPwd().setText(c.password);
        view->gotoLoginAndQuickRegister();
        // One message exactly: the second empty field adds none.
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name << "/" << c.password;
        EXPECT_EQ(view->usingStyle(), DQLoginView::kSignIn);
    }
    settle();
    EXPECT_TRUE(service.calls().empty());

    // One character each is enough.
    signIn("a", "b");
    // The service need not know this account; what counts is that the local check let the request
    // through.
    ASSERT_EQ(service.callsTo("login/dologin").size(), 1u);
    EXPECT_EQ(standin::StandInPublisherService::fields(service.callsTo("login/dologin")[0])["z"].asString(), "a");
}

TEST_F(SignInFlowTest, ARefusalKeepsTheFieldsAndReportsMessageAndCode)
{
    signIn("alice", "wrong");
    EXPECT_EQ(view->usingStyle(), DQLoginView::kSignIn);
    // Unlike a refused registration, which empties its page, a refused sign-in leaves both fields
    // for another try.
    EXPECT_EQ(view->loginName().text(), "alice");
    EXPECT_EQ(view->loginPwd().text(), "wrong");
    EXPECT_EQ(report.failures, std::vector<std::string>{"用户名或密码错误|1002"});
    EXPECT_EQ(messages(), std::vector<std::string>{"用户名或密码错误"});
    // A refusal must leave no trace of a session: the login style stays 0 and the pair is not
    // added to the stored accounts.
    EXPECT_EQ(ShareVale::sharedInstance()->loginStyle(), 0u);
    EXPECT_TRUE(DQLoginAPI::storedAccounts().empty());

    // The service out of order: the code of the failure reaches the delegate.
    service.script("login/dologin", {standin::StandInPublisherService::raw(500, "down")});
    signIn("alice", "pw1");
    // Here the HTTP status is passed on as the code, where registration reports -8 for the same
    // failure.
    EXPECT_EQ(report.failures.back(), "无法连接服务器|500");
}

TEST_F(SignInFlowTest, SuccessLeadsToTheChooserWhoseChoiceIsTheResult)
{
    signIn("alice", "pw1");
    EXPECT_EQ(view->usingStyle(), DQLoginView::kSigningIn);
    EXPECT_EQ(view->tishiTitle(), "alice, 欢迎回来");
    ShareVale* values = ShareVale::sharedInstance();
    EXPECT_EQ(values->userName(), "alice");
    EXPECT_EQ(values->passWord(), "pw1");
    EXPECT_EQ(values->loginStyle(), 1u);
    // 1.5 s pass before the next step (settling took under 0.4 s of them).
    advance(1.0f);
    // At most about 1.4 s have passed, 1.0 plus under 0.4 for settling, so neither the request nor
    // the page may be there yet.
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_TRUE(service.callsTo("Sdkmsg/index").empty());
    // The two advances alone now make 1.6 s, past the pause.
    advance(0.6f);
    // No notice to show: the chooser follows the notice request.
    settle();
    EXPECT_EQ(service.callsTo("Sdkmsg/index").size(), 1u);
    PnvSubNameVC* page = chooser();
    ASSERT_NE(page, nullptr);
    // The chooser opens before its list has arrived; this brings in the reply that fills
    // dataSource().
    settle();
    EXPECT_EQ(page->nameL(), "alice");
    ASSERT_EQ(page->dataSource().size(), 2u);
    EXPECT_EQ(page->dataSource()[1].nickname(), "小明");
    EXPECT_EQ(standin::StandInPublisherService::fields(service.callsTo("login/iosxiaohao").back())["z"].asString(), "alice");

    // Rows count from zero, so 1 is 小明, the second sub-account.
    page->tableViewDidSelectRow(1);
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_EQ(values->subUserName(), "alice_2");
    EXPECT_TRUE(view->isSlidingAway());
    // The choice is stored and the page closed at once, but the delegate hears of it only after
    // the slide, which the 0.8 s below outlast.
    EXPECT_TRUE(report.successes.empty());
    advance(0.8f);
    // The sub-account's login time, user name and sign (less its first character).
    const std::string sign = service.signFor("alice_2", "1700000000").substr(1);
    EXPECT_EQ(report.successes, std::vector<std::string>{"1700000000|alice_2|" + sign});
    // Checks the reported sign against the name, the app key and the time together, so the three
    // reported values must belong to one another.
    EXPECT_TRUE(URLEncode::isSignWithUserName(sign, "alice_2", service.fromRepositoryConfig(marmot::test::sourceDir()).appKey, "1700000000"));
}

TEST_F(SignInFlowTest, SwitchingAccountDuringThePauseStopsTheChain)
{
    signIn("alice", "pw1");
    // Stays inside the 1.5 s pause even with the settling time added, so the next step is still
    // pending when the account is switched.
    advance(0.5f);
    view->changeBtn();
    // Twice the full pause, so a step left pending would have run by now.
    advance(3);
    EXPECT_EQ(view->usingStyle(), DQLoginView::kSignIn);
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    // Switching accounts leaves the signed-in state in ShareVale as it was; logging out of the
    // chooser is what sets the login style back to 0.
    EXPECT_EQ(ShareVale::sharedInstance()->loginStyle(), 1u);
    EXPECT_EQ(ShareVale::sharedInstance()->passWord(), "pw1");
}

TEST_F(SignInFlowTest, LoggingOutOfTheChooserReturnsToTheSignInPage)
{
    PnvSubNameVC* page = reachChooser();
    ASSERT_NE(page, nullptr);
    // Takes effect within the call: the page is closed, the view is back and the login style is 0
    // before another frame runs.
    page->loginOut();
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_EQ(view->usingStyle(), DQLoginView::kSignIn);
    EXPECT_EQ(ShareVale::sharedInstance()->loginStyle(), 0u);
    EXPECT_TRUE(report.successes.empty());
}

TEST_F(SignInFlowTest, TheChooserAddsNamesOfOneToEightUnits)
{
    PnvSubNameVC* page = reachChooser();
    ASSERT_NE(page, nullptr);
    // Length is counted in UTF-16 units, not bytes or visible characters. Eight Chinese characters
    // pass although UTF-8 needs 24 bytes for them, while seven letters and an emoji make 7 + 2 = 9
    // and are refused.
    struct Case {
        std::string name;
        bool sent;
    } cases[] = {
        {"", false},
        {"一二三四五六七八九", false},
        {"abcdefg😀", false},  // nine units: the emoji counts two
        {"一二三四五六七八", true},
        {"x", true},
    };
    for (const Case& c : cases) {
        // Requests and messages add up over the rows, so each row is measured against the counts
        // taken before it.
        const size_t before = service.callsTo("login/iosaddxiaohao").size();
        const size_t toasts = messages().size();
        page->addSubName();
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title(), "添加新小号");
        EXPECT_EQ(alert()->textFields().front()->placeholder(), "名称不能超过8个字符");
        ASSERT_EQ(alert()->actions().size(), 2u);
        EXPECT_EQ(alert()->actions()[0].style, DQAlertController::kDestructive);
        alert()->textFields().front()->setText(c.name);
        // Action 1 confirms and 0, the destructive one, cancels. The tap closes the alert, so
        // alert() must not be used after it until the next addSubName().
        alert()->tapAction(1);
        EXPECT_EQ(DQOverlay::shared().topPage(), page);
        // The busy indicator goes up with the request, so a refused name must not show it even for
        // a moment.
        EXPECT_EQ(page->isHudShown(), c.sent) << c.name;
        settle();
        EXPECT_EQ(service.callsTo("login/iosaddxiaohao").size(), before + (c.sent ? 1 : 0)) << c.name;
        EXPECT_FALSE(page->isHudShown());
        if (!c.sent) {
            ASSERT_EQ(messages().size(), toasts + 1) << c.name;
            EXPECT_EQ(messages().back(), "请输入有效字符");
        }
    }
    // Each success replaced the whole list with the service's.
    EXPECT_EQ(page->dataSource().size(), 4u);
    EXPECT_EQ(page->dataSource().back().nickname(), "x");
    const Json::Value fields = standin::StandInPublisherService::fields(service.callsTo("login/iosaddxiaohao").back());
    EXPECT_EQ(fields["z"].asString(), "alice");
    EXPECT_EQ(fields["x"].asString(), "x");
    // JsonCpp returns member names in key order, so this list is sorted and also proves that no
    // other field is sent.
    EXPECT_EQ(fields.getMemberNames(), (std::vector<std::string>{"c", "e", "f", "x", "z"}));

    // Cancel sends nothing.
    page->addSubName();
    alert()->tapAction(0);
    EXPECT_EQ(DQOverlay::shared().topPage(), page);
}

TEST_F(SignInFlowTest, TheAddButtonGoesAtTenAndRefusalsShowTheServicesMessage)
{
    // Seven more on top of the two from SetUp make nine, one below the limit. They have to exist
    // before the chooser asks for its list.
    for (int i = 3; i <= 9; i++) service.addSubAccount("alice", "n" + std::to_string(i));
    PnvSubNameVC* page = reachChooser();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dataSource().size(), 9u);
    EXPECT_FALSE(page->addBtn().isHidden());
    // Sends the name directly, without the alert and its text field.
    page->addSubNameWithNickName("tenth");
    settle();
    EXPECT_EQ(page->dataSource().size(), 10u);
    EXPECT_TRUE(page->addBtn().isHidden());

    // The hidden button does not block this method: the request still goes out and the service
    // turns it down, leaving the ten rows alone.
    page->addSubNameWithNickName("eleventh");
    settle();
    EXPECT_EQ(messages().back(), "小号数量已达上限");
    EXPECT_EQ(page->dataSource().size(), 10u);

    // A reply of another shape is a refusal without the service's message.
    service.script("login/iosaddxiaohao", {standin::StandInPublisherService::plain(R"([{"code":"1","data":[]}])")});
    page->addSubNameWithNickName("array");
    settle();
    // The object sits inside an array, so no message can be read from it and the page falls back
    // on its own short text.
    EXPECT_EQ(messages().back(), "小号");
    EXPECT_EQ(page->dataSource().size(), 10u);

    // A failed request hides the busy indicator and changes nothing.
    service.script("login/iosaddxiaohao", {standin::StandInPublisherService::raw(500, "down")});
    page->addSubNameWithNickName("again");
    EXPECT_TRUE(page->isHudShown());
    settle();
    EXPECT_FALSE(page->isHudShown());
    EXPECT_EQ(page->dataSource().size(), 10u);
}

TEST_F(SignInFlowTest, AChooserWithoutADelegateOrAListStaysQuiet)
{
    // Scripted before the page exists, so that its first list request meets this refusal.
    service.script("login/iosxiaohao", {standin::StandInPublisherService::plain(R"({"code":"0","msg":"no"})")});
    PnvSubNameVC* page = PnvSubNameVC::create();
    DQOverlay::shared().present(page);
    settle();
    EXPECT_TRUE(page->dataSource().empty());
    EXPECT_TRUE(messages().empty());
    // There is no row 0 in the empty list, so the call must neither read one nor close the page.
    page->tableViewDidSelectRow(0);
    EXPECT_EQ(DQOverlay::shared().topPage(), page);
    // A late answer for a chooser that is gone changes nothing.
    page->addSubNameWithNickName("late");
    // Takes the page away while its request is under way. The pointer must not be used from here
    // on; the test passes if the reply arriving in settle() does no harm.
    DQOverlay::reset();
    settle();
}

// The list is read from the end of the stored array and cut at three: with five stored, the rows
// are user5, user4 and user3.
TEST_F(SignInFlowTest, TheDropDownShowsTheThreeNewestStoredAccounts)
{
    struct Case {
        int stored;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {}},
        {1, {"user1"}},
        {5, {"user5", "user4", "user3"}},
    };
    for (const Case& c : cases) {
        // Replaces the previous row's list while the drop-down is closed; it is read again when
        // the button opens it.
        storeAccounts(c.stored);
        view->btnUpOrDown();
        ASSERT_NE(view->tableView(), nullptr);
        EXPECT_TRUE(view->accuntChange().isSelected());
        std::vector<std::string> rows;
        for (int row = 0; row < view->tableView()->numberOfRowsInSection(); row++) {
            rows.push_back(view->tableView()->textForRow(row));
        }
        EXPECT_EQ(rows, c.rows) << c.stored;
        EXPECT_EQ(view->tableView()->rowHeight(), 42);
        EXPECT_EQ(view->tableView()->frame().origin.y, 116);
        // A second press closes it.
        view->btnUpOrDown();
        EXPECT_EQ(view->tableView(), nullptr);
        EXPECT_FALSE(view->accuntChange().isSelected());
    }

    // Picking a row fills both fields and signs nothing in.
    view->btnUpOrDown();
    // The five accounts of the last row are still stored, so row 1 is the second newest, user4.
    view->tableView()->selectRow(1);
    EXPECT_EQ(view->loginName().text(), "user4");
    EXPECT_EQ(view->loginPwd().text(), "pass4");
    EXPECT_EQ(view->tableView(), nullptr);
    EXPECT_FALSE(view->accuntChange().isSelected());
    settle();
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(SignInFlowTest, ReturnKeysMoveFocusAndTheEyeShowsThePassword)
{
    view->loginName().becomeFirstResponder();
    view->loginName().pressReturn();
    EXPECT_FALSE(view->loginName().isFirstResponder());
    EXPECT_TRUE(view->loginPwd().isFirstResponder());
    view->loginPwd().pressReturn();
    // The password is the last field, so its return key gives up the focus without passing it on.
    EXPECT_FALSE(view->loginPwd().isFirstResponder());

    EXPECT_TRUE(view->loginPwd().isSecureTextEntry());
    view->btnShowOrHidden();
    EXPECT_FALSE(view->loginPwd().isSecureTextEntry());
    // The selected state of the eye means that the password is readable.
    EXPECT_TRUE(view->showOrHiddenBtn().isSelected());
    view->btnShowOrHidden();
    EXPECT_TRUE(view->loginPwd().isSecureTextEntry());

    view->loginName().becomeFirstResponder();
    // A touch on the view itself, outside its fields, drops the focus.
    view->touchesBegan();
    EXPECT_FALSE(view->loginName().isFirstResponder());
}
