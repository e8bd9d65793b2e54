/*
 * Drives DlorSDK as a game would, against a scripted publisher service: role reports, log-out,
 * failed sign-ins and the whole road to a chosen sub-account. open() starts a sign-in and turns
 * what its callbacks receive into strings in successes and failures, which the cases compare as
 * whole lists. A step acts on view() or top(), then runs settle() for the service's answers and,
 * where a page waits on a delay, advance(). ShareVale and MMUserDefaultStore keep values between
 * steps, and the next sign-in builds on them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <json/json.h>

#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvNoticeView.h"
#include "publisher-account/DQLogin/PnvRealNameView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DlorSDK.h"
#include "publisher-account/Model/ShareVale.h"
#include "tests/publisher-account/PublisherFixture.h"

using marmot::MMPlistValue;
using marmot::MMUserDefaultStore;
using standin::StandInPublisherService;

namespace {

class DlorSDKTest : public publishertest::PublisherTest {
protected:
    // The callbacks stay with the client after the sign-in ends: a later log-out from the helper
    // arrives through the same failure callback. Each result becomes one string, such as
    // "1002|..." for a code and its message.
    void open()
    {
        DlorSDK::loadLoginViewResultSuccess(
            [this](const std::string& time, const std::string& user, const std::string& sign) {
                successes.push_back(time + "|" + user + "|" + sign);
            },
            [this](int code, const std::string& message) {
                failures.push_back(std::to_string(code) + "|" + message);
            });
    }

    // Looked up afresh on each call, since every open() may bring another page. Null when no
    // sign-in page is shown.
    DQLoginView* view() { return DQAlterLoginVC::shown() ? DQAlterLoginVC::shown()->loginView() : nullptr; }
    template <class Page>
    Page* top()
    {
        // Null both when nothing is on top and when the top page is of another type, so one check
        // covers the two.
        return dynamic_cast<Page*>(DQOverlay::shared().topPage());
    }

    std::string storedRole()
    {
        MMPlistValue role;
        // "(none)" means that no record is stored. In a stored record, "?" marks a missing key,
        // while an empty value shows as nothing after the equals sign, so the two can be told
        // apart.
        if (!MMUserDefaultStore::shared().getValue(kDQRoleInfoKey, role)) return "(none)";
        std::string text;
        for (const char* key : {"roleId", "roleName", "roleLevel", "zoneId", "zoneName", "ext"}) {
            const MMPlistValue* value = role.find(key);
            text += std::string(key) + "=" + (value ? value->text : "?") + ";";
        }
        return text;
    }

    std::vector<std::string> successes;
    std::vector<std::string> failures;
};

} // namespace

TEST(DlorSDKCodes, CodesAreReadAsDecimalNumbers)
{
    // Reading skips leading blanks, takes a sign and stops at the first character that is not a
    // digit: " 12" and "12abc" both give 12. Text without digits gives 0, and a number too large
    // for an int is held at INT_MAX.
    struct Case {
        const char* text;
        int code;
    } cases[] = {{"501", 501}, {"-8", -8}, {"-9", -9}, {"1002", 1002}, {"+7", 7}, {" 12", 12}, {"12abc", 12},
                 {"abc", 0},   {"", 0},    {"99999999999", INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(DlorSDK::codeFromText(c.text), c.code) << c.text;
}

TEST_F(DlorSDKTest, TheRoleReportGivesTwoOneOrZero)
{
    std::vector<int> results;
    auto block = [&results](int result) { results.push_back(result); };
    DlorSDK::SetUserInfoDataWithRoleId("r1", "张三", "12", "3", "", "", block);
    DlorSDK::SetUserInfoDataWithRoleId("", "张三", "12", "3", "三区", "", block);
    // Both answers are there before settle(), so these reports are turned down at once: nothing is
    // stored and no call goes out.
    EXPECT_EQ(results, (std::vector<int>{2, 2}));
    EXPECT_EQ(storedRole(), "(none)");
    settle();
    EXPECT_TRUE(service.calls().empty());

    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    DlorSDK::SetUserInfoDataWithRoleId("r1", "张三", "12", "3", "三区", "", block);
    // Stored before the service has answered, which is why a report refused later still leaves its
    // record. The last field may be empty.
    EXPECT_EQ(storedRole(), "roleId=r1;roleName=张三;roleLevel=12;zoneId=3;zoneName=三区;ext=;");
    settle();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.back(), 1);
    const Json::Value sent = standin::StandInPublisherService::fields(service.callsTo("user/setRole").back());
    EXPECT_EQ(sent["z"].asString(), "alice");
    EXPECT_EQ(sent["c"].asString(), "r1");
    EXPECT_EQ(sent["x"].asString(), "三区");
    EXPECT_EQ(sent["h"].asString(), "");

    // A refusal and a failed request both give 0; the record stays stored.
    service.script("user/setRole", {standin::StandInPublisherService::coded(R"({"code":0,"msg":"no"})"),
                                    standin::StandInPublisherService::raw(500, "down")});
    DlorSDK::SetUserInfoDataWithRoleId("r2", "李四", "30", "4", "四区", "x", block);
    settle();
    DlorSDK::SetUserInfoDataWithRoleId("r2", "李四", "31", "4", "四区", "x", block);
    settle();
    EXPECT_EQ(results, (std::vector<int>{2, 2, 1, 0, 0}));
    // Level 31 comes from the second failed report: it replaced the record of the first one,
    // although neither was accepted.
    EXPECT_EQ(storedRole(), "roleId=r2;roleName=李四;roleLevel=31;zoneId=4;zoneName=四区;ext=x;");
}

TEST_F(DlorSDKTest, SigningOutHidesTheHelperReportsAndPrefillsTheNextPage)
{
    ShareVale* values = ShareVale::sharedInstance();
    values->setUserName(std::string("alice"));
    values->setPassWord(std::string("pw1"));
    values->setSubUserName(std::string("alice_1"));
    values->setNoticeId(std::string("4"));
    values->setLoginStyle(1);
    // The first log-out runs without a helper in the window, which must not stop it.
    DlorSDK::LoginOut();
    EXPECT_EQ(values->loginStyle(), 2u);
    // With a helper in the key window, it goes out of sight (not away).
    DQHelper* helper = DQHelper::loadToView(DQWindow::applicationWindow());
    DlorSDK::LoginOut();
    EXPECT_TRUE(helper->isHidden());
    EXPECT_EQ(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"), helper);
    // Of the values set above, log-out changes the login style; the name, password, sub-account
    // and notice id stay for the next page.
    EXPECT_EQ(values->userName(), "alice");
    EXPECT_EQ(values->passWord(), "pw1");
    EXPECT_EQ(values->subUserName(), "alice_1");
    EXPECT_EQ(values->noticeId(), "4");
    settle();
    // One request for each of the two log-outs.
    EXPECT_EQ(service.callsTo("login/logout").size(), 2u);
    // The toast says what the service answered.
    ASSERT_FALSE(DQOverlay::shared().messages().empty());
    EXPECT_EQ(DQOverlay::shared().messages().back().text, "退出成功");
}

TEST_F(DlorSDKTest, FailuresArriveAsNumbers)
{
    service.addAccount("alice", "pw1");
    open();
    view()->loginName().setText("alice");
    view()->loginPwd().setText("bad");
    view()->gotoLoginAndQuickRegister();
    settle();
    view()->accountRegister();
    view()->registerName().setText("alice");
    view()->registerpwd().setText("secret1");
    // Added before the form is sent, so the name is already taken and -8 comes back. The "alice"
    // typed earlier is replaced before anything goes out.
    service.addAccount("alice2", "x");
    view()->registerName().setText("alice2");
    view()->gotoLoginAndQuickRegister();
    settle();
    // The code "abc" has no digits and so arrives as 0, while the message is passed on unchanged.
    service.script("login/dologin", {standin::StandInPublisherService::coded(R"({"z":"abc","x":"奇怪"})")});
    view()->backLogin();
    view()->loginName().setText("alice");
    view()->loginPwd().setText("pw1");
    view()->gotoLoginAndQuickRegister();
    settle();
    EXPECT_EQ(failures, (std::vector<std::string>{"1002|用户名或密码错误", "-8|用户名已被注册", "0|奇怪"}));
    // The window stays for another try.
    EXPECT_NE(DQAlterLoginVC::shown(), nullptr);

    // No connection at all: 501.
    files->writeResource("game.cfg", service.configLines().substr(service.configLines().find('\n') + 1));
    ConfigTXT::resetForTests();
    view()->gotoLoginAndQuickRegister();
    settle();
    EXPECT_EQ(failures.back(), "501|无法连接服务器");
    EXPECT_TRUE(successes.empty());
}

// The whole road a channel sign-in takes through the client: the sign-in
// page, the real-name step (declined), a new notice, the chooser, the
// result; a start that signs in by itself and passes the real-name check;
// one more that goes straight on; and log-out.
TEST_F(DlorSDKTest, SignInRunsThroughEveryStepToTheChosenSubAccount)
{
    service.addAccount("alice", "pw1", true);
    service.addSubAccount("alice", "大号");
    service.addSubAccount("alice", "小明");
    const std::string text = "新版本上线";
    service.setNotice("12", "0", &text);

    // Declining in the first pass lets the sign-in go on, but the step comes back in the second,
    // where it is submitted. That is why login/idcheck is called once over both passes.
    for (const bool submit : {false, true}) {
        successes.clear();
        open();
        ASSERT_NE(view(), nullptr);
        if (!submit) {
            EXPECT_EQ(view()->usingStyle(), DQLoginView::kSignIn);
            view()->loginName().setText("alice");
            view()->loginPwd().setText("pw1");
            view()->gotoLoginAndQuickRegister();
        } else {
            // Remembered from the first pass: it signs in by itself.
            EXPECT_EQ(view()->usingStyle(), DQLoginView::kSigningIn);
        }
        // The service's answer comes first, and the prompt shows within the 1.6 s after it, so the
        // two calls cannot be swapped.
        settle();
        advance(1.6f);
        auto* prompt = top<DQAlertController>();
        ASSERT_NE(prompt, nullptr) << submit;
        prompt->tapAction(0);
        // The real-name view and the notice are found by tag inside the sign-in view, whereas the
        // prompt and the chooser are pages of their own on the overlay.
        auto* realName = dynamic_cast<PnvRealNameView*>(view()->viewWithTag(PnvRealNameView::kTag));
        ASSERT_NE(realName, nullptr);
        if (submit) {
            realName->realNameF().setText("张三");
            realName->userNumberF().setText("110101199001011234");
            realName->btnClick();
            settle();
            advance(1.1f);
        } else {
            realName->cancelBtnClick();
        }
        settle();
        auto* notice = dynamic_cast<PnvNoticeView*>(view()->viewWithTag(PnvNoticeView::kTag));
        // The notice is new the first time only.
        ASSERT_EQ(notice != nullptr, !submit);
        if (notice) {
            EXPECT_EQ(notice->content(), text);
            notice->cancelBtnClick();
        }
        settle();
        auto* chooser = top<PnvSubNameVC>();
        ASSERT_NE(chooser, nullptr);
        ASSERT_EQ(chooser->dataSource().size(), 2u);
        // Rows count from 0, so row 1 is the sub-account added second, alice_2.
        chooser->tableViewDidSelectRow(1);
        // The result arrives within 0.7 s, and the game's window is the key window again after 0.6
        // s more.
        advance(0.7f);
        // The sign handed to the game is the service's without its first character.
        const std::string sign = service.signFor("alice_2", "1700000000").substr(1);
        // Comparing the whole list also shows that the callback ran exactly once in this pass.
        EXPECT_EQ(successes, std::vector<std::string>{"1700000000|alice_2|" + sign});
        advance(0.6f);
        EXPECT_TRUE(DQWindow::applicationWindow()->isKeyWindow());
    }
    EXPECT_EQ(service.callsTo("login/idcheck").size(), 1u);
    EXPECT_EQ(ShareVale::sharedInstance()->noticeId(), "12");

    // The next start: no tap, and no real-name step now that it passed.
    successes.clear();
    open();
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSigningIn);
    settle();
    advance(1.6f);
    settle();
    settle();
    ASSERT_NE(top<PnvSubNameVC>(), nullptr);
    top<PnvSubNameVC>()->tableViewDidSelectRow(0);
    advance(1.3f);
    EXPECT_EQ(successes.size(), 1u);
    // The first 19 characters are the time, the name and both separators (10 + 1 + 7 + 1); the
    // sign is left out here.
    EXPECT_EQ(successes[0].substr(0, 19), "1700000000|alice_1|");

    // Log-out from the helper; the next page comes prefilled.
    auto* helper = dynamic_cast<DQHelper*>(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"));
    ASSERT_NE(helper, nullptr);
    helper->HelpButton().endDo();
    helper->HelpButton().endDo();
    helper->touchesBegan(marmot::MMPoint(90, 150));
    helper->GOTOUSERVC();
    // The list is not cleared anywhere in this case, so it also proves that none of the three
    // sign-ins reported a failure.
    EXPECT_EQ(failures, std::vector<std::string>{"-9|注销"});
    EXPECT_TRUE(helper->isHidden());
    open();
    // After a log-out the page waits for the player, unlike the earlier starts that signed in by
    // themselves. The name is filled in and the password is left blank.
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSignIn);
    EXPECT_EQ(view()->loginName().text(), "alice");
    EXPECT_EQ(view()->loginPwd().text(), "");
}
