// The campaign replies and the task messages, as encoded bodies through the
// message queue, against the small campaign tables.

#include "CharacterControllerHarness.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/NpcExpAwardData.h"
#include "Classes/main/object/TaskAttackAwardData.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/CampaignFixtures.h"

using charactertest::ControllerTest;
using campaign::record;

namespace {

// Keeps what the sweep posted: the poster's array lives only as long as the
// notification.
class SweepRecorder : public marmot::MMObject {
public:
    // The old runs are dropped before the new list is read, so the vector describes the latest
    // notification only. An empty list therefore leaves it empty, which the sweep test uses to
    // prove that a second post arrived.
    void on(marmot::MMObject* object)
    {
        runs.clear();
        auto* list = dynamic_cast<marmot::MMArray*>(object);
        marmot::MMObject* item = nullptr;
        MMARRAY_FOREACH(list, item)
        {
            auto* run = static_cast<TaskAttackAwardData*>(item);
            // The fields are copied into one text with a bar between them, so nothing points into
            // the posted objects later and an empty field still shows as a gap between bars.
            runs.push_back(run->times + "|" + run->levelId + "|" + run->coin + "|" + run->exp + "|" + run->otherAward);
        }
    }
    std::vector<std::string> runs;
};

// The enum value is cast from its number, and the amount goes into the coin field rather than into
// a typed entity with a count.
Vx::Protocol::Award coinAward(int coin)
{
    Vx::Protocol::Award award;
    award.set_entitytype(static_cast<Vx::Protocol::EntityType>(101));
    award.set_coin(coin);
    award.set_preview(false);
    award.set_satisfied(true);
    return award;
}

// Loads the small campaign tables for every test and listens to the sweep notification itself,
// because that one carries data that has to be read while it is being delivered.
class CampaignReplies : public ControllerTest {
protected:
    CampaignReplies()
        : ControllerTest({"UIGetLevelRecord", "TujianSuipian", "UICurrentTask", "UICurrentTaskUI", "UIGetAwardRemind"})
    {
        // The table files must exist before they are loaded, and the levels the tests look up come
        // from them.
        campaign::writeCampaignTables(files);
        campaign::loadCampaignTables();
        tasks = TaskManager::shareManager();
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            &sweeps, callfuncO_selector(SweepRecorder::on), "UISweepLevel", nullptr);
    }
    ~CampaignReplies() override
    {
        // The recorder is a member and dies with the fixture. The notification centre outlives it,
        // so the observer has to be removed first or a later post would call into a destroyed
        // object.
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&sweeps);
        // The manager is shared, so stars, attempt counts and the cool-down would otherwise carry
        // over into the next test.
        TaskManager::resetForTests();
    }

    TaskLevel* level(int id) { return tasks->getTaskLevelByID(id); }

    // Builds a complete reply from the given records. The cool-down defaults to 0, which means
    // that none is running.
    void levelRecords(std::initializer_list<Vx::Protocol::LevelRecord> records, int nextSweep = 0)
    {
        Vx::Protocol::GetLevelRecords reply;
        reply.set_currentsceneid(1);
        reply.set_currentlevelid(50001);
        for (const auto& r : records) *reply.add_recordlist() = r;
        reply.set_nextsweeptime(nextSweep);
        deliver("GetLevelRecordsToClient", reply);
    }

    void attack(int64_t id, int star, int attacks = -1)
    {
        Vx::Protocol::AttackLevel reply;
        reply.set_levelid(id);
        reply.set_star(star);
        reply.set_sceneid(1);
        // A negative count leaves the field unset, which is different from sending 0: the handler
        // then has no count to store.
        if (attacks >= 0) reply.set_attackcounttoday(attacks);
        deliver("DataAttackLevel", reply);
    }

    TaskManager* tasks = nullptr;
    SweepRecorder sweeps;
};

