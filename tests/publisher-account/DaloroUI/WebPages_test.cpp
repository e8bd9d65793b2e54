#include <gtest/gtest.h>

#include <string>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/SystemUrlOpener.h"
#include "publisher-account/DQLogin/DQForgetPasswordVC.h"
#include "publisher-account/DQLogin/DQShowHTMLVC.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/URLEncode.h"
#include "tests/publisher-account/PublisherFixture.h"

namespace {

class WebPagesTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        ShareVale::sharedInstance()->setUserName(std::string("alice"));
    }
};

} // namespace

TEST_F(WebPagesTest, EachOpeningSignsItsArgumentsAfresh)
{
    double now = 1700000000;
    URLEncode::setClockForTests([&now] { return now; });
    publishertest::openUserPage(UserHtmlVC::kUserCenter)->popAction();
    now += 1;
    publishertest::openUserPage(UserHtmlVC::kUserCenter)->popAction();
    const std::vector<std::string>& opened = SystemUrlOpener::openedUrls();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(publishertest::urlArgument(opened[0], "logintime"), "1700000000");
    EXPECT_EQ(publishertest::urlArgument(opened[1], "logintime"), "1700000001");
    EXPECT_NE(publishertest::urlArgument(opened[0], "sign"), publishertest::urlArgument(opened[1], "sign"));
    const std::string key = marmot::test::StandInPublisherService::fromRepositoryConfig().appKey;
    EXPECT_TRUE(URLEncode::isSignWithUserName(publishertest::urlArgument(opened[1], "sign"), "alice", key, "1700000001"));
}

TEST_F(WebPagesTest, AFinishedLoadStopsTheIndicatorAndTitlesThePage)
{
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kGifts);
    EXPECT_TRUE(page->isIndicatorAnimating());
    EXPECT_FLOAT_EQ(page->indicatorFrame().origin.x, 160 - 50);
    EXPECT_FLOAT_EQ(page->indicatorFrame().origin.y, 240 - 80);
    EXPECT_FALSE(page->webView().bounces());
    EXPECT_TRUE(page->barTintedOrange());
    frame();
    frame();
    EXPECT_FALSE(page->isIndicatorAnimating());
    // The document is in the browser: the page names what it opened.
    EXPECT_EQ(page->titleText(), "礼包中心");

    // An address the opener refuses fails: the indicator stops, no title.
    files->writeResource("game.cfg", service.configLines() + "PublisherWebAddress=file:///etc\n");
    ConfigTXT::resetForTests();
    UserHtmlVC* refused = publishertest::openUserPage(UserHtmlVC::kCustomerService);
    EXPECT_EQ(SystemUrlOpener::openedUrls().back().rfind("file:///etc/Appview/Kefu/kefu?", 0), 0u);
    frame();
    frame();
    EXPECT_FALSE(refused->isIndicatorAnimating());
    EXPECT_EQ(refused->titleText(), "");
}

TEST_F(WebPagesTest, BackStepsThroughTheHistoryBeforeClosing)
{
    DQHelper* helper = DQHelper::loadToView(DQWindow::applicationWindow());
    helper->setHidden(true);
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kUserCenter);
    page->retain();
    // A link followed inside the page.
    page->webView().loadRequest(service.webAddress() + "/Appview/User/info");
    page->popAction();
    EXPECT_EQ(page->webView().history().size(), 1u);
    EXPECT_NE(DQOverlay::shared().topPage(), nullptr);
    EXPECT_TRUE(helper->isHidden());
    page->popAction();
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_FALSE(helper->isHidden());
    EXPECT_FALSE(page->isLeftItemShown());
    page->release();
}

TEST_F(WebPagesTest, TheSignInScreensPagesComeFromTheirOwnAddresses)
{
    auto* root = new DQBaseVC();
    auto* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    nav->setNavigationBarHidden(true);

    DQForgetPasswordVC* forget = DQForgetPasswordVC::create();
    nav->pushViewController(forget, false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(forget->titleText(), "忘记密码");
    EXPECT_EQ(forget->titleImage(), "ForgetPassword_icon");
    EXPECT_EQ(SystemUrlOpener::openedUrls().back(), service.webAddress() + "/Appview/User/forgetpwd");
    EXPECT_FALSE(forget->isIndicatorAnimating());
    forget->popAction();
    EXPECT_EQ(nav->topViewController(), root);

    // The agreement comes from the account service and keeps its own title.
    DQShowHTMLVC* agreement = DQShowHTMLVC::create();
    nav->pushViewController(agreement, false);
    EXPECT_EQ(SystemUrlOpener::openedUrls().back(), service.baseUrl() + "Agreement/xieyi");
    EXPECT_TRUE(agreement->isIndicatorAnimating());
    frame();
    frame();
    EXPECT_FALSE(agreement->isIndicatorAnimating());
    EXPECT_EQ(agreement->titleText(), "用户协议");
    EXPECT_EQ(agreement->titleImage(), "xieyi");
    agreement->popAction();
    EXPECT_EQ(nav->topViewController(), root);
    root->release();
    nav->release();
}

TEST_F(WebPagesTest, TheUserAgentGetsTheClientsSuffix)
{
    UserHtmlVC* page = UserHtmlVC::create();
    const std::string before = DQWebView::userAgent();
    page->setUseragent();
    EXPECT_EQ(page->oldUserAgent(), before);
    EXPECT_EQ(page->nowUserAgent(), before + UserHtmlVC::kAgentSuffix);
    EXPECT_EQ(DQWebView::userAgent(), page->nowUserAgent());
    DQWebView::registerDefaultUserAgent("");
}

namespace {

// Drawn under the offscreen driver, as the headless run and the walk draw.
class HeadlessWebPageTest : public publishertest::DrawnPublisherTest {};

} // namespace

TEST_F(HeadlessWebPageTest, WithoutAWindowThePageOpensInTheBrowserWithOneLogLine)
{
    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    testing::internal::CaptureStdout();
    UserHtmlVC* page = publishertest::openUserPage(UserHtmlVC::kCustomerService);
    frames(3);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(page->webView().mode(), DQWebView::kBrowser);
    size_t lines = 0;
    for (size_t at = log.find("web view:"); at != std::string::npos; at = log.find("web view:", at + 1)) lines++;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("web view: no X11 window to show the page in; it opens in the browser"), std::string::npos)
        << log;
    ASSERT_EQ(SystemUrlOpener::openedUrls().size(), 1u);
    EXPECT_EQ(SystemUrlOpener::openedUrls()[0].rfind(service.webAddress() + "/Appview/Kefu/kefu?gameid=g42", 0), 0u);
    EXPECT_FALSE(page->isIndicatorAnimating());
    EXPECT_EQ(page->titleText(), "客服中心");
    EXPECT_FALSE(page->webView().isVisible());
}
