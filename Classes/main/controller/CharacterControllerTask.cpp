// The campaign's replies (level records, attack, sweep, the two purchases)
// and the task messages.
#include <string>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/NpcExpAwardData.h"
#include "Classes/main/object/TaskAttackAwardData.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"

using namespace charactercontroller;

namespace {

// The level of a reply, or null with a log line naming the handler.
TaskLevel* replyLevel(int64_t id, const char* handler)
{
    // The level table is looked up by decimal text, so the wire's number is converted first. The
    // callers decide what a null means: the attack reply stops there, while the sweep reply goes
    // on with its results.
    TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(dec(id));
    if (level == nullptr) marmot::MMLog("CharacterController::%s: level %s is not in the table; skipped", handler,
                                        dec(id).c_str());
    return level;
}

// Writes the task's id and its status together, so one cannot be left over from an earlier task.
// Without a player record nothing is stored, yet the callers still post their notifications.
void storeTask(const Vx::Protocol::Task& task, const char* handler)
{
    Person* person = me(handler);
    if (person == nullptr) return;
    person->setCurrentTaskId(static_cast<int>(task.taskid()));
    person->setCurrentTaskStatus(task.accomplished());
}

}  // namespace

// The order matters here: check the list, save the sweep times, clear the tables, refill them from
// the records, then set or restore the sweep times.
void CharacterController::getLevelRecordsData(marmot::MMObject* msg)
{
    const char* const who = "CharacterController::getLevelRecordsData";
    Vx::Protocol::GetLevelRecords reply;
    if (!replybody::readList(msg, reply, who)) return;
    // The records replace every level's stars whole. A record is placed by
    // its level: one without it is left out; a record without its stars or
    // today's attacks reads them as 0, as the records are read. The current
    // scene and level are not read here.
    replybody::LeftOut leftOut(who);
    // A refusal here returns before anything is cleared, so the stars and counts already known
    // survive it.
    if (!leftOut.keepGood(reply.mutable_recordlist(), "recordlist", "its level id",
                          [](const Vx::Protocol::LevelRecord& record) { return record.has_levelid(); }))
        return;
    TaskManager* tasks = TaskManager::shareManager();
    // Clearing the levels clears the sweep time too.
    const long sweepTime = tasks->getNextSweepTime();
    const long sweepTimeOfLocal = tasks->getSweepTimeOfLocal();
    // A level that the reply does not mention is left as this call sets it, since the loop below
    // writes only the levels it is given.
    tasks->initAllTaskData();
    for (const Vx::Protocol::LevelRecord& record : reply.recordlist()) {
        TaskLevel* level = replyLevel(record.levelid(), "getLevelRecordsData");
        // An unknown level costs only its own record; the ones after it are still read.
        if (level == nullptr) continue;
        level->star = dec(record.star());
        level->attackCountToday = dec(record.attackcounttoday());
        // A record that is silent about the peach must not touch the scene: another record of the
        // same scene may have marked it already.
        if (!record.has_peacheaten()) continue;
        TaskScene* scene = tasks->getSceneByID(level->groupID);
        if (scene == nullptr) {
            marmot::MMLog("CharacterController::getLevelRecordsData: level %s names no scene", level->id.c_str());
            continue;
        }
        // Any one record of a scene that says the peach was taken marks it.
        if (!scene->peachEaten) scene->peachEaten = record.peacheaten();
    }
    if (reply.has_nextsweeptime()) {
        // A negative time is stored as 0: -5 becomes 0, while 300 stays 300.
        tasks->setNextSweepTime(reply.nextsweeptime() < 0 ? 0 : reply.nextsweeptime());
    } else {
        leftOut.note("its next sweep time (the one known kept)");
        // Both saved values go back, as the clearing took them together. The local time is written
        // last, so it stands whatever setNextSweepTime does to it.
        tasks->setNextSweepTime(sweepTime);
        tasks->setSweepTimeOfLocal(sweepTimeOfLocal);
    }
    // Reached only when the records have been taken in; the early returns above leave the flag as
    // it was, and the data still counts as not yet fetched.
    tasks->setIsFirstGetLevelData(false);
    post("UIGetLevelRecord");
    post("TujianSuipian");
}

