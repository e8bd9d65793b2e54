// Channel mode with the publisher's account client behind the channel
// sign-in service: the game's channel sign-in opens the client's sign-in
// window, the client's steps run against the stand-in publisher service, and
// the chosen sub-account comes back to the game as the service's signed-in
// result, checked by the game and handed on as "SDKLOGIN". Sign-out either
// way reaches the game as the service's signed-out result.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/channel/ChannelService.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "publisher-account/Channel/DQChannelService.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvNoticeView.h"
#include "publisher-account/DQLogin/PnvRealNameView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Model/ShareVale.h"
#include "standin/StandInHttpServer.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/LoginTestBed.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/MMDirector.h"

using standin::StandInHttpReply;
using standin::StandInHttpRequest;
using standin::StandInPublisherService;

namespace {

const std::string kCheckToken = "0123456789abcdef0123456789ABCDEF";

class ChannelModeTest : public ::testing::Test {
protected:
    void SetUp() override { begin("ChannelSignIn=publisher\n"); }

    // The game's check endpoint and the publisher service, a login screen's
    // test bed configured for both, and the adapter in front of the fake.
    void begin(const std::string& channelLine)
    {
        ASSERT_TRUE(check.start());
        ASSERT_TRUE(publisher.start());
        // What the client sends the publisher is what these tests read.
        publisher.record();
        publishertest::resetClient();
        files.writeResource("DQ.plist", publishertest::dqPlist("dq-app-key", "g42", "a7", "agent9"));
        bed.reset(new marmot::test::LoginTestBed(files, check.baseUrl(), "",
                                                 publisher.configLines() + "\nchannelCode=dalo\n" + channelLine));
        ASSERT_TRUE(bed->ok());
        SystemUrlOpener::setLaunchEnabled(false);
        FakeChannelService::shared()->setChannelType(12);
        DQChannelService::install();
        GameChannelManager::getInstance()->init();
        GameInfo::getInstance()->IsChannelLogin = true;
        log.reset(new marmot::test::NotificationLog({"cavlosdkLogin", "SDKLOGIN", "uiQuit", "UI_LOGIN_OPT_OK"}));
    }

    void TearDown() override
    {
        log.reset();
        publishertest::resetClient();
        DQChannelService::resetForTests();
        bed.reset();
        publisher.stop();
        check.stop();
    }

    // Frames of `seconds` scripted time, HTTP answers handed over as they come.
    void advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.1f) {
            ASSERT_TRUE(bed->settle(1));
            bed->frame(0.1);
        }
        ASSERT_TRUE(bed->settle());
    }

    DQLoginView* view() { return DQAlterLoginVC::shown() ? DQAlterLoginVC::shown()->loginView() : nullptr; }
    template <class Page>
    Page* top()
    {
        return dynamic_cast<Page*>(DQOverlay::shared().topPage());
    }
    std::string last(const std::string& name) { return marmot::test::LoginTestBed::lastText(*log, name); }
    std::vector<std::string> checkedUsers()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return users;
    }

    // From a shown sign-in result: the real-name prompt (accepted with
    // `submit`, else declined), a notice when one is new, then the chooser's
    // row `row`.
    void passSteps(bool realName, bool submit, bool notice, size_t row)
    {
        advance(1.6f);
        if (realName) {
            auto* prompt = top<DQAlertController>();
            ASSERT_NE(prompt, nullptr);
            prompt->tapAction(0);
            auto* step = dynamic_cast<PnvRealNameView*>(view()->viewWithTag(PnvRealNameView::kTag));
            ASSERT_NE(step, nullptr);
            if (submit) {
                step->realNameF().setText("张三");
                step->userNumberF().setText("110101199001011234");
                step->btnClick();
                advance(1.1f);
            } else {
                step->cancelBtnClick();
                advance(0.1f);
            }
        }
        auto* shownNotice = dynamic_cast<PnvNoticeView*>(view()->viewWithTag(PnvNoticeView::kTag));
        ASSERT_EQ(shownNotice != nullptr, notice);
        if (shownNotice) {
            shownNotice->cancelBtnClick();
            advance(0.1f);
        }
        auto* chooser = top<PnvSubNameVC>();
        ASSERT_NE(chooser, nullptr);
        chooser->tableViewDidSelectRow(row);
        advance(1.3f);
    }

    std::mutex mutex;
    std::vector<std::string> users;
    // The game's check of a channel sign-in: accepts every user id.
    standin::StandInHttpServer check{[this](const standin::StandInHttpRequest& request) {
        std::lock_guard<std::mutex> lock(mutex);
        const std::string key = "userId=";
        const size_t at = request.path.find(key);
        users.push_back(at == std::string::npos ? "" : request.path.substr(at + key.size(),
                                                                         request.path.find('&', at) - at - key.size()));
        return standin::StandInHttpReply{200, kCheckToken, {}, false};
    }};
    standin::StandInPublisherService publisher{standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir())};
    marmot::test::GameResourceFixture files;
    std::unique_ptr<marmot::test::LoginTestBed> bed;
    std::unique_ptr<marmot::test::NotificationLog> log;
};

