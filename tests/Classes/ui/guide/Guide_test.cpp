// The new-player guide on a headless screen: its panel in the running
// scene, the resume position from the player record, and the replies it
// makes up while the guide flag diverts every command.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/guide/GuideBattle.h"
#include "Classes/ui/guide/GuideData.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/guide/NewPlayerGuidePanel.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/Classes/main/controller/CharacterControllerHarness.h"
#include "tests/support/game/StagedGameResources.h"

namespace {

// Keeps the battle results the battle controller starts.
class BattleListener : public marmot::MMObject {
public:
    // Keeps the two lists in step, one entry in each for a battle result, so battles.names[0] and
    // battles.failStats[0] describe the same battle. A payload of another type is ignored, and a
    // result without a fail list counts as 0.
    void on(marmot::MMObject* object)
    {
        if (auto* result = dynamic_cast<DT_BattleResult*>(object)) {
            names.push_back(result->getBattleName());
            failStats.push_back(result->getFailStat() ? result->getFailStat()->count() : 0);
        }
    }
    std::vector<std::string> names;
    std::vector<unsigned> failStats;
};

// Counts the temple-task replies and keeps their bodies.
class TempleListener : public marmot::MMObject {
public:
    void on(marmot::MMObject* object)
    {
        // A payload that is not a Msg is skipped without being counted. The body is parsed into a
        // protobuf object of the listener's own, so a test can read the replies after the
        // notification has returned.
        auto* msg = dynamic_cast<Msg*>(object);
        if (msg == nullptr) return;
        Vx::Protocol::CompleteTempleTask reply;
        reply.ParseFromArray(msg->getBody(), msg->getLength());
        replies.push_back(std::move(reply));
    }
    std::vector<Vx::Protocol::CompleteTempleTask> replies;
};

// Fixture for the guide tests. The guide manager, the hooks, GameInfo and the game manager are
// process-wide, so the state is put back both before and after a test: a guide flag or a panel
// left behind would change how the next test's commands are answered.
class Guide : public charactertest::ControllerTest {
protected:
    Guide()
    {
        Singleton<NewPlayerGuideManager>::release();
        CharacterHooks::reset();
        LoginHooks::reset();
        MainSceneHooks::reset();
        // Comes after the resets above, so that they cannot wipe what registering the guide puts
        // in place.
        registerGuideFeature();
        // The game manager answers with the test's character controller.
        GameManager::resetForTests();
        GameManager::clearStartupSlotsForTests();
        // Hands out the fixture's own controller, so commands sent through the game manager and
        // data delivered by the test reach the same object. The lambda captures this and must not
        // outlive the fixture, hence the second clearing of the slots in the destructor. Both
        // factories are set before initManager().
        GameManager::setControllerFactory("CharacterController", [this] { return controller; });
        GameManager::setControllerFactory("BattleController", [] { return BattleController::create(); });
        GameManager::shareManager()->initManager();
        // The listeners are plain members registered by address. They have to be unregistered
        // before the fixture dies, or the centre would call into freed memory.
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            &temple, callfuncO_selector(TempleListener::on), "CompleteTempleTask", nullptr);
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            &battles, callfuncO_selector(BattleListener::on), "UI_Battle_Start", nullptr);
    }
    ~Guide() override
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&temple);
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&battles);
        // These three values live in the GameInfo singleton and survive the test. With the
        // new-player flag still set, commands in a later test would go to the guide instead of
        // taking their normal way.
        GameInfo::getInstance()->setIsFightStart(false);
        GameInfo::getInstance()->GuideMode.clear();
        GameInfo::getInstance()->setIsNew(false);
        // The panel is taken out of the running scene while the manager that knows it still
        // exists; the release on the next line drops that manager.
        manager()->removeGuide();
        Singleton<NewPlayerGuideManager>::release();
        GameManager::resetForTests();
        GameManager::clearStartupSlotsForTests();
        CharacterHooks::reset();
        LoginHooks::reset();
        MainSceneHooks::reset();
    }

    // Looked up anew on each call instead of being kept in a member, because tests release the
    // singleton halfway and a stored pointer would then dangle.
    static NewPlayerGuideManager* manager() { return Singleton<NewPlayerGuideManager>::getInstance(); }
    // Null when the manager has no panel. Tests that may meet that case assert on the panel or the
    // step before they read from it.
    static NewPlayerGuideStep* step()
    {
        NewPlayerGuidePanel* panel = manager()->getGuidePanel();
        return panel ? panel->getGuideStep() : nullptr;
    }
    // Searches the scene by tag and does not ask the manager, so a test can compare what is really
    // on screen with what the manager believes it has.
    static marmot::MMNode* panelInScene()
    {
        return marmot::MMDirector::sharedDirector()->getRunningScene()->getChildByTag(NewPlayerGuideManager::kPanelTag);
    }

    // The guide running at `index` with the flag set: the next command is
    // answered by the guide.
    void runGuideAt(int index)
    {
        // Index and drawn step are separate: showGuideStep() on a fresh layer draws the step but
        // leaves the index at 0. The index picks the answer to a command, so both are set here,
        // and the flag goes up last, once there is a guide to answer.
        manager()->setGuideIndex(index);
        manager()->showGuideStep(index);
        GameInfo::getInstance()->setIsNew(true);
    }
    static void send(const char* command) { GameManager::shareManager()->sendMessage(command, false); }

    TempleListener temple;
    BattleListener battles;
};

