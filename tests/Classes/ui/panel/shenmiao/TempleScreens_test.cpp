// The temple screen on the real panel host against the stand-in game
// server: opened from the home screen's temple button, the task loop of each
// task kind (the dialogue's two taps, the battle's wait, the thank-you
// effect, the shake and swipe games), the award popups by entity type, the
// automatic run and its watchdog, the mount capture chain, the guide's
// temple steps and what bad input does.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>
#include <random>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"
#include "Classes/ui/guide/LvUpAwardPanel.h"
#include "Classes/ui/guide/NewPlayerGuideStep.h"
#include "Classes/ui/panel/Award/AwardInfoOne.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/shenmiao/TempleAwardOne.h"
#include "Classes/ui/panel/shenmiao/TempleAwardTwo.h"
#include "Classes/ui/panel/shenmiao/TempleCatchHorse.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/panel/shenmiao/action/DrawLines.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_fruitNinja.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_shakewave.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMAccelerometerDelegate.h"
#include "marmot/platform/linux/MMScreenshot.h"

using screentest::ScreenTest;

namespace {

namespace P = Vx::Protocol;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;
enum : int { kCurrentTask = 213, kCompleteTask = 214, kNextTask = 215, kCaptureResult = 223, kCaptureEvent = 1228 };

// A null label reads as "?", so a screen that failed to build a label shows up as a text mismatch
// instead of a crash in the middle of the test.
std::string text(marmot::MMLabelTTF* label)
{
    return label ? label->getString() : "?";
}

// Builds an award whose thing is named by the shadow entity, a type id plus a count. Kind 10
// carries its companion in the npc field instead, so a test of that kind fills the npc in after
// this call.
P::Award award(int kind, long long id, int count = 1)
{
    P::Award wire;
    wire.set_entitytype(P::EntityType(kind));
    wire.mutable_shadowentity()->set_typeid_(id);
    wire.mutable_shadowentity()->set_count(count);
    wire.set_preview(false);
    wire.set_satisfied(true);
    return wire;
}

// Leaves battlewin unset on purpose, because the screen tells three cases apart: unset means no
// battle took place and starts the thank-you effect, true leads to the award popup after a delay,
// and false moves to the next index without an award. Tests about battles set the field
// themselves.
P::CompleteTempleTask completion(int next, int believers = 30, int merit = 12)
{
    P::CompleteTempleTask done;
    done.set_believer(believers);
    done.set_merit(merit);
    done.set_nexttaskindex(next);
    return done;
}

// Fixture for the temple screen. The managers, GameInfo, the popup container, the hooks and the
// S_AUTO_TEMPLE_ variables are shared by the whole process, so what a test changes there outlives
// it unless the constructor or destructor puts it back. A test that touches another piece of such
// state should restore it in the same place.
class TempleTest : public ScreenTest {
protected:
    // The order matters: the configuration files have to be written before the two init calls at
    // the end, which read them into the TempleManager. A test that rewrites one of these files
    // later has to call the matching init again.
    TempleTest()
        : ScreenTest(observedNames())
    {
        registerHorseFeature();
        registerTempleFeature();
        // The second column picks the task loop: 0 is a battle, 1 the shake game, 2 the swipe game
        // and 3 a dialogue that sends nothing. Row 6 has the unknown kind 9 and row 7 has path
        // parts in its names, both for the bad input cases. Tests name these rows by index, so add
        // new ones at the end.
        files.writeResource("config/XLevelTemple.csv",
                            "id,taskType,name,code,request,response1,response2,enemyTypeId,cutType,shakeType\n"
                            "1,0,村长,rw001,山中有妖怪,交给我吧。,改日,90002,,\n"
                            "2,1,书生,rw002,摇一摇,好的。,改日,0,eft_xitong_jianshang,eft_xitong_caifu\n"
                            "3,2,樵夫,rw003,斩妖,看我的。,改日,0,,temple_yao01\n"
                            "4,3,道士,rw004,多谢少侠,不客气。,改日,0,,\n"
                            "5,1,小贩,rw005,再摇一次,好。,改日,0,eft_xitong_pingan,\n"
                            "6,9,怪人,rw001,这是什么,嗯？,改日,0,,\n"
                            "7,1,坏人,../rw001,走开,嗯？,改日,0,,../eft\n");
        // The believer label compares the player with the next level's row: at temple level 1 with
        // 250000 believers it takes 300000 from the level 2 row and reads "25万/30万". There is no
        // row for level 1.
        files.writeResource("config/XTempleExp.csv",
                            "level,name,code,believerRequirement,backgroundPeople,rewardStr\n"
                            "2,二级,t,300000,0,\n3,三级,t,500,0,\n36,顶级,t,999999,0,\n");
        TempleManager::shareManager()->initTempleTask(nullptr, nullptr);
        TempleManager::shareManager()->initTempleLevel(nullptr, nullptr);
        // The watchdog keeps its state between tests, so a tick count or a popup remembered from
        // an earlier run would shift the timings measured here.
        TempleRun::resetWatchdogForTests();
    }
    // The popups go first, followed by frames that let their removal finish, while the managers
    // and hooks they work with still exist. Only then are the flags, hooks, manager, loaded
    // effects and cached configuration dropped.
    ~TempleTest() override
    {
        Singleton<TipManager>::getInstance()->removeAllTips();
        frames();
        GameInfo* info = GameInfo::getInstance();
        info->setIsNew(false);
        info->setGMTemple(false);
        info->setTempleTaskActionRunning(false);
        info->setIsTempleLvUp(false);
        // Also needed because a test may install a hook that captures one of its own local
        // variables by reference, as the ghost overlay hook does. Such a hook must not be called
        // once the test body has returned.
        TempleRunHooks::reset();
        TempleManager::destroyForTests();
        TempleRun_action::removeAllRes();
        ConfigTXT::resetForTests();
    }
    // Adds the notifications of this feature to the default list handed to ScreenTest. A name that
    // a test passes to h.count or h.runUntil belongs in one of the two lists.
    static std::vector<std::string> observedNames()
    {
        std::vector<std::string> names = defaultObserved();
        for (const char* name : {"CompleteTempleTask", "NextTempleTask", "CurrentTempleTask", "UIBuyGodStamina",
                                 "UIUpdateFightResult", "DataCaptureHorseResult", "DataCaptureHorseEvent",
                                 "UISHOWCATCHHORSENEXT", "UISHOWCATCHHORSEAWARD", "DataNewPlayerGuide"})
            names.push_back(name);
        return names;
    }