// The sign-in page, a declined real-name check and a new notice; sign-out by
// the game, then the prefilled page and a passed real-name check; then a start
// that signs in by itself; and log-out from the client's helper.
TEST_F(ChannelModeTest, TheClientsSignInBecomesTheGamesChannelSignIn)
{
    publisher.addAccount("alice", "pw1", true);
    publisher.addSubAccount("alice", "大号");
    publisher.addSubAccount("alice", "小明");
    const std::string text = "新版本上线";
    publisher.setNotice("12", "0", &text);
    ChannelService* service = ChannelService::current();

    GameChannelManager::getInstance()->login();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSignIn);
    view()->loginName().setText("alice");
    view()->loginPwd().setText("wrong");
    view()->gotoLoginAndQuickRegister();
    advance(0.1f);
    EXPECT_TRUE(log->entries().empty()) << "a refused sign-in stays in the window";
    view()->loginPwd().setText("pw1");
    view()->gotoLoginAndQuickRegister();
    passSteps(true, false, true, 1);
    EXPECT_EQ(service->userId(), "alice_2");
    EXPECT_EQ(checkedUsers(), std::vector<std::string>{"12_alice_2"});
    EXPECT_EQ(log->names(), (std::vector<std::string>{"cavlosdkLogin", "SDKLOGIN"}));
    EXPECT_EQ(last("SDKLOGIN"), "12_alice_2|" + kCheckToken);
    EXPECT_EQ(DQAlterLoginVC::shown(), nullptr);

    // The game signs out: the client's sign-out, then the service's result.
    log->clear();
    GameChannelManager::getInstance()->logout();
    EXPECT_TRUE(log->entries().empty()) << "reported on a later frame";
    ASSERT_TRUE(bed->settle());
    bed->frame();
    bed->frame();
    EXPECT_EQ(log->names(), (std::vector<std::string>{"uiQuit", "UI_LOGIN_OPT_OK"}));
    EXPECT_EQ(service->userId(), "");
    EXPECT_EQ(ShareVale::sharedInstance()->loginStyle(), 2);
    EXPECT_EQ(publisher.callsTo("login/logout").size(), 1u);

    // Prefilled; the real-name check passes this time, the notice is old.
    log->clear();
    GameChannelManager::getInstance()->login();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->loginName().text(), "alice");
    view()->loginPwd().setText("pw1");
    view()->gotoLoginAndQuickRegister();
    passSteps(true, true, false, 0);
    EXPECT_EQ(last("SDKLOGIN"), "12_alice_1|" + kCheckToken);

    // Signs in by itself, no real-name step now.
    log->clear();
    GameChannelManager::getInstance()->login();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSigningIn);
    passSteps(false, false, false, 1);
    EXPECT_EQ(last("SDKLOGIN"), "12_alice_2|" + kCheckToken);

    // Log-out from the helper's menu reaches the game as a sign-out.
    log->clear();
    auto* helper = dynamic_cast<DQHelper*>(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"));
    ASSERT_NE(helper, nullptr);
    helper->HelpButton().endDo();
    helper->HelpButton().endDo();
    helper->touchesBegan(marmot::MMPoint(90, 150));
    helper->GOTOUSERVC();
    EXPECT_TRUE(log->entries().empty()) << "reported on a later frame";
    bed->frame();
    bed->frame();
    EXPECT_EQ(log->names(), (std::vector<std::string>{"uiQuit", "UI_LOGIN_OPT_OK"}));
    EXPECT_EQ(service->userId(), "");
    EXPECT_TRUE(helper->isHidden());
}