TEST_F(Guide, ResumesFromTheReportedStageOnce)
{
    // Pairs of reported stage and the step index the guide resumes at. Stage 5, for example,
    // resumes at step 15. Stages 12 and -1 lie outside the range 0 to 11 and start the guide from
    // step 0, while the finished index still keeps the reported number.
    const std::vector<std::pair<int, int>> cases = {{0, 0},   {1, 3},   {2, 6},   {3, 10}, {4, 12},
                                                    {5, 15},  {6, 19},  {7, 21},  {8, 24}, {9, 27},
                                                    {10, 30}, {11, 35}, {12, 0},  {-1, 0}};
    for (const auto& [stage, index] : cases) {
        SCOPED_TRACE(stage);
        // A new manager for each case, so no panel or index carries over from the one before. The
        // hook is armed again as well, because one arming covers a single record.
        Singleton<NewPlayerGuideManager>::release();
        LoginHooks::setDealWithFinishGuideStep(true);
        CharacterHooks::finishedGuideStage(stage);
        EXPECT_EQ(manager()->getFinishGuideIndex(), stage);
        ASSERT_NE(step(), nullptr);
        EXPECT_EQ(step()->getGuideIndex(), index);
        // In the scene, touches off, at the centre of the window.
        EXPECT_EQ(panelInScene(), manager()->getGuidePanel());
        EXPECT_FALSE(manager()->getGuidePanel()->isTouchEnabled());
        EXPECT_FALSE(step()->isTouchEnabled());
        EXPECT_EQ(manager()->getGuidePanel()->getPosition().x, 320);
        EXPECT_EQ(manager()->getGuidePanel()->getPosition().y, 480);
        // Takes the panel out of the scene before the next round releases its manager; otherwise
        // the search by tag could find the old panel.
        manager()->removeGuide();
    }

    // Unarmed, a record's stage changes nothing; armed, only the first one.
    Singleton<NewPlayerGuideManager>::release();
    CharacterHooks::finishedGuideStage(5);
    EXPECT_EQ(manager()->getGuidePanel(), nullptr);
    // The unarmed record left no trace: the fresh manager still reports stage 0, not 5.
    EXPECT_EQ(MainSceneHooks::finishGuideIndex(), 0);
    LoginHooks::setDealWithFinishGuideStep(true);
    CharacterHooks::finishedGuideStage(5);
    CharacterHooks::finishedGuideStage(2);
    // The record with stage 2 came after the arming was used up. Had it counted, the finished
    // index would be 2 and the guide would stand at step 6 instead of 15.
    EXPECT_EQ(MainSceneHooks::finishGuideIndex(), 5);
    EXPECT_EQ(step()->getGuideIndex(), 15);
    // The login screen built again arms it again.
    LoginHooks::setDealWithFinishGuideStep(true);
    // Now stage 2 is taken, and the index moves back from 15 to 6 on the panel that already
    // exists: a newly armed record replaces an earlier resume position, even a later one.
    CharacterHooks::finishedGuideStage(2);
    EXPECT_EQ(step()->getGuideIndex(), 6);
}

