/*
 * Turns server replies about awards, shops, rankings and timed events into local records, then
 * tells the views to refresh. init() subscribes the handlers in kRows to their notifications and
 * onExit() unsubscribes them. A handler parses the message body, returns without posting if that
 * fails, applies awards and state, and posts a UI notification. A list reply and the matching
 * claim or purchase reply share helpers such as fillTiers or applyGemStatus, so both leave the
 * same kind of records behind. State is kept on the current Person, in PersonManager's award rows
 * or in ActivityManager; without a player record the Person part is skipped.
 */
#include "Classes/main/controller/ActivityController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/VipAwardV.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace P = Vx::Protocol;

namespace {

// One observed notification and its handler. init(), onExit() and the subscription accessors all
// use the same table, so a new row is registered, removed and counted without further edits.
struct Row {
    const char* name;
    marmot::SEL_CallFuncO handler;
};

#define HANDLER(method) callfuncO_selector(ActivityController::method)

// Every name the controller observes, in registration order.
const Row kRows[] = {
    {"CollectionAchievementStatus", HANDLER(collectionAchievementStatus)},
    {"TakeCollectionAchievement", HANDLER(takeCollectionAchievement)},
    {"TopUpAwardList", HANDLER(getTopUpAwardList)},
    {"TakeTopUpAward", HANDLER(takeTopUpAward)},
    {"VipSalaryStatus", HANDLER(getVipSalaryStatus)},
    {"CollectTodayVipSalary", HANDLER(collectTodayVipSalary)},
    {"LevelAchievementStatus", HANDLER(levelAchievementStatus)},
    {"TakeLevelAchievementAward", HANDLER(takeLevelAchievementAward)},
    {"DataGetAllOnceTopUpAwards", HANDLER(getGetAllOnceTopUpAwardsData)},
    {"DataTakeOnceTopUpAwards", HANDLER(getTakeOnceTopUpAwardsData)},
    {"DataGetVIPShopItems", HANDLER(getGetVIPShopItemsData)},
    {"DataBuyVIPShopItem", HANDLER(getBuyVIPShopItemData)},
    {"DataGetCurrentFateInfo", HANDLER(getGetCurrentFateInfoData)},
    {"DataTakeFate", HANDLER(getTakeFateData)},
    {"DataGemSaleList", HANDLER(getGemSaleListData)},
    {"DataBuyGemShopItem", HANDLER(getBuyGemShopItemData)},
    {"DataGetTreasureAwardsList", HANDLER(getTreasureAwardListData)},
    {"DataTakeTreasureAwards", HANDLER(getTakeTreasueAwardData)},
    {"DataGetTopConsumptionList", HANDLER(getTopConsumptionListData)},
    {"GetConsumptionAwardList", HANDLER(gettocostAwardList)},
    {"TakeConsumptionAward", HANDLER(taketocostAward)},
    {"DataJubaopenStatus", HANDLER(getJubaopenStatusData)},
    {"DataLevelUpJubaopen", HANDLER(getLevelUpJubaopenData)},
};

#undef HANDLER

// Follows the table: its 23 rows make 0 to 22 the valid indexes. It is a signed int so that
// subscriptionName() can compare it with an index that may be negative.
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void post(const char* name, marmot::MMObject* object = nullptr)
{
    centre()->postNotification(name, object);
}

// Adds the class name to the handler's name for the parser's messages. The joined string is a
// temporary that lives until the call returns, so the parser must not keep the pointer. Handlers
// return at once on false, before they change a record or post.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    return replybody::parseBytes(object, message, (std::string("ActivityController::") + handler).c_str());
}

// May return null, so each caller has to test the result. The handler name is used only for the
// log line.
Person* me(const char* handler)
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) marmot::MMLog("ActivityController::%s: no player record yet", handler);
    return person;
}

std::string dec(int64_t value)
{
    return std::to_string(value);
}

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

// "kind:id:count" of a wire award as these records keep it: the shadow
// entity's type id and count, whatever the kind.
std::string awardText(const P::Award& award)
{
    // The trailing underscore in typeid_() comes from the protobuf generator, because typeid is a
    // C++ keyword.
    return UIHelper::createAwardToString(static_cast<int>(award.entitytype()), dec(award.shadowentity().typeid_()),
                                         award.shadowentity().count());
}

void applyAwards(const google::protobuf::RepeatedPtrField<P::Award>& awards)
{
    UIHelper::dealWithAward(awards, nullptr, 0);
}