    // Signs in, opens the home screen and presses its temple button; the
    // server answers with task `index`.
    TempleRun* openTemple(int index, long long nextHorse = 0, long long horse = 0, bool guide = false)
    {
        // A failed sign-in or a missing host gives nullptr, as does a home screen that is not
        // there, so every caller asserts on the result before using it.
        if (!signInWith(20, lineupOf(2)) || !openHost()) return nullptr;
        Person* me = PersonManager::shareManager()->getMe();
        // These values sit on the edges the tests check. VIP 3 is just enough for the automatic
        // run, 640000 silver is exactly the price of a quality 3 mount, and 6399 ingots are one
        // short of its 6400. Merit 123456 is long enough to be shortened to "12万".
        me->vip = "3";
        me->godStamina = "5";
        me->merit = "123456";
        me->believerNumber = "250000";
        me->templeLevel = "1";
        me->coin = "640000";
        me->dollar = "6399";
        P::CurrentTempleTask task;
        task.set_index(index);
        if (nextHorse) task.set_nexthorsetypeid(nextHorse);
        if (horse) task.set_horsetypeid(horse);
        // The answer has to be scripted before the temple button is pressed, since pressing it is
        // what sends the request.
        h.server.onCommand("GetCurrentTempleTask", {Step::makeReply(kCurrentTask, task)});
        auto* home = panel<MainInterface>();
        if (home == nullptr) return nullptr;
        (home->*(home->onResolveCCBCCMenuItemSelector(home, "onFane")))(nullptr);
        // Set between the press and the reply: the temple screen opens when the task arrives, so
        // it finds the guide flag already in place, while the home button is pressed as in
        // ordinary play.
        GameInfo::getInstance()->setIsNew(guide);
        h.runUntil("CurrentTempleTask");
        frames(2);
        // Commands sent up to here, for signing in and opening the screen, are left out of what
        // sent() returns.
        markCommands();
        return panel<TempleRun>();
    }
    void push(int typeId, const google::protobuf::MessageLite& message, const char* name)
    {
        // The same notification may have been posted earlier in the test, so the wait is for one
        // more than the present count, not for the first. No frame is run afterwards; callers
        // advance the time themselves.
        const int before = h.count(name);
        h.server.push(typeId, message);
        h.runUntil(name, before + 1);
    }
    // Scripted time in steps of a tenth of a second, with the replies that
    // arrived meanwhile handed out.
    void seconds(double s)
    {
        // Adding 0.5 before the cut to int rounds to the nearest tenth, so a product that lands
        // just under a whole number does not lose a frame. For example 2.8 seconds gives 28 frames
        // and 0.3 gives 3.
        for (int i = 0, n = static_cast<int>(s * 10 + 0.5); i < n; ++i) {
            h.deliverAll();
            h.kit.frame(0.1);
        }
        // Hands out what arrived during the last frame too, so that expectations right after the
        // call see it.
        h.deliverAll();
    }
    // Hands out the replies on their way, if any.
    void pump()
    {
        // Ends as soon as the wait fails or nothing is pending, and after five rounds at the
        // latest, so a steady stream of replies cannot hang the test.
        for (int i = 0; i < 5 && h.waitQuiet() && h.pending() > 0; ++i) h.frame();
    }
    static TipManager* tips() { return Singleton<TipManager>::getInstance(); }
    // Collects the popups of one class in the order of the container's children, which is bottom
    // to top. Other popups are skipped by the cast, and a container without children gives an
    // empty list.
    template <typename T>
    static std::vector<T*> popups()
    {
        std::vector<T*> out;
        marmot::MMArray* children = tips()->getContainer()->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (auto* popup = dynamic_cast<T*>(children->objectAtIndex(i))) out.push_back(popup);
        return out;
    }
    static int popupCount() { return static_cast<int>(tips()->getContainer()->getChildrenCount()); }
    // Null when no popup has the dialogue's tag. The dialogue goes away on its second tap, so ask
    // again after a tap instead of keeping the pointer.
    TempleRun_wish* dialogue() { return dynamic_cast<TempleRun_wish*>(tips()->getTipByTag(TempleRun_wish::kTag)); }
    // A tap on the manifest button (a dialogue opened from a tap takes taps).
    void tapManifest(TempleRun* screen) { tapNode(screen->getXianLing()); }
    // Opens the dialogue from the manifest button and taps it twice.
    void performTask(TempleRun* screen)
    {
        tapManifest(screen);
        // An ASSERT inside a helper leaves just the helper. The test goes on after a failure here,
        // so its later expectations may fail as well; look at the first message.
        ASSERT_NE(dialogue(), nullptr);
        h.kit.tap(320, 200);
        frames();
        // The first tap only turns the dialogue from the request to the answer. The second tap
        // closes it and starts what the task's kind asks for, unless the manager is busy, in which
        // case the dialogue stays.
        ASSERT_TRUE(dialogue() && dialogue()->isAnswered());
        h.kit.tap(320, 200);
        frames();
    }
    // The list is cumulative from openTemple() on, so a later expectation repeats the commands of
    // the earlier ones. That also proves nothing was sent in between.
    Texts sent(size_t count) { return commandsAfterLogin(count); }
    void screenshot(const std::string& name)
    {
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/temple";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }
};

// Follows a battle task from the home screen to the button being free again. The command goes out
// on the second tap, the manager stays busy until the completion arrives, and the award, the new
// index and the end of the busy state come with or after that completion.
TEST_F(TempleTest, HomeButtonOpensTheScreenAndABattleTaskRunsItsLoop)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TempleManager::shareManager()->getTempleTaskIndex(), "1");
    EXPECT_EQ(text(screen->getMeritLabel()), "12万");
    EXPECT_EQ(text(screen->getBelieverLabel()), "25万/30万");
    EXPECT_EQ(text(screen->getNameLabel()), "侠客");
    screenshot("temple.png");

    // Two taps: the request, the answer, then the battle command.
    tapManifest(screen);
    TempleRun_wish* wish = dialogue();
    ASSERT_NE(wish, nullptr);
    EXPECT_EQ(text(wish->getDes()), "山中有妖怪");
    EXPECT_EQ(text(wish->getLeftName()), "村长：");
    screen->onXianLingClick();  // the button is spent while the dialogue is open
    frames();
    EXPECT_EQ(popups<TempleRun_wish>().size(), 1u);
    h.kit.tap(100, 900);
    frames();
    EXPECT_EQ(text(wish->getDes()), "交给我吧。");
    EXPECT_EQ(text(wish->getRightName()), "侠客：");
    screenshot("temple-dialogue.png");
    h.kit.tap(100, 900);
    frames();
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_EQ(sent(1), (Texts{"CompleteBattleTempleTask 1"}));
    EXPECT_TRUE(TempleManager::shareManager()->m_bTaskBusy);

