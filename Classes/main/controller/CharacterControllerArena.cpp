// The ten challenges' reply of the character controller.

#include "Classes/main/controller/CharacterController.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/AreaWeakData.h"
#include "Classes/main/object/PKAwardData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"

using namespace charactercontroller;

// Collects one reply's fights into a PKAwardData series, one AreaWeakData per fight in reply
// order, together with the loser's details. The arena points go into ArenaManager before the
// notices, so a screen that reads them on hearing one finds the new value. The last notice depends
// on getGMFightOpen().
void CharacterController::paresOneAttackArena(marmot::MMObject* msg)
{
    Vx::Protocol::AreaWeakList reply;
    if (!parseBody(msg, reply, "paresOneAttackArena")) return;
    replybody::LeftOut leftOut("CharacterController::paresOneAttackArena");

    marmot::MMArray* fights = marmot::MMArray::create();
    for (int i = 0; i < reply.areaweaks_size(); ++i) {
        const Vx::Protocol::AreaWeak& wire = reply.areaweaks(i);
        AreaWeakData* fight = AreaWeakData::create();
        fight->setExp(wire.exp());
        fight->setScore(wire.areascore());
        // Numbered from 1, not 0: with ten entries the first gets 1 and the last gets 10.
        fight->setIndex(i + 1);
        fights->addObject(fight);
    }
    // If the reply has no loser, protobuf hands back the default instance: the lineup is then
    // empty and the fallback icon is used.
    const Vx::Protocol::Others& loser = reply.loser();
    PKAwardData* series = PKAwardData::create();
    series->setAreaWeaks(fights);
    series->setChanllengeName(loser.name());
    series->setChanllengePower(loser.battlepower());
    series->setChanllengeID(dec(loser.id()));
    // An opponent without a lineup gets the fallback portrait's template.
    series->setChanllengeIcon(loser.actortypeids_size() > 0 ? dec(loser.actortypeids(0)) : "10001");
    if (loser.actortypeids_size() == 0) marmot::MMLog("CharacterController::paresOneAttackArena: no opponent lineup");

    if (leftOut.carries(reply.has_areapoint(), "areapoint"))
        ArenaManager::shareManager()->m_arenaPoints = dec(reply.areapoint());
    post("UIOneAttackArena", series);
    post("uiArenaData");
    if (GameInfo::getInstance()->getGMFightOpen()) post("UI_UpdateArenaUI");
}
