/*
 * Applies the server's replies on gear, bag, timed sale and worship to the player record,
 * ItemManager and GameInfo, and tells the screens by notification. One static table pairs each
 * observed name with its handler, and init subscribes the controller through it. A handler first
 * parses the message body and stops if that fails; it then looks up owned records by their id as
 * decimal text, writes what the reply carries, and posts. Records that are not found are skipped,
 * so a reply that matches only in part still updates the rest. Both sale handlers filter the list
 * before takeSaleList rebuilds the held sale, and both worship handlers share the status store and
 * the award preview.
 */
#include "Classes/main/controller/ItemController.h"

#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "marmot/cocoa/MMArray.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Adds the class qualifier so that a row names only the method. It is needed for the table alone
// and is undefined right after it.
#define HANDLER(method) callfuncO_selector(ItemController::method)

// Every name the controller observes, in registration order.
const Controller::Subscription kRows[] = {
    {"EquipEquip", HANDLER(equipEquip)},
    {"MagicEquip", HANDLER(equipMagic)},
    {"LvUpEquip", HANDLER(equipLvUp)},
    {"ItemUse", HANDLER(itemUse)},
    {"ItemBuy", HANDLER(itemBuy)},
    {"DataUpdateMagic", HANDLER(getUpdateMagicData)},
    {"UpdateEquip", HANDLER(updateEquip)},
    {"DataEquipEvolve", HANDLER(getEquipEvolveData)},
    {"UpdateHorse", HANDLER(updateHorse)},
    {"GetFenbaoStatus", HANDLER(getFenbaoStatus)},
    {"GetFenbaoResult", HANDLER(getFenbaoResult)},
    {"DataSaleList", HANDLER(getSaleListData)},
    {"DataBuySaleItem", HANDLER(getBuySaleItemData)},
};

#undef HANDLER

// Built from kRows, so it has to stay below it. Subscribing, unsubscribing and the static queries
// all go through this one object, so a new row in kRows reaches all of them.
const Controller::SubscriptionTable kSubscriptions(kRows);

// The handler name only gives the log its context. The joined string is a temporary that lives
// until the call returns, so its c_str() must not be kept beyond that. On false the message is not
// to be used, and the callers return at once.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    return replybody::parseBytes(object, message, (std::string("ItemController::") + handler).c_str());
}

// Handlers post after they have written the model, so an observer that reads the model finds the
// new values. A null object means that the name alone is the news.
void post(const char* name, marmot::MMObject* object = nullptr)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

// Null until there is a player record, so callers check the result before using it. Some handlers
// then return, while others skip only the model part and still post their notification.
Person* me(const char* handler)
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) marmot::MMLog("ItemController::%s: no player record yet", handler);
    return person;
}

// The model holds ids and figures as decimal text, so this one conversion serves both lookup keys
// and stored values. An id of 57 becomes "57", and an absent number, read as 0, becomes "0" and
// not an empty text.
std::string dec(int64_t value)
{
    return std::to_string(value);
}

// A required value the reply lacks: logged, and the model keeps its value.
bool present(bool has, const char* handler, const char* field)
{
    if (!has) marmot::MMLog("ItemController::%s: the reply has no %s; left as it was", handler, field);
    return has;
}

void toast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

// A stack's new count; a stack at 0 leaves the bag.
void setItemCount(Person* person, sClient::Item* item, int count)
{
    // Written before the removal, so whoever still holds the item reads "0" and not the old count.
    // After the removal this function does not touch the item again.
    item->count = dec(count);
    if (count == 0) person->removeItemByID(item->instanceId);
}

// The sale list is replaced whole, and an entry is bought by its id and
// shown by its item: an entry without them is left out, the others kept; so
// is one priced below 0, which its row cannot show (an empty price). A list
// without its time left keeps the time held.
bool keepShownEntries(replybody::LeftOut& leftOut, Vx::Protocol::SaleList* list)
{
    // Called only to note a missing time; the result is not needed, because takeSaleList tests the
    // field itself before it sets the time.
    leftOut.carries(list->has_saleremainingseconds(), "saleremainingseconds");
    // The callback returns null to keep an entry, or the words that say what the entry lacks.
    return leftOut.keepShown(list->mutable_items(), "items", [](const Vx::Protocol::SaleItem& entry) -> const char* {
        if (!entry.has_id() || !entry.has_itemid()) return "its id or item";
        // An absent price reads as 0 and passes. An entry with dollar 5 and no coin is kept as 5
        // and 0, while one with coin -1 is left out whatever its dollar price is.
        if (entry.dollar() < 0 || entry.coin() < 0) return "a price of 0 or more";
        return nullptr;
    });
}

}  // namespace