TEST_F(CampaignReplies, LevelRecordsReplaceEverythingBefore)
{
    levelRecords({record(50001, 3, 1), record(50002, 2, 0)}, 120);
    EXPECT_EQ(level(50002)->star, "2");
    // The remaining time is counted down against a clock, so a second of tolerance is allowed
    // instead of asking for exactly 120.
    EXPECT_NEAR(tasks->remainingSweepTime(), 120, 1);
    EXPECT_FALSE(tasks->getIsFirstGetLevelData());
    EXPECT_EQ(h.names(), (std::vector<std::string>{"UIGetLevelRecord", "TujianSuipian"}));

    // The next reply no longer lists 50002; a peach flag of any one record of
    // a scene marks it; a negative cool-down is none; an unknown level is
    // skipped.
    auto noPeach = record(50001, 3, 2);
    // The flag is on the second record only, while the first record says nothing about it. The
    // scene still has to end up marked, so a record without the flag must not undo it and the
    // order must not matter.
    auto peach = record(50003, 1, 0);
    peach.set_peacheaten(true);
    auto later = record(50901, 1, 0);
    later.set_peacheaten(false);
    // Capturing has to begin before the delivery, since the message about the unknown level is
    // printed while the reply is handled.
    testing::internal::CaptureStdout();
    levelRecords({noPeach, peach, later, record(59999, 3, 3)}, -30);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("level 59999 is not in the table"), std::string::npos);
    EXPECT_EQ(level(50002)->star, "0");
    EXPECT_EQ(level(50002)->attackCountToday, "0");
    EXPECT_EQ(level(50001)->attackCountToday, "2");
    EXPECT_EQ(level(50003)->star, "1");
    EXPECT_TRUE(tasks->getSceneByID(1)->peachEaten);
    EXPECT_FALSE(tasks->getSceneByID(2)->peachEaten);
    EXPECT_EQ(tasks->remainingSweepTime(), 0);
    EXPECT_EQ(h.count("UIGetLevelRecord"), 2);
    // Two replies give two posts, however many records each one lists and although one record was
    // skipped.
    EXPECT_EQ(h.count("TujianSuipian"), 2);
}

TEST_F(CampaignReplies, AttackRaisesStarsOnlyAndReportsTheMission)
{
    AnalyticsTracker::getInstance()->setUsername("VEdor", "hero01");
    levelRecords({record(50001, 3, 1)});
    struct Step {
        int star;
        int attacks;  // -1: not in the reply
        const char* starAfter;
        const char* attacksAfter;
    };
    // The level starts with 3 stars. A result of 2 keeps them, a lost attack with 0 stars keeps
    // them but still raises the count to 3, and a reply without a count leaves that 3 alone.
    for (const Step& s : {Step{2, 2, "3", "2"}, Step{0, 3, "3", "3"}, Step{3, -1, "3", "3"}}) {
        attack(50001, s.star, s.attacks);
        EXPECT_EQ(level(50001)->star, s.starAfter) << s.star;
        EXPECT_EQ(level(50001)->attackCountToday, s.attacksAfter) << s.star;
    }
    attack(50002, 1, 1);
    EXPECT_EQ(level(50002)->star, "1");
    // One post for the level records, three for the steps and one for level 50002.
    EXPECT_EQ(h.count("UIGetLevelRecord"), 5);

    const std::vector<std::string>& lines = AnalyticsRecorder::shared()->lines();
    // Zero stars is what marks a lost attack, so only the second step reports a failure. Level
    // 50002 with one star is reported as completed.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "VEdor@hero01 missionFailed 50001 " + word("BattleFail")),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "VEdor@hero01 missionCompleted 50002"), lines.end());

    // A level the table lacks changes nothing and posts nothing.
    attack(59999, 3, 1);
    EXPECT_EQ(h.count("UIGetLevelRecord"), 5);
}

