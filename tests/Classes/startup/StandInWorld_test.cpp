// The stand-in world against the client's own pieces: its services read the
// client's scrambled requests and answer the server list and a guest
// account; its game server takes the login, makes a hero on request and
// sends the player's state, which the character controller turns into the
// player model and the main scene's cue; a channel sign-in's check hands
// out a token the game server knows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "Classes/main/GameFeatures.h"
#include "Classes/main/object/RechargeData.h"
#include "standin/world/WorldReplies.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/TuJian/TuJianPanel.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/main/Msg.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/channel/ChannelSdkBridge.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/AreaWeakData.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/PKAwardData.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/settlement/FightSettlementCell.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleAward.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"
#include "Classes/ui/battle/data/DT_FailStat.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/character/LineupView.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include <functional>
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "standin/StandInHorses.h"
#include "tests/support/game/WireQuiet.h"
#include "standin/world/StandInWorld.h"
#include "WorldClientFixture.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/xianwang/xianwangConquerDoc.h"

namespace {

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpResponse;
using standin::StandInWorld;

// Keeps the unscrambled reply of one request, and the notifications seen.
class Listener : public marmot::MMObject {
public:
    std::string reply;
    bool answered = false;
    std::vector<std::string> seen;

    void onReply(MMHttpClient*, MMHttpResponse* response)
    {
        answered = true;
        if (response != nullptr && response->isSucceed()) reply = GameInfo::unscrambleReply(response);
    }
    void onLoginResult(marmot::MMObject* object)
    {
        auto* text = dynamic_cast<marmot::MMString*>(object);
        seen.push_back("UILoginResult " + (text ? text->getString() : std::string()));
    }
    void onHelpPage(marmot::MMObject*) { seen.push_back("uiCreateHelpPage"); }
    // With the name the player model holds when the screens refresh.
    void onRenamed(marmot::MMObject*)
    {
        Person* me = PersonManager::shareManager()->getMe();
        seen.push_back("UIUpdateChangeName " + (me ? me->name : std::string()));
    }
    void onBack(marmot::MMObject*) { seen.push_back("uiBackPanel"); }
    void onGiftCode(marmot::MMObject* object)
    {
        Vx::Protocol::UseActivationCode reply;
        if (auto* msg = dynamic_cast<Msg*>(object)) reply.ParseFromArray(msg->getBody(), msg->getLength());
        seen.push_back("UseActivationCode " + std::to_string(reply.result()) + " " +
                       std::to_string(reply.awardlist_size()));
    }
    void onHeroResult(marmot::MMObject*) { seen.push_back("UICreateHeroResult"); }
    // The temple's ranking, its award and the protectors, as short texts.
    template <typename Reply>
    static Reply body(marmot::MMObject* object)
    {
        Reply reply;
        if (auto* msg = dynamic_cast<Msg*>(object)) reply.ParseFromArray(msg->getBody(), msg->getLength());
        return reply;
    }
    void onTempleRanks(marmot::MMObject* object)
    {
        const auto ranks = body<Vx::Protocol::TempleRanks>(object);
        seen.push_back("TempleRanks " + std::to_string(ranks.list_size()) + " " +
                       (ranks.list_size() ? ranks.list(0).name() : std::string("-")) + " " +
                       std::to_string(ranks.addbeliever()) + " " + (ranks.hastakenaward() ? "taken" : "open"));
    }
    void onRankAward(marmot::MMObject* object)
    {
        const auto reply = body<Vx::Protocol::TakeBelieverRankAward>(object);
        seen.push_back(std::string("DataTakeBelieverRankAward ") + (reply.success() ? "granted" : "refused"));
    }
    void onAssistants(marmot::MMObject* object)
    {
        const auto list = body<Vx::Protocol::TempleAssistants>(object);
        std::string text = "UITempleAssistants [";
        for (int i = 0; i < list.list_size(); ++i) text += (i ? " " : "") + std::to_string(list.list(i));
        seen.push_back(text + "]");
    }
    void onOther(marmot::MMObject* object)
    {
        seen.push_back(dynamic_cast<Speaks*>(object) ? "uiSpeak" : "update");
    }
    void onSdkLogin(marmot::MMObject* object)
    {
        auto* answer = dynamic_cast<marmot::MMArray*>(object);
        if (answer == nullptr || answer->count() != 2) return;
        sdkUid = static_cast<marmot::MMString*>(answer->objectAtIndex(0))->getString();
        sdkToken = static_cast<marmot::MMString*>(answer->objectAtIndex(1))->getString();
    }
    std::string sdkUid;
    std::string sdkToken;
};

Json::Value parsed(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

class StandInWorldTest : public WorldClientFixture {
protected:
    void SetUp() override
    {
        WorldClientFixture::SetUp();
        if (HasFatalFailure()) return;
        listener = new Listener();
        auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
        centre->addObserver(listener, callfuncO_selector(Listener::onLoginResult), "UILoginResult", nullptr);
        centre->addObserver(listener, callfuncO_selector(Listener::onHelpPage), "uiCreateHelpPage", nullptr);
        centre->addObserver(listener, callfuncO_selector(Listener::onHeroResult), "UICreateHeroResult", nullptr);
        centre->addObserver(listener, callfuncO_selector(Listener::onSdkLogin), "SDKLOGIN", nullptr);
    }
    void TearDown() override
    {
        if (listener != nullptr) {
            marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(listener);
            listener->release();
        }
        WorldClientFixture::TearDown();
    }

    // One request of the app services, built and scrambled as the client
    // builds them; the unscrambled reply.
    std::string ask(int kind, const std::string& urlType, const std::string& tail, bool userGroup,
                    const std::string& content)
    {
        GameInfo* info = GameInfo::getInstance();
        listener->answered = false;
        listener->reply.clear();
        info->postServiceRequest(info->buildServiceUrl(kind, tail, userGroup), urlType, content, nullptr, listener,
                                 httpresponse_selector(Listener::onReply));
        for (int i = 0; i < 200 && !listener->answered; ++i) {
            MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs);
            kit.frame();
        }
        return listener->reply;
    }

    // The hero raised to `level` in the world, where a screen opens only from
    // a level (the world refuses its commands below it).
    void atLeastLevel(int level)
    {
        world->withState([level](standin::WorldState& state) {
            for (auto& hero : state.characters) hero.second.level = std::max(hero.second.level, level);
        });
    }

    // Frames until `name` has been seen, waiting for arrivals in between.
    bool runUntil(const std::string& name)
    {
        for (int i = 0; i < 400; ++i) {
            for (const std::string& seen : listener->seen)
                if (seen.compare(0, name.size(), name) == 0) return true;
            quiet();
            kit.frame();
        }
        return false;
    }

    // The demo account logged in and its hero "青云" made.
    ::testing::AssertionResult signInWithNewHero()
    {
        connect("demo", demoToken());
        if (!runUntil("UILoginResult")) return ::testing::AssertionFailure() << "no login result";
        GameManager::shareManager()->creatAccount("青云", 1);
        if (!runUntil("uiCreateHelpPage")) return ::testing::AssertionFailure() << "no hero made";
        return ::testing::AssertionSuccess();
    }

    // Sends one command and waits until each of `names` has been posted once
    // (in all).
    bool answered(const std::string& command, const std::vector<const char*>& names)
    {
        auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
        for (const char* name : names) centre->addObserver(listener, callfuncO_selector(Listener::onOther), name, nullptr);
        listener->seen.clear();
        GameManager::shareManager()->sendMessage(command);
        for (int i = 0; i < 400 && listener->seen.size() < names.size(); ++i) {
            quiet();
            kit.frame();
        }
        for (const char* name : names) centre->removeObserver(listener, name);
        // A request that costs something holds the indicator until its
        // answer: the answer the client waits for is the one that came.
        if (!MessageHandler::answersTo(command).empty() && Singleton<UILoading>::getInstance()->isShowing()) {
            ADD_FAILURE() << "the indicator still waits for " << MessageHandler::answersTo(command).front() << " after \""
                          << command << "\"";
        }
        return listener->seen.size() >= names.size();
    }

    // The main scene in the kit's scene (past the guide) and the managers
    // with this build's tables; null when the scene cannot be made.
    UIMain* openMainScene()
    {
        MainSceneHooks::finishGuideIndex = [] { return 11; };
        UIMain* main = UIMain::create();
        if (main == nullptr) return nullptr;
        kit.scene()->addChild(main, 0, UIMain::kSceneTag);
        GameManager::shareManager()->initManager();
        GameManager::shareManager()->initConfig();
        return main;
    }

    Listener* listener = nullptr;
};

TEST_F(StandInWorldTest, ServerListAndAGuestAccount)
{
    const Json::Value list = parsed(parsed(ask(3, "server", GameInfo::getInstance()->BundleId, false,
                                               "{\"channel\":\"test\"}\n"))["res"].asString());
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["server_ip"].asString(), "127.0.0.1");
    EXPECT_EQ(list[0]["server_port"].asString(), std::to_string(world->gamePort()));
    EXPECT_EQ(list[0]["recommend"].asInt(), 1);
    EXPECT_EQ(list[1]["status"].asString(), "1");

    const std::string tail = GameInfo::getInstance()->BundleId + "/20261213120000";
    const Json::Value guest = parsed(parsed(ask(8, "onegen", tail, true, "{}\n"))["res"].asString());
    ASSERT_TRUE(guest.isArray());
    ASSERT_EQ(guest.size(), 3u);
    EXPECT_EQ(guest[2].asString().size(), 32u);
    // The guest signs in again with its name and password for a new token.
    Json::Value content(Json::objectValue);
    content["uuid"] = guest[0];
    content["password"] = guest[1];
    const std::string token = parsed(ask(7, "onekey", tail, true, Json::FastWriter().write(content)))["res"].asString();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_NE(token, guest[2].asString());
    content["password"] = "wrong";
    EXPECT_EQ(parsed(ask(7, "onekey", tail, true, Json::FastWriter().write(content)))["res"].asString(), "2");
}

TEST_F(StandInWorldTest, AHeroIsMadeAndItsStateFillsThePlayerModel)
{
    registerPlayerModelFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();

    connect("demo", demoToken());
    ASSERT_TRUE(runUntil("UILoginResult"));
    EXPECT_EQ(listener->seen.front(), "UILoginResult 1");
    // No hero yet: the character id is 0.
    ASSERT_NE(PersonManager::shareManager()->getMe(), nullptr);
    EXPECT_EQ(PersonManager::shareManager()->getMe()->id, "0");

    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    // A hero made without an error goes on with the login (the creation
    // screen only hears of refusals).
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"UILoginResult 1", "UILoginResult 1", "uiCreateHelpPage"}));
    Person* me = PersonManager::shareManager()->getMe();
    EXPECT_EQ(me->name, "青云");
    EXPECT_NE(me->id, "0");
    // The hero, the start kit's two companions and one on the bench whose
    // id is above 2^31.
    ASSERT_NE(me->getNpcList(), nullptr);
    EXPECT_EQ(me->getNpcList()->count(), 4u);
    NPC* bench = me->getNpcByTypeID("10003");
    ASSERT_NE(bench, nullptr);
    EXPECT_GT(std::stoll(bench->instanceId), 2147483647LL);
    // A second hero of the same name is refused.
    manager->creatAccount("青云", 2);
    ASSERT_TRUE(runUntil("UICreateHeroResult"));
    // The world keeps the hero for the next login.
    world->withState([](standin::WorldState& state) {
        ASSERT_EQ(state.characters.size(), 1u);
        const standin::WorldCharacter& hero = state.characters.begin()->second;
        EXPECT_EQ(hero.items.size(), 4u);
        // A new hero has won no level yet.
        EXPECT_TRUE(hero.levels.empty());
        EXPECT_EQ(hero.heroTypeId, 10901);
        // A new hero has the whole guide before it.
        EXPECT_EQ(hero.guideStep, 0);
    });
    // The end of the guide is stored for the next login.
    GameInfo::getInstance()->setIsNew(false);
    manager->sendMessage("FinishUserGuide 11", true);
    auto finished = [&] {
        return world->withState(
            [](standin::WorldState& state) { return state.characters.begin()->second.guideStep == 11; });
    };
    for (int i = 0; i < 400 && !finished(); ++i) {
        quiet();
        kit.frame();
    }
    EXPECT_TRUE(finished());
}