    P::CompleteTempleTask won = completion(2, 40, 15);
    won.set_battlewin(true);
    *won.add_awardlist() = award(7, 40001, 3);
    push(kCompleteTask, won, "CompleteTempleTask");
    // The award is held back for about a second after the completion: there is none at 0.9 s and
    // one at 1.1 s. Keep a margin on both sides if the delay changes, since time moves in tenths.
    seconds(0.9);
    EXPECT_TRUE(popups<TempleAwardTwo>().empty());
    seconds(0.2);
    std::vector<TempleAwardTwo*> awards = popups<TempleAwardTwo>();
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0]->getTag(), TempleScreens::kAwardTag);
    EXPECT_EQ(text(awards[0]->getBelieverLabel()), "40");
    EXPECT_EQ(text(awards[0]->getMeritLabel()), "15");
    EXPECT_EQ(text(awards[0]->getName()), "回春丹");
    EXPECT_EQ(TempleManager::shareManager()->getTempleTaskIndex(), "2");
    EXPECT_FALSE(TempleManager::shareManager()->m_bTaskBusy);
    screenshot("temple-award.png");
    awards[0]->close();
    frames();
    EXPECT_FALSE(screen->getItemCtrl());
    // Closing the award does not free the manifest button at once. It is still locked after 2.8 s
    // and free after 3.1 s, which brackets a lock of three seconds.
    seconds(2.8);
    EXPECT_FALSE(screen->getItemCtrl());
    seconds(0.3);
    EXPECT_TRUE(screen->getItemCtrl());
}

// One screen gets a lost battle, then a completion without a battle, then a pushed next task. The
// three share state, so their order counts: the merit changed for the first is expected in the
// label only after the second.
TEST_F(TempleTest, CompletionByBattleOutcome)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);

    // Lost: no award, the next index at once, the labels left as they were.
    P::CompleteTempleTask lost = completion(2);
    lost.set_battlewin(false);
    *lost.add_awardlist() = award(7, 40001);
    // The model changes while the label must not: after the lost battle it still reads "12万". The
    // completion without a battle redraws it as "99999", which is under 100000 and therefore not
    // shortened.
    PersonManager::shareManager()->getMe()->merit = "99999";
    push(kCompleteTask, lost, "CompleteTempleTask");
    seconds(1.5);
    EXPECT_EQ(popupCount(), 0);
    EXPECT_EQ(TempleManager::shareManager()->getTempleTaskIndex(), "2");
    EXPECT_EQ(text(screen->getMeritLabel()), "12万");

    // No battle: the thank-you effect first, the plain award popup after it.
    P::CompleteTempleTask thanked = completion(3, 7, 8);
    push(kCompleteTask, thanked, "CompleteTempleTask");
    frames();
    EXPECT_TRUE(GameInfo::getInstance()->getTempleTaskActionRunning());
    EXPECT_FALSE(screen->getXianLing()->isVisible());
    ASSERT_EQ(popups<TempleRun_action>().size(), 1u);
    EXPECT_TRUE(popups<TempleAwardOne>().empty());
    // The thank-you effect has to run to its end first. Its end removes the action layer, shows
    // the figure again and opens the plain award popup.
    seconds(1.0);
    std::vector<TempleAwardOne*> plain = popups<TempleAwardOne>();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->getTag(), TempleScreens::kPlainAwardTag);
    EXPECT_EQ(text(plain[0]->getBelieverLabel()), "7");
    EXPECT_TRUE(popups<TempleRun_action>().empty());
    EXPECT_TRUE(screen->getXianLing()->isVisible());
    EXPECT_EQ(text(screen->getMeritLabel()), "99999");

    // Closing it with a temple level-up during the action shows the level-up.
    GameInfo::getInstance()->setIsTempleLvUp(true);
    // The level-up waits for the popup to close: the notification is counted from just before
    // close(), and exactly one more is expected. Closing also ends the running task action.
    const int before = h.count("UIUpdateFightResult");
    plain[0]->close();
    frames();
    EXPECT_EQ(h.count("UIUpdateFightResult"), before + 1);
    EXPECT_FALSE(GameInfo::getInstance()->getTempleTaskActionRunning());

    // A pushed next task changes the figure and frees the button 3 s later.
    P::NextTempleTask next;
    next.set_index(5);
    push(kNextTask, next, "NextTempleTask");
    EXPECT_EQ(TempleManager::shareManager()->getTempleTaskIndex(), "5");
    EXPECT_FALSE(screen->getItemCtrl());
    seconds(3.1);
    EXPECT_TRUE(screen->getItemCtrl());
}

TEST_F(TempleTest, ShakeGameFinishesOnTwoStrongSamplesCloseTogether)
{
    TempleRun* screen = openTemple(2);
    ASSERT_NE(screen, nullptr);
    performTask(screen);
    std::vector<TempleRun_shakewave*> games = popups<TempleRun_shakewave>();
    ASSERT_EQ(games.size(), 1u);
    TempleRun_shakewave* game = games[0];
    // Calls the accelerometer handler directly, so strength and timing are exact and no device is
    // involved.
    auto sample = [&](double x, double y, double z) {
        marmot::MMAcceleration a;
        a.x = x;
        a.y = y;
        a.z = z;
        game->didAccelerate(&a);
    };
    sample(1.0, 1.0, 0.0);  // exactly 2.0 counts
    EXPECT_EQ(game->getShakeCount(), 1);
    // A counted sample is forgotten when no second one follows in time. The window lies between
    // 0.5 s, the gap that still finishes the game below, and these 0.7 s, after which the count is
    // back at 0.
    seconds(0.7);
    EXPECT_EQ(game->getShakeCount(), 0);
    sample(1.0, 1.0, 0.1);
    seconds(0.3);
    sample(0.5, 0.5, 0.5);  // too weak: neither counts nor resets
    EXPECT_EQ(game->getChildByTag(TempleRun_action::kTagFinish), nullptr);
    seconds(0.2);
    // Shows that strength is the sum of squares. This sample gives 2.25 and passes the limit of
    // 2.0, while the weak one before it gives 0.75, although both add up to 1.5 when the axes are
    // simply summed. It comes 0.5 s after the last strong sample, so the pair finishes the game.
    sample(1.5, 0.0, 0.0);
    ASSERT_NE(game->getChildByTag(TempleRun_action::kTagFinish), nullptr);
    EXPECT_TRUE(sent(0).empty());
    // The command is tied to the end of the finish effect, not to the second shake. Until then
    // nothing is sent and the layer stays.
    seconds(1.0);
    EXPECT_TRUE(popups<TempleRun_shakewave>().empty());
    EXPECT_EQ(sent(1), (Texts{"CompleteNormalTempleTask 2"}));
}

TEST_F(TempleTest, GravitySensorLetsATapFinishTheShakeGame)
{
    ASSERT_NE(openTemple(2), nullptr);
    // The bundle's configuration says 1; the writable folder's file overrides it.
    for (const char* setting : {"GravitySensor=0\n", "GravitySensor=x\n", "GravitySensor=1\n"}) {
        SCOPED_TRACE(setting);
        files.writeResource("game.over.cfg", setting);
        // The configuration is cached, so without this reset the second and third rounds would
        // still use the setting read before. It has to come after the file is written and before
        // the game is tapped.
        ConfigTXT::resetForTests();
        auto* game = TempleRun_shakewave::create();
        game->setPosition(marmot::MMPoint(320, 480));
        tips()->addTip(game);
        frames();
        h.kit.tap(50, 50);
        frames();
        // Just the value 1 lets a tap finish the game. Both 0 and the unreadable x leave the tap
        // without effect.
        EXPECT_EQ(game->getChildByTag(TempleRun_action::kTagFinish) != nullptr, std::string(setting) == "GravitySensor=1\n");
        tips()->removeAllTips();
        frames();
    }
}