TEST_F(Guide, RemovedTwiceAndRebuiltFromTheScene)
{
    MainSceneHooks::setGuideTouchEnable(true);  // no panel: none is made
    EXPECT_EQ(manager()->getGuidePanel(), nullptr);
    MainSceneHooks::showGuideStep(4);
    ASSERT_NE(panelInScene(), nullptr);
    // The guide button's position shows which step is drawn, since the index does not tell. It is
    // compared with the step's own data, so the test holds no coordinates of its own.
    EXPECT_EQ(step()->getOverlay().m_pGuideButton->getPosition().x, step()->getGuideData(4)->m_buttonPos.x);
    MainSceneHooks::setGuideVisible(false);
    EXPECT_FALSE(manager()->getGuidePanel()->isVisible());
    EXPECT_FALSE(step()->isVisible());

    MainSceneHooks::removeGuide();
    EXPECT_EQ(panelInScene(), nullptr);
    MainSceneHooks::removeGuide();  // nothing left to remove
    EXPECT_EQ(manager()->getGuidePanel(), nullptr);

    // Removed behind the manager's back: the scene decides, a fresh panel.
    MainSceneHooks::showGuideStep(2);
    // Leaves the manager with a panel that is no longer in the scene. The next showGuideStep()
    // must notice that by looking at the scene, or it would draw on a panel nobody sees.
    panelInScene()->removeFromParentAndCleanup(true);
    MainSceneHooks::showGuideStep(7);
    ASSERT_NE(panelInScene(), nullptr);
    EXPECT_EQ(panelInScene(), manager()->getGuidePanel());
    // A fresh step layer: the step passed is drawn, the index starts again.
    EXPECT_EQ(step()->getOverlay().m_pGuideButton->getPosition().x, step()->getGuideData(7)->m_buttonPos.x);
    EXPECT_EQ(step()->getGuideIndex(), 0);
}

TEST_F(Guide, TempleTasksAnsweredLocallyEachTime)
{
    Person* me = signIn();
    // Each answer costs one point of stamina. Two answers at index 0 take 10 down to 8, and the
    // one at index 1 takes it to 7.
    me->godStamina = "10";
    runGuideAt(0);
    // Without an analytics account the answers report nothing.
    send("CompleteTempleTask");
    EXPECT_TRUE(AnalyticsRecorder::shared()->lines().empty());
    // Set after the first command on purpose. Of the three answers in this test, the first is
    // therefore missing from the recorder, and the log checked at the end starts with the account
    // line.
    AnalyticsTracker::getInstance()->setUsername("guest", "42");
    EXPECT_EQ(me->believerNumber, "1560");
    send("CompleteTempleTask");
    // Still 1560 after a second answer at the same step: the believers are set to the step's
    // figure, not added to, so repeating a command does not pile them up.
    EXPECT_EQ(me->believerNumber, "1560");
    EXPECT_EQ(me->godStamina, "8");
    ASSERT_EQ(temple.replies.size(), 2u);
    EXPECT_EQ(temple.replies[0].nexttaskindex(), 50);
    EXPECT_EQ(temple.replies[0].awardlist(0).shadowentity().typeid_(), 30011);
    EXPECT_EQ(temple.replies[0].awardlist(0).entitytype(), 5);
    EXPECT_TRUE(temple.replies[0].awardlist(0).preview());

    // Moving the index is enough to change the answer. The panel and the flag stay as runGuideAt()
    // left them, and the next task index goes from 50 to 51.
    manager()->setGuideIndex(1);
    send("CompleteTempleTask");
    EXPECT_EQ(me->believerNumber, "1700");
    EXPECT_EQ(me->godStamina, "7");
    ASSERT_EQ(temple.replies.size(), 3u);
    EXPECT_EQ(temple.replies[2].nexttaskindex(), 51);
    EXPECT_EQ(temple.replies[2].awardlist(0).shadowentity().typeid_(), 30016);
    // Each answer reports the temple mission done, the next one begun and its event.
    EXPECT_EQ(AnalyticsRecorder::shared()->lines(),
              (std::vector<std::string>{"account guest@42", "guest@42 missionCompleted 引导神庙1",
                                        "guest@42 missionBegin 引导神庙2", "guest@42 event 2引导神庙2",
                                        "guest@42 missionCompleted 引导神庙2", "guest@42 missionBegin 引导神庙3",
                                        "guest@42 event 2引导神庙3"}));
}

