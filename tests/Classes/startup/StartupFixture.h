#pragma once
// What the tests of the client's start-up share: the staged bundle, a fresh
// data folder and the stand-in world; the platform steps and the
// application delegate's launch in a headless window; taps as the player's
// finger gives them; frames of 1/30 s that let HTTP transfers and the game
// connection's traffic finish between them.

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/AppChannelHooks.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/LocalNotificationRegistry.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/channel/ChannelSdkBridge.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/manager/RemindManager.h"
#include "Classes/ui/GameLogin/DownLoadResources.h"
#include "Classes/ui/battle/FightSound.h"
#include "Classes/ui/localPush/LocalPush.h"
#include "marmot/cocoa/MMDictionary.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/GameLogin/HeroCreatePanel.h"
#include "Classes/ui/GameLogin/LoginPanel.h"
#include "Classes/ui/GameLogin/ServiceNewLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/tips/announcements/AnnounceOfLogin.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "MarmotAudio/CDAudioManager.h"
#include "MarmotAudio/CDLongAudioSource.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/network/MMHttpClient.h"
#include "linux/AppController.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMDesktopNotification.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "publisher-account/Channel/DQChannelService.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Model/ShareVale.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/LocalTime.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/RecordingNotificationService.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/LoginTestBed.h"
#include "standin/StandInPublisherService.h"
#include "tests/support/game/WireQuiet.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldState.h"

