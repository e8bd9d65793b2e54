// The character controller's welfare replies: the three purchases, the batch
// of things gained, sign-in, the campaign scene's peach, the return gift,
// the share award, the daily peach and the newcomer awards.
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NoviceWelfareData.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"

using namespace charactercontroller;

namespace {

// Formats the text of a key. A size of 0 picks the formatting without a limit; another size is
// passed on along with the rule to cut at a whole character. A key that is missing from the table
// gives an empty pattern.
std::string formatted(const char* key, std::initializer_list<WordArg> args, size_t bufferSize = 0)
{
    const std::string text = word(key);
    if (bufferSize == 0) return WordFormat::format(text.c_str(), args);
    return WordFormat::format(bufferSize, WordFormat::Cut::Character, text.c_str(), args);
}

// The three values belong to one moment and are stored together. Both the status reply and the
// eating reply come through here, so they cannot drift apart.
void storePeachStatus(Person* person, const Vx::Protocol::TodayPeachStatus& status)
{
    person->setPeachEatNoon(status.noon());
    person->setPeachEatNight(status.night());
    person->setPeachEatenLocalTime(status.currenttime());
}

}  // namespace

// ---- Purchases ----

void CharacterController::getBuyStaminaData(marmot::MMObject* msg)
{
    Vx::Protocol::BuyStamina reply;
    if (!parseBody(msg, reply, "getBuyStaminaData")) return;
    replybody::LeftOut leftOut("CharacterController::getBuyStaminaData");
    // Noted before the player lookup, so that a reply's missing fields reach the log even when
    // there is no player to update.
    noteMissing(leftOut, {{"newstamina", reply.has_newstamina()},
                          {"newdollar", reply.has_newdollar()},
                          {"boughttime", reply.has_boughttime()}});
    Person* person = me("getBuyStaminaData");
    if (person == nullptr) return;
    if (reply.has_newstamina()) person->stamina = dec(reply.newstamina());
    if (reply.has_newdollar()) person->dollar = dec(reply.newdollar());
    if (reply.has_boughttime()) person->buyStaminaTime = dec(reply.boughttime());
    // The message names the ten points of one purchase, whatever the reply says.
    showToast(formatted("SuccessPurchaseGainStrength", {10}));
    // The player's figures are written before these notifications, as the observers read them from
    // the record and get no object with the new values.
    post("UIGetLevelRecord");
    post("UIBuyStamina");
    post("UIUpdatePersonData");
}

void CharacterController::getBuyQiData(marmot::MMObject* msg)
{
    Vx::Protocol::BuyQi reply;
    if (!parseBody(msg, reply, "getBuyQiData")) return;
    replybody::LeftOut leftOut("CharacterController::getBuyQiData");
    noteMissing(leftOut, {{"newqi", reply.has_newqi()},
                          {"newdollar", reply.has_newdollar()},
                          {"boughttime", reply.has_boughttime()}});
    Person* person = me("getBuyQiData");
    if (person == nullptr) return;
    if (reply.has_newqi()) person->qi = dec(reply.newqi());
    if (reply.has_newdollar()) person->dollar = dec(reply.newdollar());
    if (reply.has_boughttime()) person->buyQiTime = dec(reply.boughttime());
    // The amount comes from the reply here, while the stamina purchase above names a fixed ten.
    showToast(formatted("CRecoverEnergy", {reply.qibought()}));
    post("UIBuyQi");
    post("UIUpdatePersonData");
}

void CharacterController::getBuyGodStaminaData(marmot::MMObject* msg)
{
    Vx::Protocol::BuyGodStamina reply;
    if (!parseBody(msg, reply, "getBuyGodStaminaData")) return;
    replybody::LeftOut leftOut("CharacterController::getBuyGodStaminaData");
    noteMissing(leftOut, {{"newstamina", reply.has_newstamina()},
                          {"newdollar", reply.has_newdollar()},
                          {"boughttime", reply.has_boughttime()}});
    Person* person = me("getBuyGodStaminaData");
    if (person == nullptr) return;
    // The field is called newstamina as in the plain stamina reply, but here it belongs to
    // godStamina; person->stamina must not be touched.
    if (reply.has_newstamina()) person->godStamina = dec(reply.newstamina());
    if (reply.has_newdollar()) person->dollar = dec(reply.newdollar());
    if (reply.has_boughttime()) person->buyGodStaminaTime = dec(reply.boughttime());
    // This text alone is formatted with a size limit, 100, and is cut at a whole character if it
    // would run past it.
    showToast(formatted("CRecoverEndurance", {reply.staminabought()}, 100));
    post("UIUpdatePersonData");
    post("UIBuyGodStamina");
}

// ---- The batch of things gained or used up ----