// The shop lists are replaced whole, and their records are bought or claimed
// by what names them: a record without it is left out, the others kept.
bool keepNamedOffers(replybody::LeftOut& leftOut, google::protobuf::RepeatedPtrField<P::VIPShopItem>* offers)
{
    return leftOut.keepGood(offers, "itemlist", "its VIP level", [](const P::VIPShopItem& r) { return r.has_viplv(); });
}
// The overload is picked by the record type of the list. A false result makes the calling handler
// return before it touches the stored shop.
bool keepNamedOffers(replybody::LeftOut& leftOut, google::protobuf::RepeatedPtrField<P::GemItem>* offers)
{
    // has_id() is asked because id() cannot tell an absent field from a real one: it would return
    // the field's default, and the offer would be stored under that id.
    return leftOut.keepGood(offers, "shopitems", "its id", [](const P::GemItem& r) { return r.has_id(); });
}
bool keepNamedOffers(replybody::LeftOut& leftOut, google::protobuf::RepeatedPtrField<P::TreasureAwardInfo>* rules)
{
    return leftOut.keepGood(rules, "rules", "its index", [](const P::TreasureAwardInfo& r) { return r.has_index(); });
}

// The shortest of parallel lists; a difference is logged.
int walkable(const char* handler, const char* what, std::initializer_list<int> sizes)
{
    // Entry i is read from each list, so the shortest one sets the bound: sizes 5, 5 and 4 give 4,
    // and the fifth entries are not used. The list of sizes must not be empty, since std::min
    // needs at least one value.
    const int shortest = std::min(sizes);
    if (std::max(sizes) != shortest)
        marmot::MMLog("ActivityController::%s: %s lists of different lengths; %d entries used", handler, what,
                      shortest);
    return shortest;
}

// Room for `room` texts; the rest is logged and dropped.
int fitting(const char* handler, const char* what, int count, int room)
{
    // The result is the loop bound for writing into fixed arrays, so it must not exceed room. With
    // count 7 and room 5 the function logs and returns 5; with count 3 it returns 3 silently.
    if (count > room) marmot::MMLog("ActivityController::%s: %d %s, %d kept", handler, count, what, room);
    return std::min(count, room);
}

// The award texts of one tier's entries. The kinds are read from the body as
// written (`kinds`): the parsed kind list drops a kind outside the
// enumeration, and the three parallel lists would slip (a newer kind before
// an equipment put the equipment's kind on its id and count). An unknown kind
// reads as the enumeration's default, 0 (no kind), in its own place; its id
// and count stay with it and the other entries keep theirs.
void fillTierAwards(TopUpAwardData* tier, const P::TopUpAward& entries, const std::vector<int64_t>& kinds,
                    const char* handler, replybody::LeftOut& leftOut)
{
    // Kinds, ids and counts belong together by position. Three kinds, three ids and two counts
    // give two usable awards.
    const int entryCount = walkable(handler, "award entry",
                                    {static_cast<int>(kinds.size()), entries.entityidlist_size(), entries.entitycount_size()});
    const int kept = fitting(handler, "awards in a tier", entryCount, TopUpAwardData::kAwards);
    for (int j = 0; j < kept; ++j) {
        const int64_t raw = kinds[static_cast<size_t>(j)];
        // The range is tested before the cast, because a narrowed number could pass for a known
        // kind: 4294967297 would typically become 1. The && order keeps the cast from running on
        // such values.
        const bool known = raw >= INT32_MIN && raw <= INT32_MAX && P::EntityType_IsValid(static_cast<int>(raw));
        // The note counts tiers and awards from 1, while index and j count from 0. tier->index
        // must therefore be set before this function is called.
        if (!known)
            leftOut.note("tier " + dec(tier->index + 1) + " award " + dec(j + 1) + " (kind " + dec(raw) +
                         ", which this client does not know)");
        tier->awardStrs[j] = UIHelper::createAwardToString(known ? static_cast<int>(raw) : 0,
                                                           dec(entries.entityidlist(j)), entries.entitycount(j));
    }
}

