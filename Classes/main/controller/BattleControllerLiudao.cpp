// The six-path tower's replies: the summary, the status, an attack, a revive
// purchase and the ranking, copied into LiudaoManager and announced to the
// tower screens.

#include <cstdlib>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Liudao.h"
#include "Classes/main/object/LiudaoArena.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

void post(const char* name)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name);
}

// The status holds one value per difficulty of a level; more are not ours.
constexpr int kDifficulties = 3;

}  // namespace

// Shared by getLiudaoStatus and getLiudaoSummary. The table row found for the level decides
// whether m_levelId moves, whether the distances below are worked out again, and what is returned.
// The other figures are stored even for an unknown level, so a false result does not mean that
// nothing changed.
bool BattleController::parseLiudaoStatus(const Vx::Protocol::LiudaoStatus& status)
{
    // The player's own figures a status lacks are the ones he holds.
    replybody::LeftOut leftOut("BattleController::parseLiudaoStatus");
    LiudaoManager* manager = LiudaoManager::shareManager();
    const auto levelId = static_cast<int32_t>(status.levelid());
    Liudao* level = manager->getLvByID(levelId);
    if (level == nullptr) {
        // The floor needs its row: the level stays the one shown, while the
        // counters, buffs and stars below are still the server's.
        marmot::MMLog("BattleController: tower status names level %d, which the table lacks; the level stays %d",
                      levelId, manager->m_levelId);
    } else {
        manager->m_levelId = levelId;
    }
    if (leftOut.carries(status.has_allstars(), "allstars")) manager->m_allStars = status.allstars();
    if (leftOut.carries(status.has_remainingstars(), "remainingstars"))
        manager->m_remainingStars = status.remainingstars();
    if (leftOut.carries(status.has_buffattack(), "buffattack")) manager->m_buffAttack = status.buffattack();
    if (leftOut.carries(status.has_buffdefense(), "buffdefense")) manager->m_buffDefense = status.buffdefense();
    if (leftOut.carries(status.has_buffhp(), "buffhp")) manager->m_buffHp = status.buffhp();
    if (leftOut.carries(status.has_buffmagic(), "buffmagic")) manager->m_buffMagic = status.buffmagic();
    if (leftOut.carries(status.has_revivetime(), "revivetime")) manager->m_reviveTime = status.revivetime();
    // A status without an offer leaves the three old choices in m_buffChoice, so the array cannot
    // tell whether a choice is open. getLiudaoStatus asks the reply itself for that.
    if (status.has_choosebuff()) {
        manager->m_buffChoice[0] = status.choosebuff().three();
        manager->m_buffChoice[1] = status.choosebuff().fifteen();
        manager->m_buffChoice[2] = status.choosebuff().thirty();
    }
    if (level != nullptr) {
        manager->m_levelIndex = std::atoi(level->levelIndex.c_str());
        // Both distances count the current level, so from index 1 up they run from 5 down to 1 and
        // from 3 down to 1. Index 5 gives 5 - 4 % 5 = 1 and index 6 starts again at 5 - 5 % 5 = 5;
        // for the threes, index 7 gives 3 - 6 % 3 = 3.
        manager->m_toFifth = 5 - (manager->m_levelIndex - 1) % 5;
        manager->m_toThird = 3 - (manager->m_levelIndex - 1) % 3;
    }
    // Bounded by the reply and by the array, so neither is read or written past its end. A shorter
    // list changes only its own entries: with two values, entry 2 keeps what it held.
    for (int i = 0; i < status.historystars_size() && i < kDifficulties; ++i)
        manager->m_historyStars[i] = status.historystars(i);
    for (int i = 0; i < status.firstwinawardtaken_size() && i < kDifficulties; ++i)
        manager->m_firstWinTaken[i] = status.firstwinawardtaken(i);
    if (status.historystars_size() > kDifficulties || status.firstwinawardtaken_size() > kDifficulties)
        marmot::MMLog("BattleController: tower status carries more than three difficulties; the first three kept");
    // (Not a figure held: a status without it counts no stars for the award.)
    manager->m_starsForAward = status.starsforaward();
    return level != nullptr;
}

// Stores the status first, then announces exactly one next step: the merit award if the reply
// carries one, else the buff choice, else play. The figures must be in the manager before the
// post, because the notification itself carries none.
void BattleController::getLiudaoStatus(marmot::MMObject* object)
{
    Vx::Protocol::LiudaoStatus status;
    if (!replybody::parseBytes(object, status, "BattleController::getLiudaoStatus")) return;
    parseLiudaoStatus(status);
    LiudaoManager* manager = LiudaoManager::shareManager();
    if (status.has_merit()) {
        manager->m_awardMerit = status.merit();
        manager->m_awardCoin = status.coin();
        post("uiUpdataMerit");
        // The merit branch does not post uiLiudaoPlayBuf, so a buff choice that came with the
        // merit is remembered here. The other two branches leave this flag alone.
        manager->m_buffPending = status.has_choosebuff();
    } else if (status.has_choosebuff()) {
        post("uiLiudaoPlayBuf");
    } else {
        post("uiLiudaoPlay");
    }
}