TEST_F(TempleTest, SwipeGameEndsOnTheStrikeThatEmptiesTheHealth)
{
    TempleRun* screen = openTemple(3);
    ASSERT_NE(screen, nullptr);
    performTask(screen);
    std::vector<TempleRun_fruitNinja*> games = popups<TempleRun_fruitNinja>();
    ASSERT_EQ(games.size(), 1u);
    TempleRun_fruitNinja* game = games[0];
    EXPECT_TRUE(TempleManager::shareManager()->m_bTaskBusy);
    // The enemy is the task's picture, not the default effect.
    EXPECT_NE(dynamic_cast<marmot::MMSprite*>(game->getLayerNode(1)->getChildByTag(TempleRun_action::kTagScenery)),
              nullptr);

    // The same seed gives the same strikes.
    TempleRun_fruitNinja::seedStrikes(42);
    // Runs the same generator from the same seed beside the game to learn how many strikes it will
    // need. The formula below has to match the game's own, and no strike may happen between the
    // seeding and the first tap, or the two drift apart.
    std::minstd_rand twin(42);
    float health = 1.0f;
    int needed = 0;
    // Health under 0.001 counts as empty, which absorbs float rounding left over after the
    // subtractions.
    while (health >= 0.001f) {
        // Dividing by the range plus one maps the generator's output to 0 up to but not including
        // 1. A strike therefore takes from 0.1 to about 0.25 of the health, which is why the count
        // must lie between 4 (4 times 0.25) and 10 (10 times 0.1).
        const float r = static_cast<float>(static_cast<double>(twin() - twin.min()) /
                                           (static_cast<double>(twin.max() - twin.min()) + 1.0));
        health -= 0.1f + r * 0.15f;
        ++needed;
    }
    ASSERT_GE(needed, 4);
    ASSERT_LE(needed, 10);
    // One strike fewer than needed, each at another x, must leave some health and no finish
    // effect. The tap after the loop is then the deciding one.
    for (int i = 0; i < needed - 1; ++i) {
        h.kit.tap(40.0f + 50 * i, 120.0f);  // anywhere on the screen
        frames();
    }
    EXPECT_GT(game->getHealth(), 0.0f);
    EXPECT_EQ(game->getLayerNode(3)->getChildByTag(TempleRun_action::kTagFinish), nullptr);
    h.kit.tap(600, 900);
    frames();
    // Exactly zero, although the last strike usually takes more than what is left: the remainder
    // is cut off at 0 and does not go negative.
    EXPECT_EQ(game->getHealth(), 0.0f);
    EXPECT_NE(game->getLayerNode(3)->getChildByTag(TempleRun_action::kTagFinish), nullptr);
    // After the finish effect the layer is gone, the command is sent and the busy flag is cleared.
    // This differs from a battle task, where the flag stays set until the completion arrives.
    seconds(0.8);
    EXPECT_TRUE(popups<TempleRun_fruitNinja>().empty());
    EXPECT_FALSE(TempleManager::shareManager()->m_bTaskBusy);
    EXPECT_EQ(sent(1), (Texts{"CompleteNormalTempleTask 3"}));
}

TEST_F(TempleTest, DialogueEdgeCases)
{
    TempleRun* screen = openTemple(4);
    ASSERT_NE(screen, nullptr);
    // Kind '3': closes, sends nothing, stays busy until a new index comes.
    performTask(screen);
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_TRUE(TempleManager::shareManager()->m_bTaskBusy);
    // The button was locked by the dialogue before, so it is freed by hand to open another one.
    // The busy flag is left set, and that is what holds the second dialogue open.
    screen->setItemCtrl(true);
    performTask(screen);
    EXPECT_NE(dialogue(), nullptr);  // busy: the second tap does nothing
    tips()->removeAllTips();
    frames();

    // An unknown kind or a missing row: closed, not busy, nothing sent.
    for (const char* index : {"6", "40"}) {
        // Setting an index also ends the busy state left by the kind 3 task or the previous round.
        // Index 6 has a row with the unknown kind 9, while 40 has no row at all.
        TempleManager::shareManager()->setTempleTaskIndex(index);
        screen->setItemCtrl(true);
        performTask(screen);
        EXPECT_EQ(dialogue(), nullptr) << index;
        EXPECT_FALSE(TempleManager::shareManager()->m_bTaskBusy) << index;
    }
    // A picture code or effect that is no plain name is refused.
    TempleManager::shareManager()->setTempleTaskIndex("7");
    // No expectation follows this call. It has to return normally when the picture code of the row
    // is refused.
    screen->showMan();
    EXPECT_FALSE(TempleRun_action::isPlainName("../rw001", "picture code"));
    EXPECT_FALSE(TempleRun_action::isPlainName("a/b", "effect"));
    EXPECT_TRUE(TempleRun_action::isPlainName("eft_xitong_yao", "effect"));

    // The GM temple flag completes any kind without taps or games.
    GameInfo::getInstance()->setGMTemple(true);
    TempleManager::shareManager()->setTempleTaskIndex("2");
    screen->setItemCtrl(true);
    screen->onXianLingClick();
    frames();
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_TRUE(popups<TempleRun_shakewave>().empty());
    GameInfo::getInstance()->setGMTemple(false);

    // No god stamina: the purchase prompt, no dialogue.
    for (const char* stamina : {"0", "", "abc"}) {
        // Stamina is kept as text. An empty value or one that is no number is treated like "0" and
        // leads to the purchase prompt.
        PersonManager::shareManager()->getMe()->godStamina = stamina;
        screen->setItemCtrl(true);
        const int before = h.count("UIBuyGodStamina");
        screen->onXianLingClick();
        frames();
        EXPECT_EQ(h.count("UIBuyGodStamina"), before + 1) << stamina;
        EXPECT_EQ(dialogue(), nullptr);
    }
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    // Checks the whole test at once: the task completed under the GM flag is the one command sent.
    // The kind 3 task, the unknown kind, the missing row and the three stamina prompts added none.
    EXPECT_EQ(sent(1), (Texts{"CompleteNormalTempleTask 2"}));
}