namespace startuptest {

using marmot::test::HeadlessHarness;
using standin::StandInWorld;

// The one application object of this program, as the client has one.
extern AppDelegate g_app;

// The login screen as its feature will file it: a layer made by its loader.
class LoginScreenDouble : public marmot::MMLayer {
public:
    static int made;
    static LoginScreenDouble* create()
    {
        ++made;
        auto* layer = new LoginScreenDouble();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

class LoginScreenDoubleLoader : public marmot::extension::MMLayerLoader {
public:
    static LoginScreenDoubleLoader* loader()
    {
        auto* loader = new LoginScreenDoubleLoader();
        loader->autorelease();
        return loader;
    }

protected:
    marmot::MMNode* createCCNode(marmot::MMNode*, marmot::extension::MMBReader*) override
    {
        return LoginScreenDouble::create();
    }
};

// The first node under `root` (itself included) of type T, depth first.
template <typename T>
T* findNode(marmot::MMNode* root)
{
    if (root == nullptr) return nullptr;
    if (T* found = dynamic_cast<T*>(root)) return found;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (T* found = findNode<T>(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

// The visible menu item under `root` that the layout tied to `owner`'s
// selector `name`.
inline marmot::MMMenuItem* itemFor(marmot::MMNode* root, marmot::extension::MMBSelectorResolver* owner,
                            marmot::MMObject* target, const char* name)
{
    const marmot::SEL_MenuHandler selector = owner->onResolveCCBCCMenuItemSelector(target, name);
    if (root == nullptr || !root->isVisible() || selector == nullptr) return nullptr;
    auto* item = dynamic_cast<marmot::MMMenuItem*>(root);
    if (item != nullptr && item->getTarget() == target && item->getSelector() == selector) return item;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (marmot::MMMenuItem* found =
                itemFor(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), owner, target, name))
            return found;
    return nullptr;
}

// The first shown label under `root` that reads `text`.
inline marmot::MMLabelTTF* labelReading(marmot::MMNode* root, const std::string& text)
{
    if (root == nullptr || !root->isVisible()) return nullptr;
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(root);
    if (label != nullptr && text == label->getString()) return label;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (marmot::MMLabelTTF* found = labelReading(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), text))
            return found;
    return nullptr;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The staged bundle of this build, a fresh data folder.
        ::setenv("MARMOT_RESOURCE_DIR", uikit::stagedResourceFolder().c_str(), 1);
        marmot::test::GameResourceFixture::resetGameFiles();
        resetGame();
        standin::StandInWorld::Settings settings;
        ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(uikit::stagedResourceFolder(), settings));
        world.reset(new standin::StandInWorld(settings));
        ASSERT_TRUE(world->start());
        files.writeWritable("game.over.cfg", "netaddress=" + world->serviceUrl() + "\n");
        files.writeWritable("mmb/LoginPanel.mmbi",
                            marmot::test::compileLayout(
                                R"({"version": 5, "root": {"class": "LoginPanel", "properties": [)"
                                R"({"name": "contentSize", "type": "Size", "value": [640, 960, 0]}]}})"));
        LoginScreenDouble::made = 0;
    }
    void TearDown() override
    {
        // While the window's director (and its scheduler) still lives.
        resetGame();
        harness.reset();
        world.reset();
        ::setenv("MARMOT_RESOURCE_DIR", (files.root() + "/res").c_str(), 1);
    }

    void resetGame()
    {
        uikit::KitScreen::resetKit();
        MainSceneHooks::reset();
        AppChannelHooks::reset();
        CharacterHooks::reset();
        FightSound::resetForTests();
        BattleController::setBattleScreenProbe(nullptr);
        PersonManager::resetForTests();
        RemindManager::release();
        UIHelper::resetForTests();
        ItemManager::destroyForTests();
        TaskManager::resetForTests();
        GameChannelManager::resetForTests();
        // Its observers went with the last director's notification centre.
        ChannelSdkBridge::resetForTests();
        publishertest::resetClient();
        DQChannelService::resetForTests();
        FakeChannelService::resetForTests();
        LocalPush::resetForTests();
        LocalNotificationRegistry::resetForTests();
        marmot::MMDesktopNotification::resetForTests();
        marmot::MMDirectorCaller::sharedDirectorCaller()->setAfterFrameTask(nullptr);
        ServerManager::requestServerList = nullptr;
        DownLoadResources::resetForTests();
        Campaign::CampaignPrivate::destroyInstanceForTests();
        HelpPage::clearRegistrationsForTests();
        GameManager::clearStartupSlotsForTests();
        GameManager::resetForTests();
        MessageHandler::resetForTests();
        marmot::extension::MMHttpClient::destroyInstance();
        MediaManager::resetForTests();
        MarmotAudio::SimpleAudioEngine::end();
        StoreUtils::resetForTests();
        GameInfo::destroyInstanceForTests();
        WordController::destroyInstanceForTests();
        ConfigTXT::resetForTests();
        SmartRes::destroyForTests();
        AutoLayer::destroyForTests();
        marmot::MMSpriteFrameCache::purgeSharedSpriteFrameCache();
        marmot::MMDirectorCaller::sharedDirectorCaller()->setWindowStateListener(nullptr);
    }

    // The platform steps and the delegate's launch in a window of 640 x h.
    // Its frames are drawn only when a test reads their picture, unless the
    // test set drawsEveryFrame.
    void launch(int height)
    {
        harness.reset(new HeadlessHarness(640, height));
        ASSERT_TRUE(harness->ok());
        if (!drawsEveryFrame) harness->drawFramesOnlyWhenRead();
        AppController::shared()->prepare();
        AppController::shared()->installLifecycle(&g_app);
        ASSERT_TRUE(g_app.applicationDidFinishLaunching());
        harness->frame(1.0 / 30);
    }
    UIMain* main()
    {
        marmot::MMScene* scene = harness->director()->getRunningScene();
        return scene ? dynamic_cast<UIMain*>(scene->getChildByTag(UIMain::kSceneTag)) : nullptr;
    }
    // A tap at the centre of a node, as the player's finger gives it.
    void tap(marmot::MMNode* node)
    {
        ASSERT_NE(node, nullptr);
        const marmot::MMPoint world = node->getParent()->convertToWorldSpace(node->getPosition());
        const int height = static_cast<int>(harness->view()->getDesignResolutionSize().height);
        harness->mouseDown(static_cast<int>(world.x), static_cast<int>(height - world.y));
        harness->mouseUp(static_cast<int>(world.x), static_cast<int>(height - world.y));
    }
    // A tap at a point of the design (origin bottom left).
    void tapAt(const marmot::MMPoint& world)
    {
        const int height = static_cast<int>(harness->view()->getDesignResolutionSize().height);
        harness->mouseDown(static_cast<int>(world.x), static_cast<int>(height - world.y));
        harness->mouseUp(static_cast<int>(world.x), static_cast<int>(height - world.y));
    }
    // A tap on the middle of what the publisher's client shows reading
    // `text` (a button's title, a list row, an empty field's placeholder).
    void tapText(const std::string& text)
    {
        harness->frame(1.0 / 30);
        marmot::MMLabelTTF* label = labelReading(DQOverlay::shared().root(), text);
        ASSERT_NE(label, nullptr) << text;
        const marmot::MMSize size = label->getContentSize();
        tapAt(label->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2)));
        harness->frame(1.0 / 30);
    }
    // Taps on an empty field of the client, types `text` into it and ends
    // with the return key (the keyboard takes every touch while it shows).
    void typeInto(const std::string& placeholder, const std::string& text)
    {
        tapText(placeholder);
        harness->textInput(text.c_str());
        harness->keyDown(SDLK_RETURN);
        harness->frame(1.0 / 30);
    }
    // Past the splash of a first start to the login hand-over.
    void startToLogin()
    {
        ASSERT_TRUE(runUntil([&] {
            marmot::MMNode* logo = main()->getChildByTag(UIMain::kLogoTag);
            return logo != nullptr && logo->getChildByTag(UIMain::kStartMenuTag) != nullptr;
        }));
        const marmot::MMPoint button(320, SmartRes::sharedRes()->getCenter().y - 275);
        const int height = static_cast<int>(harness->view()->getDesignResolutionSize().height);
        harness->mouseDown(static_cast<int>(button.x), static_cast<int>(height - button.y));
        harness->mouseUp(static_cast<int>(button.x), static_cast<int>(height - button.y));
        ASSERT_TRUE(runUntil([&] { return main()->isHandedOverToLogin(); }, 1200));
    }
    // Frames of 1/30 s until `done`, letting HTTP transfers and the game
    // connection's traffic finish between them; false after `limit` frames.
    template <typename Done>
    bool runUntil(Done done, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            EXPECT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
            if (world) {
                EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            }
            harness->frame(1.0 / 30);
        }
        return done();
    }
    LoginPanel* loginScreen()
    {
        return main() ? dynamic_cast<LoginPanel*>(main()->getChildByTag(UIMain::kLoginTag)) : nullptr;
    }
    // From the start to the real login screen, its notices closed and the
    // server list in.
    void toTheLoginScreen()
    {
        // The real login screen, not the fixture's bare one.
        std::remove(files.writablePath("mmb/LoginPanel.mmbi").c_str());
        launch(960);
        pastTheLoginNotices();
    }
    // From a launched client: on to the login screen, its notices closed and
    // the server list in.
    void pastTheLoginNotices()
    {
        startToLogin();
        ASSERT_NE(loginScreen(), nullptr);
        ASSERT_TRUE(runUntil([&] { return loginScreen()->getChildByTag(LoginPanel::kNoticeTag) != nullptr; }));
        auto* notices = dynamic_cast<AnnounceOfLogin*>(loginScreen()->getChildByTag(LoginPanel::kNoticeTag));
        ASSERT_NE(notices, nullptr);
        harness->frame(1.0 / 30);
        tap(notices->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
        ASSERT_TRUE(runUntil([&] {
            LoginPanel* panel = loginScreen();
            return panel && panel->getServerNameLabel() &&
                   std::string(panel->getServerNameLabel()->getString()) !=
                       WordController::GetInstance()->GetWordByKey("PChooseServer");
        }));
    }
    // The world's login of a returning player: the hero of the account that
    // signs in is made, past the guide, as its first login comes in, and
    // `shape` sets him up; `edit` changes each answer while `*editing` holds.
    using Steps = std::vector<standin::StandInGameServer::Step>;
    void scriptReturningPlayer(std::function<void(standin::WorldCharacter&)> shape,
                               std::function<void(Steps&)> edit = nullptr,
                               std::shared_ptr<std::atomic<bool>> editing = nullptr)
    {
        using standin::StandInGameServer;
        standin::StandInGameServer& server = world->gameServer();
        const standin::StandInGameServer::Responder answer = server.responder("PlatformLogin");
        const standin::StandInGameServer::Responder create = server.responder("CreateCharacter");
        ASSERT_TRUE(answer && create);
        standin::StandInWorld* inWorld = world.get();
        server.onCommand("PlatformLogin", [=](const standin::StandInGameServer::Command& command) {
            Steps steps = answer(command);
            if (steps.size() == 1) {
                standin::StandInGameServer::Command made = command;
                made.verb = "CreateCharacter";
                made.line = "-1 CreateCharacter 云游客 10901";
                create(made);
                inWorld->withState([&shape](standin::WorldState& state) {
                    for (auto& hero : state.characters) {
                        hero.second.guideStep = 11;
                        if (shape) shape(hero.second);
                    }
                });
                steps = answer(command);
            }
            if (edit && (!editing || editing->load())) edit(steps);
            return steps;
        });
    }
    // The guest's button and its question: the account, then the connection.
    void tapGuest()
    {
        tap(itemFor(loginScreen(), loginScreen(), loginScreen(), "onGuest"));
        harness->frame(1.0 / 30);
        if (MessageBox* box = findNode<MessageBox>(harness->director()->getRunningScene()))
            tap(itemFor(box, box, box, "sure"));
    }
    HelpPage* game() { return main() ? dynamic_cast<HelpPage*>(main()->getChildByTag(UIMain::kHelpPageTag)) : nullptr; }

    std::string music()
    {
        MarmotAudio::CDLongAudioSource* source = MarmotAudio::CDAudioManager::sharedManager()->backgroundMusic();
        return source ? source->audioSourceFilePath() : "";
    }

    marmot::test::GameResourceFixture files;
    std::unique_ptr<standin::StandInWorld> world;
    std::unique_ptr<HeadlessHarness> harness;
    bool drawsEveryFrame = false;
};

}  // namespace startuptest
