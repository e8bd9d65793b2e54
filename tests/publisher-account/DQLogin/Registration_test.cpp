/*
 * Exercises the two registration pages of a DQLoginView through the view's own methods and checks
 * what the player sees and what the service receives. The fixture opens a fresh view on the
 * sign-in page and collects the failures its delegate reports. A test opens a page, fills the
 * fields, presses confirm or asks for a code, then runs settle() for the replies and advance() for
 * the timed parts. Expectations placed before settle() describe what happens at the press itself;
 * those after it describe the reply. Recorded requests and overlay messages pile up within a test,
 * so later checks read the last entry or clear the overlay first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"
#include "publisher-account/DQLogin/DQShowHTMLVC.h"
#include "publisher-account/DQLogin/DQForgetPasswordVC.h"
#include "tests/publisher-account/PublisherFixture.h"

using standin::StandInPublisherService;

namespace {

// The delegate's callback captures the fixture, so the view must not outlive it: TearDown gives up
// the view's reference before the base class cleans up.
class RegistrationTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        view = DQLoginView::create();
        // Paired with the release() in TearDown; this reference keeps the view usable through all
        // the frames a test runs.
        view->retain();
        DQLoginViewDelegate delegate;
        delegate.dqLoginViewLoginFaildeMessage = [this](const std::string& message, const std::string& code) {
            // Message and code go into one string, such as "验证码错误|-8", so a single comparison
            // covers both.
            failures.push_back(message + "|" + code);
        };
        view->setDelegate(delegate);
        view->setUsingStyle(DQLoginView::kSignIn);
    }

    void TearDown() override
    {
        view->release();
        PublisherTest::TearDown();
    }

    std::vector<std::string> messages() { return publishertest::overlayTexts(); }

    // Writes straight into the models, whichever page is open. Call it after the page is opened,
    // since phoneRegister() empties the text fields and would wipe what was set. The code may be
    // left empty on the account page, whose check does not ask for one.
    void fill(const std::string& name, const std::string& code, const std::string& password, bool agreed)
    {
        view->registerName().setText(name);
        view->signCode().setText(code);
        view->registerpwd().setText(password);
        view->selectBtn().setSelected(agreed);
    }

    DQLoginView* view = nullptr;
    std::vector<std::string> failures;
};

} // namespace

TEST_F(RegistrationTest, EachPageSetsUpItsFieldsAndEmptiesThem)
{
    view->accountRegister();
    EXPECT_EQ(view->state(), "账号注册");
    EXPECT_EQ(view->registerName().placeholder(), "6-12位字母或数字");
    EXPECT_EQ(view->registerName().keyboardType(), DQTextField::kKeyboardDefault);
    EXPECT_EQ(view->registerName().returnKeyType(), DQTextField::kReturnNext);
    EXPECT_EQ(view->registerpwd().returnKeyType(), DQTextField::kReturnDone);
    EXPECT_EQ(view->protocalTitle(), "《用户注册服务协议》");
    EXPECT_TRUE(view->protocalUnderlined());
    EXPECT_EQ(view->registerNameIcon(), "dalo_user");
    EXPECT_FALSE(view->registerBoxesStyled());
    // Gives the next page something to clear; the unticked box is the state that has to survive
    // the switch.
    fill("bobby1", "", "secret", false);

    view->phoneRegister();
    EXPECT_EQ(view->state(), "手机注册");
    EXPECT_EQ(view->registerName().placeholder(), "请输入手机号码");
    EXPECT_EQ(view->registerName().keyboardType(), DQTextField::kKeyboardNumberPad);
    EXPECT_EQ(view->signCode().keyboardType(), DQTextField::kKeyboardNumberPad);
    EXPECT_EQ(view->signCode().returnKeyType(), DQTextField::kReturnNext);
    EXPECT_EQ(view->registerNameIcon(), "dalo_phoneNumber.png");
    EXPECT_TRUE(view->registerBoxesStyled());
    // The fields come up empty; the agreement box keeps its state.
    EXPECT_EQ(view->registerName().text(), "");
    EXPECT_EQ(view->registerpwd().text(), "");
    EXPECT_FALSE(view->selectBtn().isSelected());
    view->btnSelectedOrUnselected();
    EXPECT_TRUE(view->selectBtn().isSelected());

    // Return keys: phone → code → password.
    view->registerName().becomeFirstResponder();
    view->registerName().pressReturn();
    EXPECT_TRUE(view->signCode().isFirstResponder());
    view->signCode().pressReturn();
    EXPECT_TRUE(view->registerpwd().isFirstResponder());
}

// Several rows break more than one rule at once, and the single message expected shows which check
// comes first. The first account row has a short password, a short name and no agreement, and only
// the password is reported; the next two rows mend one fault each.
TEST_F(RegistrationTest, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    struct Case {
        // Passed to setUsingStyle(): 1 is account registration, 2 is phone registration. The
        // account name has a lower limit of six here, and thirteen characters pass. The phone
        // number must have exactly eleven: ten and twelve are refused, while eleven letters pass
        // because only the length counts.
        int page;
        const char* name;
        const char* code;
        const char* password;
        bool agreed;
        const char* message;  // "" passes
    } cases[] = {
        {1, "", "", "12345", false, "密码不少于6位"},
        {1, "bob", "", "123456", false, "用户名不少于6位"},
        {1, "bobby1", "", "123456", false, "请确认协议"},
        {1, "thirteenchars", "", "123456", true, ""},
        {2, "123", "", "12345", false, "密码不少于6位"},
        {2, "13812345678", "", "123456", true, "验证码不能为空"},
        {2, "1381234567", "1", "123456", true, "手机号码位数不对"},
        {2, "138123456789", "1", "123456", true, "手机号码位数不对"},
        {2, "13812345678", "1", "123456", false, "请确认协议"},
        {2, "abcdefghijk", "1", "123456", true, ""},
    };
    for (const Case& c : cases) {
        // Drops the messages of the previous row, so that messages() holds this row's alone.
        DQOverlay::reset();
        view->setUsingStyle(c.page);
        fill(c.name, c.code, c.password, c.agreed);
        const bool passed = view->check();
        EXPECT_EQ(passed, std::string(c.message).empty()) << c.page << " " << c.name;
        if (!passed) {
            // Comparing the whole list demands exactly one message, which is what proves that
            // check() stopped at the first failure.
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.page << " " << c.name;
        }
    }
    // A failing confirm sends nothing.
    view->setUsingStyle(DQLoginView::kAccountRegistration);
    // Three characters are too few for a name. Had the check passed, the press would have moved
    // the view to kRegistering at once.
    fill("bob", "", "123456", true);
    view->gotoLoginAndQuickRegister();
    EXPECT_EQ(view->usingStyle(), DQLoginView::kAccountRegistration);
    settle();
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(RegistrationTest, TheAuthCodeCountsDownThirtySecondsOnTheClock)
{
    view->phoneRegister();
    EXPECT_EQ(view->sendCodeBtn().title(), "获取验证码");
    view->registerName().setText("1381234567");
    // Ten digits are one short, so the message appears during the call and no request is made.
    view->sendCode();
    EXPECT_EQ(messages(), std::vector<std::string>{"请填写正确的手机号"});
    settle();
    EXPECT_TRUE(service.calls().empty());

    // Eleven of anything is sent.
    view->registerName().setText("abcdefghijk");
    view->sendCode();
    // Kept short: the reply has to be in, but less than a second of the count may have passed, or
    // the title would no longer read 30.
    settle(3);
    ASSERT_EQ(service.callsTo("login/yzm").size(), 1u);
    EXPECT_EQ(standin::StandInPublisherService::fields(service.callsTo("login/yzm")[0])["b"].asString(), "abcdefghijk");
    EXPECT_EQ(messages().back(), "验证码已发送");
    EXPECT_FALSE(view->sendCodeBtn().isEnabled());
    EXPECT_EQ(view->sendCodeBtn().title(), "剩余30秒");
    // (The first frame after the start only starts the clock.)
    advance(1.25f, 0.25f);
    // Five frames of 0.25 s, less the first, count 1.0 s: 30 - 1 = 29. Quarters add up exactly in
    // binary floating point, so rounding cannot shift the change to another frame.
    EXPECT_EQ(view->sendCodeBtn().title(), "剩余29秒");
    // Brings the count to 29.0 s, leaving 1; the last second below completes the 30 and frees the
    // button.
    advance(28.0f, 0.25f);
    EXPECT_EQ(view->sendCodeBtn().title(), "剩余1秒");
    EXPECT_FALSE(view->sendCodeBtn().isEnabled());
    advance(1.0f, 0.25f);
    EXPECT_EQ(view->sendCodeBtn().title(), "重新获取");
    EXPECT_TRUE(view->sendCodeBtn().isEnabled());

    // Leaving the page ends a running count at once.
    view->sendCode();
    settle(3);
    EXPECT_FALSE(view->sendCodeBtn().isEnabled());
    // No frame runs between this call and the checks, so the count must be ended inside it, with
    // the same title as a count that ran out.
    view->backLogin();
    EXPECT_TRUE(view->sendCodeBtn().isEnabled());
    EXPECT_EQ(view->sendCodeBtn().title(), "重新获取");

    // A refusal gives the button back with its first title.
    view->phoneRegister();
    service.script("login/yzm", {standin::StandInPublisherService::coded(R"({"z":"0","d":"发送太频繁"})")});
    view->registerName().setText("13812345678");
    view->sendCode();
    settle();
    EXPECT_EQ(messages().back(), "发送太频繁");
    EXPECT_TRUE(view->sendCodeBtn().isEnabled());
    // A refused request started no count, hence the first title and not 重新获取.
    EXPECT_EQ(view->sendCodeBtn().title(), "获取验证码");
}

TEST_F(RegistrationTest, ASuccessfulRegistrationSignsInOneSecondLater)
{
    struct Case {
        int page;
        std::string name;
    } cases[] = {{DQLoginView::kAccountRegistration, "newplayer"}, {DQLoginView::kPhoneRegistration, "13812345678"}};
    for (const Case& c : cases) {
        view->setUsingStyle(c.page);
        // The phone page asks for its code before registering. The service accepts 246810 here,
        // while the 000000 of the refusal test is turned down.
        if (c.page == DQLoginView::kPhoneRegistration) {
            view->registerName().setText(c.name);
            view->sendCode();
            settle();
        }
        fill(c.name, "246810", "secret1", true);
        view->gotoLoginAndQuickRegister();
        // The page changes during the press, before any reply has arrived.
        EXPECT_EQ(view->usingStyle(), DQLoginView::kRegistering) << c.name;
        ASSERT_NE(view->dp(), nullptr);
        EXPECT_EQ(view->dp()->title(), "正在注册");
        settle(3);
        EXPECT_TRUE(service.hasAccount(c.name)) << c.name;
        EXPECT_EQ(messages().back(), "注册成功");
        EXPECT_EQ(view->usingStyle(), DQLoginView::kRegistering);
        // Requests of both rows are kept, so on the second pass the last sign-in is still
        // newplayer's. Comparing its user name shows that this row's account has not signed in
        // yet.
        EXPECT_TRUE(service.callsTo("login/dologin").empty() ||
                    standin::StandInPublisherService::fields(service.callsTo("login/dologin").back())["z"].asString() != c.name);
        // Together with the settling above this must stay under one second; the 0.4 s that follow
        // carry it past, since 0.8 + 0.4 = 1.2.
        advance(0.8f);
        EXPECT_EQ(view->usingStyle(), DQLoginView::kRegistering) << c.name;
        advance(0.4f);
        EXPECT_EQ(view->usingStyle(), DQLoginView::kSigningIn) << c.name;
        EXPECT_EQ(view->tishiTitle(), c.name + ", 欢迎回来");
        settle(3);
        const Json::Value sent = standin::StandInPublisherService::fields(service.callsTo("login/dologin").back());
        EXPECT_EQ(sent["z"].asString(), c.name);
        EXPECT_EQ(sent["b"].asString(), "secret1");
        // Leaves the signing-in page, so that the steps due after this sign-in do not run into the
        // next row.
        view->changeBtn();
    }
    const Json::Value phone = standin::StandInPublisherService::fields(service.callsTo("login/phoneRegister").back());
    EXPECT_EQ(phone["i"].asString(), "246810");
    EXPECT_TRUE(failures.empty());
}

TEST_F(RegistrationTest, ARefusalReturnsToTheEmptiedPageWithMinusEight)
{
    service.addAccount("taken1", "pw");
    view->accountRegister();
    fill("taken1", "", "secret1", true);
    view->gotoLoginAndQuickRegister();
    settle();
    // The view goes back to the page the attempt came from, not to the sign-in page.
    EXPECT_EQ(view->usingStyle(), DQLoginView::kAccountRegistration);
    EXPECT_EQ(view->registerName().text(), "");
    EXPECT_EQ(view->registerpwd().text(), "");
    EXPECT_EQ(messages().back(), "用户名已被注册");
    EXPECT_EQ(failures, std::vector<std::string>{"用户名已被注册|-8"});

    // A wrong code on the phone page, and no connection at all.
    view->phoneRegister();
    // Eleven digits, a code, a long enough password and the agreement pass the local checks, so
    // the refusal has to come from the service.
    fill("13812345678", "000000", "secret1", true);
    view->gotoLoginAndQuickRegister();
    settle();
    EXPECT_EQ(view->usingStyle(), DQLoginView::kPhoneRegistration);
    EXPECT_EQ(view->signCode().text(), "");
    EXPECT_EQ(failures.back(), "验证码错误|-8");
    service.script("login/phoneRegister", {standin::StandInPublisherService::raw(500, "down")});
    // The refusal emptied the fields. Without filling them again the local check would stop the
    // press and the scripted reply would stay unused.
    fill("13812345678", "246810", "secret1", true);
    view->gotoLoginAndQuickRegister();
    settle();
    // A failed request reports -8 just as a refusal does, not the HTTP status. The text is written
    // with 链接 here and with 连接 in the sign-in failure, so the two strings are not interchangeable.
    EXPECT_EQ(failures.back(), "无法链接服务器|-8");
}

TEST_F(RegistrationTest, TheLinksPushTheirPagesOntoTheHostsStack)
{
    auto* host = new DQBaseVC();
    auto* nav = new DQBaseNav(host);
    view->setHostController(host);
    DQOverlay::shared().present(nav);
    view->forgetPassword();
    EXPECT_NE(dynamic_cast<DQForgetPasswordVC*>(nav->topViewController()), nullptr);
    nav->topViewController()->popAction();
    EXPECT_EQ(nav->topViewController(), host);
    view->showAgreement();
    EXPECT_NE(dynamic_cast<DQShowHTMLVC*>(nav->topViewController()), nullptr);
    // The view lives until TearDown, longer than this test's references to the controllers, so it
    // is unhooked from the host before they are given up.
    view->setHostController(nullptr);
    host->release();
    nav->release();
}
