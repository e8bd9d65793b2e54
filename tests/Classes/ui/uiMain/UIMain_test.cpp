// The main scene's own steps: the guide-variant answer, the end of a battle,
// the exit prompt, one panel host per login and the return to login, the
// review build's folder and font, the opening comic's hand-overs.

#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/utils/LvUtils.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/FightDataCenter.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/actions/MMCallFuncO.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/Classes/ui/uiMain/MainSceneTest.h"

namespace mainscene {
namespace {

// Drives the main scene on the headless screen through its public calls and the notifications it
// listens to, then reads the outcome from posted notifications, tagged children, GameInfo and the
// open message boxes. The set-up describes a finished, named player. A test that needs another
// player changes the hooks or the player map before it posts uiCreateHelpPage, since the host and
// the comic are decided then. openMain puts the scene on the running screen, and the tear-down
// removes it ahead of the shared state it uses.
class UIMainTest : public MainSceneTest {
protected:
    void SetUp() override
    {
        // The base set-up empties the hooks and destroys GameInfo, so it has to run before the
        // lines that fill them; the other way round the guide index and the named flag would be
        // lost.
        MainSceneTest::SetUp();
        registerPanels({0});
        // An empty tutorial state: past the guide at level 50.
        MainSceneHooks::finishGuideIndex = [] { return 11; };
        // The login named the player.
        GameInfo::getInstance()->setPlayerNamed(true);
    }
    void TearDown() override
    {
        // The scene leaves while the hooks, GameInfo and the screen still stand; the base
        // tear-down resets them next. The pointer is cleared because removal may end the object.
        if (main != nullptr) main->removeFromParentAndCleanup(true);
        main = nullptr;
        MainSceneTest::TearDown();
    }
    // Returns null when creation fails, so callers assert on the result. One frame runs after the
    // scene is added and before a test goes on.
    UIMain* openMain()
    {
        main = UIMain::create();
        if (main != nullptr) kit.scene()->addChild(main, 0, UIMain::kSceneTag);
        kit.frame();
        return main;
    }
    // Borrowed: the running scene holds it as a child. Null until openMain.
    UIMain* main = nullptr;
};

// The body is split at '#': the first part becomes the guide key and the second the temple's
// level. A missing, zero or non-numeric level leaves 9 in place, and a third part is ignored:
// "2#15#9" gives key "2" and level 15.
TEST(UIMainGuideVariant, KeyAndTempleLevelFromTheBody)
{
    marmot::test::GameResourceFixture files;
    const struct {
        const char* body;
        const char* key;
        int templeLevel;  // 9 when unchanged
    } cases[] = {
        {"3#12", "3", 12}, {"3#0", "3", 9}, {"3#", "3", 9}, {"3#x", "3", 9}, {"abc", "abc", 9}, {"2#15#9", "2", 15},
    };
    for (const auto& c : cases) {
        // Without a reset for each body, the 12 set by "3#12" would still hold when "3#0" expects
        // 9.
        LvUtils::resetForTests();
        UIMain::applyGuideVariant(c.body);
        EXPECT_EQ(GameInfo::getInstance()->GuideMode, c.key) << c.body;
        // The temple's opening level decides its unlock prompt.
        LvUtils::initLV();
        // initLV runs after the variant is applied, so it sees the level just set. The question is
        // put at the expected level: 12 for "3#12", 9 for "3#x".
        EXPECT_EQ(LvUtils::triggerNewFun(c.templeLevel), 0) << c.body;
    }
    // Both are process-wide; the last body's key "2" and level 15 would otherwise reach the tests
    // that follow.
    LvUtils::resetForTests();
    GameInfo::destroyInstanceForTests();
}

// The value picks the branch: 1 and 6 are passed on as panel numbers, -1 refreshes the arena and
// then the result, while 3 and -2 give the result alone. The whole log is compared, so an extra
// notification or another order fails as well.
TEST_F(UIMainTest, BattleEndChoosesTheNextStep)
{
    ASSERT_NE(openMain(), nullptr);
    Posts posts({"uiChangePanel", "UI_UpdateArenaUI", "UIUpdateFightResult"});
    const struct {
        int value;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {6, {{"uiChangePanel", "6"}}},
        {1, {{"uiChangePanel", "1"}}},
        {-1, {{"UI_UpdateArenaUI", ""}, {"UIUpdateFightResult", ""}}},
        {3, {{"UIUpdateFightResult", ""}}},
        {-2, {{"UIUpdateFightResult", ""}}},
    };
    for (const auto& c : cases) {
        posts.log.clear();
        // Raised again for each value, since every ending is expected to lower it whichever branch
        // it takes.
        GameInfo::getInstance()->setIsFightStart(true);
        main->battlePanelCbk(marmot::MMInteger::create(c.value));
        EXPECT_EQ(posts.log, c.expected) << c.value;
        EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart());
    }
}

TEST_F(UIMainTest, ABattleResultOpensTheBattleScreenWhoseCallbackEndsTheBattle)
{
    registerBattleReplayFeature();
    ASSERT_NE(openMain(), nullptr);
    Posts posts({"uiChangePanel", "UI_UpdateArenaUI", "UIUpdateFightResult"});
    DT_BattleResult* result = DT_BattleResult::create();
    result->setBattleType(1);
    GameInfo::getInstance()->setIsFightStart(true);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_Battle_Start", result);
    // The battle screen hangs directly under the main scene by its tag; the cast also proves that
    // the tagged child is a real battle layer.
    auto* battle = dynamic_cast<FightLayer*>(main->getChildByTag(UIMain::kBattleTag));
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(UIMain::isBattleScreenOpen());
    EXPECT_EQ(battle->getDataCenter()->getData(), result);
    // The settlement's values reach the main scene: a panel, then the close.
    marmot::MMCallFuncO* close = battle->getCbk();
    ASSERT_NE(close, nullptr);
    // The same callback object is run twice with a new argument. 2 asks for panel 2; -1 then gives
    // the arena refresh and the result, which makes the three log entries expected below.
    for (int value : {2, -1}) {
        close->setObject(marmot::MMInteger::create(value));
        close->execute();
    }
    EXPECT_EQ(posts.log, (std::vector<std::pair<std::string, std::string>>{
                             {"uiChangePanel", "2"}, {"UI_UpdateArenaUI", ""}, {"UIUpdateFightResult", ""}}));
    EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart());
    battle->removeFromParentAndCleanup(true);
    kit.frame();
}