TEST_F(Guide, StepsWithoutAnAnswerDropTheCommand)
{
    Person* me = signIn();
    const std::string believers = me->believerNumber;
    // Steps that have no reply to give for this command, with -1 standing for an index below the
    // first step. The command is still diverted by the flag, so it must end quietly, without a
    // reply or a change to the player.
    for (int index : {3, 5, 6, 7, 11, 13, 20, -1}) {
        SCOPED_TRACE(index);
        runGuideAt(index);
        send("GetMails");
    }
    EXPECT_TRUE(temple.replies.empty());
    EXPECT_EQ(me->believerNumber, believers);
    // No reply will follow a dropped command, so a loading screen raised for it would have nothing
    // to take it down.
    EXPECT_FALSE(h.kit.loadingShown());

    // Without the panel in the scene nobody answers.
    manager()->removeGuide();
    // The flag is up, so the command is still diverted to the guide. The missing panel is then the
    // one reason why no temple reply arrives.
    GameInfo::getInstance()->setIsNew(true);
    send("CompleteTempleTask");
    EXPECT_TRUE(temple.replies.empty());
}

TEST_F(Guide, EvolutionLevelsAndLevelRecords)
{
    Person* me = signIn();
    runGuideAt(8);
    send("EvolveLevel");  // no companion besides the hero: nothing
    EXPECT_TRUE(objectsOf("UIEvolveLevel").empty());

    Vx::Protocol::AllNpc companions;
    Vx::Protocol::Npc hero = playermodel::npc(9001, 10002, 1);
    // Marks the hero, which the evolution steps pass over. The second companion, type 10003, is
    // the one expected to rise.
    hero.set_ismain(true);
    *companions.add_npclist() = hero;
    *companions.add_npclist() = playermodel::npc(9002, 10003, 2);
    // The flag is lowered while the companions are delivered, so they come in as an ordinary
    // record, and raised again for the guide commands that follow.
    GameInfo::getInstance()->setIsNew(false);
    deliver("AllNpc", companions);
    GameInfo::getInstance()->setIsNew(true);
    auto* pills = new sClient::Item();
    pills->id = "40019";
    pills->instanceId = "6001";
    pills->count = "13";
    me->addItem(pills);
    // Gives up the reference from new. The player's list holds its own, which is why the item can
    // still be found by type further down.
    pills->release();
    me->merit = "6500";

    // Each level is paid as the server takes it (the evolution table's row
    // of the level reached names its pills and merit), and the companion
    // carries that row's bonuses.
    auto row = [](const char* level) {
        // The caller owns the row it gets back, so the unique_ptr frees it at the end of the test.
        return std::unique_ptr<HuashenAble>(PersonManager::shareManager()->getHuashenDataByLevel(level));
    };
    const auto first = row("1");
    const auto second = row("2");
    // Guards the price checks below. If the pills of row 1 and the merit of row 2 were both "0",
    // the comparisons could pass without anything having been paid.
    ASSERT_NE(first->drugNum, "0");
    ASSERT_NE(second->consumeMerit, "0");
    // Counts are kept as strings, so the sum is done in numbers and turned back into text:
    // less(13, "3") gives "10".
    auto less = [](int from, const std::string& taken) { return std::to_string(from - std::stoi(taken)); };
    send("EvolveLevel");
    NPC* raised = me->getNpcByTypeID("10003");
    EXPECT_EQ(raised->evolvelevel, "1");
    EXPECT_EQ(objectsOf("UIEvolveLevel").size(), 1u);
    ASSERT_NE(me->getItemByType("40019"), nullptr);
    EXPECT_EQ(me->getItemByType("40019")->count, less(13, first->drugNum));
    EXPECT_EQ(me->merit, less(6500, first->consumeMerit));
    EXPECT_EQ(raised->buffAttack, first->buffAttack);
    EXPECT_EQ(raised->buffHp, first->buffHp);
    manager()->setGuideIndex(9);
    send("EvolveLevel");
    EXPECT_EQ(raised->evolvelevel, "2");
    // The hero stays at level 0 while the companion reaches 2, so both payments went to the
    // companion.
    EXPECT_EQ(me->getHeroNPC()->evolvelevel, "0");
    ASSERT_NE(me->getItemByType("40019"), nullptr);
    // Pills add up over the two levels. If the rows asked for 3 and 4, the count would be 13 - 7 =
    // "6". The stack must not run out, or the lookup above would return null.
    EXPECT_EQ(me->getItemByType("40019")->count,
              less(13, std::to_string(std::stoi(first->drugNum) + std::stoi(second->drugNum))));
    EXPECT_EQ(me->merit, less(6500, std::to_string(std::stoi(first->consumeMerit) + std::stoi(second->consumeMerit))));
    // Bonuses, unlike prices, do not add up: those of row 2 take the place of row 1's.
    EXPECT_EQ(raised->buffAttack, second->buffAttack);
    EXPECT_EQ(raised->buffDefense, second->buffDefense);

    // Step 10 needs the companion of type 11800 it evolves.
    manager()->setGuideIndex(10);
    send("Evolve");
    // The lineup holds types 10002 and 10003 and no 11800, so there is nothing to evolve and type
    // 11801 must not appear.
    EXPECT_FALSE(me->isHavaNPC("11801"));

    // Step 12 puts the campaign back to its first state.
    TaskManager::shareManager()->setNextSweepTime(99);
    manager()->setGuideIndex(12);
    send("GetLevelRecords");
    // The time was set to 99 beforehand so that the return to 0 is visible; an untouched 0 would
    // prove nothing.
    EXPECT_EQ(TaskManager::shareManager()->getNextSweepTime(), 0);
}

