// The arena's replies of the battle controller: the arena message, the attack
// reply, the points exchange and the two award claims, into ArenaManager.
// Success fields are not read: the server's figures decide.

#include "Classes/main/controller/BattleController.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

namespace P = Vx::Protocol;

void post(const char* name)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name);
}

std::string dec(int64_t value)
{
    return BattleController::itoa(value);
}

void addOther(ArenaManager* arena, const P::Others& other)
{
    auto* row = new ArenaData();
    row->m_name = other.name();
    row->m_id = dec(other.id());
    row->m_rank = dec(other.rank());
    row->m_level = dec(other.level());
    row->m_status = dec(other.status());
    row->m_real = other.real();
    row->m_battlePower = dec(other.battlepower());
    for (int64_t type : other.actortypeids()) row->m_actorTypeIds.push_back(dec(type));
    row->m_isLuck = other.isluck();
    row->m_rankChange = other.rankchange();
    arena->addArenaData(row);
    row->release();
}

// The player's own row, from the player record and his rank held.
void addMe(ArenaManager* arena, const P::MyArenaData& data)
{
    auto* row = new ArenaData();
    row->m_rank = arena->m_myRank;
    row->m_isMe = true;
    row->m_real = true;
    row->m_isLuck = data.isluck();
    row->m_rankChange = data.rankchange();
    if (Person* me = PersonManager::shareManager()->getMe()) {
        row->m_name = me->name;
        row->m_level = me->level;
        row->m_battlePower = me->battlePower;
        for (int position = 1; position <= 3; ++position) {
            if (NPC* npc = me->getNpcByPosition(position)) row->m_actorTypeIds.push_back(npc->typeId);
        }
        if (NPC* hero = me->getHeroNPC()) row->m_actorTypeIds.push_back(hero->typeId);
    } else {
        marmot::MMLog("BattleController: the arena list has no player record for the player's row");
    }
    arena->addArenaData(row);
    row->release();
}

// The arena list is replaced whole, and an opponent is challenged and viewed
// by his id: one without it is left out, the others kept; so is one the rows
// cannot show (a rank below 1 would wear the first's medal, a name past its
// limit is drawn as nothing).
bool keepShownOpponents(replybody::LeftOut& leftOut, P::MyArenaData* data)
{
    auto lacks = [](const P::Others& other) -> const char* {
        if (!other.has_id()) return "his id";
        if (other.rank() < 1) return "a rank of 1 or more";
        return replybody::lacksName(other.name());
    };
    if (!leftOut.keepShown(data->mutable_canchallenge(), "canchallenge", lacks)) return false;
    leftOut.leaveOutUnshown(data->mutable_losers(), "losers", lacks);
    return true;
}

// Figures, masks and the whole list of an arena message. A figure the
// message lacks (or a rank below 1) is the one the player holds.
void takeArenaData(const P::MyArenaData& data, replybody::LeftOut& leftOut)
{
    ArenaManager* arena = ArenaManager::shareManager();
    if (leftOut.carriesFrom(data.has_myrank(), "myrank", data.myrank(), 1)) arena->m_myRank = dec(data.myrank());
    if (leftOut.carries(data.has_arenapoints(), "arenapoints")) arena->m_arenaPoints = dec(data.arenapoints());
    if (leftOut.carries(data.has_arenaawardactivated(), "arenaawardactivated"))
        arena->m_arenaAwardActivated = data.arenaawardactivated();
    if (leftOut.carries(data.has_arenaawardtookstatus(), "arenaawardtookstatus"))
        arena->m_arenaAwardTookStatus = data.arenaawardtookstatus();
    if (leftOut.carries(data.has_yesterdayarenarank(), "yesterdayarenarank"))
        arena->m_yesterdayArenaRank = data.yesterdayarenarank();
    if (leftOut.carries(data.has_lefttimes(), "lefttimes")) arena->m_leftTimes = dec(data.lefttimes());
    if (leftOut.carries(data.has_buytimes(), "buytimes")) arena->m_buyTimes = dec(data.buytimes());
    arena->clear();
    for (const P::Others& other : data.canchallenge()) addOther(arena, other);
    addMe(arena, data);
    for (const P::Others& other : data.losers()) addOther(arena, other);
}

}  // namespace

void BattleController::getArenaData(marmot::MMObject* object)
{
    const char* const who = "BattleController::getArenaData";
    P::MyArenaData data;
    if (!replybody::readList(object, data, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepShownOpponents(leftOut, &data)) return;
    takeArenaData(data, leftOut);
    // The panel redraws before the awards reach the player.
    post("uiArenaData");
    UIHelper::dealWithAward(data.awardlist(), nullptr, 0);
}

void BattleController::getAttackArenaData(marmot::MMObject* object)
{
    const char* const who = "BattleController::getAttackArenaData";
    P::AttackArena attack;
    if (!replybody::readList(object, attack, who)) return;
    replybody::LeftOut leftOut(who);
    if (!attack.has_arenadata()) {
        leftOut.note("its arena data (the list shown kept)");
    } else {
        if (!keepShownOpponents(leftOut, attack.mutable_arenadata())) return;
        takeArenaData(attack.arenadata(), leftOut);
    }
    post("uiArenaData");
    // Without a replay nothing else tells the panel the battle is over.
    if (GameInfo::getInstance()->getGMFightOpen()) post("UI_UpdateArenaUI");
    UIHelper::dealWithAward(attack.arenadata().awardlist(), nullptr, 0);
}

void BattleController::exchangeCredits(marmot::MMObject* object)
{
    const char* const who = "BattleController::exchangeCredits";
    P::ConvertPoints points;
    if (!replybody::parseBytes(object, points, who)) return;
    replybody::LeftOut leftOut(who);
    if (leftOut.carries(points.has_remainingpoints(), "remainingpoints"))
        ArenaManager::shareManager()->m_arenaPoints = dec(points.remainingpoints());
    Person* me = PersonManager::shareManager()->getMe();
    sClient::Item* token = me ? me->getItemBySpecilaItem(2) : nullptr;
    if (token && points.totaldrugs() > 0) token->count = dec(points.totaldrugs());
    post("UIUpdataArenna_Points");
    UIHelper::dealWithAward(points.awardlist(), nullptr, 0);
}

void BattleController::getRankAward(marmot::MMObject* object)
{
    const char* const who = "BattleController::getRankAward";
    P::RetrieveFirstAchievedArenaAward award;
    if (!replybody::parseBytes(object, award, who)) return;
    replybody::LeftOut leftOut(who);
    ArenaManager* arena = ArenaManager::shareManager();
    if (leftOut.carries(award.has_newarenapoints(), "newarenapoints"))
        arena->m_arenaPoints = dec(award.newarenapoints());
    if (leftOut.carries(award.has_arenaawardtookstatus(), "arenaawardtookstatus"))
        arena->m_arenaAwardTookStatus = award.arenaawardtookstatus();
    post("UI_UpdateArenaUI");
}

void BattleController::getTakeTopArenaAwardData(marmot::MMObject* object)
{
    P::TakeArenaTopAward award;
    if (!replybody::parseBytes(object, award, "BattleController::getTakeTopArenaAwardData")) return;
    UIHelper::dealWithAward(award.awards(), nullptr, 0);
    post("UI_UpdateArenaUI");
}