void CharacterController::getGetAllAwardListData(marmot::MMObject* msg)
{
    Vx::Protocol::GetAwardList reply;
    if (!parseBody(msg, reply, "getGetAllAwardListData")) return;
    GameInfo* game = GameInfo::getInstance();
    // Starts the count of item stacks gained minus stacks lost: two new stacks and one used up
    // give 1. A stack whose count merely changes does not move it. The reset comes before the
    // player lookup, so an old figure does not linger when there is no player record.
    game->setTableViewChangeCount(0);
    Person* person = me("getGetAllAwardListData");
    if (person == nullptr) return;

    bool itemAdded = false;
    for (const Vx::Protocol::Item& record : reply.items()) {
        const std::string id = dec(record.id());
        // The stack is looked up by its own id, not by its type. Held with a count, it is updated;
        // held with 0, it is removed; not held with a count, it is made from its template; not
        // held with 0, it is only logged.
        sClient::Item* held = person->getItemByID(id);
        if (held && record.count() != 0) {
            paseItem(held, record);
        } else if (held) {
            person->removeItemByID(id);
            game->setTableViewChangeCount(game->getTableViewChangeCount() - 1);
        } else if (record.count() != 0) {
            sClient::Item* item = itemFromTemplate(dec(record.typeid_()));
            // Without a template there is nothing to add, so neither the count nor the sort flag
            // below is touched.
            if (item == nullptr) continue;
            paseItem(item, record);
            person->addItem(item);
            item->release();
            game->setTableViewChangeCount(game->getTableViewChangeCount() + 1);
            itemAdded = true;
        } else {
            // Nothing to take away from a stack the player does not hold.
            marmot::MMLog("CharacterController::getGetAllAwardListData: item %s is not owned and has count 0; skipped",
                          id.c_str());
        }
    }
    // Horses are added without a lookup for one already held, and they do not enter the stack
    // count.
    for (const Vx::Protocol::Horse& record : reply.horses()) {
        HorseOne* horse = horseFromTemplate(dec(record.typeid_()));
        if (horse == nullptr) continue;
        parseHorse(horse, record);
        person->addHorse(horse);
        horse->release();
    }
    addEquips(person, reply.equips());
    addMagics(person, reply.magics());
    bool spiritAdded = false;
    for (const Vx::Protocol::Spirit& record : reply.spirits()) {
        const std::string typeId = dec(record.typeid_());
        // True means the player already holds stones of this type and their count has been set, or
        // the stones dropped at 0. Only a type he does not hold goes on to make a new record.
        if (setHeldSpiritCount(person, typeId, record.count())) continue;
        auto* soul = dynamic_cast<SoulNPC*>(PersonManager::shareManager()->copyNpcByType(typeId, NPC_TYPE_SOUL));
        // Null both when the type has no template and when the copy is of another class, as the
        // cast covers the two cases at once.
        if (soul == nullptr) {
            marmot::MMLog("CharacterController::getGetAllAwardListData: no companion template %s", typeId.c_str());
            continue;
        }
        parseSoulNpc(soul, record);
        person->addSoulNPC(soul);
        soul->release();
        spiritAdded = true;
    }

    // Sorting waits until all the additions are made, so it is done once per list. Items and soul
    // stones are sorted only if a new record was added; addEquips and addMagics do not report
    // that, so those two lists are sorted whenever the reply named any.
    if (reply.items_size() > 0 && itemAdded) Person::sort(person->getItemList(), 1);
    if (reply.equips_size() > 0) Person::sortByCondition(SORT_OBJECT_EQUIP, person->getEquipList(), 1);
    if (reply.magics_size() > 0) Person::sortByCondition(SORT_OBJECT_MAGIC, person->getWugongList(), 1);
    if (reply.spirits_size() > 0 && spiritAdded) Person::sort(person->getSoulNPCList(), 1);
}

// ---- Sign-in, scene peach, return gift, share ----

void CharacterController::getSignTodayData(marmot::MMObject* msg)
{
    Vx::Protocol::SignToday reply;
    if (!parseBody(msg, reply, "getSignTodayData")) return;
    // Only the awards are shown; the signed day itself is not recorded here.
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
}

void CharacterController::getEatPeachData(marmot::MMObject* msg)
{
    Vx::Protocol::EatPeach reply;
    if (!parseBody(msg, reply, "getEatPeachData")) return;
    // An unknown scene is logged but does not hold back the awards, which are shown either way.
    if (TaskScene* scene = TaskManager::shareManager()->getSceneByID(dec(reply.sceneid()))) {
        scene->peachEaten = true;
    } else {
        marmot::MMLog("CharacterController::getEatPeachData: no scene %s", dec(reply.sceneid()).c_str());
    }
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
    post("UIGetLevelRecord");
    post("UIUpdatePersonData");
}

