// The client's start-up end to end, headless: the platform steps, the
// application delegate, the main scene against the stand-in world up to the
// login hand-over; and the window's life-cycle.

#include "tests/Classes/startup/StartupFixture.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/platform/linux/MMScreenshot.h"

using namespace startuptest;

namespace {

class StartupToLogin : public StartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(StartupToLogin, FromProcessStartToTheLoginHandOver)
{
    const int height = GetParam();
    // The service calls start-up makes are read.
    world->appService().record();
    harness.reset(new HeadlessHarness(640, height));
    ASSERT_TRUE(harness->ok());
    marmot::MMFileUtils* fileUtils = marmot::MMFileUtils::sharedFileUtils();
    ASSERT_EQ(fileUtils->getSearchPaths().size(), 1u);
    const std::string bundleRoot = fileUtils->getSearchPaths().front();
    AppController::shared()->prepare();

    // Search paths: the writable folder, the bundle, "res_zh", then the extra folder.
    const std::vector<std::string> paths = fileUtils->getSearchPaths();
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(paths[0], fileUtils->getWritablePath());
    EXPECT_EQ(paths[1], bundleRoot);
    EXPECT_EQ(paths[2], bundleRoot + "res_zh/");
    EXPECT_EQ(paths[3], bundleRoot + "vovoruradi/");
    EXPECT_EQ(GameInfo::getInstance()->ShortVersion, "1.0.0");
    // The channel service was started with the configured product key.
    EXPECT_EQ(FakeChannelService::shared()->startCount(), 1);
    EXPECT_EQ(FakeChannelService::shared()->productKey(), "58471960");
    // The publisher's account client stands in front of it.
    EXPECT_EQ(ChannelService::current(), DQChannelService::shared());

    // What start-up reaches through the slots: the login screen's loader and
    // a reader for every table slot no feature has filled yet (the built
    // managers' loaders stay).
    EXPECT_TRUE(GameManager::hasConfigLoader("PersonManager::initNpc"));
    // The server's unopened-feature bits reach the remind dots.
    CharacterHooks::setUnOpitionStatus(6);
    EXPECT_EQ(Singleton<RemindManager>::getInstance()->getUnOpitionStatus(), 6);
    // An award's companion is chosen for the companion information popup.
    UIHelper::showInfoByEntityType(2, "11800", 0);
    EXPECT_EQ(PersonManager::shareManager()->getShowNPCInfoType(), 3);
    EXPECT_EQ(PersonManager::shareManager()->getShowNPCInfoID(), "11800");
    MainSceneHooks::loginPanelLoader = [] { return LoginScreenDoubleLoader::loader(); };
    std::vector<std::string> loaded;
    int tablesWithRows = 0;
    size_t builtSlots = 0;
    for (const auto& slot : GameManager::configSlots()) {
        if (GameManager::hasConfigLoader(slot.loader)) {
            ++builtSlots;
            continue;
        }
        const std::string name = slot.loader;
        const std::vector<const char*> tables = slot.files;
        GameManager::setConfigLoader(name, [&loaded, &tablesWithRows, name, tables](ConfigHelper* helper) {
            loaded.push_back(name);
            for (const char* table : tables) {
                if (helper->analysis(std::string("config/") + table) == nullptr) continue;
                if (helper->CSVReadNextRow()) ++tablesWithRows;
            }
        });
    }

    ASSERT_TRUE(g_app.applicationDidFinishLaunching());
    const marmot::MMSize design = harness->view()->getDesignResolutionSize();
    EXPECT_EQ(design.width, 640);
    EXPECT_EQ(design.height, height);
    EXPECT_EQ(harness->view()->getResolutionPolicy(),
              height == 960 ? marmot::kResolutionShowAll : marmot::kResolutionFixedWidth);
    EXPECT_FLOAT_EQ(AutoLayer::shared()->getGlobalOffset(), 480.0f - height / 2.0f);
    // "kimbehack" is in the store file, written as false.
    const std::string store = marmot::test::readFile(files.writablePath("UserDefaults.plist"));
    EXPECT_NE(store.find("kimbehack"), std::string::npos);

    harness->frame(1.0 / 30);
    ASSERT_NE(main(), nullptr);
    ASSERT_NE(main()->getChildByTag(UIMain::kLogoTag), nullptr);