// A level missing from the table ends the handler before anything is stored, posted or tracked.
void CharacterController::getAttackLevelData(marmot::MMObject* msg)
{
    Vx::Protocol::AttackLevel reply;
    if (!parseBody(msg, reply, "getAttackLevelData")) return;
    TaskLevel* level = replyLevel(reply.levelid(), "getAttackLevelData");
    if (level == nullptr) return;
    // A reply without the count leaves the one known, where reading the field anyway would store 0
    // and show unused attempts.
    if (reply.has_attackcounttoday()) level->attackCountToday = dec(reply.attackcounttoday());
    // Stars never go down; a lost battle (0) leaves them.
    if (reply.star() != 0 && strtoi(level->star) < reply.star()) level->star = dec(reply.star());
    post("UIGetLevelRecord");
    // Tracking goes by this battle's stars, not by the best ones kept. With "3" held, a reply of 1
    // is tracked as completed and one of 0 as failed, and the level keeps "3" in both cases.
    // Without an account nothing is tracked.
    if (AnalyticsRecorder::Account* tracked = AnalyticsTracker::getInstance()->getAccount()) {
        if (reply.star() < 1) {
            tracked->onMissionFailed(level->id, word("BattleFail"));
        } else {
            tracked->onMissionCompleted(level->id);
        }
    }
}

// Builds one display record for each run of the sweep and hands them all over in a single
// notification. A level missing from the table only loses its attack count; the results are still
// shown.
void CharacterController::getSweepLevelResultData(marmot::MMObject* msg)
{
    Vx::Protocol::SweepLevel reply;
    if (!parseBody(msg, reply, "getSweepLevelResultData")) return;
    if (TaskLevel* level = replyLevel(reply.levelid(), "getSweepLevelResultData")) {
        // The reply carries the day's new count, so it replaces the old one and is not added to
        // it.
        level->attackCountToday = dec(reply.updatedattackcount());
    }
    // Anything below 1 is stored as 0, the value getCoolDownSweepLevelData also sets when the wait
    // has been bought off.
    TaskManager::shareManager()->setNextSweepTime(reply.nextsweeptime() >= 1 ? reply.nextsweeptime() : 0);

    marmot::MMArray* runs = marmot::MMArray::create();
    int number = 0;
    for (const Vx::Protocol::SweepLevelResult& result : reply.resultlist()) {
        auto* run = new TaskAttackAwardData();
        // Incremented before use, so the runs are numbered from 1: three results give "1", "2" and
        // "3".
        run->times = dec(++number);
        run->levelId = dec(reply.levelid());
        run->coin = dec(result.battleaward().coin());
        // A run without a companion award gave no experience to show.
        run->exp = result.battleaward().npcawards_size() > 0 ? dec(result.battleaward().npcawards(0).exp()) : "0";
        for (const Vx::Protocol::Award& award : result.otherawardlist()) run->otherAward = optAwardToStr(award);
        runs->addObject(run);
        run->release();
    }
    // Sent even when the result list is empty, so an observer has to cope with an array of no
    // runs.
    post("UISweepLevel", runs);
}

// The wait is cleared for any reply that parses, even one without the new dollar count or with no
// player record, because the reply itself says that the purchase went through.
void CharacterController::getCoolDownSweepLevelData(marmot::MMObject* msg)
{
    Vx::Protocol::CoolDownSweepLevel reply;
    if (!parseBody(msg, reply, "getCoolDownSweepLevelData")) return;
    replybody::LeftOut leftOut("CharacterController::getCoolDownSweepLevelData");
    noteMissing(leftOut, {{"newdollar", reply.has_newdollar()}});
    Person* person = me("getCoolDownSweepLevelData");
    if (person && reply.has_newdollar()) person->dollar = dec(reply.newdollar());
    TaskManager::shareManager()->setNextSweepTime(0);
    post("UIGetLevelRecord");
}