// The constructor is private, so outside code gets its controller here. The reference from new
// goes to the autorelease pool, which means a caller that wants to keep the controller has to
// retain it.
ItemController* ItemController::create()
{
    auto* controller = new ItemController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

bool ItemController::init()
{
    if (!Controller::init()) return false;
    kSubscriptions.subscribe(this, callfuncO_selector(ItemController::notBuiltYet));
    return true;
}

void ItemController::unsubscribeAll()
{
    kSubscriptions.unsubscribe(this);
}

int ItemController::subscriptionCount()
{
    return kSubscriptions.count();
}

const char* ItemController::subscriptionName(int index)
{
    return kSubscriptions.name(index);
}

bool ItemController::subscriptionHandled(int index)
{
    return kSubscriptions.handled(index);
}

void ItemController::notBuiltYet(marmot::MMObject* object)
{
    // The cast gives null for a null object as well as for one that is not a Msg, so both are
    // logged as "a message".
    auto* msg = dynamic_cast<Msg*>(object);
    marmot::MMLog("ItemController: no handler for %s yet", msg && msg->getName() ? msg->getName() : "a message");
}

// ---- Equipping ----

void ItemController::equipEquip(marmot::MMObject* msg)
{
    Vx::Protocol::EquipEquip reply;
    if (!parseBody(msg, reply, "equipEquip")) return;
    if (Person* person = me("equipEquip")) {
        // An absent or 0 id means that no piece came off. The old piece is cleared before the new
        // one is set: with 41 coming off and 57 going onto companion 3, piece 41 ends with "0" and
        // 57 with "3". If both ids name the same piece, the later write wins and it stays
        // equipped.
        if (reply.unequipedequip() != 0) {
            if (Equipe* off = person->getEquipByID(dec(reply.unequipedequip()))) off->equiptorid = "0";
        }
        // Both values are needed before anything is written. The test stops at the first one
        // missing, so a reply that lacks both logs only equipid.
        if (present(reply.has_equipid(), "equipEquip", "equipid") &&
            present(reply.has_equiptorid(), "equipEquip", "equiptorid")) {
            if (Equipe* on = person->getEquipByID(dec(reply.equipid()))) on->equiptorid = dec(reply.equiptorid());
        }
    }
    // Sent for each reply that parsed, even when there was no player or no owned piece to change.
    post("uiBackPanel");
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

void ItemController::equipMagic(marmot::MMObject* msg)
{
    Vx::Protocol::EquipMagic reply;
    if (!parseBody(msg, reply, "equipMagic")) return;
    if (Person* person = me("equipMagic")) {
        // A magic item also records its slot, so taking it off clears two fields. Clearing only
        // the wearer would leave a slot on an item that nobody wears.
        if (reply.unequipedequip() != 0) {
            if (MagicWeapon* off = person->getMagicByID(dec(reply.unequipedequip()))) {
                off->equiptorid = "0";
                off->equippart = "0";
            }
        }
        // Only the id is needed to find the item. Wearer and slot are then checked one by one, so
        // a reply that lacks one of them still updates the other.
        if (present(reply.has_equipid(), "equipMagic", "equipid")) {
            if (MagicWeapon* on = person->getMagicByID(dec(reply.equipid()))) {
                if (present(reply.has_equiptorid(), "equipMagic", "equiptorid")) on->equiptorid = dec(reply.equiptorid());
                // A slot outside its enumeration reads 0.
                if (present(reply.has_equippart() ||
                                replybody::outsideEnumeration(reply, Vx::Protocol::EquipMagic::kEquippartFieldNumber),
                            "equipMagic", "equippart"))
                    on->equippart = dec(reply.equippart());
            }
        }
    }
    post("uiBackPanel");
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

// ---- Strengthening ----

void ItemController::equipLvUp(marmot::MMObject* msg)
{
    Vx::Protocol::LevelUpEquip reply;
    if (!parseBody(msg, reply, "equipLvUp")) return;
    Person* person = me("equipLvUp");
    // The id is checked only when there is a player, so a missing record is not also logged as a
    // missing id. Either case gives a null piece and takes the log branch below.
    Equipe* piece = person && present(reply.has_id(), "equipLvUp", "id") ? person->getEquipByID(dec(reply.id()))
                                                                         : nullptr;
    if (piece != nullptr) {
        if (present(reply.has_newlevel(), "equipLvUp", "newlevel")) piece->level = dec(reply.newlevel());
        // The first positive stat of the four is the main stat.
        const int stats[] = {reply.attack(), reply.defense(), reply.magic(), reply.maxhp()};
        // The order of the array fixes the type numbers: attack 1, defense 2, magic 3, maxhp 4.
        // With attack 0, defense 120, magic 0 and maxhp 900 the loop stops at index 1 and stores
        // type 2 with "120"; maxhp is not looked at. If none is above 0, the piece keeps its
        // former type and value.
        for (int kind = 0; kind < 4; ++kind) {
            if (stats[kind] > 0) {
                piece->mainStatType = kind + 1;
                piece->mainStatValue = dec(stats[kind]);
                break;
            }
        }
        // Unlike the level, this is written without a presence check, so a reply without
        // battlepower stores "0".
        piece->sortValue = dec(reply.battlepower());
        post("UIQianghuaUpdate", piece);
    } else {
        marmot::MMLog("ItemController::equipLvUp: no piece %s owned", dec(reply.id()).c_str());
    }
    // Follows in both cases, found or not, and after the notification that carries the piece.
    post("UIUpdateEquip");
}

// ---- Bag ----

void ItemController::itemUse(marmot::MMObject* msg)
{
    Vx::Protocol::UseItem reply;
    if (!parseBody(msg, reply, "itemUse")) return;
    if (Person* person = me("itemUse")) {
        if (sClient::Item* used = person->getItemByID(dec(reply.itemid()))) {
            if (present(reply.has_newcount(), "itemUse", "newcount")) setItemCount(person, used, reply.newcount());
        }
        // Looked up only after the used stack is settled. If both ids name the same stack and it
        // has just reached 0, it has left the bag and is not found again here.
        if (sClient::Item* consumed = person->getItemByID(dec(reply.consumeditemid()))) {
            setItemCount(person, consumed, reply.consumeditemnewcount());
        }
    }
    // Outside the player check, so the awards and the message are shown even when no player record
    // exists.
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    if (reply.has_message()) toast(reply.message());
    post("uiUpdataBag");
}

void ItemController::itemBuy(marmot::MMObject* msg)
{
    Vx::Protocol::Buy reply;
    if (!parseBody(msg, reply, "itemBuy")) return;
    Person* person = me("itemBuy");
    // Only the VIP gift mark is written to the player here; the handler does not touch the bag's
    // counts.
    if (person && reply.isvipgift()) person->addBoughtVipGift(static_cast<int>(reply.itemid()));
    toast(WordController::GetInstance()->GetWordByKey("PurchaseSuccess"));
    post("uiUpdataBag");

    AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount();
    // The purchase report comes last, so this return skips nothing that the player sees.
    if (account == nullptr) return;
    const std::string typeId = dec(reply.itemtypeid());
    // Looks in the table of item types, not in the player's bag. An unknown type gives null, and
    // the report then uses the type id as the name and 0 as the price: type 1203 is reported as
    // "1203".
    auto* kind = dynamic_cast<sClient::Item*>(ItemManager::shareManager()->getAllItems()->objectForKey(typeId));
    account->onPurchase(kind ? kind->name : typeId, AnalyticsTracker::getInstance()->getBuyItemNumber(typeId),
                        kind ? strtoi(kind->dollar) : 0);
}

// ---- Timed sale ----

void ItemController::paseSaleItem(sClient::SaleItemData* entry, const Vx::Protocol::SaleItem& wire)
{
    if (entry == nullptr) return;
    // The wire entry has two ids. itemid is the type of item on offer and goes here, while id
    // names the offer itself and goes to buyID; swapping them would make a purchase name the wrong
    // thing.
    entry->saleItemID = dec(wire.itemid());
    entry->saleDollar = dec(wire.dollar());
    entry->saleCoin = dec(wire.coin());
    entry->saleremainingCount = dec(wire.remainingcount());
    entry->saleremainingQuota = dec(wire.remainingquota());
    entry->buyID = dec(wire.id());
}

// Expects a list that keepShownEntries has already filtered, since it checks neither ids nor
// prices itself.
void ItemController::takeSaleList(const Vx::Protocol::SaleList& list)
{
    ItemManager* items = ItemManager::shareManager();
    if (list.has_saleremainingseconds()) items->setSaleTime(list.saleremainingseconds());
    // Emptied before the loop adds entries, otherwise each new list would be appended to the one
    // before.
    items->releaseSaleItemList();
    for (const Vx::Protocol::SaleItem& wire : list.items()) {
        const std::string typeId = dec(wire.itemid());
        sClient::SaleItemData* entry = items->getSaleItemByType(typeId);
        if (entry == nullptr) {
            marmot::MMLog("ItemController: sale entry of unknown item %s skipped", typeId.c_str());
            continue;
        }
        paseSaleItem(entry, wire);
        items->addSaleItem(entry);
        // Gives up the reference that came with the lookup, once the list has the entry. The
        // skipped case above has a null entry and so nothing to release.
        entry->release();
    }
    // The reply's count decides, so a list of unknown kinds only still shows
    // the (empty) sale tab.
    post("UIUpdateSaleList", marmot::MMString::create(list.items_size() > 0 ? "1" : "0"));
}

void ItemController::getSaleListData(marmot::MMObject* msg)
{
    const char* const who = "ItemController::getSaleListData";
    Vx::Protocol::SaleList reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // On false the handler ends before takeSaleList, so the sale held stays and no notification
    // goes out. On true the reply's own list has been filtered in place, and takeSaleList reads
    // only the kept entries.
    if (!keepShownEntries(leftOut, &reply)) return;
    takeSaleList(reply);
}

void ItemController::getBuySaleItemData(marmot::MMObject* msg)
{
    const char* const who = "ItemController::getBuySaleItemData";
    Vx::Protocol::BuySaleItem reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!reply.has_list()) {
        // The offers shown stay; what was bought is still given.
        leftOut.note("its sale list (the offers shown kept)");
    } else {
        if (!keepShownEntries(leftOut, reply.mutable_list())) return;
        takeSaleList(reply.list());
    }
    UIHelper::dealWithAward(reply.items(), nullptr, 0);
}

// ---- Pushes ----

void ItemController::getUpdateMagicData(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateMagic reply;
    if (!parseBody(msg, reply, "getUpdateMagicData")) return;
    Person* person = me("getUpdateMagicData");
    // Without a player there is no record to refresh, and this push posts nothing, so the handler
    // can end here.
    if (person == nullptr) return;
    for (const Vx::Protocol::Magic& record : reply.magic()) {
        MagicWeapon* magic = person->getMagicByID(dec(record.id()));
        if (magic == nullptr) {
            marmot::MMLog("ItemController::getUpdateMagicData: no magic item %s owned", dec(record.id()).c_str());
            continue;
        }
        // The copying of fields is left to CharacterController, as it is for equipment and mounts,
        // so a change to how a record is read belongs there.
        CharacterController::parseMagic(magic, record);
    }
}

void ItemController::updateEquip(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateEquip reply;
    if (!parseBody(msg, reply, "updateEquip")) return;
    if (Person* person = me("updateEquip")) {
        for (const Vx::Protocol::Equip& record : reply.equip()) {
            Equipe* piece = person->getEquipByID(dec(record.id()));
            if (piece == nullptr) {
                marmot::MMLog("ItemController::updateEquip: no piece %s owned", dec(record.id()).c_str());
                continue;
            }
            CharacterController::parseEquip(piece, record);
        }
    }
    // Outside the player check and sent once after the loop, not once for each piece.
    post("UIUpdateEquip");
}

void ItemController::updateHorse(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateHorse reply;
    if (!parseBody(msg, reply, "updateHorse")) return;
    Person* person = me("updateHorse");
    if (person == nullptr) return;
    for (const Vx::Protocol::Horse& record : reply.horse()) {
        HorseOne* horse = person->getHorseByID(dec(record.id()));
        if (horse == nullptr) {
            marmot::MMLog("ItemController::updateHorse: no mount %s owned", dec(record.id()).c_str());
            continue;
        }
        CharacterController::parseHorse(horse, record);
    }
}

void ItemController::getEquipEvolveData(marmot::MMObject* msg)
{
    Vx::Protocol::EquipEvolve reply;
    if (!parseBody(msg, reply, "getEquipEvolveData")) return;
    // Gives a separate record made from the type's table entry, which this handler has to release.
    // The reply's values are then parsed over it, so the player's own piece stays untouched.
    Equipe* evolved = ItemManager::shareManager()->copyEquipByType(dec(reply.newequip().typeid_()));
    if (evolved != nullptr) {
        CharacterController::parseEquip(evolved, reply.newequip());
        post("UIShowQualityUpEqip", evolved);
        // An observer that keeps the record retains it.
        evolved->release();
    } else {
        marmot::MMLog("ItemController::getEquipEvolveData: no equipment table to show the piece with");
    }
    // Sent even when the type was unknown and no evolved piece could be shown.
    post("UIUpdateEquipPanelList");
}

// ---- Worship ----

namespace {

// The player's worship figures; one the status lacks is the one held.
void storeFenbaoStatus(const Vx::Protocol::FenbaoStatus& status, const char* who)
{
    // The three figures are checked separately, so a status that has only accdays updates that one
    // and leaves the other two.
    replybody::LeftOut leftOut(who);
    GameInfo* game = GameInfo::getInstance();
    if (leftOut.carries(status.has_canfenbao(), "canfenbao")) game->CanFenbao = status.canfenbao();
    if (leftOut.carries(status.has_totaldays(), "totaldays")) game->FenbaoTotalDays = status.totaldays();
    if (leftOut.carries(status.has_accdays(), "accdays")) game->FenbaoAccDays = status.accdays();
}

}  // namespace

void ItemController::optFenbaoStatus(const Vx::Protocol::FenbaoStatus& status, marmot::MMArray* array)
{
    if (array == nullptr) return;
    for (const Vx::Protocol::Award& award : status.awards()) {
        const int kind = static_cast<int>(award.entitytype());
        // The preview shows companions, their stones, magic items, equipment,
        // items, mounts and silver; other kinds have no slot.
        if (kind != 2 && kind != 10 && kind != 3 && kind != 5 && kind != 7 && kind != 8 && kind != 101) continue;
        // Kind 101 carries its amount in coin, the other kinds in the count of their shadow
        // entity. An award of kind 101 with coin 5000 gives 5000; one of kind 7 with type 1203 and
        // count 3 gives "1203" and 3.
        const int count = kind == 101 ? award.coin() : award.shadowentity().count();
        UIHelper::getAwardByStr(array, UIHelper::createAwardToString(kind, dec(award.shadowentity().typeid_()), count));
    }
}

void ItemController::getFenbaoStatus(marmot::MMObject* object)
{
    Vx::Protocol::FenbaoStatus reply;
    if (!parseBody(object, reply, "getFenbaoStatus")) return;
    storeFenbaoStatus(reply, "ItemController::getFenbaoStatus");
    marmot::MMArray* awards = marmot::MMArray::create();
    optFenbaoStatus(reply, awards);
    // The array is sent even if it is empty, which happens when no award is of a shown kind.
    post("UIGetFenbaoStatus", awards);
}

void ItemController::getFenbaoResult(marmot::MMObject* object)
{
    Vx::Protocol::FenbaoResult reply;
    if (!parseBody(object, reply, "getFenbaoResult")) return;
    // If the reply has no status, status() reads as an empty message: the figures held stay as
    // they are and the preview comes out empty.
    storeFenbaoStatus(reply.status(), "ItemController::getFenbaoResult");
    // Replaces the value and does not add to it; an absent exp reads as 0. The toast at the end
    // shows the same number.
    GameInfo::getInstance()->FenbaoExp = reply.exp();
    marmot::MMArray* awards = marmot::MMArray::create();
    optFenbaoStatus(reply.status(), awards);
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    post("UIGetFenbaoStatus", awards);
    const std::string text = WordController::GetInstance()->GetWordByKey("WorshipSuAndGainE");
    toast(WordFormat::format(text.c_str(), {reply.exp()}));
}