    // A first start: after the one-second hold, the start button and nothing else.
    ASSERT_TRUE(runUntil([&] {
        marmot::MMNode* logo = main()->getChildByTag(UIMain::kLogoTag);
        return logo != nullptr && logo->getChildByTag(UIMain::kStartMenuTag) != nullptr;
    }));
    EXPECT_TRUE(world->appService().urlTypes().empty());
    EXPECT_TRUE(loaded.empty());
    // The button sits 275 points under the logo's centre.
    const marmot::MMPoint button(320, SmartRes::sharedRes()->getCenter().y - 275);
    harness->mouseDown(static_cast<int>(button.x), static_cast<int>(height - button.y));
    harness->mouseUp(static_cast<int>(button.x), static_cast<int>(height - button.y));

    ASSERT_TRUE(runUntil([&] { return main()->isHandedOverToLogin(); }, 1200));
    const std::vector<std::string> calls = world->appService().urlTypes();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "ping");
    EXPECT_EQ(calls[1], "real");

    // Every table in the loading order, each through the one helper: the
    // built managers hold theirs, the readers standing in for the rest saw rows.
    std::vector<std::string> order;
    size_t tablesStandingIn = 0;
    for (const auto& slot : GameManager::configSlots()) {
        if (std::find(loaded.begin(), loaded.end(), slot.loader) == loaded.end()) continue;
        order.push_back(slot.loader);
        tablesStandingIn += slot.files.size();
    }
    EXPECT_EQ(loaded, order);
    EXPECT_EQ(tablesWithRows, static_cast<int>(tablesStandingIn));
    EXPECT_EQ(loaded.size() + builtSlots, GameManager::configSlots().size());
    EXPECT_GT(PersonManager::shareManager()->getAllNpcDic()->count(), 20u);
    EXPECT_NE(GameManager::shareManager()->getCharacterController(), nullptr);
    EXPECT_NE(GameManager::shareManager()->getController("ItemController"), nullptr);
    EXPECT_GT(ItemManager::shareManager()->getAllItems()->count(), 5u);
    EXPECT_GT(TaskManager::shareManager()->getSceneCount(), 0);
    EXPECT_TRUE(HelpPage::hasPanelBuilder(2));
    // The two daily reminders, earlier runs' cancelled.
    std::vector<std::string> reminders;
    for (const auto& entry : LocalNotificationRegistry::scheduled()) reminders.push_back(entry.fireTime);
    EXPECT_EQ(reminders, (std::vector<std::string>{"11:58:00", "17:58:00"}));
    EXPECT_NE(GameManager::shareManager()->getBattleController(), nullptr);
    // The login screen from its layout, at tag 10; the head sheets; the music.
    marmot::MMNode* login = main()->getChildByTag(UIMain::kLoginTag);
    ASSERT_NE(login, nullptr);
    EXPECT_NE(dynamic_cast<LoginScreenDouble*>(login), nullptr);
    EXPECT_EQ(LoginScreenDouble::made, 1);
    EXPECT_NE(marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("friend001_b.png"), nullptr);
    const std::string playing = music();
    EXPECT_NE(playing.find("music/music_temporary/bg/default.mp3"), std::string::npos) << playing;
    EXPECT_TRUE(MarmotAudio::CDAudioManager::sharedManager()->isBackgroundMusicPlaying());
    // The resource check runs to its end (the world has no manifest to offer).
    EXPECT_TRUE(runUntil([] { return GameInfo::getInstance()->getIsDownLoadConfig(); }, 300));
}

INSTANTIATE_TEST_SUITE_P(Windows, StartupToLogin, ::testing::Values(960, 1136));

// Whatever stands where the client keeps its files in the data folder (a
// folder where a file belongs, a pipe nobody writes to), it starts: what
// cannot be read is told and the defaults stand in, up to the start button
// and through it to the login hand-over.
TEST_F(StartupTest, WhateverStandsInTheDataFolderTheClientStarts)
{
    const std::string data = files.root() + "/data/";
    for (const char* folder : {"Documents/UserDefaults.plist", "Documents/LocalNotifications.json",
                               "Documents/downConfig.csv", "Documents/campaign/record.json",
                               "Documents/campaign/campaign.json"})
        marmot::test::writeFile(data + folder + "/in-the-way", "a file inside a folder");
    std::filesystem::create_directories(data + "Caches");
    ASSERT_EQ(::mkfifo((data + "Caches/UserDefault.xml").c_str(), 0600), 0);
    testing::internal::CaptureStdout();
    launch(960);
    startToLogin();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("settings file " + data + "Documents/UserDefaults.plist cannot be read"), std::string::npos)
        << said.substr(0, 4000);
    EXPECT_FALSE(marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("kimbehack", false));
}

