#include "SessionTestHarness.h"

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"

#include <gtest/gtest.h>

using sessiontest::Harness;

namespace {

// A sound body followed by a field cut short (field 15, length 10, two
// bytes of it): a partial parse reads the whole message before failing.
std::string withCutField(const google::protobuf::MessageLite& body)
{
    return body.SerializePartialAsString() + std::string("\x7a\x0a", 2) + "ab";
}

// A sound body less its last byte.
std::string cutShort(const google::protobuf::MessageLite& body)
{
    const std::string bytes = body.SerializePartialAsString();
    return bytes.substr(0, bytes.size() - 1);
}

// Delivers a damaged body and returns what was logged meanwhile.
std::string deliverDamaged(Harness& h, const char* name, const std::string& bytes)
{
    testing::internal::CaptureStdout();
    h.deliverBytes(name, bytes);
    return testing::internal::GetCapturedStdout();
}

// Puts the request indicator up with one request time-out already counted,
// so a reply of the loading list visibly hides it and starts the count again.
void waitingAfterATimeOut(Harness& h)
{
    UILoading* loading = Harness::loading();
    loading->removeLoading();
    loading->resetTimeoutCount();
    loading->addLoading(true, false, false);
    h.frame();  // a new timer's first tick passes
    h.advance(UILoading::kRequestSeconds + 0.1f);
    ASSERT_EQ(loading->getTimeoutCount(), 1);
    loading->addLoading(false, false, false);
}

// A reply of the loading list hid the indicator and reset the count.
void expectReplyHandled(const Harness& h, const char* what)
{
    EXPECT_FALSE(h.loadingShown()) << what;
    EXPECT_EQ(Harness::loading()->getTimeoutCount(), 0) << what;
}

}  // namespace

TEST(UserController, ErrorsAndNotices)
{
    Harness h({"uiQuit"});
    h.withUserController();

    Vx::Protocol::GeneralError error;
    waitingAfterATimeOut(h);
    h.deliver("generalError", &error);
    EXPECT_EQ(h.toast(), Harness::word("UnknownError"));
    expectReplyHandled(h, "generalError");
    error.set_message("not enough gold");
    h.deliver("generalError", &error);
    EXPECT_EQ(h.toast(), "not enough gold");
    waitingAfterATimeOut(h);
    h.deliver("ExecutionError");
    EXPECT_EQ(h.toast(), Harness::word("CouductError"));
    expectReplyHandled(h, "ExecutionError");
    EXPECT_EQ(h.boxCount(), 0u);

    Vx::Protocol::SystemMessage notice;
    notice.set_message("restart at 5");
    h.deliver("SystemMessage", &notice);
    EXPECT_TRUE(h.hasBox("restart at 5"));
    h.deliver("VersionTooLow");
    EXPECT_TRUE(h.hasBox(""));
    waitingAfterATimeOut(h);
    h.deliver("AccountFrozen");
    EXPECT_TRUE(h.hasBox(Harness::word("BlockAccount")));
    expectReplyHandled(h, "AccountFrozen");
    EXPECT_EQ(h.boxCount(), 3u);
    EXPECT_EQ(h.count("uiQuit"), 0);
}

TEST(UserController, KickAnotherLoginAndNetError)
{
    Harness h({"uiQuit"});
    h.withUserController();

    Vx::Protocol::KickedOff kicked;
    h.deliver("KickedOff", &kicked);
    EXPECT_EQ(h.boxCount(), 0u) << "an empty kick message shows no box";
    EXPECT_EQ(h.count("uiQuit"), 1);
    EXPECT_EQ(h.events.back().object, "1");

    // IsOther cleared (as the loading time-out does): the notice is ignored once.
    GameInfo::getInstance()->setIsOther(false);
    h.deliver("AnotherOnline");
    EXPECT_EQ(h.boxCount(), 0u);
    EXPECT_TRUE(GameInfo::getInstance()->getIsOther());
    h.deliver("AnotherOnline");
    EXPECT_TRUE(h.hasBox(Harness::word("LoginOtherPlCompel")));
    EXPECT_EQ(h.count("uiQuit"), 2);

    Harness::loading()->addLoading(false, false, false);
    h.deliver("netError");
    EXPECT_TRUE(h.hasBox(Harness::word("ServerBusyReLater")));
    EXPECT_FALSE(h.loadingShown());
    EXPECT_EQ(h.count("uiQuit"), 3);
}

