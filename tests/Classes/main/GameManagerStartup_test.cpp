// The game manager's start-up half: the table loading order and its slots,
// first-run settings, the controllers' slots, the head-portrait sheets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msgs.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/main/ServerManager.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

namespace {

// Gives each test empty start-up slots and a counter in place of the real server-list request.
// Slots, the manager and the server manager are shared by the whole program, so they are cleared
// on both sides of a test.
class GameManagerStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.ok());
        GameManager::clearStartupSlotsForTests();
        // Captures the fixture, so TearDown must take the function away again before the fixture
        // is destroyed.
        ServerManager::requestServerList = [this] { ++serverListRequests; };
    }
    void TearDown() override
    {
        GameManager::clearStartupSlotsForTests();
        GameManager::resetForTests();
        // Start-up asked for the server list: the next test starts without one.
        Singleton<ServerManager>::release();
        ServerManager::requestServerList = nullptr;
    }

    marmot::test::GameResourceFixture files;
    // Declared after files because it is built from it; members are constructed in this order and
    // destroyed in reverse.
    uikit::KitScreen kit{files};
    int serverListRequests = 0;
};

// A controller of a later feature, as its slot receives it.
class ControllerDouble : public marmot::MMNode {
public:
    static int made;
    static ControllerDouble* create()
    {
        // Counts creations across all instances, which is how the tests notice a factory that is
        // called twice.
        ++made;
        auto* node = new ControllerDouble();
        // Hands ownership to the autorelease pool: unless the manager retains the node, it is gone
        // once the pool is drained.
        node->autorelease();
        return node;
    }
};
int ControllerDouble::made = 0;