// Shared by the accumulated top-up and spending lists; `kinds` holds each
// tier's kinds as written (numbersOfRecords).
template <typename Reply>
void fillTiers(marmot::MMArray* tiers, const Reply& reply, const std::vector<std::vector<int64_t>>& kinds,
               const std::string& amount, const char* handler, replybody::LeftOut& leftOut)
{
    // The old tiers go even when the reply holds none, so an empty reply leaves an empty list.
    tiers->removeAllObjects();
    const int count = walkable(handler, "tier", {reply.awardlist_size(), reply.dollar_size(), reply.taken_size()});
    for (int i = 0; i < count; ++i) {
        // A tier is claimed by its place: a damaged one leaves its place empty.
        if (leftOut.badAtItsPlace(reply.awardlist(i), "awardlist", i, count)) continue;
        auto* tier = new TopUpAwardData();
        tier->taken = reply.taken(i);
        tier->requirement = dec(reply.dollar(i));
        // Each tier gets its own copy of the player's total, so the callers update that total
        // before they call this function.
        tier->progress = amount;
        // The index is the place in the reply, not in the array. If place 1 of three is damaged,
        // the two tiers kept have index 0 and 2.
        tier->index = i;
        const size_t at = static_cast<size_t>(i);
        // A tier without a list of raw kinds gets an empty one. walkable() then returns 0, so the
        // tier is kept with its requirement and taken flag but without awards.
        fillTierAwards(tier, reply.awardlist(i), at < kinds.size() ? kinds[at] : std::vector<int64_t>(), handler,
                       leftOut);
        tiers->addObject(tier);
        // The array holds its own reference after addObject(), so the one from new is given up
        // here; without this each refresh would leak the tiers. The other record loops follow the
        // same pattern.
        tier->release();
    }
}

void takeTiers(marmot::MMArray* tiers, const google::protobuf::RepeatedField<bool>& taken, const char* handler)
{
    // A claim reply brings flags only, so requirements, progress and awards stay as the last list
    // reply left them. Five flags for four tiers are logged and four are used; three flags for
    // four tiers leave the last tier unchanged.
    const int count = std::min(static_cast<int>(tiers->count()), taken.size());
    if (taken.size() > count) marmot::MMLog("ActivityController::%s: %d flags for %d tiers", handler, taken.size(), count);
    for (int i = 0; i < count; ++i) {
        if (auto* tier = dynamic_cast<TopUpAwardData*>(tiers->objectAtIndex(static_cast<unsigned int>(i))))
            tier->taken = taken.Get(i);
    }
}

void applyCollectionStatus(const P::CollectionAchievementStatus& status, const char* handler)
{
    replybody::LeftOut leftOut((std::string("ActivityController::") + handler).c_str());
    Person* person = me(handler);
    if (person == nullptr) return;
    // The goals are not rebuilt from the reply. The player is given PersonManager's list, and the
    // loop below updates the goal objects in place.
    person->collectAwards = PersonManager::shareManager()->getCollectAry();
    const int count = walkable(handler, "goal", {status.progress_size(), status.requirement_size(), status.taken_size()});
    for (int i = 0; i < count; ++i) {
        // Goal ids count from 1 and the wire lists from 0, so the values at place 0 belong to goal
        // "1". An id without a goal is logged and skipped, and the later goals still get their
        // values.
        CollectHeroAward* goal = person->getCollectAwardDataByID(dec(i + 1));
        if (goal == nullptr) {
            marmot::MMLog("ActivityController::%s: no collection goal %d", handler, i + 1);
            continue;
        }
        goal->progress = dec(status.progress(i));
        goal->requirement = dec(status.requirement(i));
        goal->taken = status.taken(i);
    }
    // When the reply has no remaining time, the player keeps the earlier value instead of a
    // default. The same check guards the other totals and countdowns that are read through
    // carries().
    if (leftOut.carries(status.has_remainingseconds(), "remainingseconds"))
        person->collectRemainingSeconds = status.remainingseconds();
}

void applyLevelFlags(const P::LevelAchievementStatus& status, const char* handler)
{
    marmot::MMArray* rows = PersonManager::shareManager()->getVipAwardAry(nullptr);
    // A missing row list counts as zero rows. The loop then does not run, so rows is not
    // dereferenced when null.
    const int rowCount = rows ? static_cast<int>(rows->count()) : 0;
    const int count = std::min(rowCount, status.taken_size());
    // Only surplus flags are logged. With fewer flags than rows, the rows past the last flag keep
    // their old taken value.
    if (status.taken_size() > count)
        marmot::MMLog("ActivityController::%s: %d flags for %d level awards", handler, status.taken_size(), rowCount);
    for (int i = 0; i < count; ++i) {
        if (auto* row = dynamic_cast<VipAwardV*>(rows->objectAtIndex(static_cast<unsigned int>(i))))
            row->taken = status.taken(i);
    }
}