void BattleController::getLiudaoSummary(marmot::MMObject* object)
{
    Vx::Protocol::LiudaoSummary summary;
    if (!replybody::parseBytes(object, summary, "BattleController::getLiudaoSummary")) return;
    LiudaoManager* manager = LiudaoManager::shareManager();
    manager->m_yesterdayStars = summary.yesterdaystars();
    manager->m_yesterdaySceneId = static_cast<int32_t>(summary.yesterdaysceneid());
    manager->m_yesterdayLevelId = static_cast<int32_t>(summary.yesterdaylevelid());
    // getLiudaoRankList writes the same m_rank when it meets the player's own row, so the field
    // holds whichever of the two replies came last.
    manager->m_rank = summary.yesterdayrank();
    manager->m_inheritedBuff = summary.inheritedbuff();
    // Goes straight to the parser and not through getLiudaoStatus, so a summary fills in the
    // status figures without announcing a merit, a buff choice or play.
    if (summary.has_status()) parseLiudaoStatus(summary.status());
    post("uiLiudaoStart");
}

void BattleController::getAttackLiudao(marmot::MMObject* object)
{
    const char* const who = "BattleController::getAttackLiudao";
    Vx::Protocol::AttackLiudao reply;
    if (!replybody::parseBytes(object, reply, who)) return;
    replybody::LeftOut leftOut(who);
    LiudaoManager* manager = LiudaoManager::shareManager();
    if (leftOut.carries(reply.has_remainingrevivetime(), "remainingrevivetime"))
        manager->m_reviveTime = reply.remainingrevivetime();
    // The attack's current stars go into the field that a status fills from allstars, so both
    // replies keep one running total.
    if (leftOut.carries(reply.has_currentstars(), "currentstars")) manager->m_allStars = reply.currentstars();
    if (leftOut.carries(reply.has_remainingstars(), "remainingstars"))
        manager->m_remainingStars = reply.remainingstars();
    // These two describe this attack alone and are overwritten without a presence check, so the
    // result of an earlier attack does not linger.
    manager->m_attackFirstWin = reply.isfirstwin();
    manager->m_attackStars = reply.stars();
    post("UI_LIUDAO_REFRESH");
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
}

void BattleController::buyLiudaoRevivetime(marmot::MMObject* object)
{
    Vx::Protocol::BuyLiudaoReviveTime reply;
    if (!replybody::parseBytes(object, reply, "BattleController::buyLiudaoRevivetime")) return;
    LiudaoManager::shareManager()->m_reviveTime = reply.revivetime();
    post("UI_LIUDAO_REFRESH");
}

void BattleController::getLiudaoRankList(marmot::MMObject* object)
{
    const char* const who = "BattleController::getLiudaoRankList";
    Vx::Protocol::LiudaoRankList reply;
    if (!replybody::parseBytes(object, reply, who)) return;
    // A climber whose name his row cannot draw is left out of the ranking.
    auto lacks = [](const Vx::Protocol::LiudaoRankData& climber) { return replybody::lacksName(climber.name()); };
    // Must run before the loop: a climber left out here gets no row, and his rank is not taken for
    // the player either.
    replybody::LeftOut(who).leaveOutUnshown(reply.mutable_list(), "list", lacks);
    LiudaoManager* manager = LiudaoManager::shareManager();
    Person* me = PersonManager::shareManager()->getMe();
    // The ids in the reply are numbers while the player's is text. The 0 used without a player
    // matches nobody, since the loop tests me as well.
    const long long myId = me ? std::atoll(me->id.c_str()) : 0;
    marmot::MMArray* rows = marmot::MMArray::create();
    for (const Vx::Protocol::LiudaoRankData& data : reply.list()) {
        // An entry without a level is skipped before the rank check, so it cannot change m_rank.
        if (data.levelid() == 0) continue;
        auto* row = new LiudaoArena();
        row->autorelease();
        row->m_levelId = static_cast<int32_t>(data.levelid());
        row->m_rank = std::to_string(data.rank());
        row->m_id = BattleController::itoa(data.id());
        row->m_name = data.name();
        row->m_level = std::to_string(data.level());
        // When the player is not among the rows, m_rank keeps its earlier value.
        if (me && data.id() == myId) manager->m_rank = data.rank();
        rows->addObject(row);
    }
    manager->setRankArr(rows);
    post("uiUpdataLiudaoRank");
}
