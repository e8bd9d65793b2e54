// The character controller's shop replies: the VIP gift packs bought.
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/protocol/Morvane.pb.h"

using namespace charactercontroller;

void CharacterController::getBoughtVipGiftsData(marmot::MMObject* msg)
{
    Vx::Protocol::BoughtVipGifts reply;
    if (!parseBody(msg, reply, "getBoughtVipGiftsData")) return;
    if (Person* person = me("getBoughtVipGiftsData")) {
        // The list only grows: the shop asks on every entry and a pack
        // bought once stays bought.
        for (int64_t id : reply.itemid()) person->addBoughtVipGift(static_cast<int>(id));
    }
    post("UIUpdataBoughtVIPGift");
}
