#include "SessionTestHarness.h"

#include "Classes/main/protocol/Morvane.pb.h"

#include <gtest/gtest.h>

#include <cstring>

using sessiontest::Harness;

namespace {

// Dispatches one message through the queue, as a frame would.
void deliver(Harness& h, const char* name, const google::protobuf::MessageLite* body = nullptr)
{
    auto* msg = new Msg();
    msg->setName(name);
    if (body) {
        const std::string bytes = body->SerializePartialAsString();
        char* copy = new char[bytes.size() + 1];
        std::memcpy(copy, bytes.data(), bytes.size());
        msg->setBody(copy, static_cast<int>(bytes.size()));
    }
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
    // The scheduler may let a new timer's first tick pass.
    for (int i = 0; i < 3 && h.pending() > 0; ++i) h.frame();
}

bool shown(const Harness& h, const std::string& entry)
{
    return std::find(h.ui.begin(), h.ui.end(), entry) != h.ui.end();
}

bool anyBox(const Harness& h)
{
    return std::any_of(h.ui.begin(), h.ui.end(), [](const std::string& e) { return e.rfind("box:", 0) == 0; });
}

}  // namespace

TEST(UserController, ErrorsAndNotices)
{
    Harness h({"uiQuit"});
    h.withUserController();

    Vx::Protocol::GeneralError error;
    deliver(h, "generalError", &error);
    error.set_message("not enough gold");
    deliver(h, "generalError", &error);
    deliver(h, "ExecutionError");
    Vx::Protocol::SystemMessage notice;
    notice.set_message("restart at 5");
    deliver(h, "SystemMessage", &notice);
    deliver(h, "VersionTooLow");
    deliver(h, "AccountFrozen");
    // Replies in the loading list hide the indicator after their handler.
    EXPECT_EQ(h.ui, (std::vector<std::string>{"toast:<UnknownError>", "removeLoading", "resetTimeouts",
                                              "toast:not enough gold", "removeLoading", "resetTimeouts",
                                              "toast:<CouductError>", "removeLoading", "resetTimeouts",
                                              "box:restart at 5", "removeLoading", "resetTimeouts", "box:",
                                              "box:<BlockAccount>", "removeLoading", "resetTimeouts"}));
    EXPECT_EQ(h.count("uiQuit"), 0);
}

TEST(UserController, KickAnotherLoginAndNetError)
{
    Harness h({"uiQuit"});
    h.withUserController();

    Vx::Protocol::KickedOff kicked;
    deliver(h, "KickedOff", &kicked);
    EXPECT_FALSE(anyBox(h)) << "an empty kick message shows no box";
    EXPECT_EQ(h.count("uiQuit"), 1);
    EXPECT_EQ(h.events.back().object, "1");

    // IsOther cleared (as the loading time-out does): the notice is ignored once.
    GameInfo::getInstance()->setIsOther(false);
    deliver(h, "AnotherOnline");
    EXPECT_FALSE(anyBox(h));
    EXPECT_TRUE(GameInfo::getInstance()->getIsOther());
    deliver(h, "AnotherOnline");
    EXPECT_TRUE(shown(h, "box:<LoginOtherPlCompel>"));
    EXPECT_EQ(h.count("uiQuit"), 2);

    h.ui.clear();
    deliver(h, "netError");
    EXPECT_EQ(h.ui, (std::vector<std::string>{"box:<ServerBusyReLater>", "removeLoading"}));
    EXPECT_EQ(h.count("uiQuit"), 3);
}

TEST(UserController, LevelUpAndAwards)
{
    Harness h({"uiLevelUpAward", "UIUpdatePersonData", "uiRetrieveLevelAward"});
    h.withUserController();
    GameInfo* info = GameInfo::getInstance();

    Vx::Protocol::LevelUpAward levelUp;
    levelUp.set_ischaracter(3);
    deliver(h, "LevelUpAward", &levelUp);
    EXPECT_FALSE(info->getIsCharacterLvUp() || info->getIsTempleLvUp() || info->getIsAlchemyLvUp());
    EXPECT_EQ(h.names(), (std::vector<std::string>{"uiLevelUpAward", "UIUpdatePersonData"}));
    levelUp.set_ischaracter(1);
    deliver(h, "LevelUpAward", &levelUp);
    EXPECT_TRUE(info->getIsTempleLvUp());

    Vx::Protocol::RetrieveLevelAward retrieved;
    retrieved.add_awards();
    retrieved.add_awards();
    deliver(h, "RetrieveLevelAward", &retrieved);
    EXPECT_TRUE(shown(h, "awards:2"));
    EXPECT_EQ(h.count("uiRetrieveLevelAward"), 1);

    h.ui.clear();
    Vx::Protocol::TakeCommentAward comment;
    deliver(h, "DataTakeCommentAward", &comment);
    EXPECT_EQ(h.ui, (std::vector<std::string>{"toast:谢谢评价，奖励已经发送", "removeLoading", "resetTimeouts"}));
    EXPECT_TRUE(info->IsPingjiaDone);
    h.ui.clear();
    comment.add_award();
    deliver(h, "DataTakeCommentAward", &comment);
    EXPECT_EQ(h.ui, (std::vector<std::string>{"awards:1", "removeLoading", "resetTimeouts"}));
}

TEST(UserController, ConnectionEventsDriveTheGameManager)
{
    Harness h;
    h.withUserController();
    GameManager* manager = GameManager::shareManager();
    manager->creatAccount("x", 1);  // leaves an unconnected socket behind
    ASSERT_NE(manager->getSocket(), nullptr);
    deliver(h, "connectError");
    EXPECT_EQ(manager->getSocket(), nullptr);

    deliver(h, "connected");
    EXPECT_TRUE(GameInfo::getInstance()->getSocketConnect());
    h.ui.clear();
    deliver(h, "removeLoading");
    EXPECT_EQ(h.ui, (std::vector<std::string>{"removeLoading"}));
}