void applyGemStatus(const P::GemSaleList& status, const char* handler, replybody::LeftOut& leftOut)
{
    Person* person = me(handler);
    if (person == nullptr) return;
    if (leftOut.carries(status.has_gemcount(), "gemcount")) person->setBaoyuCount(status.gemcount());
    if (leftOut.carries(status.has_remainingseconds(), "remainingseconds"))
        person->gemSaleRemainingSeconds = status.remainingseconds();
    // Cleared only after the player check and rebuilt from the reply, so an offer that is no
    // longer sent disappears. Pointers to the old BaoyuData must not be used after this unless
    // their holder retained them.
    person->gemSaleItems->removeAllObjects();
    // Both callers have run keepNamedOffers() on this list, so each record here carries an id.
    for (const P::GemItem& wire : status.shopitems()) {
        auto* offer = new BaoyuData();
        offer->id = dec(wire.id());
        offer->price = dec(wire.price());
        offer->hasbought = wire.hasbought() ? "1" : "0";
        offer->awardStr = awardText(wire.award());
        person->gemSaleItems->addObject(offer);
        offer->release();
    }
}

void applyTreasureStatus(const P::GetTreasureAwardsList& status, const char* handler, replybody::LeftOut& leftOut)
{
    Person* person = me(handler);
    if (person == nullptr) return;
    if (leftOut.carries(status.has_remainingseconds(), "remainingseconds"))
        person->treasureRemainingSeconds = status.remainingseconds();
    person->treasureAwards->removeAllObjects();
    // The rules have already passed keepNamedOffers(), so index() is a value the server sent and
    // not a default.
    for (const P::TreasureAwardInfo& wire : status.rules()) {
        auto* rule = new XianbaoData();
        rule->index = dec(wire.index());
        rule->totaltakecount = dec(wire.totaltakecount());
        rule->takencount = dec(wire.takencount());
        rule->newItemStr = awardText(wire.newitems());
        // costItemStrs has room for kCosts texts. Further costs are logged and dropped, while the
        // rule itself is kept.
        const int kept = fitting(handler, "costs in a rule", wire.costitems_size(), XianbaoData::kCosts);
        for (int k = 0; k < kept; ++k) rule->costItemStrs[k] = awardText(wire.costitems(k));
        person->treasureAwards->addObject(rule);
        rule->release();
    }
}

// Shared by the status reply and the level-up reply. The four values are written without presence
// checks, so a field absent from the reply is stored as its default.
void applyBowlStatus(const P::JubaopenStatus& status)
{
    ActivityManager* activity = Singleton<ActivityManager>::getInstance();
    activity->setTreasureBowlLevel(status.level());
    activity->setTreasureBowlCoin(status.coin());
    activity->setTreasureTime(status.remainingseconds());
    activity->setTreasureMaxLevel(status.maxlevel());
}

}  // namespace

ActivityController* ActivityController::create()
{
    auto* controller = new ActivityController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    // The creator's reference is handed to the autorelease pool, so a caller that wants to keep
    // the controller has to retain it.
    controller->autorelease();
    return controller;
}

bool ActivityController::init()
{
    // The null sender means that no particular object is asked for, so the handlers are bound by
    // name alone.
    for (const Row& row : kRows) centre()->addObserver(this, row.handler, row.name, nullptr);
    return true;
}

void ActivityController::onExit()
{
    // Walks the same table as init(), so each name registered there is removed here. A controller
    // must not be destroyed while it is still registered, or a later reply would be delivered to a
    // dead object.
    for (const Row& row : kRows) centre()->removeObserver(this, row.name);
}

int ActivityController::subscriptionCount()
{
    return kRowCount;
}

const char* ActivityController::subscriptionName(int index)
{
    // Both ends are checked, so -1 and 23 give null instead of reading outside the table. A caller
    // has to test for null before using the name.
    return index >= 0 && index < kRowCount ? kRows[index].name : nullptr;
}

// ---- Collection goals ----

void ActivityController::collectionAchievementStatus(marmot::MMObject* msg)
{
    P::CollectionAchievementStatus reply;
    if (!parseBody(msg, reply, "collectionAchievementStatus")) return;
    applyCollectionStatus(reply, "collectionAchievementStatus");
    post("UICollectionAchievementStatus");
}

