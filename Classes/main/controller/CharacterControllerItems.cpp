// The character controller's item replies: dismantled equipment and magic
// items, combined equipment. The awards of these replies are shown only; the
// server's own update messages bring them into the model.
#include "Classes/main/controller/CharacterController.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/protocol/Morvane.pb.h"

using namespace charactercontroller;

void CharacterController::getDessembleEquip(marmot::MMObject* msg)
{
    Vx::Protocol::DessembleEquip reply;
    if (!parseBody(msg, reply, "getDessembleEquip")) return;
    if (Person* person = me("getDessembleEquip")) {
        if (reply.has_equipid()) {
            person->removeEquipByID(dec(reply.equipid()));
        } else {
            marmot::MMLog("CharacterController::getDessembleEquip: the reply names no piece; nothing removed");
        }
    }
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    post("UIUpdateEquip");
}

void CharacterController::getDessembleMagic(marmot::MMObject* msg)
{
    Vx::Protocol::DessembleMagic reply;
    if (!parseBody(msg, reply, "getDessembleMagic")) return;
    if (Person* person = me("getDessembleMagic")) {
        if (reply.has_magicid()) {
            person->removeMagicByID(dec(reply.magicid()));
        } else {
            marmot::MMLog("CharacterController::getDessembleMagic: the reply names no magic item; nothing removed");
        }
    }
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    post("UIUpdateMagic");
}

void CharacterController::combineEquips(marmot::MMObject* msg)
{
    Vx::Protocol::CombineEquip reply;
    if (!parseBody(msg, reply, "combineEquips")) return;
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    post("uiUpdataBag");
}

void CharacterController::getOneDessembleEquip(marmot::MMObject* msg)
{
    Vx::Protocol::OneDessembleEquip reply;
    if (!parseBody(msg, reply, "getOneDessembleEquip")) return;
    if (Person* person = me("getOneDessembleEquip")) {
        for (int64_t id : reply.equipids()) person->removeEquipByID(dec(id));
    }
    UIHelper::dealWithAward(reply.awards(), nullptr, 2);
    post("UIUpdateEquip");
}
