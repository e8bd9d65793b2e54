/*
 * Checks the steps between an accepted sign-in and the sub-account chooser: the real-name prompt
 * and form, then the notice. The tests hand a hand-made reply straight to a sign-in view, so no
 * window or password request is needed, and watch which view or overlay page comes next. A reply
 * that asks for the real-name check goes through the prompt and the form before the notice
 * request; others go to that request at once. The notice's id is remembered in ShareVale, so what
 * one answer stored affects whether the next is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvNoticeView.h"
#include "publisher-account/DQLogin/PnvRealNameView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/ShareVale.h"
#include "tests/publisher-account/PublisherFixture.h"

using standin::StandInPublisherService;

namespace {

class RealNameNoticeTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        view = DQLoginView::create();
        // The fixture keeps its own reference for the whole test, and TearDown gives it back
        // before the base class cleans up.
        view->retain();
        view->setUsingStyle(DQLoginView::kSignIn);
        // The identity check sends this stored name as its "i" field, since the replies built here
        // carry none.
        ShareVale::sharedInstance()->setUserName(std::string("alice"));
    }

    void TearDown() override
    {
        view->release();
        PublisherTest::TearDown();
    }

    std::vector<std::string> messages() { return publishertest::overlayTexts(); }

    // The progress display is one kind of overlay message among others, so the list is searched
    // for that kind instead of looking at the last entry.
    bool hudShown()
    {
        for (const DQOverlayMessage& message : DQOverlay::shared().messages()) {
            if (message.kind == DQOverlayMessage::kProgress) return true;
        }
        return false;
    }

    PnvSubNameVC* chooser() { return dynamic_cast<PnvSubNameVC*>(DQOverlay::shared().topPage()); }
    // The form and the notice are found by tag under the sign-in view; null means that the view is
    // not there, which the tests use as a check.
    PnvRealNameView* realName() { return dynamic_cast<PnvRealNameView*>(view->viewWithTag(PnvRealNameView::kTag)); }
    PnvNoticeView* notice() { return dynamic_cast<PnvNoticeView*>(view->viewWithTag(PnvNoticeView::kTag)); }

    // The real-name step of a reply, through its prompt.
    PnvRealNameView* openRealName(const std::string& isCancel)
    {
        LoginResult reply;
        reply.rz = "1";
        reply.isCancel = isCancel;
        view->initGameView(reply);
        // The form is made only when the prompt's button is tapped. Null is returned if the prompt
        // is not the top page, and callers assert on that.
        auto* alert = dynamic_cast<DQAlertController*>(DQOverlay::shared().topPage());
        if (!alert) return nullptr;
        alert->tapAction(0);
        return realName();
    }

    DQLoginView* view = nullptr;
};

} // namespace

TEST_F(RealNameNoticeTest, TheServiceAskingForItBringsThePromptThenTheView)
{
    LoginResult reply;
    reply.rz = "1";
    view->initGameView(reply);
    auto* alert = dynamic_cast<DQAlertController*>(DQOverlay::shared().topPage());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "根据国家相关规定，需要用户进行实名认证");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, "确定");
    EXPECT_FLOAT_EQ(alert->titleStyle().fontPoints, 18);
    EXPECT_FLOAT_EQ(alert->messageStyle().fontPoints, 15);
    EXPECT_EQ(realName(), nullptr);
    alert->tapAction(0);
    ASSERT_NE(realName(), nullptr);
    EXPECT_EQ(realName()->frame().size.width, 300);
    EXPECT_EQ(realName()->frame().size.height, 310);
    settle();
    // Neither the prompt nor opening the form sends anything; requests start with a button on the
    // form.
    EXPECT_TRUE(service.calls().empty());

    // Any other "rz" goes straight to the notice.
    DQLoginView* other = DQLoginView::create();
    LoginResult plain;
    plain.rz = "0";
    other->initGameView(plain);
    settle();
    EXPECT_EQ(service.callsTo("Sdkmsg/index").size(), 1u);
}

TEST_F(RealNameNoticeTest, DecliningIsOfferedUnlessTheServiceForbidsIt)
{
    struct Case {
        const char* isCancel;
        bool declineShown;
        float x, width;
    } cases[] = {{"1", false, 18, 264}, {"0", true, 156, 126}, {"", true, 156, 126}};
    for (const Case& c : cases) {
        // openRealName looks for the prompt as the top page, so nothing from the previous pass may
        // lie on the overlay.
        DQOverlay::reset();
        PnvRealNameView* shown = openRealName(c.isCancel);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(!shown->refuseBtn().isHidden(), c.declineShown) << c.isCancel;
        EXPECT_FLOAT_EQ(shown->btnFrame().origin.x, c.x) << c.isCancel;
        EXPECT_FLOAT_EQ(shown->btnFrame().size.width, c.width) << c.isCancel;
        // The next pass finds its form by the same tag on the same view, so the old one must go
        // first.
        shown->removeFromSuperview();
    }
}

TEST_F(RealNameNoticeTest, SubmittingSendsTheTextsAsTypedAndWaitsOneSecond)
{
    service.addAccount("alice", "pw", true);
    const std::string text = "欢迎";
    service.setNotice("3", "0", &text);
    PnvRealNameView* shown = openRealName("0");
    ASSERT_NE(shown, nullptr);
    // Empty texts go to the service, which judges them.
    shown->btnClick();
    settle();
    ASSERT_EQ(service.callsTo("login/idcheck").size(), 1u);
    Json::Value sent = standin::StandInPublisherService::fields(service.callsTo("login/idcheck")[0]);
    EXPECT_EQ(sent["r"].asString(), "");
    EXPECT_EQ(sent["id"].asString(), "");
    EXPECT_EQ(sent["i"].asString(), "alice");
    EXPECT_EQ(messages().back(), "身份信息有误");
    // A rejected check leaves the same form in place for another try, and the notice step is not
    // started.
    EXPECT_EQ(realName(), shown);
    EXPECT_TRUE(service.callsTo("Sdkmsg/index").empty());

    shown->realNameF().setText("张三");
    shown->userNumberF().setText("11010119900101123X");
    shown->btnClick();
    settle(3);
    sent = standin::StandInPublisherService::fields(service.callsTo("login/idcheck").back());
    EXPECT_EQ(sent["r"].asString(), "张三");
    EXPECT_EQ(sent["id"].asString(), "11010119900101123X");
    EXPECT_EQ(messages().back(), "认证成功");
    // Under a second after the answer: the notice step has not begun.
    advance(0.7f);
    // Waits for transfers already under way, so a notice request sent too early would be counted
    // below.
    ASSERT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
    EXPECT_TRUE(service.callsTo("Sdkmsg/index").empty());
    EXPECT_FALSE(hudShown());
    // 0.7 + 0.5 = 1.2 s since the answer, which is past the one-second wait.
    advance(0.5f);
    settle();
    EXPECT_EQ(service.callsTo("Sdkmsg/index").size(), 1u);
    // The view stays under the notice until the chooser comes.
    EXPECT_EQ(realName(), shown);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(view->view()->subviews().back(), notice());
    notice()->cancelBtnClick();
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(realName(), nullptr);
    // Nothing of the check is kept on the device.
    std::string stored;
    for (const char* key : {"realName", "userNumber", "DQ_realName"}) {
        EXPECT_FALSE(marmot::MMUserDefaultStore::shared().getString(key, stored)) << key;
    }
}

TEST_F(RealNameNoticeTest, DecliningGoesOnAtOnceAndOnlyOnce)
{
    PnvRealNameView* shown = openRealName("0");
    ASSERT_NE(shown, nullptr);
    shown->cancelBtnClick();
    shown->cancelBtnClick();
    settle();
    // Declining skips the identity check. With no time advanced, the single notice request shows
    // both that there is no wait and that the second press is ignored.
    EXPECT_TRUE(service.callsTo("login/idcheck").empty());
    EXPECT_EQ(service.callsTo("Sdkmsg/index").size(), 1u);
}

TEST_F(RealNameNoticeTest, ANoticeShowsOncePerIdUnlessMarkedForEveryTime)
{
    const std::string text = "停服维护公告";
    // The rows depend on their order, because the id stored by one is what the next is compared
    // with. After the fourth row the stored id is still "7", so "9" in the last row counts as new
    // and is shown although its status is not "1".
    struct Case {
        const char* id;
        const char* status;
        bool nullContent;
        bool shown;
        const char* storedAfter;
    } cases[] = {
        {"7", "0", false, true, "7"},   // new id
        {"7", "0", false, false, "7"},  // same id, not marked
        {"7", "1", false, true, "7"},   // same id, marked for every time
        {"8", "1", true, false, "7"},   // no content: never, id kept
        {"9", "2", false, true, "9"},
    };
    for (const Case& c : cases) {
        service.setNotice(c.id, c.status, c.nullContent ? nullptr : &text);
        // Clears the chooser left by the previous pass; otherwise the check for it below would
        // find the old one.
        DQOverlay::reset();
        LoginResult reply;
        reply.userName = "alice";
        view->goNoticeViewWithResponse(reply);
        // The progress display is up as soon as the request starts and must be gone once the
        // answer is in, whichever way the step goes on.
        EXPECT_TRUE(hudShown());
        settle();
        EXPECT_FALSE(hudShown()) << c.id << c.status;
        EXPECT_EQ(notice() != nullptr, c.shown) << c.id << c.status;
        // Exactly one of the two appears: a notice that is shown holds the chooser back until it
        // is closed.
        EXPECT_EQ(chooser() != nullptr, !c.shown) << c.id << c.status;
        EXPECT_EQ(ShareVale::sharedInstance()->noticeId(), c.storedAfter) << c.id << c.status;
        if (PnvNoticeView* shown = notice()) {
            EXPECT_EQ(shown->content(), text);
            EXPECT_EQ(shown->reponse().userName, "alice");
            // Closing brings the chooser and takes the notice away; a second
            // press (the drawn view still holds it for a frame) changes nothing.
            shown->retain();
            shown->cancelBtnClick();
            shown->cancelBtnClick();
            shown->release();
            EXPECT_NE(chooser(), nullptr);
            // One page on the overlay means that the second press did not bring a second chooser.
            EXPECT_EQ(DQOverlay::shared().pages().size(), 1u);
            EXPECT_EQ(notice(), nullptr);
        }
    }
}

TEST_F(RealNameNoticeTest, AFailedNoticeRequestGoesOnToTheChooser)
{
    for (const standin::StandInPublisherService::Answer& answer :
         {standin::StandInPublisherService::raw(500, "down"), standin::StandInPublisherService::coded(R"({"code":"0","z":"3"})")}) {
        DQOverlay::reset();
        service.script("Sdkmsg/index", {answer});
        LoginResult reply;
        view->goNoticeViewWithResponse(reply);
        settle();
        EXPECT_FALSE(hudShown());
        EXPECT_NE(chooser(), nullptr);
    }
}

TEST_F(RealNameNoticeTest, OnlyANoticeTallerThanItsAreaScrolls)
{
    PnvNoticeView* shown = PnvNoticeView::ViewWithConetent("text");
    const float area = shown->scorllViewFrame().size.height;
    // The function passed in stands for the text measurement and returns the text's height, so the
    // layout can be tested without real fonts. With 40 the content keeps the height of the area,
    // which has to be at least 40 for this case to hold.
    shown->layoutSubviews([](float, const std::string&) { return 40.0f; });
    EXPECT_FALSE(shown->scrolls());
    EXPECT_FLOAT_EQ(shown->contentHeight(), area);
    shown->layoutSubviews([area](float, const std::string&) { return area + 200; });
    EXPECT_TRUE(shown->scrolls());
    EXPECT_FLOAT_EQ(shown->contentHeight(), area + 200);
    // For a text taller than the area, the content and its label both take the measured height,
    // here the area plus 200.
    EXPECT_FLOAT_EQ(shown->contentLHeight(), area + 200);
}