void ActivityController::takeCollectionAchievement(marmot::MMObject* msg)
{
    P::TakeCollectionAchievement reply;
    if (!parseBody(msg, reply, "takeCollectionAchievement")) return;
    // The awards are applied before the player check inside applyCollectionStatus(), so they do
    // not depend on it. The goals are then updated from the status in the same reply, and the view
    // gets the same notification as for a plain status.
    applyAwards(reply.awards());
    applyCollectionStatus(reply.status(), "takeCollectionAchievement");
    post("UICollectionAchievementStatus");
}

// ---- Accumulated top-up and spending ----

void ActivityController::getTopUpAwardList(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getTopUpAwardList";
    P::TopUpAwardList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    Person* person = me("getTopUpAwardList");
    if (person == nullptr) return;
    if (leftOut.carries(reply.has_remainingseconds(), "remainingseconds"))
        person->topUpAwardRemainingSeconds = reply.remainingseconds();
    // Has to come before fillTiers(), which copies this text into the progress of each tier. If
    // the reply has no total, the tiers show the one already stored.
    if (leftOut.carries(reply.has_toppedup(), "toppedup")) person->topUpAwardToppedUp = dec(reply.toppedup());
    // The message is read a second time for the kinds as raw numbers. The first field number names
    // the tier list in the reply, the second the kind list inside a tier.
    fillTiers(person->topUpAwards, reply,
              replybody::numbersOfRecords(msg, P::TopUpAwardList::kAwardlistFieldNumber,
                                          P::TopUpAward::kEntitytypelistFieldNumber),
              person->topUpAwardToppedUp, "getTopUpAwardList", leftOut);
    post("UITopUpAwardList");
}

void ActivityController::takeTopUpAward(marmot::MMObject* msg)
{
    P::TakeTopUpAward reply;
    if (!parseBody(msg, reply, "takeTopUpAward")) return;
    applyAwards(reply.awards());
    // Without a player only the flags are skipped; the awards have been applied by then and the
    // view is still notified.
    if (Person* person = me("takeTopUpAward")) takeTiers(person->topUpAwards, reply.taken(), "takeTopUpAward");
    post("UITopUpAwardList");
}

void ActivityController::gettocostAwardList(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::gettocostAwardList";
    P::ConsumptionAwardList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    Person* person = me("gettocostAwardList");
    if (person == nullptr) return;
    if (leftOut.carries(reply.has_remainingseconds(), "remainingseconds"))
        person->costAwardRemainingSeconds = reply.remainingseconds();
    if (leftOut.carries(reply.has_consumeddollar(), "consumeddollar"))
        person->costAwardConsumed = dec(reply.consumeddollar());
    // fillTiers() is a template because this reply is another message type with the same
    // awardlist, dollar and taken lists. The tiers are TopUpAward records here too, so the inner
    // field number comes from that type and only the outer one from ConsumptionAwardList.
    fillTiers(person->costAwards, reply,
              replybody::numbersOfRecords(msg, P::ConsumptionAwardList::kAwardlistFieldNumber,
                                          P::TopUpAward::kEntitytypelistFieldNumber),
              person->costAwardConsumed, "gettocostAwardList", leftOut);
    post("UICostAwardList");
}

void ActivityController::taketocostAward(marmot::MMObject* msg)
{
    P::TakeConsumptionAward reply;
    if (!parseBody(msg, reply, "taketocostAward")) return;
    applyAwards(reply.awards());
    // Works like takeTopUpAward(), but on the spending tiers. Passing the wrong array would mark
    // tiers of the other event as taken.
    if (Person* person = me("taketocostAward")) takeTiers(person->costAwards, reply.taken(), "taketocostAward");
    post("UICostAwardList");
}

// ---- VIP salary ----

void ActivityController::getVipSalaryStatus(marmot::MMObject* msg)
{
    P::VipSalaryStatus reply;
    if (!parseBody(msg, reply, "getVipSalaryStatus")) return;
    if (Person* person = me("getVipSalaryStatus")) person->vipSalaryTakenToday = reply.todaytaken();
    post("UIGetVipSalaryStatus");
}

void ActivityController::collectTodayVipSalary(marmot::MMObject* msg)
{
    P::CollectTodayVipSalary reply;
    if (!parseBody(msg, reply, "collectTodayVipSalary")) return;
    applyAwards(reply.awards());
    // No taken flag is read from this reply; its arrival is itself the sign that today's salary
    // was collected. The flag is corrected by the next VipSalaryStatus reply.
    if (Person* person = me("collectTodayVipSalary")) person->vipSalaryTakenToday = true;
    post("UIGetCollectTodayVipSalary");
}