TEST_F(Guide, StepFourCapturesTheFirstMountAndNothingOutsideTheGuide)
{
    Person* me = signIn();
    runGuideAt(4);
    send("CaptureHorse");  // no mount yet: nothing
    EXPECT_EQ(me->getHorseList(2)->count(), 0u);

    Vx::Protocol::AllHorse horses;
    *horses.add_horselist() = playermodel::horse(4001, 60001, 9001);
    *horses.add_horselist() = playermodel::horse(4002, 60002);
    GameInfo::getInstance()->setIsNew(false);
    deliver("AllHorse", horses);
    // Outside the guide the layer makes nothing up, even when asked.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("DataNewPlayerGuide");
    // The notification was posted directly, past the command path, with the flag down. The list
    // still has the two delivered mounts, so the layer checks the flag itself.
    EXPECT_EQ(me->getHorseList(2)->count(), 2u);
    GameInfo::getInstance()->setIsNew(true);

    // Collects the ids announced by the capture. The cast relies on the notice carrying an
    // MMString.
    struct Award : marmot::MMObject {
        std::vector<std::string> ids;
        void on(marmot::MMObject* object) { ids.push_back(static_cast<marmot::MMString*>(object)->getCString()); }
    } award;
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        &award, callfuncO_selector(Award::on), "UISHOWCATCHHORSEAWARD", nullptr);
    send("CaptureHorse");
    // The listener lives on the stack, so it is unregistered before the test can leave this scope.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&award);
    // The first mount in stored order is the one the capture reveals; the
    // player owns it already, so the list stays as it was.
    EXPECT_EQ(award.ids, std::vector<std::string>{"4001"});
    ASSERT_EQ(me->getHorseList(2)->count(), 2u);
    // The mount still has its rider 9001 from the delivered record, so the capture did not
    // overwrite it with a fresh one.
    EXPECT_EQ(static_cast<HorseOne*>(me->getHorseList(2)->objectAtIndex(0))->equiptorid, "9001");
}

