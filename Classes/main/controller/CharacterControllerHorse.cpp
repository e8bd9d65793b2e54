// The character controller's mount replies: a companion's mount changed,
// one mount's values, mounts released, the temple's captures and the talent
// replies. Ids that name no owned mount are skipped.
#include "Classes/main/controller/CharacterController.h"

#include <cinttypes>
#include <cstdio>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"

using namespace charactercontroller;

namespace {

// False, with one log line, when there is no message or its bytes are
// damaged; a sound body lacking required fields is still used, with a log
// line.
template <typename Message>
bool parseMount(marmot::MMObject* object, Message& reply, const char* handler)
{
    if (!replybody::parseBytes(object, reply, (std::string("CharacterController::") + handler).c_str())) return false;
    if (!reply.IsInitialized()) {
        marmot::MMLog("CharacterController::%s: incomplete body, used as far as it goes", handler);
    }
    return true;
}

HorseOne* ownedMount(Person* person, int64_t id, const char* handler)
{
    HorseOne* horse = person ? person->getHorseByID(dec(id)) : nullptr;
    if (horse == nullptr && person != nullptr) {
        marmot::MMLog("CharacterController::%s: no owned mount %s", handler, dec(id).c_str());
    }
    return horse;
}

// The part both capture replies share: the failure box or the success
// notice, then the captured mount into the model. False when the result
// brings no mount.
bool takeCaptureResult(const Vx::Protocol::CaptureHorseResult& result, const std::string& successText,
                       const char* handler)
{
    if (!result.success()) {
        if (result.has_payback()) {
            char text[128];
            std::snprintf(text, sizeof text, "很遗憾，捕捉失败，返还%d银两", result.payback());
            showNotice(text);
        } else {
            showNotice("很遗憾，捕捉失败");
        }
    } else {
        showToast(successText);
    }
    if (!result.has_horse()) return false;
    Person* person = me(handler);
    HorseOne* horse = CharacterController::horseFromTemplate(dec(result.horse().typeid_()));
    if (horse == nullptr) return true;
    CharacterController::parseHorse(horse, result.horse());
    if (person) person->addHorse(horse);
    const std::string id = horse->instanceId;
    // The player's list holds the mount from here on.
    horse->release();
    post("UISHOWCATCHHORSEAWARD", marmot::MMString::createWithFormat("%s", id.c_str()));
    return true;
}

// A talent reply: the slot `index` of the mount takes `genius`. A slot
// outside the five is dropped.
bool setTalent(int64_t horseId, int index, int64_t genius, const char* handler)
{
    HorseOne* horse = ownedMount(me(handler), horseId, handler);
    if (horse == nullptr) return false;
    if (index < 0 || index >= HorseData::kGeniusSlots) {
        marmot::MMLog("CharacterController::%s: talent slot %d of mount %s is not one of the %d, dropped", handler,
                      index, horse->instanceId.c_str(), HorseData::kGeniusSlots);
        return false;
    }
    horse->geniusIds[index] = dec(genius);
    return true;
}

}  // namespace

void CharacterController::getEquipHorseData(marmot::MMObject* msg)
{
    Vx::Protocol::EquipHorse reply;
    if (!parseMount(msg, reply, "getEquipHorseData")) return;
    Person* person = me("getEquipHorseData");
    if (person) {
        const std::string before = dec(reply.unequipedequip());
        if (before != "0") {
            if (HorseOne* old = ownedMount(person, reply.unequipedequip(), "getEquipHorseData")) old->equiptorid = "0";
        }
        if (HorseOne* now = ownedMount(person, reply.equipid(), "getEquipHorseData")) {
            now->equiptorid = dec(reply.equiptorid());
        }
    }
    post("uiBackPanel");
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

void CharacterController::getUpdateHorsePropertyData(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateHorseProperty reply;
    if (!parseMount(msg, reply, "getUpdateHorsePropertyData")) return;
    if (HorseOne* horse = ownedMount(me("getUpdateHorsePropertyData"), reply.horse().id(), "getUpdateHorsePropertyData")) {
        parseHorse(horse, reply.horse());
    }
}

void CharacterController::getSellHorseData(marmot::MMObject* msg)
{
    Vx::Protocol::SellHorse reply;
    if (!parseMount(msg, reply, "getSellHorseData")) return;
    Person* person = me("getSellHorseData");
    // The list rebuilds either way; without ids the notice carries "".
    marmot::MMString* first = reply.id_size() > 0
                                  ? marmot::MMString::createWithFormat("%" PRId64, static_cast<int64_t>(reply.id(0)))
                                  : marmot::MMString::create("");
    if (reply.id_size() == 0) marmot::MMLog("CharacterController::getSellHorseData: the reply names no mount");
    if (person) {
        marmot::MMArray* mounts = person->getHorseList(2);
        for (int64_t id : reply.id()) {
            if (HorseOne* horse = ownedMount(person, id, "getSellHorseData")) mounts->removeObject(horse);
        }
    }
    // The proceeds reach the player, then their popup.
    applyAwardFigures(reply.awardlist());
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    post("UIUpdateHorseList", first);
}

void CharacterController::getCaptureHorseResultData(marmot::MMObject* msg)
{
    Vx::Protocol::CaptureHorseResult reply;
    if (!parseMount(msg, reply, "getCaptureHorseResultData")) return;
    takeCaptureResult(reply, word("CHeroGetSuccess"), "getCaptureHorseResultData");
}

void CharacterController::getCaptureHorseEventData(marmot::MMObject* msg)
{
    Vx::Protocol::CaptureHorseEvent reply;
    if (!parseMount(msg, reply, "getCaptureHorseEventData")) return;
    if (reply.has_result()) {
        if (!takeCaptureResult(reply.result(), "恭喜英雄，降伏成功", "getCaptureHorseEventData")) return;
    }
    S_AUTO_TEMPLE_NEXT_HORSE_ID = reply.nexthorseid();
    if (!reply.has_result()) post("UISHOWCATCHHORSENEXT");
}

void CharacterController::getActivateHorseGeniusData(marmot::MMObject* msg)
{
    Vx::Protocol::ActivateHorseGenius reply;
    if (!parseMount(msg, reply, "getActivateHorseGeniusData")) return;
    if (!setTalent(reply.horseid(), reply.index(), reply.geniusid(), "getActivateHorseGeniusData")) return;
    post("UIUpdateActiveHorseGenius");
    post("UIUpdateHorseList");
}

void CharacterController::getRefreshHorseGeniusData(marmot::MMObject* msg)
{
    Vx::Protocol::RefreshHorseGenius reply;
    if (!parseMount(msg, reply, "getRefreshHorseGeniusData")) return;
    if (!setTalent(reply.horseid(), reply.index(), reply.geniusid(), "getRefreshHorseGeniusData")) return;
    post("UIUpdateActiveHorseGenius");
}
