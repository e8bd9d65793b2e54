// The shop and the top-up goods: the VIP gift packs a hero bought, the timed sale with its end
// time, purchases of shop goods ("Buy <type id> <count>", gift packs one at
// a time within the hero's VIP level) and of sale entries ("BuySaleItem
// <entry id> <count>", within the pieces left and the hero's quota). The
// hero pays in ingots or silver; the goods arrive with a
// "DataGetAllAwardList" push and the new balances with a character update.
// A purchase the hero cannot make is refused by the error reply in the
// words of the screen's own check (short of ingots or silver, below the
// pack's VIP level, a pack bought, the sale over or sold out). Top-ups are credited only
// by worldTopUp's steps, which a test or script pushes.

#include <algorithm>
#include <map>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/ShopReplies.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

constexpr int kItemBuy = 62;
constexpr int kBoughtVipGifts = 63;
constexpr int kTopUp = 191;
constexpr int kSaleList = 341;
constexpr int kBuySaleItem = 342;
constexpr int kTopUpGoodList = 1225;

// Takes the price of `count` pieces; false (nothing taken, the refusal in
// `steps` in the words of the screen's own check) when the hero cannot pay.
bool pay(WorldCharacter& hero, int ingots, int silver, int count, std::vector<Step>& steps)
{
    // Priced wide: a price times a count past an int is one no purse holds.
    if (ingots > 0) {
        const long long price = static_cast<long long>(ingots) * count;
        if (hero.dollar < price) {
            steps.push_back(worldRefusal(kWorldShortOfIngots));
            return false;
        }
        worldSpendIngots(hero, static_cast<int>(price));
    } else if (silver > 0) {
        const long long price = static_cast<long long>(silver) * count;
        if (hero.coin < price) {
            steps.push_back(worldRefusal(kWorldShortOfSilver));
            return false;
        }
        hero.coin -= static_cast<int>(price);
    }
    return true;
}

}  // namespace

P::SaleList worldSaleList(const WorldState& state, const WorldCharacter& hero)
{
    P::SaleList list;
    const long long left = state.saleEndsAt - state.now();
    list.set_saleremainingseconds(worldSecondsLeft(state, state.saleEndsAt, kWorldFigure));
    if (left <= 0) return list;
    for (const WorldSaleEntry& entry : state.sale) {
        P::SaleItem* wire = list.add_items();
        wire->set_itemid(entry.typeId);
        wire->set_dollar(entry.dollar);
        wire->set_coin(entry.coin);
        wire->set_remainingcount(entry.remaining);
        auto bought = hero.saleBought.find(entry.id);
        wire->set_remainingquota(entry.quota - (bought == hero.saleBought.end() ? 0 : bought->second));
        wire->set_id(entry.id);
    }
    return list;
}

namespace {

using HeroStep = std::function<void(WorldState&, WorldCharacter&, const Command&, std::vector<Step>&)>;

StandInGameServer::Responder forHero(StandInWorld& world, const char* what, HeroStep step)
{
    return [&world, what, step](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero != nullptr) step(state, *hero, command, steps);
        });
        world.log(std::string(what) + ": " + command.line);
        return steps;
    };
}

}  // namespace

void worldGainVipExp(const WorldTables& tables, WorldCharacter& hero, int exp)
{
    hero.vipExp += exp;
    hero.vip = tables.vipLevel(hero.vipExp);
}

std::vector<Step> worldTopUp(const WorldTables& tables, WorldCharacter& hero, int dollar)
{
    hero.dollar += dollar;
    // The events count the top-up too (ActivityReplies.cpp).
    worldCountTopUp(hero, dollar);
    worldGainVipExp(tables, hero, dollar);
    P::TopUp notice;
    notice.set_dollar(dollar);
    notice.set_newdollar(hero.dollar);
    notice.set_newvip(hero.vip);
    return {worldCharacterUpdate(tables, hero), Step::makeReply(kTopUp, notice)};
}

void installShopReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("BoughtVipGifts", forHero(world, "bought gifts", [](WorldState&, WorldCharacter& hero,
                                                                         const Command&, std::vector<Step>& steps) {
        P::BoughtVipGifts reply;
        for (long long id : hero.boughtVipGifts) reply.add_itemid(id);
        steps.push_back(Step::makeReply(kBoughtVipGifts, reply));
    }));

    server.onCommand("NewTopUpGoodList", forHero(world, "top-up goods", [](WorldState& state, WorldCharacter& hero,
                                                                           const Command&, std::vector<Step>& steps) {
        P::TopUpGoodList list;
        for (const WorldTopUpGood& good : state.topUpGoods) {
            P::TopUpGood* wire = list.add_goods();
            wire->set_id(good.id);
            wire->set_price(good.price);
            wire->set_dollar(good.dollar);
            wire->set_vipexp(good.dollar);
            wire->set_firsttopup(good.firstTopUp);
        }
        steps.push_back(Step::makeReply(kTopUpGoodList, list));
        // The run's switch: the first visit pays once, so the screen's new
        // request after the credit asks again without paying again.
        if (state.topUpOnGoodsList > 0 && hero.topUps == 0)
            for (Step& step : worldTopUp(state.tables(), hero, state.topUpOnGoodsList)) steps.push_back(std::move(step));
    }));

    server.onCommand("GetSaleList", forHero(world, "sale list", [](WorldState& state, WorldCharacter& hero,
                                                                   const Command&, std::vector<Step>& steps) {
        steps.push_back(Step::makeReply(kSaleList, worldSaleList(state, hero)));
    }));

    server.onCommand("Buy", forHero(world, "buy", [](WorldState& state, WorldCharacter& hero, const Command& command,
                                                     std::vector<Step>& steps) {
        const long long typeId = numberArgument(command.line, 0);
        const int count = intArgument(command.line, 1);
        // The goods and their prices are the item table's (ingots win when
        // both prices are set).
        const WorldItemTemplate* kind = state.tables().item(typeId);
        if (kind == nullptr || !kind->inShop || count < 1 || count > 999) {
            steps.push_back(worldRefusal(kWorldCannotNow));
            return;
        }
        const bool gift = kind->giftPack;
        if (gift) {
            const bool bought = std::find(hero.boughtVipGifts.begin(), hero.boughtVipGifts.end(), typeId) !=
                                hero.boughtVipGifts.end();
            if (count != 1 || bought || hero.vip < kind->vipLevel) {
                steps.push_back(worldRefusal(hero.vip < kind->vipLevel ? "VIP等级不足，请充值" : "已购买"));
                return;
            }
        }
        if (!pay(hero, kind->ingotPrice, kind->ingotPrice > 0 ? 0 : kind->silverPrice, count, steps)) return;
        if (gift) hero.boughtVipGifts.push_back(typeId);
        P::Buy reply;
        reply.set_itemid(typeId);
        reply.set_isvipgift(gift);
        reply.set_itemtypeid(typeId);
        steps.push_back(worldGiveItem(state, hero, typeId, count));
        steps.push_back(worldCharacterUpdate(state.tables(), hero));
        steps.push_back(Step::makeReply(kItemBuy, reply));
    }));

    server.onCommand("BuySaleItem", forHero(world, "buy sale item", [](WorldState& state, WorldCharacter& hero,
                                                                       const Command& command,
                                                                       std::vector<Step>& steps) {
        const long long id = numberArgument(command.line, 0);
        const int count = intArgument(command.line, 1);
        auto entry = std::find_if(state.sale.begin(), state.sale.end(),
                                  [id](const WorldSaleEntry& e) { return e.id == id; });
        if (state.saleEndsAt <= state.now() || entry == state.sale.end() || count < 1) {
            steps.push_back(worldRefusal("活动已结束"));
            return;
        }
        const int quota = entry->quota - hero.saleBought[id];
        if (count > quota || count > entry->remaining) {
            // The words of the purchase popup's cap.
            steps.push_back(worldRefusal("该道具最多只能购买" + std::to_string(std::max(0, std::min(quota, entry->remaining))) + "个"));
            return;
        }
        if (!pay(hero, entry->dollar, entry->coin, count, steps)) return;
        entry->remaining -= count;
        hero.saleBought[id] += count;
        P::BuySaleItem reply;
        reply.set_id(id);
        *reply.add_items() = worldItemAward(entry->typeId, count);
        *reply.mutable_list() = worldSaleList(state, hero);
        steps.push_back(worldGiveItem(state, hero, entry->typeId, count));
        steps.push_back(worldCharacterUpdate(state.tables(), hero));
        steps.push_back(Step::makeReply(kBuySaleItem, reply));
    }));
}

}  // namespace standin