TEST_F(TempleTest, AwardEntriesByEntityType)
{
    struct Case {
        int kind;
        long long id;
        const char* name;  // null: no entry
        const char* count;
        const char* display;
        int playerValue;
    } cases[] = {
        {2, 10001, "村夫", "2", "0", 0},       {3, 20005, "紫电", "1", "1", 0},
        {5, 30001, "青锋剑", "2", "1", 0},     {7, 40001, "回春丹", "2", "1", 0},
        {101, 40002, "还魂丹", "2", "1", 0},   {8, 60001, "白鹿", "2", "1", 0},
        {12, 200013, "木剑碎片4", "2", "1", 0}, {102, 0, "体力", "2", "1", 1},
        {103, 0, "精力", "2", "1", 1},         {107, 0, "挑战次数", "2", "1", 1},
        {108, 0, "魔力", "2", "1", 1},         {110, 5, "智慧结晶", "2", "1", 1},
        {6, 40001, nullptr, "", "", 0},        {0, 40001, nullptr, "", "", 0},
    };
    // Every award asks for a count of 2, so the "1" expected for kind 3 shows that this kind does
    // not take the count from the award. The last two rows use the valid item id 40001 under kinds
    // 6 and 0 and still give no entry, because the kind decides, not the id.
    for (const Case& c : cases) {
        AwardData* entry = TempleRun::awardEntry(award(c.kind, c.id, 2));
        if (c.name == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.kind;
        EXPECT_EQ(entry->kind, c.kind);
        EXPECT_EQ(entry->name, c.name) << c.kind;
        EXPECT_EQ(entry->count, c.count) << c.kind;
        EXPECT_EQ(entry->displayKind, c.display) << c.kind;
        EXPECT_EQ(entry->isPlayerValue, c.playerValue) << c.kind;
        EXPECT_EQ(entry->isSoulStone, c.kind == 2) << c.kind;
    }
    // Here the name comes from the npc's type 10002, not from the shadow entity, whose id is 0.
    P::Award companion = award(10, 0);
    companion.mutable_npc()->set_id(1);
    companion.mutable_npc()->set_typeid_(10002);
    AwardData* npc = TempleRun::awardEntry(companion);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->name, "剑仙");
    EXPECT_EQ(npc->count, "1");
}

TEST_F(TempleTest, AwardPopupShowsTheFirstEntryOnlyAndNoneWithoutEntries)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    // Kind 6 makes no entry and is passed over, so the popup shows the second award, the mount.
    // The item after it is not shown at all.
    google::protobuf::RepeatedPtrField<P::Award> list;
    *list.Add() = award(6, 1);
    *list.Add() = award(8, 60001);
    *list.Add() = award(7, 40001);
    screen->dealWithAward(list);
    frames();
    std::vector<TempleAwardTwo*> two = popups<TempleAwardTwo>();
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(text(two[0]->getName()), "白鹿");
    EXPECT_EQ(two[0]->getEntityKind(), 8);
    tips()->removeAllTips();
    // With no award to show, the believers and merit still need a popup, so the plain one opens
    // instead of the one with an entry.
    screen->dealWithAward(google::protobuf::RepeatedPtrField<P::Award>());
    frames();
    ASSERT_EQ(popups<TempleAwardOne>().size(), 1u);
    EXPECT_EQ(popups<TempleAwardOne>()[0]->getTag(), TempleScreens::kPlainAwardTag);
    EXPECT_TRUE(popups<TempleAwardTwo>().empty());
}

TEST_F(TempleTest, EffectsLoadOnceAndOneEffectPerTagPlays)
{
    ASSERT_NE(openTemple(1), nullptr);
    // Opening the screen may already have loaded effects. Emptying the record first makes the
    // exact lists below hold.
    TempleRun_action::removeAllRes();
    auto* layer = TempleRun_action::create();
    tips()->addTip(layer);
    layer->runArmature(layer, "eft_xitong_caifu", TempleRun_action::kTagScenery);
    marmot::MMNode* first = layer->getChildByTag(TempleRun_action::kTagScenery);
    ASSERT_NE(first, nullptr);
    layer->runArmature(layer, "eft_xitong_caifu", TempleRun_action::kTagScenery);
    EXPECT_EQ(layer->getChildrenCount(), 1u);  // the newer replaced the older
    EXPECT_NE(layer->getChildByTag(TempleRun_action::kTagScenery), first);
    layer->runArmature(layer, "../eft_xitong_caifu", TempleRun_action::kTagFire);
    layer->runArmature(layer, "no_such_effect", TempleRun_action::kTagFire);
    EXPECT_EQ(layer->getChildByTag(TempleRun_action::kTagFire), nullptr);
    // The name with a path is refused before anything is loaded and leaves no trace. The missing
    // effect is recorded even though nothing plays, and the effect played twice is listed once.
    EXPECT_EQ(TempleRun_action::loadedRes(), (Texts{"eft_xitong_caifu", "no_such_effect"}));
    TempleRun_action::removeAllRes();
    EXPECT_TRUE(TempleRun_action::loadedRes().empty());
    layer->runArmature(layer, 4);
    EXPECT_NE(layer->getChildByTag(TempleRun_action::kTagFinish), nullptr);
    EXPECT_EQ(TempleRun_action::loadedRes(), (Texts{"eft_xitong_huagongji"}));
}

TEST_F(TempleTest, LargeNumbers)
{
    // Shortening starts at 100000, not at 10000, and cuts instead of rounding: 123456 divided by
    // 10000 gives 12, and 99999 is still written out.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {99999, "99999"}, {100000, "10万"}, {123456, "12万"}, {250000, "25万"}};
    for (const auto& c : cases) EXPECT_EQ(TempleScreens::largeNumber(c.first), c.second) << c.first;
}

TEST_F(TempleTest, AutomaticRunCompletesTasksAlone)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    PersonManager::shareManager()->getMe()->vip = "2";
    screen->toggleAutoRun();
    frames();
    EXPECT_FALSE(S_AUTO_TEMPLE_RUN);
    EXPECT_EQ(h.toast(), "需要VIP3级开启");
    // The toast has gone by the time the player has the VIP level.
    seconds(2.0);

    PersonManager::shareManager()->getMe()->vip = "3";
    P::CompleteTempleTask done = completion(2);
    *done.add_awardlist() = award(7, 40001);
    // Scripted before the run is switched on, so each automatic command gets a completion and the
    // run can go on by itself.
    h.server.onCommand("CompleteAutoTempleTask", {Step::makeReply(kCompleteTask, done)});
    screen->toggleAutoRun();
    ASSERT_TRUE(S_AUTO_TEMPLE_RUN);
    ASSERT_NE(screen->getAutoRunOverlay(), nullptr);
    frames();
    screenshot("temple-auto.png");
    int answered = 0;
    // Stops at the third completion, or after 40 simulated seconds if the run is stuck. The pump
    // in each round hands over the completion, without which the next task would not start.
    for (int tick = 0; tick < 40 && answered < 3; ++tick) {
        seconds(1.0);
        pump();
        answered = h.count("CompleteTempleTask");
    }
    EXPECT_EQ(answered, 3);
    // The automatic command carries 0 throughout, although the task index is 1 at first and 2
    // after the first completion.
    EXPECT_EQ(sent(3), (Texts{"CompleteAutoTempleTask 0", "CompleteAutoTempleTask 0", "CompleteAutoTempleTask 0"}));
    // Stopping has to leave the screen ready for play by hand: overlay and open popups are gone
    // and the manifest button is free, with no three second wait.
    screen->stopAutoRun();
    frames();
    EXPECT_FALSE(S_AUTO_TEMPLE_RUN);
    EXPECT_EQ(screen->getAutoRunOverlay(), nullptr);
    EXPECT_EQ(popupCount(), 0);
    EXPECT_TRUE(screen->getItemCtrl());
}

