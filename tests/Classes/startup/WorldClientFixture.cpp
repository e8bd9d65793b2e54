#include "WorldClientFixture.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/channel/ChannelSdkBridge.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/platform/MMFileUtils.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/WireQuiet.h"

using standin::StandInWorld;

void WorldClientFixture::SetUp()
{
    files.writeBundleInfo("com.vedor.morvane", "1.0.0", "1");
    // A failed assertion here ends SetUp and skips the test body, but gtest still runs TearDown,
    // where `world` may then be null.
    ASSERT_TRUE(kit.ok());
    // The tables and the configuration of this build behind the fixture.
    marmot::MMFileUtils::sharedFileUtils()->addSearchPath(uikit::stagedResourceFolder().c_str());
    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(uikit::stagedResourceFolder(), settings));
    // Its tests raise a hero by the world's lever.
    settings.levers = true;
    world.reset(new standin::StandInWorld(settings));
    ASSERT_TRUE(world->start());
    // The address is asked of the running world, so this has to follow start().
    files.writeWritable("game.over.cfg", "netaddress=" + world->serviceUrl() + "\n");
    files.useWritableFirst();
    marmot::MMFileUtils::sharedFileUtils()->addSearchPath(uikit::stagedResourceFolder().c_str());
    GameInfo::getInstance()->BundleId = StoreUtils::shareUtils()->getBundleId();
}

void WorldClientFixture::TearDown()
{
    GameManager::resetForTests();
    GameManager::clearStartupSlotsForTests();
    MessageHandler::resetForTests();
    MainSceneHooks::reset();
    HelpPage::clearRegistrationsForTests();
    CurrencyPromptSource::reset();
    TaskManager::resetForTests();
    CharacterHooks::reset();
    PersonManager::resetForTests();
    marmot::extension::MMHttpClient::destroyInstance();
    GameChannelManager::resetForTests();
    ChannelSdkBridge::resetForTests();
    FakeChannelService::resetForTests();
    StoreUtils::resetForTests();
    GameInfo::destroyInstanceForTests();
    world.reset();
}

void WorldClientFixture::quiet()
{
    // A timeout marks the test failed without ending it, so the caller's loop goes on.
    EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
}

std::string WorldClientFixture::demoToken()
{
    return world->withState([](standin::WorldState& state) {
        state.account("demo")->token = "0123456789abcdef0123456789abcdef";
        return state.account("demo")->token;
    });
}

void WorldClientFixture::connect(const std::string& name, const std::string& token)
{
    // initConnection is given only the name and token, so the server's address is set beforehand.
    GameInfo::getInstance()->setServerIP("127.0.0.1");
    GameInfo::getInstance()->setServerPort(world->gamePort());
    GameManager::shareManager()->initConnection(name, token);
}

void WorldClientFixture::signInWithNewHero()
{
    // The log exists before the connection is begun, so that an early notice is counted too.
    marmot::test::NotificationLog posts({"UILoginResult", "uiCreateHelpPage"});
    connect("demo", demoToken());
    for (int i = 0; i < 400 && posts.count("UILoginResult") == 0; ++i) {
        quiet();
        kit.frame();
    }
    // Exactly one notice is accepted: 0 means the 400 rounds ran out, 2 that it was posted twice.
    // A failure returns from this helper only, so a caller has to check for it before going on.
    ASSERT_EQ(posts.count("UILoginResult"), 1u);
    GameManager::shareManager()->creatAccount("青云", 1);
    for (int i = 0; i < 400 && posts.count("uiCreateHelpPage") == 0; ++i) {
        quiet();
        kit.frame();
    }
    ASSERT_EQ(posts.count("uiCreateHelpPage"), 1u);
}