TEST_F(Guide, SkippingTheGuideRemovesItsPanel)
{
    marmot::test::searchStagedGameResources();
    runGuideAt(0);
    // Switches the panel's touches on first, the state in which a leftover panel would block the
    // player.
    manager()->setGuideTouchEnable(true);
    ASSERT_NE(panelInScene(), nullptr);
    HelpPage* host = HelpPage::create();
    ASSERT_NE(host, nullptr);
    // The case tells the shared close callback which question was answered, so it has to be set
    // before the callback runs. The callback is called directly here, in place of a button press.
    host->setMessageBoxCase(HelpPage::kFinishGuideCase);
    host->msgBoxCallBackClose(nullptr);
    EXPECT_FALSE(GameInfo::getInstance()->getIsNew());
    // No panel left to swallow the player's touches.
    EXPECT_EQ(panelInScene(), nullptr);
    EXPECT_EQ(manager()->getGuidePanel(), nullptr);
}

TEST_F(Guide, ShippedTutorialBattleStartsTheBattle)
{
    marmot::test::searchStagedGameResources();
    Vx::Protocol::AllNpc companions;
    Vx::Protocol::Npc hero = playermodel::npc(9001, 10002, 1);
    hero.set_ismain(true);
    *companions.add_npclist() = hero;
    Person* me = signIn();
    deliver("AllNpc", companions);

    // An unknown key plays battle "1"; the guide gives the hero the player's name.
    GameInfo::getInstance()->GuideMode = "9";
    runGuideAt(2);
    send("AttackLevel 1");
    EXPECT_EQ(me->getHeroNPC()->name, me->name);
    GameInfo::getInstance()->GuideMode = "2";
    // Sent without staging the guide again: the index is still 2, and just the mode has changed
    // from the unknown "9" to "2". Each command adds one started battle.
    send("AttackLevel 1");
    ASSERT_EQ(battles.names.size(), 2u);
    EXPECT_EQ(battles.names[0], "初入仙途");
    EXPECT_EQ(battles.failStats[0], 2u);

    // Both shipped battles are complete, with the hero from the player record.
    unsigned long size = 0;
    // The buffer belongs to the caller. It is copied into a string by its reported size, without
    // counting on a closing zero, and then freed with delete[].
    unsigned char* data = marmot::MMFileUtils::sharedFileUtils()->getFileData("config/guide.json", "rt", &size);
    ASSERT_NE(data, nullptr);
    const std::string json(reinterpret_cast<const char*>(data), size);
    delete[] data;
    for (const char* key : {"1", "2"}) {
        Vx::Protocol::BattleResult result;
        // Builds the battles straight from the shipped file, without the panel or a command, so an
        // error in the data shows up here by key. The type 10002 passed in must come back as the
        // first attacker.
        ASSERT_TRUE(GuideBattle::build(json, key, "侠客", 10002, result));
        // True once the required fields are all set; on failure the message names the ones still
        // empty.
        EXPECT_TRUE(result.IsInitialized()) << result.InitializationErrorString();
        EXPECT_EQ(result.attacker().actors(0).typeid_(), 10002);
        EXPECT_EQ(result.rounds(0).turns_size(), 4);
    }
}

}  // namespace