TEST_F(StartupTest, KimbehackStaysWhenSet)
{
    marmot::MMUserDefault::sharedUserDefault()->setBoolForKey("kimbehack", true);
    launch(960);
    EXPECT_TRUE(marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("kimbehack", false));
}

TEST_F(StartupTest, MinimisedOrHiddenIsTheBackgroundAndTheForegroundChecksTheVersion)
{
    FakeChannelService* channel = FakeChannelService::shared();
    channel->setSupportedFunction(1);
    marmot::MMUserDefault::sharedUserDefault()->setBoolForKey("musicCtrl", true);
    world->appService().record();
    launch(960);
    MediaManager::shareManager()->playMuiscWithType(0);
    ASSERT_TRUE(MarmotAudio::CDAudioManager::sharedManager()->isBackgroundMusicPlaying());

    using Change = HeadlessHarness::WindowChange;
    harness->windowChange(Change::Minimized);
    EXPECT_TRUE(harness->director()->isPaused());
    EXPECT_TRUE(MarmotAudio::CDAudioManager::sharedManager()->backgroundMusic()->paused());
    harness->windowChange(Change::Hidden);  // already in the background: nothing new
    EXPECT_EQ(channel->events(), (std::vector<std::string>{"applicationDidEnterBackground"}));
    EXPECT_EQ(channel->pausedCount(), 0);

    harness->windowChange(Change::Restored);
    EXPECT_FALSE(harness->director()->isPaused());
    EXPECT_FALSE(MarmotAudio::CDAudioManager::sharedManager()->backgroundMusic()->paused());
    EXPECT_EQ(channel->pausedCount(), 1);
    EXPECT_EQ(channel->events(),
              (std::vector<std::string>{"applicationDidEnterBackground", "applicationWillEnterForeground"}));
    ASSERT_TRUE(runUntil([&] {
        const auto types = world->appService().urlTypes();
        return std::find(types.begin(), types.end(), "upgrade") != types.end();
    }, 200));

    // With the music switched off the foreground leaves it paused.
    marmot::MMUserDefault::sharedUserDefault()->setBoolForKey("musicCtrl", false);
    harness->windowChange(Change::Hidden);
    EXPECT_TRUE(harness->director()->isPaused());
    harness->windowChange(Change::Shown);
    EXPECT_FALSE(harness->director()->isPaused());
    EXPECT_TRUE(MarmotAudio::CDAudioManager::sharedManager()->backgroundMusic()->paused());
    size_t upgrades = 0;
    runUntil([&] {
        upgrades = 0;
        for (const std::string& type : world->appService().urlTypes()) upgrades += type == "upgrade";
        return upgrades == 2;
    }, 200);
    EXPECT_EQ(upgrades, 2u);
}

// Asked for ("DebugBox=1"), the debug bundle shows its addresses in a box
// over the login screen at the hand-over; the box closes by its button.
TEST_F(StartupTest, TheDebugBoxShowsOnlyWhenAskedFor)
{
    files.writeWritable("game.over.cfg", "netaddress=" + world->serviceUrl() + "\nDebugBox=1\n");
    launch(960);
    startToLogin();
    MessageBox* testMode = findNode<MessageBox>(harness->director()->getRunningScene());
    ASSERT_NE(testMode, nullptr);
    tap(itemFor(testMode, testMode, testMode, "close"));
    EXPECT_EQ(findNode<MessageBox>(harness->director()->getRunningScene()), nullptr);
}

