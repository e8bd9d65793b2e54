// The character controller's shop replies: the VIP gift packs bought, the
// credited top-up and the top-up goods.
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/object/RechargeData.h"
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

void CharacterController::getTopUpData(marmot::MMObject* msg)
{
    Vx::Protocol::TopUp reply;
    if (!parseBody(msg, reply, "getTopUpData")) return;
    showNotice(WordFormat::format(word("CRechargeSuccessGetGold").c_str(), {reply.dollar()}));
    post("UITopUp");
}

void CharacterController::getTopUpGoodListData(marmot::MMObject* msg)
{
    const char* const who = "CharacterController::getTopUpGoodListData";
    Vx::Protocol::TopUpGoodList reply;
    if (!replybody::readList(msg, reply, who)) return;
    // A good is bought by its id: one without it is left out, the others
    // kept; so is one priced below 0, which its row cannot show ("0元"), and
    // one giving ingots below 0 (its row would offer 0 for the price).
    replybody::LeftOut leftOut(who);
    if (!leftOut.keepShown(reply.mutable_goods(), "goods", [](const Vx::Protocol::TopUpGood& good) -> const char* {
            if (!good.has_id()) return "its id";
            if (good.price() < 0) return "a price of 0 or more";
            return good.dollar() < 0 ? "ingots of 0 or more" : nullptr;
        }))
        return;
    PersonManager* manager = PersonManager::shareManager();
    for (int i = 0; i < reply.goods_size(); ++i) {
        const Vx::Protocol::TopUpGood& good = reply.goods(i);
        RechargeData* row = manager->getRechargeDataByIndex(i, true);
        row->goodId = good.id();
        row->price = good.price();
        row->dollar = good.dollar();
        row->vipexp = good.vipexp();
        row->firsttopup = good.firsttopup();
        row->isthird = good.isthird();
        row->index = i;
    }
    // A shorter list drops the goods past its end instead of leaving stale rows.
    manager->trimRechargeData(static_cast<unsigned int>(reply.goods_size()));
    manager->updateRealRechargeDataArr();
    post("UIUpdateRechargeData");
}