// Where the helper first docks (the publisher's place, on the right edge) it
// shows whole, below the home screen's top bar and the bar's lower border.
TEST_F(ChannelModeTest, TheHelperFirstDocksWholeBelowTheTopBar)
{
    publisher.addAccount("alice", "pw1");
    publisher.addSubAccount("alice", "大号");
    GameChannelManager::getInstance()->login();
    ASSERT_NE(view(), nullptr);
    view()->loginName().setText("alice");
    view()->loginPwd().setText("pw1");
    view()->gotoLoginAndQuickRegister();
    passSteps(false, false, false, 0);
    ASSERT_FALSE(last("SDKLOGIN").empty());
    auto* helper = dynamic_cast<DQHelper*>(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"));
    ASSERT_NE(helper, nullptr);
    ASSERT_FALSE(helper->isHidden());
    auto* overlay = dynamic_cast<DQOverlayNode*>(DQOverlay::shared().root());
    ASSERT_NE(overlay, nullptr);
    marmot::MMNode* drawn = overlay->nodeForView(helper);
    ASSERT_NE(drawn, nullptr);
    marmot::MMRect helperBox;
    ASSERT_TRUE(bed->kit().inkBox(drawn, helperBox));

    auto describe = [](const marmot::MMRect& box) {
        return "[" + std::to_string(static_cast<int>(box.origin.x)) + "," +
               std::to_string(static_cast<int>(box.origin.y)) + " " + std::to_string(static_cast<int>(box.size.width)) +
               "x" + std::to_string(static_cast<int>(box.size.height)) + "]";
    };
    auto worldBox = [](marmot::MMNode* node) {
        const marmot::MMSize size = node->getContentSize();
        return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                  node->nodeToWorldTransform());
    };
    // It shows whole: its ring's top a pixel or more below the screen's top
    // edge (the edge once cut its top few pixels).
    const float screenTop = marmot::MMDirector::sharedDirector()->getWinSize().height;
    EXPECT_LE(helperBox.getMaxY(), screenTop - 1)
        << "the helper " << describe(helperBox) << " is cut by the screen's top edge";
    // The home screen's top bar, placed as the panel host places the home.
    const std::filesystem::path sheets = "image/ui/homepage";
    std::filesystem::copy(std::filesystem::path(uikit::stagedResourceFolder()) / sheets,
                          std::filesystem::path(files.root()) / "res" / sheets,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    auto* home = dynamic_cast<MainInterface*>(
        UIHelper::getCCBLayer("mmb/", "MainInterface", MainInterfaceLoader::loader(), nullptr));
    ASSERT_NE(home, nullptr);
    home->setPosition(SmartRes::sharedRes()->getCenter());
    marmot::MMSpriteFrame* barFrame =
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_homebar.png");
    ASSERT_NE(barFrame, nullptr);
    std::function<marmot::MMSprite*(marmot::MMNode*)> barUnder = [&](marmot::MMNode* node) -> marmot::MMSprite* {
        auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
        if (sprite && sprite->isFrameDisplayed(barFrame)) return sprite;
        marmot::MMArray* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (marmot::MMSprite* found = barUnder(static_cast<marmot::MMNode*>(children->objectAtIndex(i))))
                return found;
        return nullptr;
    };
    marmot::MMSprite* bar = barUnder(home);
    ASSERT_NE(bar, nullptr);
    const marmot::MMRect barBox = worldBox(bar);
    EXPECT_LE(helperBox.getMaxY(), barBox.getMinY())
        << "the helper " << describe(helperBox) << " lies on the top bar " << describe(barBox);
}

TEST_F(ChannelModeTest, RolesGoToTheServiceWithoutAttachAndIncompleteOnesStayHome)
{
    publisher.addAccount("alice", "pw1");
    ChannelServiceRole role;
    role.serverId = "3";
    role.serverName = "昆仑";
    role.roleName = "云中君";
    role.roleId = "77";
    role.level = "12";
    role.partyName = "无";
    ChannelService::current()->uploadRoleInfo(role, true);
    ASSERT_TRUE(bed->settle());
    const auto calls = publisher.callsTo("user/setRole");
    ASSERT_EQ(calls.size(), 1u);
    const Json::Value fields = standin::StandInPublisherService::fields(calls[0]);
    // Role id, name and level, then the server as the zone; no attach.
    EXPECT_EQ(fields["c"].asString() + "|" + fields["d"].asString() + "|" + fields["e"].asString() + "|" +
                  fields["f"].asString() + "|" + fields["x"].asString() + "|" + fields.get("h", "").asString(),
              "77|云中君|12|3|昆仑|");

    role.serverName.clear();
    ChannelService::current()->uploadRoleInfo(role, false);
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(publisher.callsTo("user/setRole").size(), 1u);
}

class ChannelModeOffTest : public ChannelModeTest {
protected:
    void SetUp() override { begin(""); }
};

TEST_F(ChannelModeOffTest, WithoutTheSettingTheServiceBehindAnswers)
{
    GameChannelManager::getInstance()->login();
    EXPECT_EQ(DQAlterLoginVC::shown(), nullptr);
    EXPECT_EQ(FakeChannelService::shared()->loginCount(), 1);
    ASSERT_TRUE(bed->settle());
    bed->frame();
    bed->frame();
    EXPECT_EQ(last("SDKLOGIN"), "12_player|" + kCheckToken);
    EXPECT_EQ(ChannelService::current()->userId(), "player");
    GameChannelManager::getInstance()->logout();
    EXPECT_EQ(FakeChannelService::shared()->logoutCount(), 1);
    EXPECT_TRUE(publisher.calls().empty());
}

} // namespace