// The channel service's user "player" (channel type 1) is checked by the
// world's account service, becomes an account without a hero, and its token
// logs in at the game server.
TEST_F(StandInWorldTest, AChannelSignInIsCheckedAndItsTokenLogsIn)
{
    registerPlayerModelFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameChannelManager::getInstance()->init();
    GameChannelManager::getInstance()->login();
    for (int i = 0; i < 200 && listener->sdkToken.empty(); ++i) {
        MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs);
        kit.frame();
    }
    ASSERT_EQ(listener->sdkUid, "1_player");
    ASSERT_EQ(listener->sdkToken.size(), 32u);
    world->withState([&](standin::WorldState& state) {
        ASSERT_NE(state.account("1_player"), nullptr);
        EXPECT_EQ(state.account("1_player")->token, listener->sdkToken);
    });

    connect(listener->sdkUid, listener->sdkToken);
    ASSERT_TRUE(runUntil("UILoginResult"));
    EXPECT_EQ(listener->seen.front(), "UILoginResult 1");
    ASSERT_NE(PersonManager::shareManager()->getMe(), nullptr);
    EXPECT_EQ(PersonManager::shareManager()->getMe()->id, "0");
}

}  // namespace

namespace {

TEST_F(StandInWorldTest, TheCampaignAnswersFromTheHerosRecords)
{
    TaskManager::resetForTests();
    registerPlayerModelFeature();
    registerCampaignFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    TaskManager* tasks = TaskManager::shareManager();
    ASSERT_NE(tasks->getTaskLevelByID(50001), nullptr) << "start-up loads the campaign tables";
    ASSERT_TRUE(signInWithNewHero());

    marmot::test::NotificationLog posts({"UIGetLevelRecord", "UISweepLevel"});
    auto runUntilPosted = [&](const char* name, size_t times) {
        for (int i = 0; i < 400 && posts.count(name) < times; ++i) {
            quiet();
            kit.frame();
        }
        return posts.count(name) >= times;
    };
    // A new hero has won nothing yet.
    manager->sendMessage("GetLevelRecords");
    ASSERT_TRUE(runUntilPosted("UIGetLevelRecord", 1));
    EXPECT_EQ(tasks->getTaskLevelByID(50001)->star, "0");
    EXPECT_EQ(tasks->getTaskLevelByID(50002)->star, "0");

    // The first level's battle, won without a loss: three stars, an attempt
    // and the level's stamina.
    Person* me = PersonManager::shareManager()->getMe();
    const int stamina = std::atoi(me->stamina.c_str());
    manager->sendMessage("AttackLevel 50001");
    ASSERT_TRUE(runUntilPosted("UIGetLevelRecord", 2));
    EXPECT_EQ(tasks->getTaskLevelByID(50001)->star, "3");
    EXPECT_EQ(tasks->getTaskLevelByID(50001)->attackCountToday, "1");
    for (int i = 0; i < 20 && std::atoi(me->stamina.c_str()) == stamina; ++i) runUntilPosted("none", 1);
    EXPECT_EQ(std::atoi(me->stamina.c_str()), stamina - 6);

    // One run per attempt left that the stamina pays for, then a cool-down.
    manager->sendMessage("SweepLevel 50001");
    ASSERT_TRUE(runUntilPosted("UISweepLevel", 1));
    auto* runs = dynamic_cast<marmot::MMArray*>(posts.entries().back().object);
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->count(), 4u);
    EXPECT_EQ(tasks->getTaskLevelByID(50001)->attackCountToday, "5");
    EXPECT_GT(tasks->remainingSweepTime(), 0);

    // Both purchases are a VIP 2's, at the prices the level detail asks:
    // the cool-down's begun blocks of three minutes, the reset table's first row.
    int dollar = 0;
    const int resetPrice = world->withState([&dollar](standin::WorldState& state) {
        state.characters.begin()->second.vip = 2;
        dollar = state.characters.begin()->second.dollar;
        return state.tables().levelResetPrice(0);
    });
    const int coolDownPrice = TaskInfo::coolDownCost(tasks->remainingSweepTime());
    manager->sendMessage("CoolDownSweepLevel");
    ASSERT_TRUE(runUntilPosted("UIGetLevelRecord", 3));
    EXPECT_EQ(tasks->remainingSweepTime(), 0);
    manager->sendMessage("BuyAttackLevelTimes 50001");
    ASSERT_TRUE(runUntilPosted("UIGetLevelRecord", 4));
    EXPECT_EQ(tasks->getTaskLevelByID(50001)->attackCountToday, "0");
    EXPECT_EQ(tasks->getTaskResetCount(), 1);
    EXPECT_EQ(std::atoi(me->dollar.c_str()), dollar - coolDownPrice - resetPrice);
}

TEST_F(StandInWorldTest, ChatFriendsAndMailOfTheWorld)
{
    registerPlayerModelFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ASSERT_TRUE(signInWithNewHero());
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(listener, callfuncO_selector(Listener::onOther), "uiSpeak", nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    // Sends one command and waits until `name` has been posted `posts` times.
    auto answered = [&](const std::string& command, size_t posts, const char* name) {
        centre->addObserver(listener, callfuncO_selector(Listener::onOther), name, nullptr);
        listener->seen.clear();
        manager->sendMessage(command);
        for (int i = 0; i < 400 && listener->seen.size() < posts; ++i) {
            quiet();
            kit.frame();
        }
        centre->removeObserver(listener, name);
        return listener->seen.size() >= posts;
    };

    // A hero who comes in hears the recent chat and the announcements.
    for (int i = 0; i < 400 && me->getSpeakMsgList()->count() < 3; ++i) {
        quiet();
        kit.frame();
    }
    for (int i = 0; i < 5; ++i) kit.frame();
    ASSERT_EQ(me->getSpeakMsgList()->count(), 3u);
    EXPECT_EQ(static_cast<Speaks*>(me->getSpeakMsgList()->objectAtIndex(0))->channel, 4);
    EXPECT_EQ(me->announcements->count(), 1u);

    // The chat lets speak from level 35.
    world->withState([](standin::WorldState& state) {
        for (auto& hero : state.characters) hero.second.level = 35;
    });
    ASSERT_TRUE(answered("Speak 你好|江湖", 1, "uiSpeak"));
    auto* line = static_cast<Speaks*>(me->getSpeakMsgList()->lastObject());
    EXPECT_EQ(line->content, "你好 江湖");
    EXPECT_TRUE(line->isMe);

    ASSERT_TRUE(answered("GetFriends", 1, "UIUpdataAllFriend"));
    ASSERT_TRUE(answered("GetMyFans", 1, "UIUpdataAllFriend"));
    ASSERT_TRUE(answered("AddFriend 7003", 1, "UIUpdataAllFriend"));
    auto kinds = [&]() {
        std::vector<std::string> out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(me->getFriendsList(), object)
        {
            auto* record = static_cast<FriendArena*>(object);
            out.push_back(record->m_name + ":" + std::to_string(record->friendType));
        }
        return out;
    };
    EXPECT_EQ(kinds(), (std::vector<std::string>{"江临风:0", "苏晚晴:1", "石头:0"}));
    ASSERT_TRUE(answered("DeleteFriend 7001", 1, "UIUpdataAllFriend"));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"苏晚晴:1", "石头:0"}));

    ASSERT_TRUE(answered("ReadMail", 1, "MailUpdateUI"));
    for (int i = 0; i < 20; ++i) kit.frame();  // the read marking follows the mailbox
    std::vector<std::string> box;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(me->getMailList(), object)
    {
        auto* mail = static_cast<MailInfo*>(object);
        box.push_back(mail->mailId + ":" + mail->mailStatus + (mail->hasAttachment ? "+" : ""));
    }
    EXPECT_EQ(box, (std::vector<std::string>{"8002:0+", "8001:1", "8003:1"}));
    ASSERT_TRUE(answered("GetAttach 8002", 1, "MailUpdateUI"));
    EXPECT_EQ(me->getMailByID("8002")->mailStatus, "1");
    // A mail to oneself arrives at once.
    ASSERT_TRUE(answered("SendMail 青云 回复早安|问候 路上|小心", 1, "MailUpdateUI"));
    auto* newest = static_cast<MailInfo*>(me->getMailList()->objectAtIndex(0));
    EXPECT_EQ(newest->mailContent, "路上 小心");
    EXPECT_EQ(newest->mailSubject, "回复早安 问候");

    // Another player's lineup, into the viewed-player store: the start kit's
    // companions at his level.
    ArenaManager::resetForTests();
    CharacterHooks::viewedTeam = ArenaManager::shareManager();
    const bool shown = answered("ViewTeam 7001", 1, "UIViewTeam");
    ASSERT_TRUE(shown);
    std::vector<std::string> levels;
    MMARRAY_FOREACH(ArenaManager::shareManager()->getNpcList(), object)
    {
        levels.push_back(static_cast<NPC*>(object)->level);
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"36", "36"}));
    EXPECT_EQ(ArenaManager::shareManager()->m_viewedNextLevelExp, "3600");
    EXPECT_TRUE(answered("ViewTeam 99", 1, "ExecutionError")) << "no such player";
    ArenaManager::resetForTests();
}