void CharacterController::showhuigui(marmot::MMObject* msg)
{
    Vx::Protocol::ReturnGiftTaken reply;
    if (!parseBody(msg, reply, "showhuigui")) return;
    // The last argument is 1 here, where the other award popups in these welfare replies pass 0.
    UIHelper::dealWithAward(reply.list(), nullptr, 1);
}

void CharacterController::shareAward(marmot::MMObject* msg)
{
    Vx::Protocol::ShareGameResult reply;
    if (!parseBody(msg, reply, "shareAward")) return;
    // With no awards the popup is not opened at all, so that a share without a gift shows no empty
    // window.
    if (reply.awards_size() > 0) UIHelper::dealWithAward(reply.awards(), nullptr, 0);
}

// ---- Daily peach ----

void CharacterController::getTodayPeachStatusData(marmot::MMObject* msg)
{
    Vx::Protocol::TodayPeachStatus reply;
    if (!parseBody(msg, reply, "getTodayPeachStatusData")) return;
    Person* person = me("getTodayPeachStatusData");
    if (person == nullptr) return;
    storePeachStatus(person, reply);
    // Posted only after the status is stored, since it carries no object and the screen has to
    // read the player.
    post("UIUpdataTodayEatPeach");
}

void CharacterController::getEatDailyPeachData(marmot::MMObject* msg)
{
    Vx::Protocol::EatDailyPeach reply;
    if (!parseBody(msg, reply, "getEatDailyPeachData")) return;
    replybody::LeftOut leftOut("CharacterController::getEatDailyPeachData");
    // The status and the stamina are independent: a reply with just one of them still applies that
    // one, and the other is named in the log.
    noteMissing(leftOut, {{"status", reply.has_status()}, {"newstamina", reply.has_newstamina()}});
    Person* person = me("getEatDailyPeachData");
    if (person == nullptr) return;
    if (reply.has_status()) storePeachStatus(person, reply.status());
    if (reply.has_newstamina()) person->stamina = dec(reply.newstamina());
    if (reply.has_staminaadded()) {
        // The amount gained travels as a text object. A reply without it posts the same
        // notification with no object, so observers must check for null before reading it.
        post("UIUpdataEatPeach", marmot::MMString::create(dec(reply.staminaadded())));
    } else {
        post("UIUpdataEatPeach");
    }
}

// ---- Newcomer awards ----

void CharacterController::parseNewcomerAwardList(const Vx::Protocol::GetNewcomerAwardList& list)
{
    // Serves both the list reply and the take reply. It builds a fresh array and puts it in place
    // of the old one, so a day that has been taken disappears without a search.
    PersonManager* people = PersonManager::shareManager();
    replybody::LeftOut leftOut("CharacterController::parseNewcomerAwardList");
    if (leftOut.carries(list.has_logindaycount(), "logindaycount")) people->setLoginedCnt(list.logindaycount());
    marmot::MMArray* days = marmot::MMArray::create();
    for (const Vx::Protocol::NewcomerAward& wire : list.award()) {
        // Days already taken are left out, so the array can be shorter than the reply, and a day's
        // place in it is not its dayIndex.
        if (wire.istaken()) continue;
        auto* day = new NoviceWelfareData();
        day->dayIndex = wire.logindayindex();
        day->taken = wire.istaken();
        day->canTake = wire.cantake();
        if (wire.awards_size() > NoviceWelfareData::kAwards)
            marmot::MMLog("CharacterController: newcomer day %d has %d awards, %d kept", wire.logindayindex(),
                          wire.awards_size(), NoviceWelfareData::kAwards);
        // Bounded by both the reply and the fixed number of slots. With two awards more than
        // kAwards, the last two are dropped and the line above has logged it; with fewer, the
        // remaining slots keep their starting value.
        for (int j = 0; j < wire.awards_size() && j < NoviceWelfareData::kAwards; ++j)
            day->awardStrs[j] = UIHelper::createAwardToString(static_cast<int>(wire.awards(j).entitytype()),
                                                              dec(wire.awards(j).shadowentity().typeid_()),
                                                              wire.awards(j).shadowentity().count());
        days->addObject(day);
        day->release();
    }
    // Set even when no day is left: an empty array then tells the screen that all the awards in
    // the reply have been taken.
    people->setNoviceWelfareAwardArr(days);
    post("UINewcomerAwardList");
}

void CharacterController::getGetNewcomerAwardListData(marmot::MMObject* msg)
{
    Vx::Protocol::GetNewcomerAwardList reply;
    if (!parseBody(msg, reply, "getGetNewcomerAwardListData")) return;
    parseNewcomerAwardList(reply);
}

void CharacterController::getTakeNewcomerAwardData(marmot::MMObject* msg)
{
    Vx::Protocol::TakeNewcomerAward reply;
    if (!parseBody(msg, reply, "getTakeNewcomerAwardData")) return;
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    // The take reply brings the list's new state with it, so the screen is refreshed from there
    // without another request.
    parseNewcomerAwardList(reply.status());
}