// A plain layer is enough here: the check goes by the tag under the main scene, not by the child's
// type.
TEST_F(UIMainTest, ABattleLayerCountsAsTheOpenBattleScreen)
{
    ASSERT_NE(openMain(), nullptr);
    EXPECT_FALSE(UIMain::isBattleScreenOpen());
    main->addChild(marmot::MMLayer::create(), 0, UIMain::kBattleTag);
    EXPECT_TRUE(UIMain::isBattleScreenOpen());
}

// Back and menu share one prompt: the second key finds it open and adds no box. After a cancel the
// next back key asks again, and while the player counts as new neither a prompt nor a box appears.
TEST_F(UIMainTest, BackKeyAsksOnceAndNotDuringTheGuide)
{
    ASSERT_NE(openMain(), nullptr);
    main->keyBackClicked();
    main->keyMenuClicked();
    EXPECT_EQ(kit.boxes().size(), 1u);
    EXPECT_TRUE(main->isExitPromptOpen());
    // The cancel handler is called directly instead of through the box, so the box is removed
    // separately. A box left behind would be counted in the next check.
    main->msgBoxCallBackCancel(nullptr);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    main->keyBackClicked();
    EXPECT_EQ(kit.boxes().size(), 1u);
    main->msgBoxCallBackCancel(nullptr);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();

    GameInfo::getInstance()->setIsNew(true);
    main->keyBackClicked();
    EXPECT_TRUE(kit.boxes().empty());
    GameInfo::getInstance()->setIsNew(false);
}

TEST_F(UIMainTest, OnePanelHostPerLoginAndTheWayBackToLogin)
{
    ASSERT_NE(openMain(), nullptr);
    Posts posts({"uiLoadOK"});
    post("uiCreateHelpPage");
    post("uiCreateHelpPage");
    int hosts = 0;
    // The hosts are counted by type among the children, since getHelpPage can name one host only
    // and would not reveal a second.
    for (unsigned int i = 0; i < main->getChildrenCount(); ++i)
        hosts += dynamic_cast<HelpPage*>(main->getChildren()->objectAtIndex(i)) != nullptr;
    EXPECT_EQ(hosts, 1);
    ASSERT_NE(main->getHelpPage(), nullptr);
    EXPECT_EQ(main->getChildByTag(UIMain::kHelpPageTag), main->getHelpPage());
    EXPECT_FALSE(GameInfo::getInstance()->getIsNew());

    // "1": the popups go with the host; another text keeps their container.
    AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
    // The text decides what goes besides the host. With "2" the same popup container must still be
    // there afterwards, hence the pointer taken beforehand.
    post("uiQuit", marmot::MMString::create("2"));
    EXPECT_EQ(main->getHelpPage(), nullptr);
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getContainer(), container);
    EXPECT_EQ(posts.of("uiLoadOK").size(), 1u);

    post("uiCreateHelpPage");
    ASSERT_NE(main->getHelpPage(), nullptr);
    post("uiQuit", marmot::MMString::create("1"));
    EXPECT_FALSE(Singleton<TipManager>::getInstance()->hasContainer());
    EXPECT_EQ(main->getHelpPage(), nullptr);
}