// ---- Level awards ----

void ActivityController::levelAchievementStatus(marmot::MMObject* msg)
{
    P::LevelAchievementStatus reply;
    if (!parseBody(msg, reply, "levelAchievementStatus")) return;
    applyLevelFlags(reply, "levelAchievementStatus");
    post("UILevelAchievementStatus");
}

void ActivityController::takeLevelAchievementAward(marmot::MMObject* msg)
{
    P::TakeLevelAchievementAward reply;
    if (!parseBody(msg, reply, "takeLevelAchievementAward")) return;
    // The flags are updated first, so they are set whichever of the two award paths follows.
    applyLevelFlags(reply.status(), "takeLevelAchievementAward");
    // The two paths exclude each other: with vipexp above 0 only the message is shown, and
    // reply.awards() is applied only otherwise. The number is passed twice because the text is
    // given two arguments, so a gain of 50 supplies 50 and 50.
    if (reply.vipexp() > 0) {
        // A VIP-experience award: the toast says what was gained instead of the award popup.
        const std::string text = WordFormat::format(100, WordFormat::Cut::Character,
                                                    word("ReceiveGoldAndGainVipExperience"),
                                                    {reply.vipexp(), reply.vipexp()});
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
    } else {
        applyAwards(reply.awards());
    }
    post("UILevelAchievementStatus");
}

// ---- Single top-up offers ----

void ActivityController::parseTopupOnceStatus(P::GetAllOnceTopUpAwards status)
{
    replybody::LeftOut leftOut("ActivityController::parseTopupOnceStatus");
    Person* person = me("parseTopupOnceStatus");
    if (person == nullptr) return;
    if (leftOut.carries(status.has_remainingseconds(), "remainingseconds"))
        person->onceTopUpRemainingSeconds = status.remainingseconds();
    // Reached only with a player record. Without one the function returns early and the old offers
    // stay, although the calling handler still posts its notification.
    person->onceTopUpAwards->removeAllObjects();
    for (int i = 0; i < status.awards_size(); ++i) {
        const P::OnceTopUpAwards& wire = status.awards(i);
        // An offer is claimed by its place: a damaged one leaves its place empty.
        if (leftOut.badAtItsPlace(wire, "awards", i, status.awards_size())) continue;
        auto* offer = new TopUpOnceAwardData();
        offer->dollar = wire.dollar();
        offer->takecount = wire.takecount();
        offer->totaltopupcount = wire.totaltopupcount();
        offer->maxcount = wire.maxcount();
        // Keeps the place in the reply, by which the offer is claimed. If the first of three
        // offers is damaged, the two kept have index 1 and 2, not 0 and 1.
        offer->index = i;
        const int kept = fitting("parseTopupOnceStatus", "awards in an offer", wire.awards_size(),
                                 TopUpOnceAwardData::kAwards);
        for (int k = 0; k < kept; ++k) offer->awardStrs[k] = awardText(wire.awards(k));
        person->onceTopUpAwards->addObject(offer);
        offer->release();
    }
}

void ActivityController::getGetAllOnceTopUpAwardsData(marmot::MMObject* msg)
{
    P::GetAllOnceTopUpAwards reply;
    if (!replybody::readList(msg, reply, "ActivityController::getGetAllOnceTopUpAwardsData")) return;
    parseTopupOnceStatus(reply);
    post("UITopUpOnceAwardList");
}

void ActivityController::getTakeOnceTopUpAwardsData(marmot::MMObject* msg)
{
    P::TakeOnceTopUpAwards reply;
    if (!replybody::readList(msg, reply, "ActivityController::getTakeOnceTopUpAwardsData")) return;
    // A claim reply contains the whole offer list again, so it goes through the same function as a
    // list reply and no counter is adjusted by hand.
    parseTopupOnceStatus(reply.status());
    applyAwards(reply.awards());
    post("UITopUpOnceAwardList");
}

// ---- VIP shop ----

