// The character controller's lineup position replies.
#include "Classes/main/controller/CharacterController.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"

using namespace charactercontroller;

// Moves one companion to a new position and, when another is affected, gives that one its new
// position and hands its gear to the companion moved in.
void CharacterController::changePos(marmot::MMObject* msg)
{
    Vx::Protocol::ChangeNpcPosition reply;
    if (!parseBody(msg, reply, "changePos")) return;
    Person* person = me("changePos");
    if (person == nullptr) return;
    NPC* displaced = nullptr;
    // An absent id, an id of 0 or one the player does not hold leaves displaced null, and the gear
    // step below is then skipped.
    if (reply.has_affectednpcid() && reply.affectednpcid() != 0) {
        displaced = person->getNpcByID(dec(reply.affectednpcid()));
        if (displaced) displaced->position = dec(reply.affectednpcposition());
    }
    const std::string movedId = dec(reply.id());
    if (NPC* moved = person->getNpcByID(movedId)) moved->position = dec(reply.position());
    person->updataNpcList();

    if (displaced) {
        // The gear of a lineup slot stays with the slot.
        const std::string from = displaced->instanceId;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(person->getEquipsByID(from), object)
        {
            // If companion 7 takes the place of companion 3, each piece worn by 3 now names "7" as
            // its wearer; the magic items and the mount below follow in the same way.
            static_cast<Equipe*>(object)->equiptorid = movedId;
        }
        MMARRAY_FOREACH(person->getMagicsByID(from), object)
        {
            static_cast<MagicWeapon*>(object)->equiptorid = movedId;
        }
        if (HorseOne* horse = person->getHorseOfNPC(from)) horse->equiptorid = movedId;
    }
    post("uiBackPanel");
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

void CharacterController::npcChangePos(marmot::MMObject* msg)
{
    Vx::Protocol::RearrangeNpc reply;
    if (!parseBody(msg, reply, "npcChangePos")) return;
    Person* person = me("npcChangePos");
    if (person == nullptr) return;
    for (int i = 0; i < reply.npcidlist_size(); ++i) {
        // The position is the place in the sent list, counted from 1: the third id gets "3". An
        // unknown id still uses up its number, and companions not listed keep their old position.
        if (NPC* npc = person->getNpcByID(dec(reply.npcidlist(i)))) npc->position = dec(i + 1);
    }
    // Called after all positions are written, so it works on the finished order.
    person->updataNpcList();
    post("uiBackPanel");
}