// Each result in the reply becomes one posted record. The three results differ so that companion
// experience and extra awards are each seen both present and absent.
TEST_F(CampaignReplies, SweepPostsOneRecordPerRun)
{
    levelRecords({record(50001, 3, 1)}, 0);
    Vx::Protocol::SweepLevel reply;
    reply.set_levelid(50001);
    // This is the new total for the day and not an amount to add: the level had 1 attack and shows
    // 4 afterwards, although three runs are listed.
    reply.set_updatedattackcount(4);
    reply.set_nextsweeptime(0);
    for (int run = 0; run < 3; ++run) {
        Vx::Protocol::SweepLevelResult* result = reply.add_resultlist();
        result->mutable_battleaward()->set_coin(100 + run);
        // The last run has no companion award, and its experience must then read "0" instead of
        // staying blank or repeating the 51 of the run before.
        if (run != 2) {
            Vx::Protocol::NpcExpAward* exp = result->mutable_battleaward()->add_npcawards();
            exp->set_id(9001);
            exp->set_exp(50 + run);
            exp->set_newexp(0);
            exp->set_type(static_cast<Vx::Protocol::ExpType>(1));
        }
        if (run == 1) {
            *result->add_otherawardlist() = coinAward(7);
            *result->add_otherawardlist() = coinAward(9);
        }
    }
    deliver("SweepLevelRes", reply);
    EXPECT_EQ(level(50001)->attackCountToday, "4");
    EXPECT_EQ(tasks->remainingSweepTime(), 0);
    // Run 2 has two other awards, 7 and then 9, and only the later one is left in the record. The
    // expected text is made with the controller's own formatter, so this test does not fix its
    // layout.
    const std::string ninth = CharacterController::optAwardToStr(coinAward(9));
    EXPECT_EQ(sweeps.runs, (std::vector<std::string>{"1|50001|100|50|", "2|50001|101|51|" + ninth,
                                                     "3|50001|102|0|"}));

    // A cool-down of a minute is kept.
    reply.set_nextsweeptime(60);
    reply.clear_resultlist();
    deliver("SweepLevelRes", reply);
    EXPECT_NEAR(tasks->remainingSweepTime(), 60, 1);
    // The recorder still held three runs from the first reply. It can be empty only because a
    // reply without results posts an empty list too.
    EXPECT_TRUE(sweeps.runs.empty());
}

TEST_F(CampaignReplies, PurchasesChangeIngotsAndRestoreAttempts)
{
    Person* person = signIn();
    levelRecords({record(50001, 3, 5)}, 300);
    Vx::Protocol::BuyAttackLevelTimes bought;
    bought.set_levelid(50001);
    // The field is the balance after the purchase, so it replaces the stored ingots as it is. No
    // price is subtracted from what the player had.
    bought.set_newdollar(480);
    bought.set_boughttimes(2);
    deliver("BuyAttackLevelTimes", bought);
    // Buying attempts puts today's count of 5 back to 0, while the number of purchases, 2, is kept
    // by the manager.
    EXPECT_EQ(level(50001)->attackCountToday, "0");
    EXPECT_EQ(tasks->getTaskResetCount(), 2);
    EXPECT_EQ(person->dollar, "480");

    Vx::Protocol::CoolDownSweepLevel cooled;
    cooled.set_newdollar(470);
    deliver("CoolDownSweepLevel", cooled);
    EXPECT_EQ(person->dollar, "470");
    EXPECT_EQ(tasks->remainingSweepTime(), 0);
    // One post each for the level records, the bought attempts and the ended cool-down.
    EXPECT_EQ(h.count("UIGetLevelRecord"), 3);
}

TEST_F(CampaignReplies, TaskMessages)
{
    Person* person = signIn();
    // A reply without a task must leave the id at -1, the value for no task, and must not announce
    // one.
    deliver("Get_CurrentTask", Vx::Protocol::CurrentTask());
    EXPECT_EQ(person->CurrentTaskId, -1);
    EXPECT_EQ(h.count("UICurrentTask"), 0);

    Vx::Protocol::CurrentTask current;
    current.mutable_task()->set_taskid(12);
    current.mutable_task()->set_accomplished(false);
    deliver("Get_CurrentTask", current);
    EXPECT_EQ(person->CurrentTaskId, 12);
    EXPECT_EQ(h.count("UICurrentTask"), 1);

    Vx::Protocol::TaskAccomplished done;
    done.mutable_task()->set_taskid(12);
    done.mutable_task()->set_accomplished(true);
    deliver("Notify_TaskComplished", done);
    EXPECT_TRUE(person->CurrentTaskStatus);

    // The award goes to the award notice only; without a new task the task
    // stays.
    Vx::Protocol::TakeTaskAward award;
    *award.add_awards() = coinAward(300);
    // The coins are noted before the award arrives, so the check fails if the 300 are ever added
    // to the player here.
    const std::string coins = person->coin;
    deliver("Get_TaskAward", award);
    EXPECT_EQ(person->coin, coins);
    EXPECT_EQ(person->CurrentTaskId, 12);
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);
    EXPECT_EQ(h.count("UICurrentTaskUI"), 0);
    // With a new task in the reply, the id moves to 13 and the accomplished mark of task 12 must
    // not survive.
    award.mutable_newtask()->set_taskid(13);
    award.mutable_newtask()->set_accomplished(false);
    deliver("Get_TaskAward", award);
    EXPECT_EQ(person->CurrentTaskId, 13);
    EXPECT_FALSE(person->CurrentTaskStatus);
    EXPECT_EQ(h.count("UICurrentTaskUI"), 1);
    EXPECT_EQ(h.count("UICurrentTask"), 3);

    // Forced to false so that the true value afterwards shows that the message was handled.
    GameInfo::getInstance()->setIsCompleteTaskLvUp(false);
    deliver("DataTaskFinished");
    EXPECT_TRUE(GameInfo::getInstance()->getIsCompleteTaskLvUp());
}