// The all-info reply of a login that named nobody (no login reply, or one
// without the player's record) builds no game and starts no guide.
TEST_F(UIMainTest, NoGameAndNoGuideForAPlayerTheLoginDidNotName)
{
    // An unfinished guide at level 1 and a working comic hook are what give a player the opening
    // comic. With them set, only the missing name or record can hold the comic and the guide back.
    MainSceneHooks::createOpeningComic = [] { return marmot::MMLayer::create(); };
    MainSceneHooks::finishGuideIndex = [] { return 0; };
    player[MainSceneHooks::PlayerValue::Level] = "1";
    ASSERT_NE(openMain(), nullptr);
    const struct {
        bool named;
        bool record;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        GameInfo::getInstance()->setPlayerNamed(c.named);
        // The hook outlives this pass of the loop, so it captures its own copy of the flag.
        const bool record = c.record;
        MainSceneHooks::hasPlayer = [record] { return record; };
        post("uiCreateHelpPage");
        EXPECT_EQ(main->getHelpPage(), nullptr) << c.named << c.record;
        EXPECT_EQ(main->getChildByTag(UIMain::kComicTag), nullptr) << c.named << c.record;
        EXPECT_FALSE(GameInfo::getInstance()->getIsNew()) << c.named << c.record;
    }
}

TEST_F(UIMainTest, ANewPlayerGetsTheOpeningComicOrSkipsTheGuide)
{
    std::vector<std::string> companions;
    MainSceneHooks::addCompanionCopy = [&](const std::string& id, int kind, const std::string& copyId, bool isMain,
                                          const std::string& position) {
        companions.push_back(id + "/" + std::to_string(kind) + "/" + copyId + "/" + (isMain ? "main" : "-") + "/" +
                             position);
    };
    std::vector<int> comicTypes;
    MainSceneHooks::createOpeningComic = [] { return marmot::MMLayer::create(); };
    MainSceneHooks::setOpeningComicShowType = [&](marmot::MMNode*, int type) { comicTypes.push_back(type); };
    // Index 3 at level 1 marks an unfinished guide, against the fixture's 11 at level 50.
    MainSceneHooks::finishGuideIndex = [] { return 3; };
    player[MainSceneHooks::PlayerValue::Level] = "1";
    ASSERT_NE(openMain(), nullptr);

    post("uiCreateHelpPage");
    EXPECT_TRUE(GameInfo::getInstance()->getIsNew());
    // One entry reads as id 11800, kind 1, copy id 1000, not the main companion, position 2. An
    // exact list also shows that the companion is added once.
    EXPECT_EQ(companions, (std::vector<std::string>{"11800/1/1000/-/2"}));
    EXPECT_EQ(comicTypes, (std::vector<int>{0}));
    EXPECT_NE(main->getChildByTag(UIMain::kComicTag), nullptr);
    // No host exists while the comic plays; the first hand-over below creates it.
    EXPECT_EQ(main->getHelpPage(), nullptr);

    // The comic's hand-overs: 0 makes a hidden host, 1 and 2 show it.
    marmot::MMString* step = marmot::MMString::create("0");
    step->retain();
    post("UIShowGameFroPreGuide", step);
    ASSERT_NE(main->getHelpPage(), nullptr);
    EXPECT_FALSE(main->getHelpPage()->isVisible());
    step = marmot::MMString::create("2");
    step->retain();
    post("UIShowGameFroPreGuide", step);
    EXPECT_TRUE(main->getHelpPage()->isVisible());
}

