// The demon lords' replies: the lord list refills the player's ZhumoData and
// tells the page; a fight or a summon (a first fight against the new lord)
// only pays out its awards: the record changes with the next lord list.

#include <string>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

ZhumoUnit* unitOf(const Vx::Protocol::GhostLord& lord)
{
    ZhumoUnit* unit = ZhumoUnit::create();
    unit->m_lordTypeId = std::to_string(lord.lordtypeid());
    unit->m_timeRemaining = std::to_string(lord.timeremaining());
    unit->m_numberRemaining = std::to_string(lord.numberremaining());
    unit->m_finderName = lord.findername();
    unit->m_totalRemainingHp = std::to_string(lord.totalremaininghp());
    unit->m_totalHp = std::to_string(lord.totalhp());
    unit->m_level = std::to_string(lord.level());
    unit->m_lordNumber = std::to_string(lord.lordnumber());
    unit->m_lordId = std::to_string(lord.lordid());
    unit->m_finderId = std::to_string(lord.finderid());
    return unit;
}

}  // namespace

void BattleController::getLordList(marmot::MMObject* object)
{
    const char* const who = "BattleController::getLordList";
    Vx::Protocol::GetGhostLordList reply;
    if (!replybody::readList(object, reply, who)) return;
    // A lord is fought by his id: one without it is left out, the others
    // kept; so is one whose finder's name its row cannot show.
    auto lacks = [](const Vx::Protocol::GhostLord& lord) -> const char* {
        if (!lord.has_lordid()) return "its id";
        return replybody::lacksName(lord.findername());
    };
    replybody::LeftOut leftOut(who);
    if (!leftOut.keepShown(reply.mutable_mylordlist(), "mylordlist", lacks) ||
        !leftOut.keepShown(reply.mutable_friendlordlist(), "friendlordlist", lacks))
        return;
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) {
        marmot::MMLog("BattleController: a lord list before the player is known");
        return;
    }
    ZhumoData* data = me->getZhumoData();
    data->clear();
    for (const Vx::Protocol::GhostLord& lord : reply.mylordlist()) data->addZhumoUnit(unitOf(lord));
    for (const Vx::Protocol::GhostLord& lord : reply.friendlordlist()) data->addZhumoUnit(unitOf(lord));
    // Counters the list lacks are the ones held: a summons left read as 0
    // would refuse every summon.
    if (leftOut.carries(reply.has_todaysummonlordremainingcount(), "todaysummonlordremainingcount"))
        data->m_todaySummonRemaining = std::to_string(reply.todaysummonlordremainingcount());
    if (leftOut.carries(reply.has_cooldowntime(), "cooldowntime"))
        data->m_coolDownTime = std::to_string(reply.cooldowntime());
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIGetGhostLordList");
}

void BattleController::getFightLord(marmot::MMObject* object)
{
    Vx::Protocol::FightGhostLord reply;
    if (!replybody::parseBytes(object, reply, "BattleController::getFightLord")) return;
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
}

void BattleController::getSummonLord(marmot::MMObject* object)
{
    Vx::Protocol::SummonGhostLord reply;
    if (!replybody::parseBytes(object, reply, "BattleController::getSummonLord")) return;
    UIHelper::dealWithAward(reply.fightresult().awardlist(), nullptr, 0);
}

// Nothing is posted under this name; it stays observed for whoever does.
void BattleController::uiGiveAward(marmot::MMObject*) {}