// The first part delivers each reply by name alone and without signing in, so the handlers run
// with no player and no fields. The second part sends one body that has lost its end.
TEST_F(CampaignReplies, EmptyBodiesAndBodiesWithoutPlayerChangeNothingHarmful)
{
    // No player yet, empty bodies, unknown level 0: logged, nothing breaks.
    for (const char* name : {"GetLevelRecordsToClient", "DataAttackLevel", "SweepLevelRes", "CoolDownSweepLevel",
                             "BuyAttackLevelTimes", "Get_CurrentTask", "Get_TaskAward", "Notify_TaskComplished"}) {
        deliver(name);
    }
    // Level records without any record: none won, what is there applied,
    // and the records count as fetched.
    EXPECT_EQ(level(50001)->star, "0");
    EXPECT_FALSE(TaskManager::shareManager()->getIsFirstGetLevelData());
    EXPECT_EQ(sweeps.runs, std::vector<std::string>{});
    EXPECT_EQ(h.count("UICurrentTask"), 0);

    // A body cut short is refused: the level keeps its star.
    levelRecords({record(50002, 1, 1)});
    Vx::Protocol::AttackLevel cut;
    cut.set_levelid(50002);
    // Three stars are chosen because stars only ever rise. A lower value would be ignored anyway
    // and would not show whether the damaged body had been used.
    cut.set_star(3);
    cut.set_sceneid(1);
    const std::string bytes = cut.SerializePartialAsString();
    auto* msg = new Msg();
    msg->setName("DataAttackLevel");
    char* copy = new char[bytes.size()];
    // One byte less is copied, and the same shorter length is given to setBody, so the message
    // ends inside its last field. The helper deliver() cannot be used because it sends whole
    // messages.
    std::memcpy(copy, bytes.data(), bytes.size() - 1);
    msg->setBody(copy, static_cast<int>(bytes.size()) - 1);
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
    // The message waits in a queue, so a frame has to run before its effect, or the lack of one,
    // can be checked.
    h.frame();
    EXPECT_EQ(level(50002)->star, "1");
}

// Needs no campaign tables or message queue, so it stands outside the fixture and calls the parser
// directly.
TEST(CampaignExpAward, ParseNpcExpAward)
{
    Vx::Protocol::NpcExpAward award;
    award.set_id(9001);
    award.set_exp(250);
    award.set_newexp(30);
    award.set_oldlevel(4);
    award.set_type(static_cast<Vx::Protocol::ExpType>(3));
    auto* data = new NpcExpAwardData();
    CharacterController::parseNpcExpAward(data, award);
    // The level-up field was not set, and it has to come out as an empty text, visible as the gap
    // between the two bars. The same object is then filled again with the field set, giving "2".
    EXPECT_EQ(data->id + "|" + data->exp + "|" + data->levelup + "|" + data->newexp + "|" + data->oldlevel,
              "9001|250||30|4");
    EXPECT_EQ(data->type, 3);
    award.set_levelup(2);
    CharacterController::parseNpcExpAward(data, award);
    EXPECT_EQ(data->levelup, "2");
    data->release();
}

}  // namespace
