// The character controller's trials replies: the tower's new day, the
// debate's status, attack and worship, refilled into LundaoManager's tree,
// and alchemy's status and made recipes, kept by AlchemyManager.

#include "Classes/framework/Singleton.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/protocol/Morvane.pb.h"

using namespace charactercontroller;

// The message has no body to read; its arrival alone is passed on to the screens.
void CharacterController::liudaoNextday(marmot::MMObject*)
{
    post("UILiudaoNewDay");
}

void CharacterController::getLundaoStatusData(marmot::MMObject* msg)
{
    Vx::Protocol::LundaoStatus status;
    if (!parseBody(msg, status, "getLundaoStatusData")) return;
    parseLundaoStatus(status);
}

// The full status in the reply is taken in by the same path as a plain status reply. The two
// toasts hang on separate flags, so a single reply may show both, one on each side of the refresh.
void CharacterController::getAttackLundaoData(marmot::MMObject* msg)
{
    Vx::Protocol::AttackLundao reply;
    if (!parseBody(msg, reply, "getAttackLundaoData")) return;
    if (reply.emptyposition()) showToast(word("CConquerCity"));
    parseLundaoStatus(reply.status());
    if (reply.needrefresh()) showToast(word("CityAConquerRC"));
}

// Only the success of the parsing is used. The right to worship is withdrawn here and may come
// back with the next status, where parseLundaoStatus sets it from the wire.
void CharacterController::getAdmireLundaoData(marmot::MMObject* msg)
{
    Vx::Protocol::AdmireLundao reply;
    if (!parseBody(msg, reply, "getAdmireLundaoData")) return;
    Singleton<LundaoManager>::getInstance()->getLundaoStatusData()->setCanAdmire(false);
    showToast(word("WorshipS"));
    post("UIUpdateAdmireLundao");
}

void CharacterController::parseLundaoStatus(const Vx::Protocol::LundaoStatus& status)
{
    LundaoStatusData* record = Singleton<LundaoManager>::getInstance()->getLundaoStatusData();
    LundaoFightStatusData* fight = record->getLundaoFightStatusData();
    // Read before initData, which resets the record these figures hang on; read after it, the
    // player's own values would be lost.
    const int32_t insight = fight ? fight->getGanwuToday() : 0;
    const int32_t tokens = fight ? fight->getJinxianlingCount() : 0;
    // The fight pointer was fetched before this reset and is used after it, so initData has to
    // clear that object in place and not replace it.
    record->initData();
    record->setCanFight(status.canfight());
    record->setEndTime(status.endtime());
    record->setCanAdmire(status.canadmire());
    // Without a target the data stays as initData left it, so no earlier target is shown.
    if (status.has_admiretarget()) parseOtherPlayer(record->getOtherPlayerData(), status.admiretarget());
    if (status.has_fightstatus() && fight) {
        // The player's own figures outlive the reset: a fight status that
        // lacks one leaves him the one he holds.
        fight->setGanwuToday(insight);
        // With 5 held, a fight status that lacks this count leaves 5, and one that sends 3 makes
        // it 3. The saved figures must go back before the parse, or they would overwrite what was
        // sent.
        fight->setJinxianlingCount(tokens);
        parseLundaoFightStatus(fight, status.fightstatus());
    }
    post("UIUpdateLundao");
}

void CharacterController::parseOtherPlayer(OtherPlayerData* record, const Vx::Protocol::OtherPlayer& wire)
{
    // Used for the worship target, the top player and the players at the positions. Those callers
    // ask for it only when the wire has such a player, so his absence does not blank the record.
    if (record == nullptr) return;
    record->setActorTypeId(wire.actortypeid());
    record->setBattlePower(wire.battlepower());
    record->setLevel(wire.level());
    record->setName(wire.name());
    record->setActorID(wire.actorid());
}

void CharacterController::parseLundaoFightStatus(LundaoFightStatusData* record,
                                                 const Vx::Protocol::LundaoFightStatus& wire)
{
    if (record == nullptr) return;
    replybody::LeftOut leftOut("CharacterController::parseLundaoFightStatus");
    // The call does two things: it answers whether the field was sent and notes its name for the
    // log if it was not. The held figure is then left alone.
    if (leftOut.carries(wire.has_ganwutoday(), "ganwutoday")) record->setGanwuToday(wire.ganwutoday());
    if (leftOut.carries(wire.has_jinxianlingcount(), "jinxianlingcount"))
        record->setJinxianlingCount(wire.jinxianlingcount());
    record->setTopPlayerGanwu(wire.topplayerganwu());
    if (wire.has_topplayer()) parseOtherPlayer(record->getOtherPlayerData(), wire.topplayer());
    // Set in both cases, since a missing top player leaves his record unwritten; readers should
    // ask this flag before using that record.
    record->setHasTopPlayer(wire.has_topplayer());
    // Slots are filled by their order in the reply, not by the position number inside each entry.
    // A slot that comes back null is skipped by the null check in parseLundaoPositionStatus.
    for (int i = 0; i < wire.positions_size(); ++i) parseLundaoPositionStatus(record->getPositonData(i), wire.positions(i));
}

void CharacterController::parseLundaoPositionStatus(LundaoPositionStatusData* record,
                                                    const Vx::Protocol::LundaoPositionStatus& wire)
{
    if (record == nullptr) return;
    record->setPosition(wire.position());
    // The three optional figures are written only when sent, so a missing one leaves what the slot
    // holds after the reset.
    if (wire.has_occupiedminutes()) record->setOccupiedMinutes(wire.occupiedminutes());
    if (wire.has_debuffvalue()) record->setDebuffValue(wire.debuffvalue());
    if (wire.has_ganwu()) record->setGanwu(wire.ganwu());
    if (wire.has_player()) parseOtherPlayer(record->getOtherPlayerData(), wire.player());
    // As with the top player, the flag is written either way and tells whether the player data of
    // this slot means anything.
    record->setHasPlayer(wire.has_player());
}

void CharacterController::getGetAlchimestStatusData(marmot::MMObject* msg)
{
    Vx::Protocol::AlchemistStatus status;
    if (!parseBody(msg, status, "getGetAlchimestStatusData")) return;
    AlchemyManager* alchemy = Singleton<AlchemyManager>::getInstance();
    alchemy->setAlchemyLevel(status.level());
    alchemy->setAlchemyExp(status.exp());
    post("UIUpdateAlchemy");
}

// The new level and experience are stored before the award popup and the notification, so whatever
// they redraw reads the new values.
void CharacterController::getMakeAlchimestData(marmot::MMObject* msg)
{
    Vx::Protocol::MakeAlchemist reply;
    if (!parseBody(msg, reply, "getMakeAlchimestData")) return;
    const Vx::Protocol::AlchemistStatus status = reply.status();
    AlchemyManager* alchemy = Singleton<AlchemyManager>::getInstance();
    alchemy->setAlchemyLevel(status.level());
    alchemy->setAlchemyExp(status.exp());
    UIHelper::dealWithAward(reply.award(), nullptr, 0);
    post("UIUpdateMakeAlchemist");
}