TEST_F(TempleTest, WatchdogTimings)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    screen->toggleAutoRun();
    ASSERT_TRUE(S_AUTO_TEMPLE_RUN);
    // Tick 1: the dialogue opens; tick 3 answers it.
    seconds(1.0);
    ASSERT_NE(dialogue(), nullptr);
    seconds(1.0);
    EXPECT_TRUE(sent(0).empty());
    seconds(1.0);
    EXPECT_EQ(sent(1), (Texts{"CompleteAutoTempleTask 0"}));

    // A thank-you layer left standing: removed after one unchanged tick,
    // its step still runs (the award popup), the action flag is cleared and
    // the level-up is asked for once; the award popup goes one tick later.
    P::CompleteTempleTask thanked = completion(2, 3, 4);
    thanked.set_horsetypeid(60001);
    GameInfo::getInstance()->setTempleTaskActionRunning(true);
    // Imitates an effect layer whose end was missed: no effect plays on it, so only the watchdog
    // can remove it. The callback stands for the step that would have followed the effect.
    auto* stale = TempleRun_action::create();
    auto* message = new Msg();
    const std::string body = thanked.SerializeAsString();
    char* copy = new char[body.size()];
    std::memcpy(copy, body.data(), body.size());
    message->setBody(copy, static_cast<int>(body.size()));
    stale->setCbk([screen, message] { screen->__updateCompleteTaskData(nullptr, message); });
    tips()->addTip(stale);
    const int before = h.count("UIUpdateFightResult");
    // Two ticks are needed: the first notes the popup on top, the second finds it unchanged and
    // removes it. The award popup opened by its callback is new to the watchdog and so gets the
    // same two ticks below.
    seconds(2.0);
    EXPECT_TRUE(popups<TempleRun_action>().empty());
    EXPECT_EQ(h.count("UIUpdateFightResult"), before + 1);
    EXPECT_FALSE(GameInfo::getInstance()->getTempleTaskActionRunning());
    EXPECT_EQ(popups<TempleAwardOne>().size(), 1u);
    EXPECT_TRUE(popups<TempleCatchHorse>().empty());  // queued during the run instead
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 60001);
    seconds(2.0);
    EXPECT_TRUE(popups<TempleAwardOne>().empty());
    // The callback holds a plain pointer to the message, so the test keeps its reference until the
    // layer that could call it is gone.
    message->release();

    // An encounter popup left standing goes back to the encounter button,
    // sending nothing.
    screen->showNextCatchHorseUI();
    ASSERT_EQ(popups<TempleCatchHorse>().size(), 1u);
    EXPECT_TRUE(S_AUTO_TEMPLE_NEXT_HORSE_EVENT);
    // Taking the popup down must not count as an answer. The mount's id returns to the queue and
    // the event flag is cleared, so the player can still open the encounter from its button.
    seconds(2.0);
    EXPECT_TRUE(popups<TempleCatchHorse>().empty());
    EXPECT_FALSE(S_AUTO_TEMPLE_NEXT_HORSE_EVENT);
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 60001);
    for (const std::string& line : sent(0)) EXPECT_EQ(line.find("CaptureHorseEvent"), std::string::npos);

    // No god stamina stops the run.
    PersonManager::shareManager()->getMe()->godStamina = "0";
    seconds(1.0);
    EXPECT_FALSE(S_AUTO_TEMPLE_RUN);
}

TEST_F(TempleTest, CapturePricesByQuality)
{
    // The quality is the index into both tables; quality 3, for instance, costs 640000 silver or
    // 6400 ingots. Payment types 1 and 2 share the ingot prices.
    const char* silver[] = {"0", "40000", "160000", "640000", "1280000", "2560000"};
    const char* ingots[] = {"0", "80", "640", "6400", "12800", "25600"};
    for (int q = 0; q <= 5; ++q) {
        EXPECT_EQ(TempleCatchHorse::getPriceOfHorseByType(0, std::to_string(q)), silver[q]);
        EXPECT_EQ(TempleCatchHorse::getPriceOfHorseByType(1, std::to_string(q)), ingots[q]);
        EXPECT_EQ(TempleCatchHorse::getPriceOfHorseByType(2, std::to_string(q)), ingots[q]);
    }
    // The quality is read as a number, so a leading zero is fine, but the whole text must be
    // digits. A space, a trailing letter or a sign gives no price.
    EXPECT_EQ(TempleCatchHorse::getPriceOfHorseByType(0, "03"), silver[3]);
    // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0 and fetch the price
    // "0", so the empty result shows that large values are refused, not wrapped.
    for (const char* unpriced : {"6", "-1", "x", "", " 1", "1x", "10", "4294967296"}) {
        EXPECT_EQ(TempleCatchHorse::getPriceOfHorseByType(0, unpriced), "") << '"' << unpriced << '"';
        EXPECT_EQ(TempleCatchHorse::getPriceOfHorseByType(1, unpriced), "") << '"' << unpriced << '"';
    }
}

TEST_F(TempleTest, BeatenMountIsOfferedUnderTheAwardAndCapturedForSilverOrIngots)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    P::CompleteTempleTask won = completion(2);
    won.set_battlewin(true);
    won.set_horsetypeid(60001);
    *won.add_awardlist() = award(7, 40001);
    push(kCompleteTask, won, "CompleteTempleTask");
    seconds(1.1);
    marmot::MMArray* stack = tips()->getContainer()->getChildren();
    // The capture popup is below the award, so the player sees the award first and finds the
    // mount's offer when it closes.
    ASSERT_EQ(popupCount(), 2);
    auto* capture = dynamic_cast<TempleCatchHorse*>(stack->objectAtIndex(0));
    ASSERT_NE(capture, nullptr);  // under the award
    EXPECT_NE(dynamic_cast<TempleAwardTwo*>(stack->objectAtIndex(1)), nullptr);
    EXPECT_EQ(capture->getTag(), TempleScreens::kCaptureTag);
    EXPECT_EQ(text(capture->getNameLabel()), "白鹿");
    EXPECT_EQ(text(capture->getLeftLabel()), "640000");
    EXPECT_EQ(text(capture->getRightLabel()), "6400");
    EXPECT_EQ(text(capture->getTalentLabel()), "1/5");
    screenshot("temple-capture.png");
    // Removes the award by its tag, so the capture popup and the pointer to it stay valid for the
    // steps below.
    tips()->removeTipByTag(TempleScreens::kAwardTag);

    // Ingots short by one: the top-up offer, nothing sent.
    capture->callBackRightBtn();
    EXPECT_EQ(capture->getMessageBoxCase(), TempleCatchHorse::kCaseRecharge);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    // Silver exactly the price: asked, cancelled (still open), asked, confirmed.
    capture->callBackLeftBtn();
    EXPECT_EQ(capture->getMessageBoxCase(), TempleCatchHorse::kCaseSilver);
    capture->msgBoxCallBackCancel(nullptr);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    EXPECT_EQ(popups<TempleCatchHorse>().size(), 1u);
    capture->callBackLeftBtn();
    // The test calls the box's callbacks itself instead of tapping its buttons, and therefore has
    // to take the box down by hand afterwards.
    capture->msgBoxCallBackOK(nullptr);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    frames();
    EXPECT_TRUE(popups<TempleCatchHorse>().empty());
    EXPECT_EQ(sent(1), (Texts{"CaptureDefeatedHorse false"}));

    // Ingots enough: "true"; closing a beaten mount's popup sends nothing.
    PersonManager::shareManager()->getMe()->dollar = "6400";
    // 6400 ingots now match the price exactly, so the right button asks for confirmation instead
    // of offering a top-up.
    screen->showCatchHorseUI(60001, 0);
    auto* again = popups<TempleCatchHorse>().at(0);
    again->callBackRightBtn();
    again->msgBoxCallBackOK(nullptr);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    screen->showCatchHorseUI(60001, 0);
    popups<TempleCatchHorse>().at(0)->callBackExit();
    // A mount type of 0 means there is no mount and opens nothing, which the popup count below
    // confirms.
    screen->showCatchHorseUI(0, 0);
    frames();
    EXPECT_EQ(popupCount(), 0);
    EXPECT_EQ(sent(2), (Texts{"CaptureDefeatedHorse false", "CaptureDefeatedHorse true"}));
}