// With the guide registered: a returning player's stage 11 removes the
// guide the record made and gives none of the guide's state.
TEST_F(UIMainTest, AReturningPlayerGetsNoGuide)
{
    std::vector<std::string> companions;
    MainSceneHooks::addCompanionCopy = [&](const std::string& id, int, const std::string&, bool,
                                          const std::string&) { companions.push_back(id); };
    // The feature is registered and the login flag set before stage 11 is reported, so the report
    // meets the state of a returning player.
    registerGuideFeature();
    LoginHooks::setDealWithFinishGuideStep(true);
    CharacterHooks::finishedGuideStage(11);
    // Level 1 rather than the fixture's 50, so that the level cannot be what keeps the guide away.
    player[MainSceneHooks::PlayerValue::Level] = "1";
    ASSERT_NE(openMain(), nullptr);
    post("uiCreateHelpPage");
    EXPECT_FALSE(GameInfo::getInstance()->getIsNew());
    EXPECT_TRUE(companions.empty());
    EXPECT_EQ(main->getChildByTag(UIMain::kComicTag), nullptr);
    EXPECT_EQ(Singleton<NewPlayerGuideManager>::getInstance()->getGuidePanel(), nullptr);
    EXPECT_EQ(marmot::MMDirector::sharedDirector()->getRunningScene()->getChildByTag(NewPlayerGuideManager::kPanelTag),
              nullptr);
    // The base tear-down names neither the guide manager nor these two sets of hooks, so what this
    // test put there is taken back here.
    Singleton<NewPlayerGuideManager>::release();
    CharacterHooks::reset();
    LoginHooks::reset();
}

TEST_F(UIMainTest, ReviewBuildWithAbMode5TakesItsFolderAndFont)
{
    // The settings go to the writable folder. ConfigTXT is then reset so that it reads afresh, and
    // the writable folder is put first so that this file is the one found.
    files.writeWritable("game.over.cfg", "ModeReview=true\nab_mode=5\nMode=debug\n");
    // Stored as true beforehand, and read below with true as the default, so a false there can
    // only come from an actual write.
    marmot::MMUserDefault::sharedUserDefault()->setBoolForKey("isNormal", true);
    ConfigTXT::resetForTests();
    files.useWritableFirst();
    int promotions = 0;
    MainSceneHooks::startPromotion = [&](const std::string&) { ++promotions; };
    ASSERT_NE(openMain(), nullptr);
    // A debug build asks the review check again at every start.
    EXPECT_FALSE(marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("isNormal", true));
    EXPECT_EQ(GameInfo::getInstance()->AbMode, 5);
    // Emptied first, so that a replaced font found below comes from onPingOver; emptied again at
    // the end because the table is static.
    marmot::MMLabelTTF::clearReplaceTTFs();
    main->onPingOver(nullptr);
    EXPECT_TRUE(GameInfo::getInstance()->IsReview);
    EXPECT_EQ(promotions, 0);
    // The review folder has to come first in the search order, or a file of the same name in
    // another folder would be found before it.
    const std::string first = marmot::MMFileUtils::sharedFileUtils()->getSearchPaths().front();
    EXPECT_NE(first.find("reszh5.0"), std::string::npos) << first;
    marmot::MMLabelTTF* label = marmot::MMLabelTTF::create("x", "华康圆体W5(P).TTF", 20);
    // Preparing the text settles the font, so the name is read after it.
    label->_prepareTextDefinition(false);
    EXPECT_STREQ(label->getFontName(), "DFPYuanW5-GB");
    marmot::MMLabelTTF::clearReplaceTTFs();
}

TEST_F(UIMainTest, OutsideReviewThePromotionStartsAndTheAbModesReset)
{
    // Without ModeReview in the file, the modes 5 and 2 written here must both read 0 after the
    // ping.
    files.writeWritable("game.over.cfg", "ab_mode=5\nab_fightMode=2\n");
    ConfigTXT::resetForTests();
    files.useWritableFirst();
    std::vector<std::string> promotions;
    MainSceneHooks::startPromotion = [&](const std::string& bundle) { promotions.push_back(bundle); };
    ASSERT_NE(openMain(), nullptr);
    // Held as a copy, not a reference, so that a change made by onPingOver would show in the
    // comparison.
    const std::vector<std::string> pathsBefore = marmot::MMFileUtils::sharedFileUtils()->getSearchPaths();
    main->onPingOver(nullptr);
    EXPECT_EQ(promotions, (std::vector<std::string>{GameInfo::getInstance()->BundleId}));
    EXPECT_EQ(GameInfo::getInstance()->AbMode, 0);
    EXPECT_EQ(GameInfo::getInstance()->AbFightMode, 0);
    EXPECT_EQ(marmot::MMFileUtils::sharedFileUtils()->getSearchPaths(), pathsBefore);
}

}  // namespace
}  // namespace mainscene