// The three fields are applied independently: one that is missing is named in the log and does not
// hold back the other two.
void CharacterController::getBuyAttackLevelTimesData(marmot::MMObject* msg)
{
    Vx::Protocol::BuyAttackLevelTimes reply;
    if (!parseBody(msg, reply, "getBuyAttackLevelTimesData")) return;
    replybody::LeftOut leftOut("CharacterController::getBuyAttackLevelTimesData");
    noteMissing(leftOut, {{"levelid", reply.has_levelid()},
                          {"newdollar", reply.has_newdollar()},
                          {"boughttimes", reply.has_boughttimes()}});
    Person* person = me("getBuyAttackLevelTimesData");
    if (person && reply.has_newdollar()) person->dollar = dec(reply.newdollar());
    // A full day's attempts again.
    if (reply.has_levelid()) {
        if (TaskLevel* level = replyLevel(reply.levelid(), "getBuyAttackLevelTimesData")) level->attackCountToday = "0";
    }
    // Kept by the task manager and not by the player, so it is stored even when there is no player
    // record.
    if (reply.has_boughttimes()) TaskManager::shareManager()->setTaskResetCount(reply.boughttimes());
    post("UIGetLevelRecord");
}

void CharacterController::getCurrentTask(marmot::MMObject* msg)
{
    Vx::Protocol::CurrentTask reply;
    if (!parseBody(msg, reply, "getCurrentTask")) return;
    // A reply without a task is taken quietly: the stored task stays, and no notification goes
    // out.
    if (!reply.has_task()) return;
    storeTask(reply.task(), "getCurrentTask");
    post("UICurrentTask");
}

void CharacterController::getTaskAward(marmot::MMObject* msg)
{
    Vx::Protocol::TakeTaskAward reply;
    if (!parseBody(msg, reply, "getTaskAward")) return;
    // Display records and the award popup; the player model is not changed.
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    // The awards have been shown by now. Without a new task the stored one stays as it is and the
    // task screens are not told to redraw.
    if (!reply.has_newtask()) return;
    storeTask(reply.newtask(), "getTaskAward");
    post("UICurrentTaskUI");
    post("UICurrentTask");
}

void CharacterController::notifyTaskComplished(marmot::MMObject* msg)
{
    Vx::Protocol::TaskAccomplished reply;
    if (!parseBody(msg, reply, "notifyTaskComplished")) return;
    // Unlike getCurrentTask, a message without its task is logged here, as it then has nothing to
    // announce.
    if (!reply.has_task()) {
        marmot::MMLog("CharacterController::notifyTaskComplished: no task record");
        return;
    }
    storeTask(reply.task(), "notifyTaskComplished");
    post("UICurrentTask");
}

// The arrival of the message is all that counts; its body is not read. The flag is only raised
// here, so lowering it is up to the code that reads it.
void CharacterController::getTaskFinishedData(marmot::MMObject*)
{
    GameInfo::getInstance()->setIsCompleteTaskLvUp(true);
}

// Takes the award by value, so it works on its own copy and the caller's message is not touched. A
// null record is ignored.
void CharacterController::parseNpcExpAward(NpcExpAwardData* data, Vx::Protocol::NpcExpAward award)
{
    if (data == nullptr) return;
    data->id = dec(award.id());
    data->exp = dec(award.exp());
    // An empty text means the wire said nothing of a level-up, which a reader can tell from a sent
    // 0, stored as "0".
    data->levelup = award.has_levelup() ? dec(award.levelup()) : std::string();
    data->newexp = dec(award.newexp());
    data->oldlevel = dec(award.oldlevel());
    data->type = static_cast<int>(award.type());
}