TEST_F(TempleTest, EncountersAreQueuedAnsweredOnceAndFollowedByTheWonMount)
{
    TempleRun* screen = openTemple(1, 60001);
    ASSERT_NE(screen, nullptr);
    // The encounter that came with the current task is put in the queue and marked by the red dot.
    // It is not opened until the player presses the button.
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 60001);
    EXPECT_TRUE(screen->getQiyu()->getChildByTag(TempleRun::kRedDotTag)->isVisible());

    // Closing an encounter declines it once.
    screen->qiyu();
    ASSERT_EQ(popups<TempleCatchHorse>().size(), 1u);
    // The flag says that an encounter is open and still owes the server an answer. Opening moves
    // the encounter out of the queue, which is why the red dot goes out.
    EXPECT_TRUE(S_AUTO_TEMPLE_NEXT_HORSE_EVENT);
    EXPECT_FALSE(screen->getQiyu()->getChildByTag(TempleRun::kRedDotTag)->isVisible());
    popups<TempleCatchHorse>()[0]->callBackExit();
    frames();
    EXPECT_FALSE(S_AUTO_TEMPLE_NEXT_HORSE_EVENT);
    screen->qiyu();  // nothing queued
    EXPECT_EQ(h.toast(), "没有历练事件");
    EXPECT_TRUE(popups<TempleCatchHorse>().empty());

    // A confirmed silver capture answers with 1; its close sends nothing more.
    S_AUTO_TEMPLE_NEXT_HORSE_ID = 60001;
    screen->qiyu();
    TempleCatchHorse* capture = popups<TempleCatchHorse>().at(0);
    capture->callBackLeftBtn();
    capture->msgBoxCallBackOK(nullptr);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    frames();
    // Exactly two answers, 0 for the encounter that was closed and 1 for the silver capture. A
    // second answer sent by the closing popup would show up here as an extra line.
    EXPECT_EQ(sent(2), (Texts{"CaptureHorseEvent 0", "CaptureHorseEvent 1"}));

    // The won mount's popup (tag 2); closing it opens the next encounter.
    Person* me = PersonManager::shareManager()->getMe();
    // The award notification brings just an instance id, so the mount has to be in the player's
    // list before the post. An id that is not in the list, such as 404, opens nothing.
    auto* mount = new HorseOne();
    mount->instanceId = "9000000000777";
    mount->id = "60001";
    mount->name = "白鹿";
    mount->quality = "3";
    me->getHorseList(2)->addObject(mount);
    mount->release();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "UISHOWCATCHHORSEAWARD", marmot::MMString::create("404"));  // not owned: nothing
    EXPECT_EQ(popupCount(), 0);
    // An encounter queued before the post is dropped when the won mount is shown. What opens after
    // closing is the id stored afterwards, so code that fills the queue has to do it after
    // posting.
    S_AUTO_TEMPLE_NEXT_HORSE_ID = 60009;
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "UISHOWCATCHHORSEAWARD", marmot::MMString::create("9000000000777"));
    EXPECT_EQ(S_AUTO_TEMPLE_NEXT_HORSE_ID, 0);
    std::vector<AwardInfoOne*> won = popups<AwardInfoOne>();
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0]->getTag(), TempleScreens::kWonMountTag);
    EXPECT_EQ(text(won[0]->getItemName()), "白鹿");
    S_AUTO_TEMPLE_NEXT_HORSE_ID = 60009;  // the reply's next encounter, stored after the post
    won[0]->callBackBtn(nullptr);
    frames();
    ASSERT_EQ(popups<TempleCatchHorse>().size(), 1u);
    EXPECT_TRUE(S_AUTO_TEMPLE_NEXT_HORSE_EVENT);
    EXPECT_EQ(text(popups<TempleCatchHorse>()[0]->getNameLabel()), "瘦马");
}

TEST_F(TempleTest, MountOfAnUnpricedQualityOffersNoCapture)
{
    // Out of range, empty and not a number: no price, so no capture at all.
    files.writeResource("config/XHorse.csv",
                        "id,code,name,description,quality,baseAttack,baseDefense,baseHp,baseMagic,attackGrowth,"
                        "defenseGrowth,hpGrowth,magicGrowth,geniusTypeId,geniusMaxNumber,gallaryIndex,freeAwardId\n"
                        "60077,code60077,天马,天上来,7,1,1,1,1,1,1,1,1,601,5,3,\n"
                        "60078,code60078,云马,云中来,,1,1,1,1,1,1,1,1,601,5,3,\n"
                        "60079,code60079,雾马,雾里来,甲,1,1,1,1,1,1,1,1,601,5,3,\n");
    // The mount table is read here, before the screen opens, so that the three test mounts are
    // known when their popups are built.
    HorseManager::shareManager()->initHorse(nullptr, nullptr);
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    for (long long type : {60077, 60078, 60079}) {
        SCOPED_TRACE(type);
        // Clears the popup of the previous mount. Otherwise at(0) would return that one and not
        // the popup just opened.
        tips()->removeAllTips();
        screen->showCatchHorseUI(type, 0);
        TempleCatchHorse* capture = popups<TempleCatchHorse>().at(0);
        EXPECT_EQ(capture->getSilverPrice(), "");
        capture->callBackLeftBtn();
        capture->callBackRightBtn();
        // Neither button may open a box: with an empty price there is nothing to confirm and no
        // shortage to report.
        EXPECT_EQ(h.boxCount(), 0u);
        EXPECT_TRUE(sent(0).empty());
    }
}