void ActivityController::parseGetVIPShopItems(P::GetVIPShopItems items)
{
    ActivityManager* activity = Singleton<ActivityManager>::getInstance();
    // The shop list lives in ActivityManager, so this path needs no player record. It is emptied
    // first because the reply replaces it whole.
    activity->releaseVIPShopItemList();
    for (const P::VIPShopItem& wire : items.itemlist()) {
        auto* offer = new VIPShopItemData();
        offer->viplv = wire.viplv();
        offer->isbought = wire.isbought();
        offer->canbuy = wire.canbuy();
        offer->cost = wire.cost();
        offer->awardStr = awardText(wire.awardpreview());
        activity->addVIPShopItemData(offer);
        // Gives up the reference from new, so addVIPShopItemData() has to hold one of its own for
        // the offer to survive.
        offer->release();
    }
    // Both notifications are sent from here, so the list handler and the purchase handler must not
    // post them again.
    post("UIVIPShopItems");
    post("UIDollarChange");
}

void ActivityController::getGetVIPShopItemsData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getGetVIPShopItemsData";
    P::GetVIPShopItems reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // Filters the parsed reply in place before the stored shop is emptied, so a false result
    // leaves the previous list as it was.
    if (!keepNamedOffers(leftOut, reply.mutable_itemlist())) return;
    parseGetVIPShopItems(reply);
}

void ActivityController::getBuyVIPShopItemData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getBuyVIPShopItemData";
    P::BuyVIPShopItem reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // mutable_status() creates an empty status when the reply has none, so the list pointer is
    // valid in either case. The filter changes the reply itself, and reply.status() below
    // therefore holds only the offers kept.
    if (!keepNamedOffers(leftOut, reply.mutable_status()->mutable_itemlist())) return;
    applyAwards(reply.items());
    parseGetVIPShopItems(reply.status());
}

// ---- Fate ----

void ActivityController::getGetCurrentFateInfoData(marmot::MMObject* msg)
{
    P::GetCurrentFateInfo reply;
    if (!parseBody(msg, reply, "getGetCurrentFateInfoData")) return;
    Singleton<ActivityManager>::getInstance()->setFateID(dec(reply.fateid()));
    Singleton<ActivityManager>::getInstance()->setFreeFateUsed(reply.feefateused());
    post("UIGetCurrentFateInfo");
}

void ActivityController::getTakeFateData(marmot::MMObject* msg)
{
    P::TakeFate reply;
    if (!parseBody(msg, reply, "getTakeFateData")) return;
    // Stores the same two values as getGetCurrentFateInfoData(). The separate name posted
    // afterwards lets a view tell a taken fate from a plain refresh.
    Singleton<ActivityManager>::getInstance()->setFateID(dec(reply.fateid()));
    Singleton<ActivityManager>::getInstance()->setFreeFateUsed(reply.feefateused());
    post("UITakeFate");
}

// ---- Gem shop ----

void ActivityController::getGemSaleListData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getGemSaleListData";
    P::GemSaleList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedOffers(leftOut, reply.mutable_shopitems())) return;
    applyGemStatus(reply, "getGemSaleListData", leftOut);
    post("UIGet_GemSaleList");
}

void ActivityController::getBuyGemShopItemData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getBuyGemShopItemData";
    P::BuyGemShopItem reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedOffers(leftOut, reply.mutable_status()->mutable_shopitems())) return;
    applyAwards(reply.newitems());
    // Comes after the awards, so the gem count stated in the reply is the last one written here.
    applyGemStatus(reply.status(), "getBuyGemShopItemData", leftOut);
    post("UIGet_GemSaleList");
}

// ---- Treasure exchange ----

void ActivityController::getTreasureAwardListData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getTreasureAwardListData";
    P::GetTreasureAwardsList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedOffers(leftOut, reply.mutable_rules())) return;
    applyTreasureStatus(reply, "getTreasureAwardListData", leftOut);
    post("UIGet_GetTreasureAwardsList");
}

void ActivityController::getTakeTreasueAwardData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getTakeTreasueAwardData";
    P::TakeTreasureAwards reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedOffers(leftOut, reply.mutable_status()->mutable_rules())) return;
    applyAwards(reply.newitems());
    applyTreasureStatus(reply.status(), "getTakeTreasueAwardData", leftOut);
    post("UIGet_GetTreasureAwardsList");
    // An exchange also posts "UIDollarChange", which the plain list reply above does not, so views
    // that observe the balance are told as well.
    post("UIDollarChange");
}

// ---- Top-spenders ranking ----