// The frozen account's connection is closed for good: once the player has
// answered the notice, he is back at the login screen, as after a kick.
TEST(UserController, FrozenAccountReturnsToLoginOnceTheNoticeIsAnswered)
{
    Harness h({"uiQuit"});
    h.withUserController();
    h.deliver("AccountFrozen");
    ASSERT_TRUE(h.hasBox(Harness::word("BlockAccount")));
    EXPECT_EQ(h.count("uiQuit"), 0) << "the notice is read first";
    const std::vector<MessageBox*> boxes = h.kit.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->close();
    h.frame();
    EXPECT_EQ(h.count("uiQuit"), 1);
    EXPECT_EQ(h.events.back().object, "1");
}

TEST(UserController, LevelUpAndAwards)
{
    Harness h({"uiLevelUpAward", "UIUpdatePersonData", "uiRetrieveLevelAward", "UIGetAwardRemind"});
    h.withUserController();
    GameInfo* info = GameInfo::getInstance();

    Vx::Protocol::LevelUpAward levelUp;
    levelUp.set_ischaracter(3);
    h.deliver("LevelUpAward", &levelUp);
    EXPECT_FALSE(info->getIsCharacterLvUp() || info->getIsTempleLvUp() || info->getIsAlchemyLvUp());
    EXPECT_EQ(h.names(), (std::vector<std::string>{"uiLevelUpAward", "UIUpdatePersonData"}));
    levelUp.set_ischaracter(1);
    h.deliver("LevelUpAward", &levelUp);
    EXPECT_TRUE(info->getIsTempleLvUp());
    h.events.clear();

    Vx::Protocol::RetrieveLevelAward retrieved;
    retrieved.add_awards();
    retrieved.add_awards();
    h.deliver("RetrieveLevelAward", &retrieved);
    // The award popup is asked for before the screens hear of the awards.
    EXPECT_EQ(h.names(), (std::vector<std::string>{"UIGetAwardRemind", "uiRetrieveLevelAward"}));

    h.events.clear();
    waitingAfterATimeOut(h);
    Vx::Protocol::TakeCommentAward comment;
    h.deliver("DataTakeCommentAward", &comment);
    EXPECT_EQ(h.toast(), "谢谢评价，奖励已经发送");
    EXPECT_EQ(h.count("UIGetAwardRemind"), 0);
    expectReplyHandled(h, "DataTakeCommentAward");
    EXPECT_TRUE(info->IsPingjiaDone);
    comment.add_award();
    h.deliver("DataTakeCommentAward", &comment);
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);
}