// Words given while a box is up read over the box's veil: the toast the
// login gives up with, told while the guest's question stands, draws in its
// own colour, not dimmed under the veil.
TEST_F(StartupTest, AToastGivenWhileABoxIsUpReadsOverIt)
{
    toTheLoginScreen();
    tap(itemFor(loginScreen(), loginScreen(), loginScreen(), "onGuest"));
    harness->frame(1.0 / 30);
    ASSERT_NE(findNode<MessageBox>(harness->director()->getRunningScene()), nullptr) << "no box";
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("登录失败，请稍后再试");
    MMToast* toast = Singleton<MMToast>::getInstance();
    auto* words = dynamic_cast<marmot::MMLabelTTF*>(toast->getChildByTag(MMToast::kTagLabel));
    ASSERT_NE(words, nullptr);
    // Its words' colour, where they draw (the strip's own texture never has it).
    const marmot::mmColor3B colour = words->getColor();
    const marmot::MMSize size = words->getContentSize();
    const marmot::MMPoint low = words->convertToWorldSpace(marmot::MMPoint(0, 0));
    const marmot::MMPoint high = words->convertToWorldSpace(marmot::MMPoint(size.width, size.height));
    const marmot::MMRect port = harness->view()->getViewPortRect();
    const float scaleX = harness->view()->getScaleX();
    const float scaleY = harness->view()->getScaleY();
    int inColour = 0;
    int read = 0;
    for (float y = low.y; y < high.y; y += 1.0f) {
        for (float x = low.x; x < high.x; x += 1.0f) {
            const std::array<std::uint8_t, 4> px = harness->pixel(static_cast<int>(port.origin.x + x * scaleX),
                                                                  static_cast<int>(port.origin.y + y * scaleY));
            ++read;
            if (std::abs(px[0] - colour.r) < 24 && std::abs(px[1] - colour.g) < 24 && std::abs(px[2] - colour.b) < 24)
                ++inColour;
        }
    }
    const std::string folder = "screenshots/startup";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(marmot::MMScreenshot::writePNG(folder + "/toast-over-a-box.png", harness->lastFrame(), 640, 960));
    std::printf("a toast over a box: %d of %d pixels of its words in their colour\n", inColour, read);
    EXPECT_GT(inColour, read / 20) << "the toast's words are dimmed under the box's veil";
}