TEST_F(TempleTest, GuideStepsAreAnsweredByTheTempleScreen)
{
    // The guide starts at task index 49, which has no row in the task table written above. The
    // guide's steps do not go through the dialogue, so the screen just has to open and show the
    // shine marker.
    TempleRun* screen = openTemple(49, 0, 0, true);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getChildByTag(TempleRun::kShineTag), nullptr);

    // Guide steps 0 and 1: the guide's own answers go through the real screen.
    auto* guide = NewPlayerGuideStep::create();
    h.kit.scene()->addChild(guide);
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        // Removes the award left from the previous step, so that the counts of one effect and one
        // award belong to this step alone.
        tips()->removeAllTips();
        guide->setGuideIndex(step);
        guide->showGuideStep(step);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("DataNewPlayerGuide");
        frames();
        EXPECT_EQ(popups<TempleRun_action>().size(), 1u);  // thank-you first
        seconds(1.0);
        std::vector<TempleAwardTwo*> awards = popups<TempleAwardTwo>();
        ASSERT_EQ(awards.size(), 1u);
        EXPECT_EQ(text(awards[0]->getBelieverLabel()), "100");
        // Each step moves the index on by one, from the starting 49 to 50 and then to 51.
        EXPECT_EQ(TempleManager::shareManager()->getTempleTaskIndex(), step == 0 ? "50" : "51");
    }
    guide->removeFromParentAndCleanup(true);

    // Guide commands: 0 removes the award, 1 presses the capture's silver
    // button (no box while the guide runs), 2 clears every popup.
    auto command = [](const char* value) {
        marmot::MMString* text = marmot::MMString::create(value);
        text->retain();  // handed over to the screen
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UINewPlayerTemple", text);
    };
    // The award of the last guide step is still open at this point, so both popups are present and
    // the first command can show that it removes the award while leaving the capture for the
    // second.
    screen->showCatchHorseUI(60001, 0);
    command("0");
    EXPECT_TRUE(popups<TempleAwardTwo>().empty());
    // While the guide runs a command goes to the guide, which answers it.
    const int asked = h.count("DataNewPlayerGuide");
    // The capture popup closes without a confirmation box, and the guide posts its next
    // notification, which is why the count rises by one.
    command("1");
    frames();
    EXPECT_TRUE(popups<TempleCatchHorse>().empty());
    EXPECT_EQ(h.boxCount(), 0u);
    EXPECT_EQ(h.count("DataNewPlayerGuide"), asked + 1);
    screen->dealWithAward(google::protobuf::RepeatedPtrField<P::Award>());
    command("2");
    EXPECT_EQ(popupCount(), 0);
    // The value is no string this time. The screen has to cope with it, and unlike in the helper
    // above no reference is handed over with it.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UINewPlayerTemple",
                                                                              marmot::MMInteger::create(1));
}

TEST_F(TempleTest, TheOpeningComicAndTheLevelUpPanelReadTheTemple)
{
    files.writeResource("config/XTempleExp.csv",
                        "level,name,code,believerRequirement,backgroundPeople,rewardStr\n"
                        "3,三级,t,500,0,7:40001:5|7:40002:2\n");
    // The constructor has already read the first version of this file, so the rewritten one takes
    // effect only after this call.
    TempleManager::shareManager()->initTempleLevel(nullptr, nullptr);
    ASSERT_TRUE(signInWith(20, lineupOf(2)));
    PersonManager::shareManager()->getMe()->templeLevel = "3";
    // Both sources are slots filled from outside and are checked before use, because an unset one
    // cannot be called.
    ASSERT_TRUE(LvUpAwardSources::templeLevel && LvUpAwardSources::templeRewards);
    EXPECT_EQ(LvUpAwardSources::templeLevel(), 3);
    EXPECT_EQ(LvUpAwardSources::templeRewards(3), "7:40001:5|7:40002:2");
    EXPECT_EQ(LvUpAwardSources::templeRewards(4), "") << "a level without a row has no awards";

    ASSERT_TRUE(OpeningComicsStep::setTempleTaskIndex);
    OpeningComicsStep::setTempleTaskIndex("49");
    EXPECT_EQ(TempleManager::shareManager()->getTempleTaskIndex(), "49");
}

// A current task that does not parse (empty, cut short) opens no temple: the
// home screen stays, and the temple button asks again.
TEST_F(TempleTest, ATaskThatDoesNotParseOpensNoTemple)
{
    ASSERT_TRUE(signInWith(20, lineupOf(2)));
    ASSERT_NE(openHost(), nullptr);
    P::CurrentTempleTask task;
    task.set_index(3);
    task.set_horsetypeid(60001);
    const std::string whole = task.SerializeAsString();
    // The second body lacks its last byte and so breaks off inside a field, while the first one
    // has no index at all. Neither may be taken for a task with default values.
    for (const std::string& damaged : {std::string(), whole.substr(0, whole.size() - 1)}) {
        h.server.onCommand("GetCurrentTempleTask", {Step::makeReply(kCurrentTask, damaged)});
        auto* home = panel<MainInterface>();
        ASSERT_NE(home, nullptr);
        // Taken anew in each round, since the notification is posted for a damaged reply as well.
        // It is the screen that must not follow, not the notification.
        const int before = h.count("CurrentTempleTask");
        (home->*(home->onResolveCCBCCMenuItemSelector(home, "onFane")))(nullptr);
        ASSERT_TRUE(h.runUntil("CurrentTempleTask", before + 1));
        frames(2);
        EXPECT_EQ(panel<TempleRun>(), nullptr) << damaged.size() << " bytes";
        EXPECT_NE(panel<MainInterface>(), nullptr);
    }
}

TEST_F(TempleTest, BadBodiesOnlyLog)
{
    TempleRun* screen = openTemple(1);
    ASSERT_NE(screen, nullptr);
    const std::string garbage("\xff\xff\xff\x07\x01", 5);
    for (int type : {kCompleteTask, kNextTask}) h.server.push(type, garbage);
    // The completion is pushed before the next task, so waiting for the later notification covers
    // both.
    h.runUntil("NextTempleTask");
    seconds(1.5);
    EXPECT_NE(panel<TempleRun>(), nullptr);
    // Hooks of the later temple screens log until their feature fills them.
    screen->paihang();
    screen->hufa();
    // The count is the number of ghosts waiting. Without a hook to build the overlay nothing
    // opens, and the count stays at 2 so that no ghost is lost.
    TempleManager::shareManager()->m_nGoastCount = 2;
    screen->updataTemple();
    EXPECT_EQ(screen->getChildByTag(TempleRun::kGhostTag), nullptr);
    EXPECT_EQ(TempleManager::shareManager()->m_nGoastCount, 2);
    int opened = 0;
    TempleRunHooks::makeGhostOverlay = [&opened](TempleRun*) -> marmot::MMNode* {
        ++opened;
        return marmot::MMNode::create();
    };
    screen->updataTemple();
    screen->updataTemple();  // one at a time
    EXPECT_EQ(opened, 1);
    // Just one ghost was used up. The second call found the first overlay still on the screen and
    // left the count alone.
    EXPECT_EQ(TempleManager::shareManager()->m_nGoastCount, 1);
}

}  // namespace