// An award reply whose body does not parse deals nothing: no level-up flag,
// no award popup, no thanks, no review recorded, one log line.
TEST(UserController, DamagedAwardRepliesAreRefused)
{
    Harness h({"uiLevelUpAward", "UIUpdatePersonData", "uiRetrieveLevelAward", "UIGetAwardRemind"});
    h.withUserController();
    GameInfo* info = GameInfo::getInstance();
    ASSERT_FALSE(info->IsPingjiaDone);

    // Its type cut: a partial parse read the hero's level-up (type 0).
    Vx::Protocol::LevelUpAward levelUp;
    levelUp.set_dollar(1);
    levelUp.set_coin(2);
    levelUp.set_drugs(3);
    levelUp.set_merit(4);
    levelUp.set_ischaracter(1);
    Vx::Protocol::RetrieveLevelAward retrieved;
    retrieved.add_awards()->set_coin(100);
    retrieved.add_awards()->set_coin(200);
    Vx::Protocol::TakeCommentAward comment;
    comment.add_award()->set_coin(100);
    comment.add_award()->set_coin(200);
    const struct {
        const char* name;
        const char* handler;
        std::string body;
    } cases[] = {
        {"LevelUpAward", "UserController::getLevelUpAward", cutShort(levelUp)},
        {"RetrieveLevelAward", "UserController::retrieveLevelAward", cutShort(retrieved)},
        {"DataTakeCommentAward", "UserController::commentAward", cutShort(comment)},
        {"DataTakeCommentAward", "UserController::commentAward", withCutField(Vx::Protocol::TakeCommentAward())},
    };
    for (const auto& c : cases) {
        const std::string log = deliverDamaged(h, c.name, c.body);
        EXPECT_EQ(h.names(), std::vector<std::string>{}) << c.name;
        EXPECT_FALSE(info->getIsCharacterLvUp() || info->getIsTempleLvUp() || info->getIsAlchemyLvUp()) << c.name;
        EXPECT_EQ(h.toast(), "") << c.name;
        EXPECT_FALSE(info->IsPingjiaDone) << c.name;
        EXPECT_NE(log.find(std::string(c.handler) + ": reply refused, the body does not parse"), std::string::npos)
            << c.name << ": " << log;
    }
}

// A notice whose body does not parse is still acted on (a kick still quits,
// an error still tells), but shows no text read from the damaged bytes.
TEST(UserController, DamagedNoticesActWithoutTheirText)
{
    Harness h({"uiQuit"});
    h.withUserController();
    Vx::Protocol::GeneralError error;
    error.set_error(Vx::Protocol::PROTO_ERROR_1);
    error.set_message("not enough gold");
    Vx::Protocol::KickedOff kicked;
    kicked.set_message("kicked by a moderator");
    Vx::Protocol::SystemMessage notice;
    notice.set_message("restart at 5");
    Vx::Protocol::VersionTooLow version;
    version.set_message("update to 2.0");
    const struct {
        const char* name;
        const char* handler;
        std::string body;
        std::string toast;
        std::vector<std::string> boxes;
        int quits;
    } cases[] = {
        {"generalError", "UserController::generalError", withCutField(error), Harness::word("UnknownError"), {}, 0},
        {"KickedOff", "UserController::kickOff", withCutField(kicked), "", {}, 1},
        {"SystemMessage", "UserController::systemMessage", withCutField(notice), "", {""}, 0},
        {"VersionTooLow", "UserController::getVersionLow", withCutField(version), "", {""}, 0},
    };
    for (const auto& c : cases) {
        for (size_t open = h.boxCount(); open > 0; --open) Singleton<MessageBoxManager>::getInstance()->removeMsg();
        Singleton<MMToast>::getInstance()->complete();
        h.events.clear();
        const std::string log = deliverDamaged(h, c.name, c.body);
        EXPECT_EQ(h.toast(), c.toast) << c.name;
        EXPECT_EQ(h.kit.boxTexts(), c.boxes) << c.name;
        EXPECT_EQ(h.count("uiQuit"), c.quits) << c.name;
        EXPECT_NE(log.find(std::string(c.handler) + ": the body does not parse; acted on as an empty notice"),
                  std::string::npos)
            << c.name << ": " << log;
    }
}

TEST(UserController, ConnectionEventsDriveTheGameManager)
{
    Harness h;
    h.withUserController();
    GameManager* manager = GameManager::shareManager();
    manager->creatAccount("x", 1);  // leaves an unconnected socket behind
    ASSERT_NE(manager->getSocket(), nullptr);
    h.deliver("connectError");
    EXPECT_EQ(manager->getSocket(), nullptr);

    h.deliver("connected");
    EXPECT_TRUE(GameInfo::getInstance()->getSocketConnect());
    Harness::loading()->addLoading(true, false, false);
    h.deliver("removeLoading");
    EXPECT_FALSE(h.loadingShown());
}