// The road a new player takes, with the real screens against the stand-in
// world: the login screen with its notices, the server picker, a guest
// account made on the spot, the game server's login of an account without a
// hero, hero creation and the server's answer that opens the game.
TEST_F(StartupTest, ANewGuestGoesFromTheLoginScreenThroughHeroCreationIntoTheGame)
{
    // The hero's creation is read from the world's commands.
    world->gameServer().record();
    std::remove(files.writablePath("mmb/LoginPanel.mmbi").c_str());
    marmot::test::NotificationLog log({"UILoginResult", "uiCreateHelpPage", "UI_SERVICE_CHECKED"});
    launch(960);
    startToLogin();
    auto* login = dynamic_cast<LoginPanel*>(main()->getChildByTag(UIMain::kLoginTag));
    ASSERT_NE(login, nullptr);
    // The bundle's debug mode shows no box of its addresses unless asked for.
    EXPECT_EQ(findNode<MessageBox>(harness->director()->getRunningScene()), nullptr);

    // The notices come first, over the screen; their button closes them.
    ASSERT_TRUE(runUntil([&] { return login->getChildByTag(LoginPanel::kNoticeTag) != nullptr; }));
    auto* notices = dynamic_cast<AnnounceOfLogin*>(login->getChildByTag(LoginPanel::kNoticeTag));
    ASSERT_NE(notices, nullptr);
    harness->frame(1.0 / 30);
    tap(notices->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    EXPECT_EQ(login->getChildByTag(LoginPanel::kNoticeTag), nullptr);

    // The server list arrived: the highest list number is entered.
    ASSERT_TRUE(runUntil([&] {
        return std::string(login->getServerNameLabel()->getString()) !=
               WordController::GetInstance()->GetWordByKey("PChooseServer");
    }));
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1"), "2");

    // The picker: its first row holds the highest list number first; the
    // second slot of that row is server 1.
    tap(itemFor(login, login, login, "onService"));
    EXPECT_EQ(login->getCurrentView(), LoginPanel::kServerView);
    harness->frame(1.0 / 30);
    ServiceNewCell* row = findNode<ServiceNewCell>(login);
    ASSERT_NE(row, nullptr);
    tap(itemFor(row->getSlot(1), row, row, "callBackBtn"));
    EXPECT_EQ(log.count("UI_SERVICE_CHECKED"), 1u);
    EXPECT_EQ(login->getCurrentView(), LoginPanel::kStartView);
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1"), "1");
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s2"), "2");

    // Play as a guest: asked first, then an account is made and kept.
    tap(itemFor(login, login, login, "onGuest"));
    harness->frame(1.0 / 30);
    MessageBox* box = findNode<MessageBox>(harness->director()->getRunningScene());
    ASSERT_NE(box, nullptr);
    tap(itemFor(box, box, box, "sure"));

    // Signed in, connected, logged in without a hero: hero creation.
    ASSERT_TRUE(runUntil([&] { return main()->getChildByTag(UIMain::kHeroCreateTag) != nullptr; }, 900));
    EXPECT_FALSE(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA").empty());
    EXPECT_EQ(main()->getChildByTag(UIMain::kLoginTag), nullptr) << "the login screen made way";
    auto* hero = dynamic_cast<HeroCreatePanel*>(main()->getChildByTag(UIMain::kHeroCreateTag));
    ASSERT_NE(hero, nullptr);
    const std::string name = hero->getHeroName();
    ASSERT_FALSE(name.empty());
    harness->frame(1.0 / 30);
    tap(itemFor(hero, hero, hero, "callBackStart"));

    // The server hears the man's creation and the game opens.
    ASSERT_TRUE(runUntil([&] { return log.count("uiCreateHelpPage") > 0; }, 900));
    std::vector<std::string> created;
    for (const auto& command : world->gameServer().commands())
        if (command.verb == "CreateCharacter") created.push_back(command.line);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find("CreateCharacter " + name + " 10901"), std::string::npos) << created[0];
}

// A channel player's road with the publisher's account client in front of
// the channel sign-in service, the real screens against the stand-in world and
// a stand-in publisher service: the login screen opens the client's sign-in
// window; the player signs in, declines the real-name check, reads the new
// notice and picks a sub-account, which the world checks as the channel
// sign-in. A log-out from the client's helper brings back the screen's
// channel button; it opens the prefilled window, the player signs in again,
// passes the real-name check, picks the other sub-account, starts the game,
// and its token logs in at the game server; a hero is made.
TEST_F(StartupTest, AChannelPlayerSignsInThroughThePublishersWindowAndEntersTheGame)
{
    using standin::StandInPublisherService;
    std::remove(files.writablePath("mmb/LoginPanel.mmbi").c_str());
    standin::StandInPublisherService publisher(
        standin::StandInPublisherService::fromConfigFile(uikit::stagedResourceFolder() + "/game.cfg"));
    ASSERT_TRUE(publisher.start());
    publisher.record();
    world->gameServer().record();
    publisher.addAccount("player", "123456", true);
    publisher.addSubAccount("player", "大号");
    publisher.addSubAccount("player", "小号");
    const std::string notice = "今晚八点开新服";
    publisher.setNotice("3", "0", &notice);
    files.writeWritable("game.over.cfg", "netaddress=" + world->serviceUrl() + "\n" + publisher.configLines() +
                                             "channelCode=dalo\nChannelSignIn=publisher\n");
    marmot::test::NotificationLog log({"SDKLOGIN", "uiQuit", "uiCreateHelpPage"});
    auto lastSignIn = [&] { return marmot::test::LoginTestBed::lastText(log, "SDKLOGIN"); };
    launch(960);
    // A channel build has no start button on the logo: on to the login screen.
    ASSERT_TRUE(GameInfo::getInstance()->IsChannelLogin);
    ASSERT_TRUE(runUntil([&] { return main()->isHandedOverToLogin(); }, 1200));
    auto* login = dynamic_cast<LoginPanel*>(main()->getChildByTag(UIMain::kLoginTag));
    ASSERT_NE(login, nullptr);

    // The screen's channel sign-in opens the client's window on the sign-in page.
    ASSERT_TRUE(runUntil([] { return DQAlterLoginVC::shown() != nullptr; }));
    EXPECT_EQ(DQAlterLoginVC::shown()->loginView()->usingStyle(), DQLoginView::kSignIn);
    harness->frames(20, 1.0 / 30);  // dimmed, the panel has dropped in
    // No debug box of addresses below it: the login screen as a player sees it.
    EXPECT_EQ(findNode<MessageBox>(harness->director()->getRunningScene()), nullptr);
    typeInto("请输入账号", "player");
    typeInto("请输入密码", "123456");
    tapText("登 录");
    // After the pause the service asks for the real-name check: declined.
    ASSERT_TRUE(runUntil([] { return labelReading(DQOverlay::shared().root(), "确定") != nullptr; }));
    tapText("确定");
    tapText("暂不认证");
    ASSERT_TRUE(runUntil([&] { return labelReading(DQOverlay::shared().root(), notice) != nullptr; }));
    tapText("关闭");
    ASSERT_TRUE(runUntil([] { return labelReading(DQOverlay::shared().root(), "大号") != nullptr; }));
    tapText("大号");
    // The sub-account becomes the service's sign-in, the world checks it.
    ASSERT_TRUE(runUntil([&] { return log.count("SDKLOGIN") == 1; }));
    const std::string first = lastSignIn();
    ASSERT_EQ(first.size(), std::string("1_player_1|").size() + 32) << first;
    EXPECT_EQ(first.substr(0, 11), "1_player_1|");
    EXPECT_EQ(GameInfo::getInstance()->getSDKUid(), "1_player_1");
    // The window fades out and the game's window is key again.
    ASSERT_TRUE(runUntil([] { return DQWindow::keyWindow() == DQWindow::applicationWindow(); }));
    EXPECT_EQ(DQAlterLoginVC::shown(), nullptr);
    EXPECT_EQ(itemFor(login, login, login, "onAccount"), nullptr) << "signed in: no channel button";

    // The game's login screen below, with its notices.
    EXPECT_EQ(findNode<MessageBox>(harness->director()->getRunningScene()), nullptr);
    ASSERT_TRUE(runUntil([&] { return login->getChildByTag(LoginPanel::kNoticeTag) != nullptr; }));
    auto* notices = dynamic_cast<AnnounceOfLogin*>(login->getChildByTag(LoginPanel::kNoticeTag));
    ASSERT_NE(notices, nullptr);
    harness->frame(1.0 / 30);
    tap(notices->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    ASSERT_TRUE(runUntil([&] {
        return std::string(login->getServerNameLabel()->getString()) !=
               WordController::GetInstance()->GetWordByKey("PChooseServer");
    }));
    // The helper: a tap brings it out, a second opens its menu, the lower
    // sector logs out.
    auto* helper = dynamic_cast<DQHelper*>(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"));
    ASSERT_NE(helper, nullptr);
    ASSERT_FALSE(helper->isHidden());
    const float pointsHigh = DQWindow::mainScreenSize().height;
    auto tapHelper = [&](float dy) {
        const marmot::MMRect button = helper->buttonFrame();
        const marmot::MMPoint inHelper(button.origin.x + button.size.width / 2,
                                       button.origin.y + button.size.height / 2 + dy);
        if (dy != 0) {
            ASSERT_TRUE(helper->sectorContains(DQHelper::kLogOut, inHelper));
        }
        const float x = std::min(helper->frame().origin.x + inHelper.x, DQWindow::mainScreenSize().width - 4);
        const float y = helper->frame().origin.y + inHelper.y;
        tapAt(marmot::MMPoint(DQViewNode::pt(x), DQViewNode::pt(pointsHigh - y)));
        harness->frames(10, 1.0 / 30);
    };
    tapHelper(0);
    tapHelper(0);
    ASSERT_EQ(helper->STATU(), DQHelperButton::kMenuOpen);
    tapHelper(60);
    ASSERT_TRUE(runUntil([&] { return log.count("uiQuit") == 1; }));
    EXPECT_TRUE(helper->isHidden());
    EXPECT_EQ(ShareVale::sharedInstance()->loginStyle(), 2);
    EXPECT_FALSE(GameInfo::getInstance()->getSDKLogined());

    // The channel button is back; it opens the window prefilled.
    harness->frame(1.0 / 30);
    tap(itemFor(login, login, login, "onAccount"));
    ASSERT_TRUE(runUntil([] { return DQAlterLoginVC::shown() != nullptr; }));
    EXPECT_EQ(DQAlterLoginVC::shown()->loginView()->loginName().text(), "player");
    harness->frames(20, 1.0 / 30);
    typeInto("请输入密码", "123456");
    tapText("登 录");
    ASSERT_TRUE(runUntil([] { return labelReading(DQOverlay::shared().root(), "确定") != nullptr; }));
    tapText("确定");
    typeInto("请输入真实姓名", "张三");
    typeInto("请输入身份证号码", "110101199001011234");
    tapText("提交");
    // The notice is known now: straight on to the sub-accounts.
    ASSERT_TRUE(runUntil([] { return labelReading(DQOverlay::shared().root(), "小号") != nullptr; }));
    EXPECT_EQ(labelReading(DQOverlay::shared().root(), notice), nullptr);
    tapText("小号");
    ASSERT_TRUE(runUntil([&] { return log.count("SDKLOGIN") == 2; }));
    EXPECT_EQ(lastSignIn().substr(0, 11), "1_player_2|");
    ASSERT_TRUE(runUntil([] { return DQWindow::keyWindow() == DQWindow::applicationWindow(); }));
    EXPECT_EQ(publisher.callsTo("login/logout").size(), 1u);
    EXPECT_EQ(publisher.callsTo("login/idcheck").size(), 1u);

    // Start: the game connects with the checked sign-in.
    tap(itemFor(login, login, login, "onStartGame"));

    // The game server knows the checked token: no hero yet, so hero creation.
    ASSERT_TRUE(runUntil([&] { return main()->getChildByTag(UIMain::kHeroCreateTag) != nullptr; }, 900));
    std::vector<std::string> logins;
    for (const auto& command : world->gameServer().commands())
        if (command.verb == "PlatformLogin") logins.push_back(command.line);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].find("1_player_2"), std::string::npos) << logins[0];
    EXPECT_NE(logins[0].find(lastSignIn().substr(11)), std::string::npos) << logins[0];
    auto* hero = dynamic_cast<HeroCreatePanel*>(main()->getChildByTag(UIMain::kHeroCreateTag));
    ASSERT_NE(hero, nullptr);
    harness->frame(1.0 / 30);
    tap(itemFor(hero, hero, hero, "callBackStart"));
    ASSERT_TRUE(runUntil([&] { return log.count("uiCreateHelpPage") > 0; }, 900));
}

// The reminders' clock: a scripted local time of today.
int64_t s_reminderClock = 0;
int64_t reminderClock()
{
    return s_reminderClock;
}
using marmot::test::todayAt;

// A reminder that comes due while the client runs, minimised too, goes to
// the desktop's notification service, once, with the game's name and text;
// one that came due before the client started is not shown.
TEST_F(StartupTest, ADueReminderIsShownByTheDesktopsNotificationService)
{
    marmot::test::RecordingNotificationService service;
    ASSERT_TRUE(service.ok()) << service.error();
    s_reminderClock = todayAt(11, 58, 30);
    LocalNotificationRegistry::setClockForTests(reminderClock);
    launch(960);
    startToLogin();
    ASSERT_EQ(LocalNotificationRegistry::scheduled().size(), 2u);
    EXPECT_TRUE(service.notices().empty()) << "11:58 passed before the start";

    // The director stands still in the background; the reminders do not.
    harness->windowChange(HeadlessHarness::WindowChange::Minimized);
    ASSERT_TRUE(harness->director()->isPaused());
    s_reminderClock = todayAt(17, 57, 59);
    harness->frame(1.0 / 30);
    EXPECT_TRUE(service.notices().empty());
    s_reminderClock += 1;
    harness->frames(3, 1.0 / 30);
    const auto notices = service.notices();
    ASSERT_EQ(notices.size(), 1u);
    const std::string name = StoreUtils::shareUtils()->getDisplayName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(notices[0].appName, name);
    EXPECT_EQ(notices[0].summary, name);
    EXPECT_EQ(notices[0].body, "体力已经恢复，快来继续修行吧！");
    EXPECT_EQ(LocalNotificationRegistry::badgeNumber(), 1);
}

// No session bus: the due reminders cost one log line, and the client runs on.
TEST_F(StartupTest, WithoutASessionBusDueRemindersLogOnceAndTheClientGoesOn)
{
    marmot::test::ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marmot-bus");
    s_reminderClock = todayAt(11, 57, 59);
    LocalNotificationRegistry::setClockForTests(reminderClock);
    launch(960);
    startToLogin();
    testing::internal::CaptureStdout();
    s_reminderClock = todayAt(11, 58, 0);
    harness->frame(1.0 / 30);
    s_reminderClock = todayAt(17, 58, 0);
    harness->frame(1.0 / 30);
    const std::string log = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = log.find("desktop notifications:"); at != std::string::npos;
         at = log.find("desktop notifications:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    harness->frames(3, 1.0 / 30);
    EXPECT_TRUE(main()->isHandedOverToLogin());
}

}  // namespace