void ActivityController::getTopConsumptionListData(marmot::MMObject* msg)
{
    const char* const who = "ActivityController::getTopConsumptionListData";
    P::TopConsumptionList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // A spender whose name his row cannot show is left out.
    auto lacks = [](const P::ConsumptionInfo& spender) { return replybody::lacksName(spender.charactername()); };
    // Runs before the player's totals and lists are touched, so a refused list leaves the earlier
    // ranking in place.
    if (!leftOut.keepShown(reply.mutable_list(), "list", lacks)) return;
    Person* person = me("getTopConsumptionListData");
    if (person == nullptr) return;
    if (leftOut.carries(reply.has_consumeddollar(), "consumeddollar")) person->setxiaohao(reply.consumeddollar());
    if (leftOut.carries(reply.has_remainingseconds(), "remainingseconds"))
        person->topConsumptionRemainingSeconds = reply.remainingseconds();
    person->topConsumptionList->removeAllObjects();
    for (const P::ConsumptionInfo& wire : reply.list()) {
        auto* row = new ConsumptionData();
        row->characterid = dec(wire.characterid());
        row->charactername = wire.charactername();
        row->characterlevel = dec(wire.characterlevel());
        row->consumeddollar = dec(wire.consumeddollar());
        // The rank comes from the reply and not from the loop. If the second of three spenders is
        // left out, the other two still show 1 and 3.
        row->order = dec(wire.order());
        person->topConsumptionList->addObject(row);
        row->release();
    }
    person->topConsumptionAwards->removeAllObjects();
    // Walks by index because the place gives the rank: k = 0 is the award for rank 1. A damaged
    // award at k = 1 is skipped, and the next row still says rank 3.
    for (int k = 0; k < reply.awardlist_size(); ++k) {
        const P::Award& award = reply.awardlist(k);
        // The award of rank k + 1: a damaged one leaves its rank without an award.
        if (leftOut.badAtItsPlace(award, "awardlist", k, reply.awardlist_size())) continue;
        // One view entry per award, so a kind without one cannot shift the
        // names of the awards after it.
        google::protobuf::RepeatedPtrField<P::Award> one;
        *one.Add() = award;
        marmot::MMArray* views = marmot::MMArray::create();
        UIHelper::getAwardList(one, views);
        // The count is tested before index 0 is read. The view is null when the award produced no
        // entry or one of another type; the row is then still made, with an empty name and the
        // count taken from the wire award.
        auto* view = views->count() > 0 ? dynamic_cast<AwardData*>(views->objectAtIndex(0)) : nullptr;
        if (view == nullptr) marmot::MMLog("ActivityController::getTopConsumptionListData: award %d has no view", k);
        auto* row = new xiaohaoawardData();
        row->rankTitle = WordFormat::format(40, WordFormat::Cut::Character, word("RewardToTheOne"), {k + 1});
        row->quantityText = WordFormat::format(40, WordFormat::Cut::Character, word("Quantity"),
                                               {view ? view->name : std::string(),
                                                view ? view->count : dec(award.shadowentity().count())});
        // The title and quantity are ready-made display texts, while this one keeps the award
        // itself in the form the other records use.
        row->awardStr = awardText(award);
        person->topConsumptionAwards->addObject(row);
        row->release();
    }
    post("UIGet_GetTopConsumptionList");
}

// ---- Treasure bowl ----

void ActivityController::getJubaopenStatusData(marmot::MMObject* msg)
{
    P::JubaopenStatus reply;
    if (!parseBody(msg, reply, "getJubaopenStatusData")) return;
    applyBowlStatus(reply);
    // Both bowl handlers post the same name, and the text tells them apart: "0" for a plain
    // status, "1" for a level-up.
    post("UIUpdateTreasureBowl", marmot::MMString::create("0"));
}

void ActivityController::getLevelUpJubaopenData(marmot::MMObject* msg)
{
    P::LevelUpJubaopen reply;
    if (!parseBody(msg, reply, "getLevelUpJubaopenData")) return;
    applyBowlStatus(reply.status());
    // The size is tested because awards(0) on an empty list is not allowed. Only the first award's
    // dollar amount is read.
    if (reply.awards_size() > 0) {
        Singleton<ActivityManager>::getInstance()->setTreasureDollar(reply.awards(0).dollar());
    } else {
        marmot::MMLog("ActivityController::getLevelUpJubaopenData: a raise without awards; no ingots won");
        // Writes 0 explicitly, so the amount won in an earlier raise is not shown again for this
        // one.
        Singleton<ActivityManager>::getInstance()->setTreasureDollar(0);
    }
    post("UIUpdateTreasureBowl", marmot::MMString::create("1"));
}