TEST_F(StandInWorldTest, CompanionsRankRecruitAndEvolveInTheWorld)
{
    const std::string token = world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    TaskManager::resetForTests();
    registerPlayerModelFeature();
    registerCampaignFeature();  // the goal table
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    manager->initConnection("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();
    ASSERT_EQ(me->getSoulNPCList()->count(), 2u) << "the start kit's spirit stones";
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    auto answered = [&](const std::string& command, const char* name) {
        centre->addObserver(listener, callfuncO_selector(Listener::onOther), name, nullptr);
        listener->seen.clear();
        manager->sendMessage(command);
        for (int i = 0; i < 400 && listener->seen.empty(); ++i) {
            quiet();
            kit.frame();
        }
        for (int i = 0; i < 5; ++i) kit.frame();
        centre->removeObserver(listener, name);
        return !listener->seen.empty();
    };

    // Twenty stones of 10011 recruit it; the stones that remain are counted down.
    SoulNPC* stones = me->getSoulNPCByID("10011");
    ASSERT_NE(stones, nullptr);
    ASSERT_TRUE(answered("RecruitBySpirit " + stones->instanceId, "UICharacterShowNPC"));
    NPC* ranger = me->getNpcByTypeID("10011");
    ASSERT_NE(ranger, nullptr);
    // A rank-up: the companion's update before the answer.
    ASSERT_TRUE(answered("upgradeActorRank " + ranger->instanceId + " false", "DataUpgradeActorRank"));
    EXPECT_EQ(me->getNpcByTypeID("10011")->potential, "1");
    ASSERT_TRUE(answered("ReduceActorRank " + ranger->instanceId, "DataReduceActorRank"));
    EXPECT_EQ(me->getNpcByTypeID("10011")->potential, "0");
    // 10011 evolves, but the new hero has no merit for it: refused.
    ASSERT_TRUE(answered("EvolveLevel " + ranger->instanceId, "UIEvolveLevel"));
    const int potential = world->withState([](standin::WorldState& state) {
        for (const auto& entry : state.characters)
            for (const auto& companion : entry.second.companions)
                if (companion.typeId == 10011) return companion.potential;
        return -1;
    });
    EXPECT_EQ(potential, 0) << "the world keeps the rank";

    // The shipped goals: the first counts the recruited 10011; none can be taken.
    ASSERT_TRUE(answered("GetTianYuanList", "UIGetTianYuanList"));
    TianyuanCollectData* first = TaskManager::shareManager()->getTianyuanDataByID("1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->activeNpcCount, 1);
    EXPECT_EQ(first->activeNpcIds[0], "10011");
    ASSERT_TRUE(answered("TakeTianYuanAward 1", "UIGetTianYuanList"));
    EXPECT_FALSE(first->hasTakenAward);
}

// The world's new hero with the shipped tables: the start kit of the lowest
// grade and a recruited companion of the next. The collection book counts,
// in each block and over all, what it shows as owned, and the hero, the
// player himself, is no entry of it.
TEST_F(StandInWorldTest, TheCollectionBookCountsWhatItShowsOwned)
{
    registerPlayerModelFeature();
    registerCollectionFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ASSERT_TRUE(signInWithNewHero());
    Person* me = PersonManager::shareManager()->getMe();
    SoulNPC* stones = me->getSoulNPCByID("10011");
    ASSERT_NE(stones, nullptr);
    ASSERT_TRUE(answered("RecruitBySpirit " + stones->instanceId, {"RecruitBySpiritNPC"}));
    ASSERT_TRUE(me->isHavaNPC("10011"));
    // The records carry the qualities of the table; the hero's is 6, his own grade.
    EXPECT_EQ(me->getHeroNPC()->quality, "6");
    for (const char* typeId : {"10901", "10001", "10002", "10003", "10011"}) {
        SCOPED_TRACE(typeId);
        ASSERT_NE(me->getNpcByTypeID(typeId), nullptr);
        EXPECT_EQ(me->getNpcByTypeID(typeId)->quality,
                  PersonManager::shareManager()->getCharacterByType(typeId)->quality);
    }

    PersonManager::shareManager()->initTujianNpc();
    auto* book = dynamic_cast<TuJianPanel*>(UIHelper::getCCBLayer("mmb/", "TuJianPanel", TuJianPanelLoader::loader(),
                                                                  nullptr, "TuJianCellOriginal",
                                                                  TuJianCellOriginalLoader::loader()));
    ASSERT_NE(book, nullptr);
    TuJianCellOriginal* content = book->getContent();
    ASSERT_NE(content, nullptr);
    int litInAll = 0;
    int total = 0;
    std::vector<std::string> litNames;
    for (int block = 0; block < TuJianCellOriginal::kGroups; ++block) {
        const int group = 5 - block;
        SCOPED_TRACE("quality " + std::to_string(group));
        int lit = 0;
        marmot::MMArray* rows = content->getRowLayer(block)->getChildren();
        for (unsigned int r = 0; rows && r < rows->count(); ++r) {
            auto* row = dynamic_cast<TuJianCell*>(rows->objectAtIndex(r));
            if (row == nullptr) continue;
            for (int s = 0; s < TuJianCell::kSlots; ++s) {
                if (!row->getButton(s)->isVisible() || row->getMask(s)->isVisible()) continue;
                ++lit;
                litNames.push_back(row->getName(s)->getString());
            }
        }
        EXPECT_EQ(content->getBlockCount(block)->getString(),
                  std::to_string(lit) + "/" + std::to_string(content->getTypeCount(group)));
        litInAll += lit;
        total += content->getTypeCount(group);
    }
    std::vector<std::string> owned = {"山野村夫", "樵夫", "药童", "游侠"};
    std::sort(owned.begin(), owned.end());
    std::sort(litNames.begin(), litNames.end());
    EXPECT_EQ(litNames, owned);
    EXPECT_EQ(book->getCountLabel()->getString(), std::to_string(litInAll) + "/" + std::to_string(total));
}

// The hero's battle power is his lineup's, the figure the home screen, the
// arena and the lineup's members agree on; a lineup change that moves it
// pushes the new figure.
TEST_F(StandInWorldTest, TheHerosBattlePowerIsHisLineups)
{
    registerPlayerModelFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ASSERT_TRUE(signInWithNewHero());
    Person* me = PersonManager::shareManager()->getMe();
    const auto lineupPower = [me] {
        long long sum = 0;
        marmot::MMArray* lineup = me->getEquipNpcList(false, 1);
        for (unsigned int i = 0; i < lineup->count(); ++i)
            sum += std::stoll(static_cast<NPC*>(lineup->objectAtIndex(i))->sortValue);
        return std::to_string(sum);
    };
    EXPECT_NE(me->battlePower, "0");
    EXPECT_EQ(me->battlePower, lineupPower());
    NPC* bench = me->getNpcByTypeID("10003");
    ASSERT_NE(bench, nullptr);
    const long long before = std::stoll(me->battlePower);
    ASSERT_TRUE(answered("ChangeNpcPosition " + bench->instanceId + " 4", {"ChangeNpcPosition", "DataUpdateBattlePower"}));
    EXPECT_EQ(std::stoll(me->battlePower), before + std::stoll(bench->sortValue));
    EXPECT_EQ(me->battlePower, lineupPower());
}

TEST_F(StandInWorldTest, TheWorldAnswersTheDailyWelfare)
{
    const std::string token = world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    registerPlayerModelFeature();
    registerItemFeature();
    registerActivityFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    manager->initConnection("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();

    // The hub's first list request also brings the sign-in and the return gift.
    ASSERT_TRUE(answered("GetNewcomerAwardList", {"UINewcomerAwardList", "UIGetAwardRemind", "UIReturnGiftTaken"}));
    ASSERT_EQ(PersonManager::shareManager()->getNoviceWelfareAwardArr()->count(), 7u);
    const size_t stacks = me->getItemList()->count();
    ASSERT_TRUE(answered("TakeNewcomerAward 1", {"UINewcomerAwardList"}));
    for (int i = 0; i < 20; ++i) kit.frame();  // the batch push of the item
    EXPECT_EQ(PersonManager::shareManager()->getNoviceWelfareAwardArr()->count(), 6u);
    EXPECT_GE(me->getItemList()->count(), stacks);

    ASSERT_TRUE(answered("GetLevelAchievementStatus", {"UILevelAchievementStatus"}));
    ASSERT_TRUE(answered("GetFenbaoStatus", {"UIGetFenbaoStatus"}));
    EXPECT_TRUE(GameInfo::getInstance()->CanFenbao);
    ASSERT_TRUE(answered("TryFenbao", {"UIGetFenbaoStatus"}));
    EXPECT_FALSE(GameInfo::getInstance()->CanFenbao);
    ASSERT_TRUE(answered("TodayPeachStatus", {"UIUpdataTodayEatPeach"}));
    EXPECT_GT(me->getPeachEatenLocalTime(), 0);
    const std::string dollars = me->dollar;
    ASSERT_TRUE(answered("BuyStamina", {"UIBuyStamina"}));
    EXPECT_NE(me->dollar, dollars);
    // A scene's peach, once every level of the scene has three stars.
    world->withState([](standin::WorldState& state) {
        for (auto& hero : state.characters)
            for (const standin::WorldLevel& level : state.tables().levels())
                if (level.sceneId == 1 && level.id <= 50900) hero.second.levels.push_back({level.id, 3, 0});
    });
    ASSERT_TRUE(answered("EatPeach 1", {"UIGetLevelRecord"}));
    ASSERT_TRUE(answered("ShareGame 1 com.vedor.morvane", {"UIGetAwardRemind"}));
}

TEST_F(StandInWorldTest, TheWorldAnswersTheActivityHubsEvents)
{
    registerPlayerModelFeature();
    registerItemFeature();
    registerActivityFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ActivityManager::resetForTests();
    ASSERT_TRUE(signInWithNewHero());
    Person* me = PersonManager::shareManager()->getMe();
    ActivityManager* activity = Singleton<ActivityManager>::getInstance();
    auto goalTaken = [&](int id) { return me->getCollectAwardDataByID(std::to_string(id))->taken; };
    for (int flag = 0; flag < Person::kActivityFlags; ++flag)
        EXPECT_EQ(me->activityOpening[flag], flag == 2 || flag == 3 || flag == 6 || flag == 10 || flag == 12 || flag == 19)
            << flag;

    // Collection goals count what the hero owns: the start kit's three
    // companions of five, then five once two more join; a reached goal is
    // taken once, a goal in progress never.
    ASSERT_TRUE(answered("GetCollectionAchievementStatus", {"UICollectionAchievementStatus"}));
    EXPECT_GT(me->collectRemainingSeconds, 0);
    EXPECT_EQ(me->getCollectAwardDataByID("1")->progress, "3");
    ASSERT_TRUE(answered("TakeCollectionAward 0", {"UICollectionAchievementStatus"}));
    EXPECT_FALSE(goalTaken(1));
    world->withState([](standin::WorldState& state) {
        for (auto& entry : state.characters) {
            entry.second.companions.push_back({90001, 10011, 1, 0, false, 1});
            entry.second.companions.push_back({90002, 10012, 1, 0, false, 1});
        }
    });
    ASSERT_TRUE(answered("GetCollectionAchievementStatus", {"UICollectionAchievementStatus"}));
    EXPECT_EQ(me->getCollectAwardDataByID("1")->progress, "5");
    ASSERT_TRUE(answered("TakeCollectionAward 0", {"UICollectionAchievementStatus"}));
    EXPECT_TRUE(goalTaken(1));
    ASSERT_TRUE(answered("TakeCollectionAward 1", {"UICollectionAchievementStatus"}));
    EXPECT_FALSE(goalTaken(2));

    // The VIP shop: the VIP 0 offer once, then bought.
    ASSERT_TRUE(answered("GetVIPShopItemList", {"UIVIPShopItems"}));
    auto* first = static_cast<VIPShopItemData*>(activity->getVIPShopItemList()->objectAtIndex(0));
    ASSERT_TRUE(first->canbuy);
    const std::string dollars = me->dollar;
    ASSERT_TRUE(answered("BuyVIPShopItem 0", {"UIVIPShopItems"}));
    first = static_cast<VIPShopItemData*>(activity->getVIPShopItemList()->objectAtIndex(0));
    EXPECT_TRUE(first->isbought);
    EXPECT_FALSE(first->canbuy);
    EXPECT_NE(me->dollar, dollars) << "the character update comes first";

    // The exchange: three rules; one the hero cannot afford stays untaken.
    ASSERT_TRUE(answered("GetTreasureAwardsList", {"UIGet_GetTreasureAwardsList"}));
    ASSERT_EQ(me->treasureAwards->count(), 3u);
    ASSERT_TRUE(answered("TakeTreasureAwards 2", {"UIGet_GetTreasureAwardsList"}));
    EXPECT_EQ(static_cast<XianbaoData*>(me->treasureAwards->objectAtIndex(2))->takencount, "0");

    // The bowl: a raise wins the first prize and counts a level.
    ASSERT_TRUE(answered("JubaopenStatus", {"UIUpdateTreasureBowl"}));
    EXPECT_EQ(activity->getTreasureBowlLevel(), 0);
    EXPECT_EQ(activity->getTreasureMaxLevel(), 7);
    ASSERT_TRUE(answered("LevelUpJubaopen", {"UIUpdateTreasureBowl"}));
    EXPECT_EQ(activity->getTreasureBowlLevel(), 1);
    EXPECT_EQ(activity->getTreasureDollar(), 36);
}

TEST_F(StandInWorldTest, TheArenaLadderChallengesShopAndAwards)
{
    registerPlayerModelFeature();
    registerBattleReplayFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ArenaManager::resetForTests();
    ASSERT_TRUE(signInWithNewHero());
    ArenaManager* arena = ArenaManager::shareManager();
    Person* me = PersonManager::shareManager()->getMe();
    ASSERT_EQ(me->qi, "20") << "the world tells the hero his challenge energy";
    auto ladder = [&]() {
        std::vector<std::string> out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(arena->getArenaList(), object)
        {
            auto* row = static_cast<ArenaData*>(object);
            out.push_back(row->m_rank + ":" + (row->m_isMe ? "me" : row->m_name + "/" + row->m_status));
        }
        return out;
    };

    // A new hero enters below the ladder: five players above, none below.
    ASSERT_TRUE(answered("GetRanks", {"uiArenaData"}));
    EXPECT_EQ(ladder(), (std::vector<std::string>{"2:萧寒江/0", "3:秦镇岳/0", "4:陆子川/0", "5:木人桩/0",
                                                  "6:顾长庚/0", "7:me"}));
    EXPECT_EQ(arena->m_myRank, "7");
    EXPECT_EQ(arena->getMyArenaIndex(), 5);
    EXPECT_TRUE(arena->isAwardClaimable(1)) << "reached the first thousand";
    EXPECT_FALSE(arena->isAwardClaimable(26)) << "not first";

    // A hero of level 60 beats 顾长庚's companion of level 25 (his own
    // companions of level 1 may fall). The battle comes before the new
    // ladder; beating him takes his place.
    ASSERT_TRUE(answered("WorldSetHeroLevel 60", {"DataUpdateBattlePower"}));
    marmot::test::NotificationLog order{"UI_Battle_Start", "uiArenaData"};
    ASSERT_TRUE(answered("AttackArena 7106", {"UI_Battle_Start", "uiArenaData"}));
    EXPECT_EQ(order.names(), (std::vector<std::string>{"UI_Battle_Start", "uiArenaData"}));
    EXPECT_EQ(ladder().back(), "7:顾长庚/2") << "the beaten player below, his lineup viewable";
    EXPECT_EQ(arena->m_myRank, "6");
    // The hero's update follows the answer: wait for it, not for a count of frames.
    auto energyBecomes = [&](const char* qi) {
        for (int i = 0; i < 400 && me->qi != qi; ++i) {
            quiet();
            kit.frame();
        }
        return me->qi;
    };
    EXPECT_EQ(energyBecomes("19"), "19");

    // Ten challenges against the top player: as many fights as energy
    // allows, each lost to his companions of level 60; every challenge
    // brings the 100 points the arena's header promises.
    ASSERT_TRUE(answered("GetRanks", {"uiArenaData"}));
    ASSERT_TRUE(answered("OneAttackArena 7101", {"UIOneAttackArena"}));
    EXPECT_EQ(energyBecomes("9"), "9");
    const std::string points = arena->m_arenaPoints;
    EXPECT_EQ(points, std::to_string(100 + 10 * 100));

    // The shop: the first offer for 100 points, then too little for 1500.
    ASSERT_TRUE(answered("ConvertArenaPoints 1", {"UIUpdataArenna_Points"}));
    EXPECT_EQ(arena->m_arenaPoints, std::to_string(std::stoi(points) - 100));
    EXPECT_TRUE(answered("ConvertArenaPoints 8", {"ExecutionError"}));

    // A reached award is taken once; the first-place award without the flag gives nothing.
    ASSERT_TRUE(answered("RetrieveFirstAchievedArenaAward 1", {"UI_UpdateArenaUI"}));
    EXPECT_TRUE(arena->isAwardTaken(1));
    ASSERT_TRUE(answered("TakeTopArenaAward", {"UI_UpdateArenaUI"}));

    // An arena player's lineup; one who is not real has none.
    CharacterHooks::viewedTeam = arena;
    ASSERT_TRUE(answered("ViewTeam 7104", {"UIViewTeam"}));
    EXPECT_EQ(arena->getNpcList()->count(), 2u);
    EXPECT_TRUE(answered("ViewTeam 7105", {"ExecutionError"}));
    ArenaManager::resetForTests();
}

TEST_F(StandInWorldTest, TheWorldClimbsTheTowerAndHoldsTheDebate)
{
    const std::string token = demoToken();
    LiudaoManager::resetForTests();
    Singleton<LundaoManager>::release();
    registerPlayerModelFeature();
    registerBattleReplayFeature();
    registerLiudaoFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    connect("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    // The tower opens at level 25, the debate at 45.
    atLeastLevel(45);
    LiudaoManager* tower = LiudaoManager::shareManager();

    ASSERT_TRUE(answered("LiudaoStatus", {"uiLiudaoStart"}));
    EXPECT_EQ(tower->m_inheritedBuff, 5);
    EXPECT_EQ(tower->m_yesterdaySceneId, 101);
    EXPECT_EQ(tower->m_levelId, 1001);
    ASSERT_TRUE(answered("ChooseBuff 2", {"uiLiudaoPlay"}));
    EXPECT_EQ(tower->m_buffHp, 5);
    ASSERT_TRUE(answered("AttackLiudao 3", {"UI_Battle_Start", "UI_LIUDAO_REFRESH"}));
    EXPECT_EQ(tower->m_allStars, 9);
    EXPECT_TRUE(tower->m_attackFirstWin);
    // Floors 2 and 3 to the first offer, then to floor 6 and its award.
    for (int floor = 2; floor <= 6; ++floor) {
        const char* page = floor == 6 ? "uiUpdataMerit" : floor == 4 ? "uiLiudaoPlayBuf" : "uiLiudaoPlay";
        ASSERT_TRUE(answered("NextLiudaoLevel", {page})) << floor;
        EXPECT_EQ(tower->m_levelIndex, floor);
        if (floor == 4) {
            ASSERT_TRUE(answered("ChooseBuff 0", {"uiLiudaoPlay"}));
        }
        ASSERT_TRUE(answered("AttackLiudao 1", {"UI_LIUDAO_REFRESH"})) << floor;
    }
    EXPECT_EQ(tower->m_awardMerit, 120);
    ASSERT_TRUE(answered("GetLiudaoRanks", {"uiUpdataLiudaoRank"}));
    EXPECT_EQ(tower->getRankArr()->count(), 3u);
    EXPECT_EQ(tower->m_rank, 3);

    LundaoStatusData* debate = Singleton<LundaoManager>::getInstance()->getLundaoStatusData();
    ASSERT_TRUE(answered("GetLundaoStatus", {"UIUpdateLundao"}));
    EXPECT_TRUE(debate->getCanFight());
    ASSERT_EQ(debate->getLundaoFightStatusData()->getPositionStatusArr()->count(), 4u);
    // A position is attacked with a scroll, which the shop sells.
    EXPECT_EQ(debate->getLundaoFightStatusData()->getJinxianlingCount(), 0);
    ASSERT_TRUE(answered("Buy 40125 1", {"ItemBuy"}));
    ASSERT_TRUE(answered("GetLundaoStatus", {"UIUpdateLundao"}));
    EXPECT_EQ(debate->getLundaoFightStatusData()->getJinxianlingCount(), 1);
    ASSERT_TRUE(answered("AttackLundao 3 123456789012", {"UIUpdateLundao"}));
    EXPECT_EQ(debate->getLundaoFightStatusData()->getJinxianlingCount(), 0);
    auto* held = static_cast<LundaoPositionStatusData*>(
        debate->getLundaoFightStatusData()->getPositionStatusArr()->objectAtIndex(3));
    EXPECT_EQ(held->getOtherPlayerData()->getName(), "青云");
    world->withState([](standin::WorldState& state) { state.debate.running = false; });
    ASSERT_TRUE(answered("GetLundaoStatus", {"UIUpdateLundao"}));
    EXPECT_TRUE(debate->getCanAdmire());
    ASSERT_TRUE(answered("AdmireLundao", {"UIUpdateAdmireLundao"}));
    EXPECT_FALSE(debate->getCanAdmire());
    LiudaoManager::resetForTests();
    Singleton<LundaoManager>::release();
}

TEST_F(StandInWorldTest, DemonLordsAndAlchemyOfTheWorld)
{
    const std::string token = demoToken();
    Singleton<AlchemyManager>::release();
    registerPlayerModelFeature();
    registerBattleReplayFeature();
    registerItemFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    connect("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    // The demon lords open at level 30.
    atLeastLevel(30);
    Person* me = PersonManager::shareManager()->getMe();
    ZhumoData* lords = me->getZhumoData();

    // The world player's lord only; three summons, no cool-down.
    ASSERT_TRUE(answered("GetLordList", {"UIGetGhostLordList"}));
    ASSERT_NE(lords->getLoardList(), nullptr);
    EXPECT_EQ(lords->getLoardList()->count(), 1u);
    EXPECT_EQ(lords->m_todaySummonRemaining, "3");
    EXPECT_EQ(lords->m_coolDownTime, "0");
    // A summon: the first fight's herbs, the new lord first, a cool-down.
    ASSERT_TRUE(answered("SummonGhostLord false", {"UIGetAwardRemind", "UIGetGhostLordList"}));
    ASSERT_EQ(lords->getLoardList()->count(), 2u);
    auto* mine = static_cast<ZhumoUnit*>(lords->getLoardList()->objectAtIndex(0));
    EXPECT_EQ(mine->m_finderName, "青云");
    EXPECT_EQ(lords->m_todaySummonRemaining, "2");
    EXPECT_EQ(lords->m_coolDownTime, "125");
    ASSERT_NE(me->getItemByType("40030"), nullptr);
    EXPECT_EQ(me->getItemByType("40030")->count, "2");
    // During the cool-down a free fight is refused with the list as it
    // stands; paying the 150 ingots the page asks of its 125 seconds fights.
    const std::string fight = "FightGhostLord 7001 900001 ";
    ASSERT_TRUE(answered(fight + "false", {"UIGetGhostLordList"}));
    EXPECT_EQ(me->getItemByType("40030")->count, "2");
    world->withState([](standin::WorldState& state) {
        for (auto& [id, hero] : state.characters) hero.dollar = 200;
    });
    ASSERT_TRUE(answered(fight + "true", {"UIGetAwardRemind", "UIGetGhostLordList"}));
    EXPECT_EQ(me->dollar, "50");
    EXPECT_EQ(me->getItemByType("40030")->count, "4");
    EXPECT_EQ(static_cast<ZhumoUnit*>(lords->getLoardList()->objectAtIndex(1))->m_totalRemainingHp, "4200");

    // Alchemy: level 1; a recipe made from the herbs and a bought fruit.
    AlchemyManager* alchemy = Singleton<AlchemyManager>::getInstance();
    ASSERT_TRUE(answered("GetAlchemistStatus", {"UIUpdateAlchemy"}));
    EXPECT_EQ(alchemy->getAlchemyLevel(), 1);
    EXPECT_FALSE(answered("MakeAlchemist 1", {"UIUpdateMakeAlchemist"})) << "no fruit yet";
    world->withState([](standin::WorldState& state) {
        for (auto& [id, hero] : state.characters) hero.items.push_back({state.nextId++, 40031, 1});
    });
    ASSERT_TRUE(answered("MakeAlchemist 1", {"UIGetAwardRemind", "UIUpdateMakeAlchemist"}));
    EXPECT_EQ(alchemy->getAlchemyExp(), 10);
    EXPECT_EQ(me->getItemByType("40030")->count, "2");
    Singleton<AlchemyManager>::release();
}

// The bodies of the ranked event's replies, the last of each name.
class RankedReplies : public marmot::MMObject {
public:
    void on(marmot::MMObject* object)
    {
        auto* msg = dynamic_cast<Msg*>(object);
        if (msg && msg->getName()) bodies[msg->getName()].assign(msg->getBody(), static_cast<size_t>(msg->getLength()));
    }
    template <typename T>
    T last(const char* name)
    {
        T message;
        message.ParsePartialFromString(bodies[name]);
        return message;
    }
    std::map<std::string, std::string> bodies;
};

TEST_F(StandInWorldTest, TheWorldRunsTheRankedEventPhaseByPhase)
{
    registerPlayerModelFeature();
    registerBattleReplayFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ASSERT_TRUE(signInWithNewHero());
    // The trials hub, and its ranked event, open at level 20.
    atLeastLevel(20);
    RankedReplies replies;
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (const char* name : {"XianWangStatus", "XianWangBaoMing", "XianWangXiaZhu", "XianWangHistory", "XianWangLast"})
        centre->addObserver(&replies, callfuncO_selector(RankedReplies::on), name, nullptr);
    auto phase = [&](int type) { world->withState([&](standin::WorldState& state) { state.ranked.phase = type; }); };
    namespace P = Vx::Protocol;

    // Not held: type 5, the hero's tier by his level.
    ASSERT_TRUE(answered("XianWangStatus -1", {"XianWangStatus"}));
    P::XianWangStatus status = replies.last<P::XianWangStatus>("XianWangStatus");
    EXPECT_EQ(status.type(), 5);
    EXPECT_EQ(status.levelidx(), 0);
    EXPECT_EQ(status.config_size(), 3);
    EXPECT_EQ(status.battles_size(), 0);

    // Sign-up: refused before it opens, then accepted and remembered.
    ASSERT_TRUE(answered("BaoMing 0", {"XianWangBaoMing"}));
    EXPECT_FALSE(replies.last<P::XianWangBaoMing>("XianWangBaoMing").success());
    phase(1);
    ASSERT_TRUE(answered("BaoMing 0", {"XianWangBaoMing"}));
    EXPECT_TRUE(replies.last<P::XianWangBaoMing>("XianWangBaoMing").success());
    ASSERT_TRUE(answered("XianWangStatus -1", {"XianWangStatus"}));
    EXPECT_TRUE(replies.last<P::XianWangStatus>("XianWangStatus").baoming());

    // The bracket: fifteen battles with their stored battles; one bet per hero.
    phase(4);
    ASSERT_TRUE(answered("XianWangStatus 1", {"XianWangStatus"}));
    status = replies.last<P::XianWangStatus>("XianWangStatus");
    ASSERT_EQ(status.battles_size(), 15);
    EXPECT_EQ(status.levelidx(), 1);
    EXPECT_EQ(status.battles(14).battle_size(), 3);
    const long long backed = status.battles(0).other1().others().id();
    ASSERT_TRUE(answered("XiaZhu 1 " + std::to_string(backed) + " 1", {"XianWangXiaZhu"}));
    EXPECT_TRUE(replies.last<P::XianWangXiaZhu>("XianWangXiaZhu").success());
    ASSERT_TRUE(answered("XiaZhu 1 " + std::to_string(backed) + " 2", {"XianWangXiaZhu"}));
    EXPECT_FALSE(replies.last<P::XianWangXiaZhu>("XianWangXiaZhu").success());
    ASSERT_TRUE(answered("XianWangStatus 1", {"XianWangStatus"}));
    status = replies.last<P::XianWangStatus>("XianWangStatus");
    EXPECT_EQ(status.xiazhuplayerid(), backed);
    EXPECT_EQ(status.xiazhutype(), 1);

    // Past champions, oldest first; the last edition, then none.
    ASSERT_TRUE(answered("History 1 1", {"XianWangHistory"}));
    EXPECT_EQ(replies.last<P::XianWangHistory>("XianWangHistory").others_size(), 3);
    ASSERT_TRUE(answered("Last 1", {"XianWangLast"}));
    EXPECT_EQ(replies.last<P::XianWangBattleAll>("XianWangLast").battles_size(), 15);
    world->withState([](standin::WorldState& state) { state.ranked.lastEdition = false; });
    ASSERT_TRUE(answered("Last 1", {"XianWangLast"}));
    EXPECT_EQ(replies.last<P::XianWangBattleAll>("XianWangLast").battles_size(), 0);

    // A stored battle of the final replays through the battle controller, flagged as a record.
    auto* list = dynamic_cast<xianwangConquerDoc*>(
        UIHelper::getCCBLayer("mmb/", "xianwangConquerDoc", xianwangConquerDocLoader::loader(), nullptr));
    ASSERT_NE(list, nullptr);
    list->setUIData(&status, 14);
    centre->addObserver(listener, callfuncO_selector(Listener::onOther), "UI_Battle_Start", nullptr);
    listener->seen.clear();
    list->playBattle(marmot::MMInteger::create(2));
    centre->removeObserver(listener, "UI_Battle_Start");
    EXPECT_EQ(listener->seen.size(), 1u);
    EXPECT_TRUE(manager->getBattleController()->getFightRecord());
    manager->getBattleController()->setFightRecord(false);
    centre->removeAllObservers(&replies);
}

TEST_F(StandInWorldTest, TheWorldSellsGoodsGiftPacksAndTheTimedSale)
{
    registerPlayerModelFeature();
    registerItemFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ASSERT_TRUE(signInWithNewHero());
    world->withState([](standin::WorldState& state) {
        for (auto& entry : state.characters) entry.second.vip = 1;
    });
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    Person* me = PersonManager::shareManager()->getMe();
    auto answered = [&](const std::string& command, const char* name) {
        const bool seen = this->answered(command, {name});
        for (int i = 0; i < 10; ++i) kit.frame();  // the pushes that came first
        return seen;
    };

    ASSERT_TRUE(answered("GetSaleList", "UIUpdateSaleList"));
    marmot::MMArray* sale = ItemManager::shareManager()->getSaleItemList();
    ASSERT_EQ(sale->count(), 2u);
    auto* first = dynamic_cast<sClient::SaleItemData*>(sale->objectAtIndex(0));
    EXPECT_EQ(first->buyID, "701");
    EXPECT_EQ(first->saleremainingQuota, "5");
    EXPECT_GT(ItemManager::shareManager()->getSaleTime(), 3600);

    const int dollars = strtoi(me->dollar);
    ASSERT_TRUE(answered("BuySaleItem 701 2", "UIUpdateSaleList"));
    first = dynamic_cast<sClient::SaleItemData*>(ItemManager::shareManager()->getSaleItemList()->objectAtIndex(0));
    EXPECT_EQ(first->saleremainingQuota, "3");
    EXPECT_EQ(first->saleremainingCount, "48");
    EXPECT_EQ(strtoi(me->dollar), dollars - 10);

    ASSERT_TRUE(answered("Buy 40011 1", "uiUpdataBag"));
    EXPECT_TRUE(me->isBoughtVipGift("40011"));
    EXPECT_NE(me->getItemByType("40011"), nullptr);
    ASSERT_TRUE(answered("BoughtVipGifts", "UIUpdataBoughtVIPGift"));
    EXPECT_EQ(strtoi(me->dollar), dollars - 20);

    // Top-up goods, and a top-up the world credits when told to.
    ASSERT_TRUE(answered("NewTopUpGoodList", "UIUpdateRechargeData"));
    EXPECT_EQ(PersonManager::shareManager()->getRealRechargeDataArr()->count(), 6u);
    centre->addObserver(listener, callfuncO_selector(Listener::onOther), "UITopUp", nullptr);
    listener->seen.clear();
    std::vector<standin::StandInGameServer::Step> steps;
    world->withState([&](standin::WorldState& state) {
        for (auto& entry : state.characters) steps = standin::worldTopUp(state.tables(), entry.second, 300);
    });
    for (auto& step : steps) world->gameServer().send(step);
    for (int i = 0; i < 400 && listener->seen.empty(); ++i) {
        quiet();
        kit.frame();
    }
    centre->removeObserver(listener, "UITopUp");
    ASSERT_FALSE(listener->seen.empty());
    EXPECT_EQ(strtoi(me->dollar), dollars - 20 + 300);
    EXPECT_EQ(me->vip, "1");
    EXPECT_EQ(me->vipExp, "300");
}

}  // namespace

namespace {

// The whole road of a campaign battle: a tap on a level row of the campaign
// panel, the world's battle on the battle screen that the main scene opens,
// the dialogue, the replay, the win banner, the settlement and its campaign
// button back to the panel.
TEST_F(StandInWorldTest, ACampaignBattlePlaysFromTheLevelListToTheSettlementAndBack)
{
    TaskManager::resetForTests();
    registerMusicFeature();
    registerMainSceneFeature();
    registerPlayerModelFeature();
    registerItemFeature();
    registerBattleReplayFeature();
    registerCampaignFeature();
    UIMain* main = openMainScene();
    ASSERT_NE(main, nullptr);
    GameManager* manager = GameManager::shareManager();
    ASSERT_TRUE(signInWithNewHero());
    kit.frame();

    marmot::test::NotificationLog posts({"UIGetLevelRecord", "UI_Fight_Finish", "UIUpdateFightResult",
                                         "Typewriter", "UI_Fight_BattleStart"});
    auto runUntilTrue = [&](const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames && !done(); ++i) {
            quiet();
            kit.frame();
        }
        return done();
    };
    auto host = [&] { return dynamic_cast<HelpPage*>(main->getChildByTag(UIMain::kHelpPageTag)); };
    ASSERT_NE(host(), nullptr);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                              marmot::MMInteger::create(2));
    auto* panel = dynamic_cast<TaskPanel*>(host()->getCurPanel());
    ASSERT_NE(panel, nullptr);
    // The hero's level records, as the panel asks for them after the guide.
    manager->sendMessage("GetLevelRecords");
    ASSERT_TRUE(runUntilTrue([&] { return posts.count("UIGetLevelRecord") > 0; }, 400));
    kit.frame();

    // The row of level 50001 and a tap on its attack button.
    TaskCell* row = nullptr;
    for (unsigned i = 0; i < 8 && row == nullptr; ++i) {
        marmot::extension::MMTableViewCell* cell = panel->getLevelTable()->getTableView()->cellAtIndex(i);
        auto* candidate = cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
        auto* level = candidate && candidate->getRecord() ? dynamic_cast<TaskLevel*>(candidate->getRecord()->getData())
                                                           : nullptr;
        if (level && level->id == "50001") row = candidate;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TaskManager::shareManager()->getTaskLevelByID(50001)->star, "0");
    manager->getBattleController()->setFightRecord(true);
    auto* menu = row->getBtnNode()->getChildByTag(0);
    auto* button = static_cast<marmot::MMNode*>(menu->getChildren()->objectAtIndex(0));
    const marmot::MMSize size = button->getContentSize();
    const marmot::MMPoint at = button->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    kit.tap(at.x, at.y);

    // The main scene opens the battle screen with the scene's background, both groups and "0/20".
    auto battle = [&] { return dynamic_cast<FightLayer*>(main->getChildByTag(UIMain::kBattleTag)); };
    ASSERT_TRUE(runUntilTrue([&] { return battle() != nullptr; }, 600));
    EXPECT_EQ(battle()->getBgFile(), "image/element/bg/bg_zhandou_01.jpg");
    EXPECT_GT(battle()->getLeftNode()->getChildrenCount(), 1u);
    EXPECT_GT(battle()->getRightNode()->getChildrenCount(), 3u) << "the level's three monsters";
    // The monsters go under their leader's name: the level's first monster.
    auto* enemy = dynamic_cast<marmot::MMLabelTTF*>(battle()->getChildByTag(FightLayer::kRightNameTag));
    ASSERT_NE(enemy, nullptr);
    EXPECT_STREQ(enemy->getString(), "山贼");
    EXPECT_STREQ(dynamic_cast<marmot::MMLabelTTF*>(battle()->getChildByTag(FightLayer::kRoundTag))->getString(),
                 "0/20");
    EXPECT_TRUE(GameInfo::getInstance()->getIsFightStart());

    // The lines before the battle, typed and tapped through; then the start banner and the replay.
    auto bubble = [&]() -> Typewriter* {
        return battle() ? dynamic_cast<Typewriter*>(battle()->getChildByTag(Typewriter::kTag)) : nullptr;
    };
    auto tapThrough = [&] {
        std::vector<std::string> lines;
        while (bubble() != nullptr && lines.size() < 10) {
            lines.push_back(bubble()->getContent());
            if (bubble()->isSpeaking()) kit.tap(320, 600);
            kit.frame();
            kit.tap(320, 600);
            kit.frame();
        }
        return lines;
    };
    ASSERT_NE(bubble(), nullptr);
    kit.frame();
    kit.frame();
    const std::string typed = bubble()->getLabel()->getString();
    EXPECT_EQ(bubble()->getContent().compare(0, typed.size(), typed), 0) << typed;
    EXPECT_EQ(tapThrough().size(), 2u);
    ASSERT_TRUE(runUntilTrue([&] { return posts.count("UI_Fight_BattleStart") > 0; }));
    ASSERT_TRUE(runUntilTrue([&] { return posts.count("UI_Fight_Finish") > 0; }, 20000));
    // The won battle's closing line comes before the win banner.
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(battle()->getChildByTag(FightLayer::kFinishTipTag), nullptr);
    EXPECT_EQ(tapThrough().size(), 1u);
    ASSERT_NE(battle()->getChildByTag(FightLayer::kFinishTipTag), nullptr);
    kit.tap(320, 600);
    kit.frame();

    // The settlement: a row per fighter, the stars, experience and coins; the
    // recorded-battle flag hides the failure menu.
    auto* settlement = dynamic_cast<FightSettlementLayer*>(main->getChildByTag(UIMain::kBattleTag));
    ASSERT_NE(settlement, nullptr);
    EXPECT_TRUE(settlement->getWinNode()->isVisible());
    EXPECT_TRUE(settlement->getCellNode()->getChildByTag(0)->isVisible());
    EXPECT_FALSE(settlement->getFailMenuNode()->isVisible());
    marmot::MMNode* awards = settlement->getWinNode()->getChildByTag(0);
    EXPECT_EQ(awards->getChildByTag(0)->getChildrenCount(), 1u);  // the experience number
    EXPECT_EQ(awards->getChildByTag(1)->getChildrenCount(), 1u);  // the coins
    EXPECT_TRUE(UIMain::isBattleScreenOpen());

    // The campaign button: the panel again, with the level's new star.
    posts.clear();
    marmot::SEL_MenuHandler upgrade = settlement->onResolveCCBCCMenuItemSelector(settlement, "onUpgrade");
    (settlement->*upgrade)(nullptr);
    kit.frame();
    EXPECT_EQ(main->getChildByTag(UIMain::kBattleTag), nullptr);
    EXPECT_EQ(posts.count("UIUpdateFightResult"), 1u);
    EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart());
    EXPECT_FALSE(manager->getBattleController()->getFightRecord());
    EXPECT_NE(dynamic_cast<TaskPanel*>(host()->getCurPanel()), nullptr);
    ASSERT_TRUE(runUntilTrue([&] { return TaskManager::shareManager()->getTaskLevelByID(50001)->star == "3"; }));
    main->removeFromParentAndCleanup(true);
    kit.frame();
}

// The home road's and the formation's commands: a rename that the world
// keeps and pushes back, the world's one gift code (once per hero) and a
// rearranged lineup.
TEST_F(StandInWorldTest, RenameGiftCodeAndLineupOrderAreAnswered)
{
    const std::string token = world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    registerPlayerModelFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(listener, callfuncO_selector(Listener::onRenamed), "UIUpdateChangeName", nullptr);
    centre->addObserver(listener, callfuncO_selector(Listener::onBack), "uiBackPanel", nullptr);
    centre->addObserver(listener, callfuncO_selector(Listener::onGiftCode), "UseActivationCode", nullptr);
    manager->initConnection("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();

    manager->sendMessage("ChangeName 白云", false);
    ASSERT_TRUE(runUntil("UIUpdateChangeName 白云")) << "the new name comes before the rename's reply";

    manager->sendMessage("UseActivationCode NOPE", false);
    ASSERT_TRUE(runUntil("UseActivationCode 2"));
    manager->sendMessage("UseActivationCode WELCOME", false);
    ASSERT_TRUE(runUntil("UseActivationCode 0 4"));
    manager->sendMessage("UseActivationCode WELCOME", false);
    ASSERT_TRUE(runUntil("UseActivationCode 3"));

    marmot::MMArray* lineup = me->getEquipNpcList(false, 1);
    ASSERT_GE(lineup->count(), 2u);
    const std::string first = static_cast<NPC*>(lineup->objectAtIndex(0))->instanceId;
    const std::string second = static_cast<NPC*>(lineup->objectAtIndex(1))->instanceId;
    manager->sendMessage("RearrangeNpc " + second + " " + first + " 0 0 0 0 0 0", false);
    ASSERT_TRUE(runUntil("uiBackPanel"));
    EXPECT_EQ(me->getNpcByID(second)->position, "1");
    EXPECT_EQ(me->getNpcByID(first)->position, "2");
}


// Item commands of the world's hero: equipping, strengthening, using an item
// and dismantling change the hero the world keeps and, through the replies,
// the player model.
TEST_F(StandInWorldTest, ItemCommandsChangeTheHerosBagAndEquipment)
{
    const std::string token = world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    registerPlayerModelFeature();
    registerItemFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(listener, callfuncO_selector(Listener::onBack), "uiBackPanel", nullptr);
    centre->addObserver(listener, callfuncO_selector(Listener::onOther), "UIUpdateEquip", nullptr);
    manager->initConnection("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();
    for (int i = 0; i < 200 && (me->getEquipList()->count() < 2 || me->getItemList()->count() < 4); ++i) {
        quiet();
        kit.frame();
    }
    ASSERT_EQ(me->getEquipList()->count(), 2u);
    const std::string hero = me->getHeroNPC()->instanceId;
    auto* weapon = static_cast<Equipe*>(me->getEquipList()->objectAtIndex(0));
    auto* armour = static_cast<Equipe*>(me->getEquipList()->objectAtIndex(1));
    const std::string weaponId = weapon->instanceId;
    const std::string armourId = armour->instanceId;
    auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            quiet();
            kit.frame();
        }
        return done();
    };

    manager->sendMessage("Equip " + hero + " " + weaponId, false);
    ASSERT_TRUE(runUntil("uiBackPanel"));
    EXPECT_EQ(me->getEquipByID(weaponId)->equiptorid, hero);
    // Strengthening stops at the hero's level.
    world->withState([](standin::WorldState& state) { state.characters.begin()->second.level = 10; });
    manager->sendMessage("LvUpEquip " + weaponId + " 3", false);
    EXPECT_TRUE(waitFor([&] { return me->getEquipByID(weaponId)->level == "4"; }));
    sClient::Item* pills = me->getItemByType("40006");
    ASSERT_NE(pills, nullptr);
    manager->sendMessage("UseItem " + pills->instanceId, false);
    EXPECT_TRUE(waitFor([&] { return me->getItemByType("40006") && me->getItemByType("40006")->count == "4"; }));
    manager->sendMessage("DessembleEquip " + armourId, false);
    EXPECT_TRUE(waitFor([&] { return me->getEquipByID(armourId) == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return me->getItemByType("40019") && me->getItemByType("40019")->count == "5"; }))
        << "two dismantle stones beside the kit's three";

    world->withState([&](standin::WorldState& state) {
        const standin::WorldCharacter& kept = state.characters.begin()->second;
        ASSERT_EQ(kept.equipment.size(), 1u);
        EXPECT_EQ(std::to_string(kept.equipment[0].wearer), hero);
        EXPECT_EQ(kept.equipment[0].level, 4);
        EXPECT_EQ(kept.items.size(), 4u);
    });
}

// The world's mounts: a new hero's three mounts come with the login; a
// companion is given a free one, and another is released.
TEST_F(StandInWorldTest, MountsAreEquippedAndReleased)
{
    const std::string token = world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    registerPlayerModelFeature();
    registerHorseFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(listener, callfuncO_selector(Listener::onBack), "uiBackPanel", nullptr);
    manager->initConnection("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();
    for (int i = 0; i < 200 && me->getHorseList(2)->count() < 3; ++i) {
        quiet();
        kit.frame();
    }
    ASSERT_EQ(me->getHorseList(2)->count(), 3u);
    auto* first = static_cast<HorseOne*>(me->getHorseList(2)->objectAtIndex(0));
    auto* last = static_cast<HorseOne*>(me->getHorseList(2)->objectAtIndex(2));
    // The first is the one the new-player guide's capture gives.
    EXPECT_EQ(first->id, "60009");
    EXPECT_EQ(first->name, "黄骠马");
    const std::string mountId = first->instanceId;
    const std::string soldId = last->instanceId;
    const std::string rider = static_cast<NPC*>(me->getEquipNpcList(false, 1)->objectAtIndex(1))->instanceId;

    manager->sendMessage("EquipHorse " + rider + " " + mountId, false);
    ASSERT_TRUE(runUntil("uiBackPanel"));
    EXPECT_EQ(me->getHorseByID(mountId)->equiptorid, rider);
    // The sale pays: the reply's proceeds and the figures after it, once.
    const long long silver = std::atoll(me->coin.c_str());
    manager->sendMessage("SellHorse " + soldId, false);
    for (int i = 0; i < 200 && me->getHorseByID(soldId) != nullptr; ++i) {
        quiet();
        kit.frame();
    }
    for (int i = 0; i < 200 && MessageHandler::shareMessageHandler()->pendingCount() > 0; ++i) {
        quiet();
        kit.frame();
    }
    EXPECT_EQ(me->getHorseByID(soldId), nullptr);
    EXPECT_EQ(std::atoll(me->coin.c_str()), silver + standin::StandInHorses::kSalePrice);
    world->withState([&](standin::WorldState& state) {
        const standin::WorldCharacter& hero = state.characters.begin()->second;
        ASSERT_EQ(hero.horses.size(), 2u);
        EXPECT_EQ(std::to_string(hero.horses.front().rider), rider);
        EXPECT_EQ(std::to_string(hero.coin), me->coin);
    });

    // What the mounts' registration installed beyond this test's reach.
    LineupHooks::reset();
    AllInfoLayer::clearPopups();
    for (int type : {18, 19, 32}) MMTableViewLayer::unregisterRowLoader(type);
    HorseManager::destroyForTests();
    TemplateLookup::setFinder(TemplateLookup::Mount, nullptr);
}

// "KickGhost" drives the named sender's ghost out of the hero's temple for
// merit and believers; a sender with no ghost there gets an error.
TEST_F(StandInWorldTest, KickGhostDrivesTheNamedGhostOut)
{
    registerPlayerModelFeature();
    GameManager::shareManager()->initManager();
    ASSERT_TRUE(signInWithNewHero());
    auto hero = [](standin::WorldState& state) -> standin::WorldCharacter& {
        return state.characters.at(state.account("demo")->characterId);
    };
    const int merit = world->withState([&](standin::WorldState& state) {
        hero(state).ghosts.inTemple = {{801, "甲"}, {802, "乙"}};
        return hero(state).merit;
    });
    ASSERT_TRUE(answered("KickGhost 801", {"KickGhost"}));
    world->withState([&](standin::WorldState& state) {
        const standin::WorldCharacter& me = hero(state);
        ASSERT_EQ(me.ghosts.inTemple.size(), 1u);
        EXPECT_EQ(me.ghosts.inTemple[0].senderId, 802);
        EXPECT_EQ(me.merit, merit + me.ghosts.kickMerit);
    });
    EXPECT_TRUE(answered("KickGhost 801", {"generalError"}));
}

// The temple's ranking and protectors in the world: the hero ranked among
// the world's players, the award once at 100 believers, and "SetAssistant"
// checked against the open slots and the hero's bench.
TEST_F(StandInWorldTest, TheTempleRanksAndGuardsOfTheWorld)
{
    const std::string token = world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
    registerPlayerModelFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(listener, callfuncO_selector(Listener::onTempleRanks), "TempleRanks", nullptr);
    centre->addObserver(listener, callfuncO_selector(Listener::onRankAward), "DataTakeBelieverRankAward", nullptr);
    centre->addObserver(listener, callfuncO_selector(Listener::onAssistants), "UITempleAssistants", nullptr);
    manager->initConnection("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    manager->creatAccount("青云", 1);
    ASSERT_TRUE(runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();
    auto ask = [&](const std::string& command, const std::string& answer) {
        listener->seen.clear();
        manager->sendMessage(command, false);
        return runUntil(answer);
    };

    const int players = world->withState([](standin::WorldState& state) {
        return static_cast<int>(state.social.players.size());
    });
    EXPECT_TRUE(ask("GetTempleRanks", "TempleRanks " + std::to_string(players + 1) + " "));
    EXPECT_NE(listener->seen.back().find(" 0 open"), std::string::npos) << listener->seen.back();
    EXPECT_TRUE(ask("TakeBelieverRankAward", "DataTakeBelieverRankAward refused"));
    world->withState([](standin::WorldState& state) { state.characters.begin()->second.believers = 150; });
    EXPECT_TRUE(ask("TakeBelieverRankAward", "DataTakeBelieverRankAward granted"));
    EXPECT_TRUE(ask("TakeBelieverRankAward", "DataTakeBelieverRankAward refused"));
    EXPECT_TRUE(ask("GetTempleRanks", "TempleRanks"));
    EXPECT_NE(listener->seen.back().find(" 150 taken"), std::string::npos) << listener->seen.back();

    // Temple level 1 opens slot 0 only; a lineup member may not guard.
    marmot::MMArray* bench = me->getUnEquipNpcList(false, 1);
    ASSERT_GE(bench->count(), 1u);
    const std::string benched = static_cast<NPC*>(bench->objectAtIndex(0))->instanceId;
    const std::string member = static_cast<NPC*>(me->getEquipNpcList(false, 1)->objectAtIndex(1))->instanceId;
    EXPECT_TRUE(ask("TempleAssistants", "UITempleAssistants []"));
    EXPECT_TRUE(ask("SetAssistant 1 " + benched, "UITempleAssistants []"));
    EXPECT_TRUE(ask("SetAssistant 0 " + member, "UITempleAssistants []"));
    EXPECT_TRUE(ask("SetAssistant 0 " + benched, "UITempleAssistants [" + benched + "]"));
    EXPECT_TRUE(ask("TempleAssistants", "UITempleAssistants [" + benched + "]"));
}

}  // namespace

TEST_F(StandInWorldTest, DrawsArePaidFreeOrByTokenAndATopUpIsCreditedOnce)
{
    registerPlayerModelFeature();
    registerItemFeature();
    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    manager->initConfig();
    ASSERT_TRUE(signInWithNewHero());
    auto me = [] { return PersonManager::shareManager()->getMe(); };
    EXPECT_EQ(me()->getTodayRecruitLowCount(), 5) << "the login tells the draw state";
    EXPECT_EQ(me()->getNextRecruitLowTime(), 0);
    auto draws = [&] {
        return world->withState([](standin::WorldState& state) { return state.characters.begin()->second.draws; });
    };

    // A free draw of the lowest grade: a companion the hero lacks joins him.
    const unsigned int companions = me()->getNpcList()->count();
    ASSERT_TRUE(answered("RecruitNpc 0 true", {"UICharacterShowNPC", "UICardsUpdate"}));
    EXPECT_EQ(me()->getNpcList()->count(), companions + 1);
    EXPECT_EQ(me()->getTodayRecruitLowCount(), 4);
    EXPECT_GT(me()->getNextRecruitLowTime(), 500) << "ten minutes to the next free draw";

    // The top grade's ten draws take the free one, two tokens and seven at
    // 2700 ingots; every id comes with its award.
    world->withState([](standin::WorldState& state) {
        for (auto& entry : state.characters) {
            entry.second.dollar = 7 * 2700;
            entry.second.items.push_back({state.nextId++, 40023, 2});
        }
    });
    ASSERT_TRUE(answered("RecruitNpcInBatch 2", {"UIShowShilianchouNPC"}));
    EXPECT_EQ(me()->getShilianchouNPCIDArr()->count(), 10u);
    EXPECT_EQ(me()->getShilianchouAwardArr()->count(), 10u);
    EXPECT_EQ(me()->getHighrecruititemcount(), 10);
    EXPECT_GT(me()->getNextRecruitHighTime(), 86400);
    EXPECT_EQ(draws(), 11);

    // The run's top-up switch: the first visit to the top-up screen is paid once.
    world->withState([](standin::WorldState& state) { state.topUpOnGoodsList = 600; });
    ASSERT_TRUE(answered("NewTopUpGoodList", {"UITopUp"}));
    EXPECT_EQ(me()->dollar, "600") << "the ten draws took every ingot";
    EXPECT_FALSE(answered("NewTopUpGoodList", {"UITopUp"}));

    // Ten draws nothing pays for (no free draw due, no token, no ingots) are
    // refused: no draws come.
    world->withState([](standin::WorldState& state) { state.characters.begin()->second.dollar = 0; });
    EXPECT_FALSE(answered("RecruitNpcInBatch 2", {"UIShowShilianchouNPC"}));
    EXPECT_EQ(draws(), 11);
}

namespace {

// Keeps the battle the main scene is given.
class BattleCatcher : public marmot::MMObject {
public:
    ~BattleCatcher() override
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
        if (battle) battle->release();
    }
    void onBattle(marmot::MMObject* object)
    {
        if (battle) battle->release();
        battle = dynamic_cast<DT_BattleResult*>(object);
        if (battle) battle->retain();
    }
    DT_BattleResult* battle = nullptr;
};

// What a battle's records say each fighter took and dealt, by the fighter's
// side and id: the hurts (action 3) of every turn and, nested, of every
// consequence, credited to the fighter whose turn caused them.
struct BattleLedger {
    std::map<std::pair<int64_t, int64_t>, long long> taken;
    std::map<int64_t, long long> dealt;

    void add(marmot::MMArray* actions, int64_t dealer)
    {
        for (unsigned int i = 0; actions && i < actions->count(); ++i) {
            auto* action = static_cast<DT_BattleActionResult*>(actions->objectAtIndex(i));
            if (action->getAction() == 3) {
                taken[{action->getLeaderId(), action->getActorId()}] += action->getValue();
                dealt[dealer] += action->getValue();
            }
            add(action->getConsequence(), action->getAction() == 3 ? dealer : action->getActorId());
        }
    }
    explicit BattleLedger(DT_BattleResult* battle)
    {
        marmot::MMArray* rounds = battle->getRounds();
        for (unsigned int r = 0; rounds && r < rounds->count(); ++r)
            add(static_cast<DT_BattleRoundResult*>(rounds->objectAtIndex(r))->getTurns(), 0);
    }
};

std::vector<DT_BattleActor*> actorsOf(DT_BattleGroup* group)
{
    std::vector<DT_BattleActor*> out;
    marmot::MMArray* actors = group ? group->getActors() : nullptr;
    for (unsigned int i = 0; actors && i < actors->count(); ++i)
        out.push_back(static_cast<DT_BattleActor*>(actors->objectAtIndex(i)));
    return out;
}

// The texts of the visible labels under a node.
std::vector<std::string> shownTexts(marmot::MMNode* node)
{
    std::vector<std::string> out;
    if (node == nullptr || !node->isVisible()) return out;
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) out.push_back(label->getString());
    marmot::MMArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
        for (const std::string& text : shownTexts(static_cast<marmot::MMNode*>(children->objectAtIndex(i))))
            out.push_back(text);
    return out;
}

bool shows(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A fighter's figures as the screens show them: life, attack, defence, magic.
std::vector<std::string> figuresOf(const NPC* npc)
{
    return {UIHelper::shownFigure(npc->maxhp), UIHelper::shownFigure(npc->attack),
            UIHelper::shownFigure(npc->defense), UIHelper::shownFigure(npc->magic)};
}

}  // namespace

namespace {

// A newcomer's first session in the demo world, as a player plays it: sign
// in, the lineup and a companion's detail, a rank-up, the first campaign
// battle and its settlement, the bag, the collection book with the events'
// collection goals and the companion-set goals, and an arena challenge.
// Every figure one reply carries agrees with the others and with what each
// screen shows of it.
TEST_F(StandInWorldTest, ANewcomersSessionAddsUpFromReplyToReplyAndScreenToScreen)
{
    TaskManager::resetForTests();
    ArenaManager::resetForTests();
    ActivityManager::resetForTests();
    registerGameFeatures();
    UIMain* main = openMainScene();
    ASSERT_NE(main, nullptr);
    GameManager* manager = GameManager::shareManager();
    // A new hero, then the login of a player who is past the guide.
    const std::string token = demoToken();
    ASSERT_TRUE(signInWithNewHero());
    world->withState([](standin::WorldState& state) {
        for (auto& hero : state.characters) hero.second.guideStep = 11;
    });
    manager->closeSocket();
    listener->seen.clear();
    connect("demo", token);
    ASSERT_TRUE(runUntil("UILoginResult"));
    GameInfo::getInstance()->setIsNew(false);
    for (int i = 0; i < 20; ++i) {
        quiet();
        kit.frame();
    }
    auto settle = [&](const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            quiet();
            kit.frame();
        }
        return done();
    };
    auto host = [&] { return dynamic_cast<HelpPage*>(main->getChildByTag(UIMain::kHelpPageTag)); };
    auto open = [&](int panel) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                                  marmot::MMInteger::create(panel));
        kit.frame();
        return host() ? host()->getCurPanel() : nullptr;
    };
    ASSERT_NE(host(), nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    ASSERT_NE(me, nullptr);
    auto lineup = [me] {
        std::vector<NPC*> out;
        marmot::MMArray* list = me->getEquipNpcList(false, 1);
        for (unsigned int i = 0; list && i < list->count(); ++i) out.push_back(static_cast<NPC*>(list->objectAtIndex(i)));
        return out;
    };
    auto lineupPower = [&] {
        long long sum = 0;
        for (NPC* member : lineup()) sum += std::stoll(member->sortValue);
        return std::to_string(sum);
    };

    // Sign-in: every companion the login lists fights with figures, and the
    // hero's battle power is his lineup's.
    ASSERT_GE(lineup().size(), 3u);
    marmot::MMArray* owned = me->getNpcList();
    for (unsigned int i = 0; i < owned->count(); ++i) {
        auto* npc = static_cast<NPC*>(owned->objectAtIndex(i));
        SCOPED_TRACE(npc->name);
        EXPECT_GT(std::atoi(npc->attack.c_str()), 0);
        EXPECT_GT(std::atoi(npc->defense.c_str()), 0);
        EXPECT_GT(std::atoi(npc->maxhp.c_str()), 0);
        EXPECT_GT(std::atoi(npc->magic.c_str()), 0);
        EXPECT_GT(std::atoi(npc->sortValue.c_str()), 0);
    }
    EXPECT_EQ(me->battlePower, lineupPower());

    // The lineup screen shows each member's own figures.
    auto* lineupScreen = dynamic_cast<RenwuPanel*>(open(1));
    ASSERT_NE(lineupScreen, nullptr);
    std::set<std::vector<std::string>> shownMembers, members;
    for (NPC* member : lineup()) members.insert(figuresOf(member));
    for (int i = 0; i < static_cast<int>(lineup().size()); ++i) {
        lineupScreen->changeNpcIndex(i);
        kit.frame();
        const LineupView& view = lineupScreen->view();
        shownMembers.insert({view.xueCount->getString(), view.gongCount->getString(), view.fangCount->getString(),
                             view.neiCount->getString()});
    }
    EXPECT_EQ(shownMembers, members);

    // A companion's detail shows the same four figures.
    NPC* companion = lineup()[1];
    ASSERT_FALSE(companion->ismain);
    const std::string companionId = companion->instanceId;
    PersonManager::shareManager()->setShowNPCInfoType(1);
    PersonManager::shareManager()->setShowNPCInfoID(companionId);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowNPCInfo", nullptr);
    kit.frame();
    NPCInfo* detail = nullptr;
    marmot::MMArray* popups = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
    for (unsigned int i = 0; popups && i < popups->count(); ++i)
        if (auto* popup = dynamic_cast<NPCInfo*>(popups->objectAtIndex(i))) detail = popup;
    ASSERT_NE(detail, nullptr);
    for (const std::string& figure : figuresOf(companion))
        EXPECT_TRUE(shows(shownTexts(detail), figure)) << "the detail shows " << figure;
    Singleton<TipManager>::getInstance()->removeAllTips();

    // The rank-up screen: the figures now, and after the rank the figures the
    // rank-up's companion update then brings.
    ASSERT_NE(open(12), nullptr);
    auto* rankUp = dynamic_cast<XianyouAdvancePanel*>(open(21));
    ASSERT_NE(rankUp, nullptr);
    rankUp->setData(companion);
    kit.frame();
    auto block = [&](int tag) {
        std::vector<std::string> out;
        marmot::MMNode* values = rankUp->getInfoNode()->getChildByTag(tag)->getChildByTag(1);
        for (unsigned int i = 0; i < values->getChildren()->count(); ++i)
            out.push_back(static_cast<marmot::MMLabelTTF*>(values->getChildren()->objectAtIndex(i))->getString());
        return out;
    };
    EXPECT_EQ(block(0), figuresOf(companion));
    const std::vector<std::string> after = block(1);
    ASSERT_TRUE(answered("upgradeActorRank " + companionId + " false", {"UI_AdvanceResult"}));
    companion = me->getNpcByID(companionId);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->potential, "1");
    EXPECT_EQ(figuresOf(companion), after);
    EXPECT_TRUE(settle([&] { return me->battlePower == lineupPower(); })) << me->battlePower;

    // The first campaign battle, fought by the lineup at the figures the
    // lineup shows: the side left standing won, every fighter of the other
    // side fell, its hurts adding up to its life; the stars follow the
    // attackers that fell; the settlement shows the stars and the damage.
    open(2);
    marmot::test::NotificationLog records({"UIGetLevelRecord"});
    manager->sendMessage("GetLevelRecords");
    ASSERT_TRUE(settle([&] { return records.count("UIGetLevelRecord") > 0; }));
    EXPECT_EQ(TaskManager::shareManager()->getTaskLevelByID(50001)->star, "0") << "a new hero has won no level";
    const std::string coins = me->coin;
    const std::string powerBefore = me->battlePower;
    BattleCatcher* catcher = new BattleCatcher();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        catcher, callfuncO_selector(BattleCatcher::onBattle), "UI_Battle_Start", nullptr);
    manager->sendMessage("AttackLevel 50001");
    auto fightScreen = [&] { return dynamic_cast<FightLayer*>(main->getChildByTag(UIMain::kBattleTag)); };
    ASSERT_TRUE(settle([&] { return catcher->battle != nullptr && fightScreen() != nullptr; }));
    DT_BattleResult* battle = catcher->battle;
    const BattleLedger ledger(battle);
    EXPECT_EQ(std::to_string(battle->getAttacker()->getBattlePower()), powerBefore);
    int fallen = 0;
    for (DT_BattleActor* actor : actorsOf(battle->getAttacker())) {
        NPC* member = me->getNpcByID(std::to_string(actor->getId()));
        ASSERT_NE(member, nullptr) << actor->getId();
        EXPECT_EQ(std::to_string(actor->getMaxHp()), member->maxhp) << member->name;
        const long long took = ledger.taken.count({battle->getAttacker()->getLeaderId(), actor->getId()})
                                   ? ledger.taken.at({battle->getAttacker()->getLeaderId(), actor->getId()})
                                   : 0;
        EXPECT_LE(took, actor->getMaxHp());
        auto* stat = dynamic_cast<DT_FailStat*>(battle->getFailStat()->objectForKey(static_cast<intptr_t>(actor->getId())));
        ASSERT_NE(stat, nullptr);
        EXPECT_EQ(stat->getFailedRound() != 0, took == actor->getMaxHp()) << member->name;
        EXPECT_EQ(stat->getAllDamage(), ledger.dealt.count(actor->getId()) ? ledger.dealt.at(actor->getId()) : 0);
        if (took == actor->getMaxHp()) ++fallen;
    }
    const std::vector<DT_BattleActor*> losers = actorsOf(battle->getWin() ? battle->getDefender() : battle->getAttacker());
    const int64_t losingSide =
        battle->getWin() ? battle->getDefender()->getLeaderId() : battle->getAttacker()->getLeaderId();
    ASSERT_FALSE(losers.empty());
    for (DT_BattleActor* actor : losers)
        EXPECT_EQ(ledger.taken.count({losingSide, actor->getId()}) ? ledger.taken.at({losingSide, actor->getId()}) : 0,
                  actor->getMaxHp())
            << "fighter " << actor->getId() << " of the losing side fell";
    EXPECT_TRUE(battle->getWin()) << "the start kit wins the first level";
    EXPECT_EQ(battle->getStar(), battle->getWin() ? std::max(1, 3 - fallen) : 0);

    fightScreen()->onSkip(fightScreen()->getSkipMenu()->getChildren()->objectAtIndex(0));
    kit.frame();
    auto* settlement = dynamic_cast<FightSettlementLayer*>(main->getChildByTag(UIMain::kBattleTag));
    ASSERT_NE(settlement, nullptr);
    marmot::MMSpriteFrame* lit = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_fuben_006.png");
    int stars = 0;
    marmot::MMArray* starSprites = settlement->getWinNode()->getChildByTag(2)->getChildren();
    for (unsigned int i = 0; starSprites && i < starSprites->count(); ++i)
        if (static_cast<marmot::MMSprite*>(starSprites->objectAtIndex(i))->isFrameDisplayed(lit)) ++stars;
    EXPECT_EQ(stars, battle->getStar());
    const std::vector<DT_BattleActor*> attackers = actorsOf(battle->getAttacker());
    for (size_t i = 0; i < attackers.size(); ++i) {
        auto* row = dynamic_cast<FightSettlementCell*>(settlement->getCellNode()->getChildByTag(static_cast<int>(i)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::string(row->getOutputLabel()->getString()),
                  std::to_string(ledger.dealt.count(attackers[i]->getId()) ? ledger.dealt.at(attackers[i]->getId()) : 0));
    }
    const int stars50001 = battle->getStar();
    // The battle's coins, and the silver of the level's clearance award when
    // the first win is at three stars.
    int coinAward = battle->getAward()->getCoin();
    if (stars50001 == 3) {
        for (const standin::WorldAward& award :
             standin::worldAwards(TaskManager::shareManager()->getTaskLevelByID(50001)->clearanceAwardString))
            if (award.kind == 101) coinAward += award.count;
    }
    marmot::SEL_MenuHandler upgrade = settlement->onResolveCCBCCMenuItemSelector(settlement, "onUpgrade");
    (settlement->*upgrade)(nullptr);
    kit.frame();
    EXPECT_TRUE(settle([&] {
        return TaskManager::shareManager()->getTaskLevelByID(50001)->star == std::to_string(stars50001);
    })) << "the campaign's level keeps the battle's stars";
    EXPECT_TRUE(settle([&] { return std::atoll(me->coin.c_str()) == std::atoll(coins.c_str()) + coinAward; }))
        << me->coin;

    // The bag holds items, each under its table name: the silver, ingots,
    // merit and arena points the top bar and the screens count are no
    // items of it.
    auto* bag = dynamic_cast<BagPanel*>(open(7));
    ASSERT_NE(bag, nullptr);
    marmot::MMArray* items = bag->listOf(0);
    ASSERT_GT(items->count(), 0u);
    for (unsigned int i = 0; i < items->count(); ++i) {
        auto* item = static_cast<sClient::Item*>(items->objectAtIndex(i));
        const long long type = std::atoll(item->id.c_str());
        EXPECT_FALSE(type >= 40001 && type <= 40004) << item->name << " is a currency in the bag";
        EXPECT_EQ(item->name, ItemManager::shareManager()->getItemByType(item->id)->name);
    }

    // The collection book counts the companions the player owns; the events'
    // collection goals count the same.
    PersonManager::shareManager()->initTujianNpc();
    auto* book = dynamic_cast<TuJianPanel*>(UIHelper::getCCBLayer("mmb/", "TuJianPanel", TuJianPanelLoader::loader(),
                                                                  nullptr, "TuJianCellOriginal",
                                                                  TuJianCellOriginalLoader::loader()));
    ASSERT_NE(book, nullptr);
    std::map<int, int> ownedByGrade;
    int ownedInAll = 0;
    for (int blockIndex = 0; blockIndex < TuJianCellOriginal::kGroups; ++blockIndex) {
        const int grade = 5 - blockIndex;
        ownedByGrade[grade] = std::atoi(book->getContent()->getBlockCount(blockIndex)->getString());
        ownedInAll += ownedByGrade[grade];
    }
    ASSERT_TRUE(answered("GetCollectionAchievementStatus", {"UICollectionAchievementStatus"}));
    auto progress = [me](const char* id) { return std::atoi(me->getCollectAwardDataByID(id)->progress.c_str()); };
    EXPECT_EQ(progress("1"), ownedInAll) << "收集5名伙伴";
    EXPECT_EQ(progress("2"), ownedInAll) << "收集10名伙伴";
    EXPECT_EQ(progress("3"), ownedByGrade[3]) << "收集3名甲品伙伴";
    EXPECT_EQ(progress("4"), ownedByGrade[4]) << "收集2名圣品伙伴";
    EXPECT_EQ(progress("5"), ownedByGrade[5]) << "收集1名神品伙伴";
    EXPECT_EQ(progress("9"), 0) << "no ten draws made";
    EXPECT_EQ(progress("6"), 0) << "nothing topped up";
    EXPECT_EQ(progress("8"), 0) << "no arena fight yet";

    // The companion-set goals count the goal's companions the player owns.
    ASSERT_TRUE(answered("GetTianYuanList", {"UIGetTianYuanList"}));
    marmot::MMArray* goals = TaskManager::shareManager()->getTianyuanArr();
    ASSERT_GT(goals->count(), 0u);
    for (unsigned int i = 0; i < goals->count(); ++i) {
        auto* goal = static_cast<TianyuanCollectData*>(goals->objectAtIndex(i));
        int held = 0;
        for (int slot = 0; slot < goal->npcCount; ++slot) held += me->isHavaNPC(goal->npcIds[slot]) ? 1 : 0;
        EXPECT_EQ(goal->activeNpcCount, held) << "goal " << i;
    }

    // An arena challenge (the arena opens at level 15): the rival fights with
    // the battle power the ladder shows; the fight counts once towards the
    // arena goal.
    atLeastLevel(15);
    ASSERT_TRUE(answered("GetRanks", {"uiArenaData"}));
    std::string rivalPower;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(ArenaManager::shareManager()->getArenaList(), object)
    {
        auto* row = static_cast<ArenaData*>(object);
        if (row->m_id == "7106") rivalPower = row->m_battlePower;
    }
    ASSERT_FALSE(rivalPower.empty());
    ASSERT_TRUE(answered("AttackArena 7106", {"UI_Battle_Start", "uiArenaData"}));
    ASSERT_NE(catcher->battle, nullptr);
    EXPECT_EQ(std::to_string(catcher->battle->getDefender()->getBattlePower()), rivalPower);
    const BattleLedger arenaLedger(catcher->battle);
    DT_BattleGroup* beaten = catcher->battle->getWin() ? catcher->battle->getDefender() : catcher->battle->getAttacker();
    for (DT_BattleActor* actor : actorsOf(beaten))
        EXPECT_EQ(arenaLedger.taken.count({beaten->getLeaderId(), actor->getId()})
                      ? arenaLedger.taken.at({beaten->getLeaderId(), actor->getId()})
                      : 0,
                  actor->getMaxHp());
    ASSERT_TRUE(answered("GetCollectionAchievementStatus", {"UICollectionAchievementStatus"}));
    EXPECT_EQ(progress("8"), 1) << "竞技场挑战";

    catcher->release();
    main->removeFromParentAndCleanup(true);
    kit.frame();
}

}  // namespace