// Turns the C strings into std::string so that the lists are compared by content and not by
// pointer.
std::vector<std::string> texts(const std::vector<const char*>& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(GameManagerStartupOrder, ThirtyEightFilesInThirtyTwoLoaderCalls)
{
    const auto& slots = GameManager::configSlots();
    ASSERT_EQ(slots.size(), 32u);
    size_t files = 0;
    for (const auto& slot : slots) files += slot.files.size();
    // Slot 10 alone lists seven files, so the other 31 slots share the remaining 31.
    EXPECT_EQ(files, 38u);
    EXPECT_STREQ(slots.front().loader, "PersonManager::initNpc");
    EXPECT_STREQ(slots.front().files.front(), "XNpc.csv");
    EXPECT_STREQ(slots[10].loader, "TaskManager::init");
    EXPECT_EQ(texts(slots[10].files), (std::vector<std::string>{"XSpiritPrice.csv", "XLevelTalk.csv", "XScene.csv",
                                                          "XLevel.csv", "XRewardLogin.csv", "XRewardRelation.csv",
                                                          "XLevelReset.csv"}));
    EXPECT_STREQ(slots[26].files.front(), "DRward.csv");
    EXPECT_STREQ(slots.back().loader, "AlchemyManager::initAlchemyExp");
    EXPECT_EQ(texts(GameManager::controllerSlots()),
              (std::vector<std::string>{"CharacterController", "ItemController", "BattleController",
                                        "TempleController", "ActivityController"}));
}

TEST_F(GameManagerStartupTest, FilledSlotsLoadInOrderThroughOneHelperUnderTheLocalView)
{
    files.writeResource("config/XNpc.csv", "id,name\n10001,a\n10002,b\n");
    files.writeResource("config/XTalent.csv", "id,name\n7,x\n");
    // What one loader saw when it ran: the helper it was given, whether the local loading view was
    // up at that moment, and how many data rows it read.
    struct Call {
        std::string loader;
        ConfigHelper* helper;
        bool localViewShown;
        int rows;
    };
    std::vector<Call> calls;
    auto loader = [&](const std::string& name, const std::string& table) {
        // The name and table are copied because the returned lambda outlives this call; the list
        // of calls is taken by reference so that all loaders write to the same one.
        return [&calls, this, name, table](ConfigHelper* helper) {
            int rows = 0;
            // An empty table name skips the read and leaves the count at 0. The heading line is
            // not counted, so the three lines of XNpc.csv give 2.
            if (!table.empty() && helper->analysis("config/" + table) != nullptr)
                while (helper->CSVReadNextRow()) ++rows;
            calls.push_back({name, helper, kit.localLoadingShown(), rows});
        };
    };
    // Registered out of order: the loading order decides.
    ASSERT_TRUE(GameManager::setConfigLoader("TalentManager::initTalent", loader("talent", "XTalent.csv")));
    ASSERT_TRUE(GameManager::setConfigLoader("PersonManager::initNpc", loader("npc", "XNpc.csv")));
    ASSERT_TRUE(GameManager::setConfigLoader("ItemManager::initEquip", loader("equip", "")));
    // A name that is not in the loading order is refused, so a misspelt registration shows up at
    // once instead of never being run.
    EXPECT_FALSE(GameManager::setConfigLoader("PersonManager::initEverything", loader("none", "")));
    EXPECT_TRUE(GameManager::hasConfigLoader("ItemManager::initEquip"));
    EXPECT_FALSE(GameManager::hasConfigLoader("ItemManager::initItems"));

    GameManager::shareManager()->initConfig();
    // Three of the 32 slots are filled; the empty ones are passed over without an error.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].loader, "npc");
    EXPECT_EQ(calls[0].rows, 2);
    EXPECT_EQ(calls[1].loader, "equip");
    EXPECT_EQ(calls[2].loader, "talent");
    EXPECT_EQ(calls[2].rows, 1);
    for (const Call& call : calls) {
        // Every loader gets the same helper, so each one has to open its own table and cannot
        // count on the previous one staying open.
        EXPECT_EQ(call.helper, calls[0].helper);
        EXPECT_TRUE(call.localViewShown);
    }
    EXPECT_FALSE(kit.localLoadingShown());
}

TEST_F(GameManagerStartupTest, InitManagerWritesFirstRunSettingsOnce)
{
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    GameManager::shareManager()->initManager();
    EXPECT_TRUE(defaults->getBoolForKey("isEgist"));
    EXPECT_TRUE(defaults->getBoolForKey("musicCtrl"));
    EXPECT_TRUE(defaults->getBoolForKey("effectCtrl"));
    // The default passed in is true, so false can only come from a stored value; a key that was
    // never written would return true and fail.
    EXPECT_FALSE(defaults->getBoolForKey("weiboCtrl", true));
    EXPECT_FALSE(defaults->getBoolForKey("gongGaoCtrl", true));
    // The common sheets, the server-list query and the message-type table.
    EXPECT_NE(marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_059.png"), nullptr);
    EXPECT_EQ(serverListRequests, 1);
    EXPECT_STREQ(Msgs::valueForProtocol(static_cast<Vx::Protocol::GoogleProtoType>(1)), "CharacterLogin");

    // A later start keeps what the player changed.
    defaults->setBoolForKey("musicCtrl", false);
    // Drops the manager but not the stored settings, which imitates a second launch on the same
    // device.
    GameManager::resetForTests();
    GameManager::shareManager()->initManager();
    EXPECT_FALSE(defaults->getBoolForKey("musicCtrl", true));
}

TEST_F(GameManagerStartupTest, ControllersComeFromTheirSlotsOnce)
{
    ControllerDouble::made = 0;
    int reminders = 0;
    GameManager::scheduleDailyReminders = [&] { ++reminders; };
    ASSERT_TRUE(GameManager::setControllerFactory("ItemController", [] { return ControllerDouble::create(); }));
    ASSERT_TRUE(GameManager::setControllerFactory("ActivityController", [] { return ControllerDouble::create(); }));
    // This controller has no slot, so its factory is refused. The manager supplies it by itself,
    // which is why it is found below although only two doubles are made.
    EXPECT_FALSE(GameManager::setControllerFactory("UserController", [] { return ControllerDouble::create(); }));

    GameManager* manager = GameManager::shareManager();
    manager->initManager();
    EXPECT_NE(manager->getController("UserController"), nullptr);
    EXPECT_NE(manager->getController("ItemController"), nullptr);
    EXPECT_NE(manager->getController("ActivityController"), nullptr);
    // A slot without a factory leaves its controller null, so callers have to allow for that.
    EXPECT_EQ(manager->getController("CharacterController"), nullptr);
    EXPECT_EQ(ControllerDouble::made, 2);
    EXPECT_EQ(reminders, 1);
    // Kept: an autoreleased controller outlives the pool.
    marmot::MMNode* kept = manager->getController("ItemController");
    kit.frame();
    EXPECT_EQ(manager->getController("ItemController"), kept);
    EXPECT_GE(kept->retainCount(), 1u);

    manager->initManager();
    // A second initManager keeps the existing controllers; building them again would raise the
    // count to 4.
    EXPECT_EQ(ControllerDouble::made, 2);
}

TEST_F(GameManagerStartupTest, CompleteLoadsTheHeadSheets)
{
    // The head sheets lie in the staged resources, so that folder has to be searchable before
    // complete() looks for them.
    marmot::MMFileUtils::sharedFileUtils()->addSearchPath(uikit::stagedResourceFolder().c_str());
    GameManager::shareManager()->complete();
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_NE(frames->spriteFrameByName("friend001_b.png"), nullptr);
    EXPECT_FALSE(kit.loadingShown());
}

}  // namespace
