// The character controller's subscription table, the login reply, the
// all-state lists, companion and character updates and the single gains.
#include "Classes/main/controller/CharacterController.h"

#include <cinttypes>
#include <cstdlib>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/user_default/MMUserDefault.h"

using namespace charactercontroller;

namespace {

// Raised through setCreateRoleFlag and used up by the next companion list that allNpc accepts, so
// a new character is reported to the channel once.
bool s_createRoleFlg = false;
// True once the channel report made by allNpc is done; later companion lists then report nothing.
// Apart from resetFlagsForTests nothing here lowers it, so it outlives a second login.
bool s_enterZoom = false;

// The login under way is the same player's again (a reconnect's): screens
// may be open on the lists it replaces.
bool s_listsRenewed = false;

// What tells the screens that a list of the player's changed: his items,
// companions, equipment, magic items, mounts and spirit stones.
const char* const kListChanges[] = {"uiUpdataBag",       "UIUpdateNPC",       "UIUpdateEquip",
                                    "UIUpdateMagic",     "UIUpdateHorseList", "UIUpdateSoulNPCList"};

// Turns a member function's name into the selector type the table stores. It is undefined right
// after the table to keep so general a name out of the rest of the code.
#define HANDLER(method) callfuncO_selector(CharacterController::method)

// Every name the controller observes, in registration order. A row without
// a handler belongs to a later subsystem (the comment names it), which puts
// its member function here.
const Controller::Subscription kRows[] = {
    {"CharacterLogin", HANDLER(login)},
    {"CharacterAllInfo", HANDLER(allInfo)},
    {"AllNpc", HANDLER(allNpc)},
    {"AllEquip", HANDLER(allMagic)},  // type 403 carries the magic items
    {"AllMagic", HANDLER(allEquip)},  // type 402 carries the equipment
    {"AllItem", HANDLER(allItem)},
    {"AllSpirit", HANDLER(allSpirits)},
    {"AllHorse", HANDLER(allHorse)},
    {"AllFragment", HANDLER(allFragment)},
    {"NpcUpProperty", HANDLER(updataNpc)},
    {"CharacterUpProperty", HANDLER(updataCharacter)},
    {"EquipGet", HANDLER(getEquip)},
    {"ItemGet", HANDLER(getItem)},
    {"MagicGet", HANDLER(getMagic)},
    {"HorseGet", HANDLER(getHorse)},
    {"DataGetNewcomerAwardList", HANDLER(getGetNewcomerAwardListData)},
    {"DataTakeNewcomerAward", HANDLER(getTakeNewcomerAwardData)},
    {"Get_CurrentTask", HANDLER(getCurrentTask)},
    {"Get_TaskAward", HANDLER(getTaskAward)},
    {"Notify_TaskComplished", HANDLER(notifyTaskComplished)},
    {"AwardGet", HANDLER(getAward)},
    {"DataGetRecruitInfo", HANDLER(getRecruitData)},
    {"RecruitBySpiritNPC", HANDLER(getRecruitBySpirit)},
    {"DataGetSpirit", HANDLER(getSpiritData)},
    {"DataRecruitNpc", HANDLER(getRecruitNpcData)},
    {"MailGetMail", HANDLER(getAllMails)},
    {"SendMail", HANDLER(sendMailResult)},
    {"MailReceived", HANDLER(receiveMail)},
    {"DataGetAttach", HANDLER(getGetAttashData)},
    {"GetNpc", HANDLER(addDisciple)},
    {"CreateCharacterResult", HANDLER(createResult)},
    {"GetFriendsToClient", HANDLER(friendGetFriends)},
    {"AddFriendsToClient", HANDLER(friendAddFriend)},
    {"DataDeleteFriend", HANDLER(getDeleteFriendData)},
    {"DataGetFans", HANDLER(getGetFansData)},
    {"GetLevelRecordsToClient", HANDLER(getLevelRecordsData)},
    {"Speak", HANDLER(speak)},
    {"AllAnnouncements", HANDLER(getAllAnnouncements)},
    {"ChangeNpcPosition", HANDLER(changePos)},
    {"RearrangeNpc", HANDLER(npcChangePos)},
    {"DataEquipHorse", HANDLER(getEquipHorseData)},
    {"DataUpdateHorseProperty", HANDLER(getUpdateHorsePropertyData)},
    {"DataSellHorse", HANDLER(getSellHorseData)},
    {"DataNpcEaten", HANDLER(getNpcEatenData)},
    {"DataAttackLevel", HANDLER(getAttackLevelData)},
    {"SweepLevelRes", HANDLER(getSweepLevelResultData)},
    {"CoolDownSweepLevel", HANDLER(getCoolDownSweepLevelData)},
    {"BuyAttackLevelTimes", HANDLER(getBuyAttackLevelTimesData)},
    {"DataLevelUpMagic", HANDLER(getLevelUpMagicData)},
    {"DataReleaseSoul", HANDLER(getReleaseSoulData)},
    {"DataEvolveLevel", HANDLER(getEvolveLevelData)},
    {"DataEvolve", HANDLER(getEvolveData)},
    {"DataCombineBudda", HANDLER(geCombineBuddaData)},
    {"DataBoughtVipGifts", HANDLER(getBoughtVipGiftsData)},
    {"EatDailyPeach", HANDLER(getEatDailyPeachData)},
    {"DataTodayPeachStatus", HANDLER(getTodayPeachStatusData)},
    {"DataSignToday", HANDLER(getSignTodayData)},
    {"DataEatPeach", HANDLER(getEatPeachData)},
    {"DataGetFirstTopUpAward", HANDLER(getGetFirstTopUpAwardData)},
    {"DataGetSecondTopUpAward", HANDLER(getGetSecongTopUpAwardData)},
    {"DataBuyStamina", HANDLER(getBuyStaminaData)},
    {"DataViewTeam", HANDLER(getViewTeamData)},
    {"DataTopUp", HANDLER(getTopUpData)},
    {"DataBuyQi", HANDLER(getBuyQiData)},
    {"DataBuyGodStamina", HANDLER(getBuyGodStaminaData)},
    {"ReadMaikl", HANDLER(getReadMailData)},
    {"DataCaptureHorseResult", HANDLER(getCaptureHorseResultData)},
    {"DataCaptureHorseEvent", HANDLER(getCaptureHorseEventData)},
    {"DataFinishGuide", HANDLER(getFinishGuideData)},
    {"DataGetAllAwardList", HANDLER(getGetAllAwardListData)},
    {"DataUpdateNpcList", HANDLER(getUpdateNpcListData)},
    {"LiudaoNextDay", HANDLER(liudaoNextday)},
    {"DataActivateHorseGenius", HANDLER(getActivateHorseGeniusData)},
    {"DataRefreshHorseGenius", HANDLER(getRefreshHorseGeniusData)},
    {"DataDeleteNpc", HANDLER(getDeleteNpcData)},
    {"DataChangeName", HANDLER(getChangeNameData)},
    {"DataLundaoStatus", HANDLER(getLundaoStatusData)},
    {"DataAdmireLundao", HANDLER(getAdmireLundaoData)},
    {"DataAttackLundao", HANDLER(getAttackLundaoData)},
    {"DataTaskFinished", HANDLER(getTaskFinishedData)},
    {"MonthVipStatus", HANDLER(getMonthStatus)},
    {"TakeDailyMonthVipAward", HANDLER(getDailyMonthAward)},
    {"DessembleEquip", HANDLER(getDessembleEquip)},
    {"DessembleMagic", HANDLER(getDessembleMagic)},
    {"CombineEquip", HANDLER(combineEquips)},
    {"DataShilianchou", HANDLER(getSchilianchouData)},
    {"DataGetDailyTopUpAward", HANDLER(getGetDailyTopUpAwardData)},
    {"DataTianYuanCollectStatus", HANDLER(getTianYuanCollectStatusData)},
    {"DataTakeTianYuanCollectAward", HANDLER(getTakeTianYuanCollectAwardData)},
    {"ReturnGiftTaken", HANDLER(showhuigui)},
    {"DataSectViewTeam", HANDLER(getSectViewTeamData)},
    {"DataUpdateBattlePower", HANDLER(getUpdateBattlePowerData)},
    {"DataGetAlchimestStatus", HANDLER(getGetAlchimestStatusData)},
    {"DataMakeAlchimest", HANDLER(getMakeAlchimestData)},
    {"DataHasUnopitionStatus", HANDLER(getHasUnopitionStatusData)},
    {"DataTopUpGoodList", HANDLER(getTopUpGoodListData)},
    {"TypeOneAttackArena", HANDLER(paresOneAttackArena)},
    {"TypeOneDessembleEquip", HANDLER(getOneDessembleEquip)},
    {"ShareGameResult", HANDLER(shareAward)},
};

#undef HANDLER

// Subscribing, unsubscribing and the three query functions all go through this one table, so a
// name added to kRows is covered by each of them without further changes.
const Controller::SubscriptionTable kSubscriptions(kRows);

// The analytics account of the signed-in player, or null.
AnalyticsRecorder::Account* account()
{
    return AnalyticsTracker::getInstance()->getAccount();
}

}  // namespace

// ---- Controller ----

CharacterController* CharacterController::create()
{
    // The object is deleted by hand when init fails, because it has not been handed to the
    // autorelease pool yet. On success the pool owns the only reference made here, so a caller
    // that wants to keep the controller must retain it.
    auto* controller = new CharacterController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

bool CharacterController::init()
{
    if (!Controller::init()) return false;
    // notBuiltYet is passed as the stand-by for rows that have no handler of their own, so their
    // messages are logged and not lost without a trace.
    kSubscriptions.subscribe(this, callfuncO_selector(CharacterController::notBuiltYet));
    return true;
}

void CharacterController::unsubscribeAll()
{
    kSubscriptions.unsubscribe(this);
}

int CharacterController::subscriptionCount()
{
    return kSubscriptions.count();
}

const char* CharacterController::subscriptionName(int index)
{
    return kSubscriptions.name(index);
}

bool CharacterController::subscriptionHandled(int index)
{
    return kSubscriptions.handled(index);
}

void CharacterController::notBuiltYet(marmot::MMObject* msg)
{
    // The cast yields null for a null argument or for an object that is not a Msg, and the name
    // may be null too; the log line then says "a message".
    auto* message = dynamic_cast<Msg*>(msg);
    marmot::MMLog("CharacterController: no handler for %s yet",
                  message && message->getName() ? message->getName() : "a message");
}

bool CharacterController::getCreateRoleFlag()
{
    return s_createRoleFlg;
}

bool CharacterController::getEnterZoom()
{
    return s_enterZoom;
}

void CharacterController::resetFlagsForTests()
{
    // The flags belong to the file and not to a controller, so they survive its destruction.
    // Without this reset one test would start with the state another left.
    s_createRoleFlg = false;
    s_enterZoom = false;
    s_listsRenewed = false;
}

namespace charactercontroller {

void setCreateRoleFlag()
{
    // The flag is private to this file, so this function is the way for other code to raise it.
    // allNpc lowers it again after reporting the new character.
    s_createRoleFlg = true;
}

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

void showNotice(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 0, nullptr, true, false);
}

void showToast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

}  // namespace charactercontroller

// ---- Login ----

void CharacterController::login(marmot::MMObject* msg)
{
    // Works in a fixed order: judge success, take over the character, record whether a player is
    // named, announce the result, and last store the creation time. The returns at the end skip
    // only that storing; the result has been posted by then.
    Vx::Protocol::Login reply;
    if (!parseBody(msg, reply, "login")) return;
    bool success = true;
    if (reply.has_error()) {
        if (reply.error() == Vx::Protocol::LOGIN_ERROR_WRONG_PASSWORD) {
            showNotice(word("PasswordWrong"));
            success = false;
        } else if (reply.error() == Vx::Protocol::LOGIN_ERROR_FAILED) {
            success = false;
        }
    }
    // A message from the server fails the login by itself, with or without an error code. After a
    // wrong password that also carries a message, both notices are requested.
    if (reply.has_errormessage()) {
        showNotice(reply.errormessage());
        success = false;
    }
    if (success) {
        if (!reply.has_character()) {
            marmot::MMLog("CharacterController::login: reply without a character record");
        } else {
            const Vx::Protocol::CharacterInfo& character = reply.character();
            PersonManager* people = PersonManager::shareManager();
            // Has to be worked out before the record is cleared or parsed, since both steps change
            // what getMe returns. On a first login there is no player yet and the flag becomes
            // false; allInfo reads it once the lists have come.
            s_listsRenewed = people->getMe() && people->getMe()->id == dec(character.id());
            // Another player's login starts from a clean record.
            if (people->getMe() && people->getMe()->id != dec(character.id())) people->setMe(nullptr);
            parseCharacter(character);

            // The stored value serves twice: as the server name given to analytics and as the key
            // of the server's entry in the server dictionary.
            const std::string server = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1");
            if (AnalyticsRecorder::Account* tracked = account()) {
                tracked->setGameServer(server);
                tracked->setAccountName(character.name());
                tracked->setLevel(character.level());
            }
            marmot::MMDictionary* servers = Singleton<ServerManager>::getInstance()->getServerDic();
            // Stays null when there is no dictionary, no entry under that key, or an object of
            // another class. The play information is then not submitted, and the login goes on.
            auto* entry = servers ? dynamic_cast<ServerConfig*>(servers->objectForKey(server)) : nullptr;
            if (entry) {
                ab_submit_playInfo(GameInfo::getInstance()->getIsNew() ? 2 : 3, dec(character.id()).c_str(),
                                   character.name().c_str(), character.level(), entry->getKey().c_str(),
                                   entry->getName().c_str(), character.dollar(), character.vip());
            }
        }
    }
    // Only a reply that says who the player is lets the game be built for him.
    GameInfo::getInstance()->setPlayerNamed(success && reply.has_character() &&
                                            PersonManager::shareManager()->getMe() != nullptr);
    // A reply that says nothing about the guide leaves the earlier setting in force.
    if (reply.has_needshowguide()) GameInfo::getInstance()->setIsNeedshowGuide(reply.needshowguide());
    // Posted for failed logins as well, with the text "1" or "0" as its payload. It comes after
    // setPlayerNamed, so an observer that asks GameInfo finds the answer for this login.
    post("UILoginResult", marmot::MMString::createWithFormat("%d", success ? 1 : 0));

    if (!reply.has_createtime()) {
        marmot::MMLog("CharacterController::login: no creation time");
        return;
    }
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) {
        marmot::MMLog("CharacterController::login: creation time without a player record, not stored");
        return;
    }
    // The integer division drops the last three digits: 1700000000999 is stored as 1700000000.
    const int64_t seconds = reply.createtime() / 1000;
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    // The player's id is part of the key, so several players on one device keep separate times; id
    // 42 is stored under "time42".
    defaults->setStringForKey(("time" + person->id).c_str(), dec(seconds));
    defaults->flush();
}

void CharacterController::allInfo(marmot::MMObject* msg)
{
    // The body is parsed only as a check, and none of its fields are read. The message matters as
    // the sign that the player's state is there: it sets the flag, sorts the lists that arrived
    // and asks for the help page.
    Vx::Protocol::AllInfo reply;
    if (!parseBody(msg, reply, "allInfo")) return;
    GameInfo::getInstance()->setPlayerStateCame(true);
    marmot::MMLog("allInfo 0");
    // The sort is skipped without a player record, but the flag and the posts around it do not
    // depend on one.
    if (Person* person = me("allInfo")) person->sortAllList();
    marmot::MMLog("allInfo 1");
    post("uiCreateHelpPage");
    marmot::MMLog("allInfo 2");
    // The login's lists have replaced the player's, whole. A screen still
    // open from before (a reconnect's login) is told as of any change of the
    // list it shows, and shows only what he holds now: a row whose record
    // left would be pressed on a record that has gone.
    if (!s_listsRenewed) return;
    // Lowered before the posts, so each repeated login refreshes the screens once. A further
    // allInfo without a new login stops at the check above.
    s_listsRenewed = false;
    for (const char* change : kListChanges) post(change);
}

// ---- All-state lists ----

namespace {

// While the new-player guide runs, the all-state lists keep what they hold.
bool droppedForNewPlayer(const char* handler)
{
    // A true result obliges the caller to return at once. The list handlers ask before they parse
    // anything, so a dropped message cannot empty a list.
    if (!GameInfo::getInstance()->getIsNew()) return false;
    marmot::MMLog("CharacterController::%s: ignored while the new-player guide runs", handler);
    return true;
}

// A record of a whole list is named by its instance and its type: later
// replies find it by its id, and it is made from the table entry of its type.
template <typename Records>
bool keepNamedRecords(replybody::LeftOut& leftOut, Records* records, const char* list)
{
    // A false result means that the whole list is to be refused, and the callers then return with
    // the player's old list untouched. The accessor ends in an underscore because typeid is a C++
    // keyword, which protobuf renames in this way.
    return leftOut.keepGood(records, list, "its id or type",
                            [](const auto& record) { return record.has_id() && record.has_typeid_(); });
}

// A list that names things of which this client knows not one (none of its
// types in `templates`) is no list of the player's: another message's body
// whose fields happen to fit. A type of a newer table is still taken when
// the list holds one the client knows.
template <typename Records>
bool namesSomethingKnown(const Records& records, marmot::MMDictionary* templates, const char* who)
{
    // An empty list is a valid answer, as a player may own nothing of a kind. The caller then goes
    // on and clears what was held.
    if (records.empty()) return true;
    // One known type is enough. With types 5, 6 and 900 of which only 6 is in the table, the list
    // passes, and the caller later skips the records it cannot build. Without a table nothing
    // counts as known and the list is refused.
    for (const auto& record : records)
        if (templates && templates->objectForKey(dec(record.typeid_()))) return true;
    replybody::refuse(who, "no record of a type this client knows");
    return false;
}

}  // namespace

// Replaces the companions as a whole. Every check that can refuse the reply stands before
// releaseNpcList, so a refused or unreadable list leaves the old companions in place. The other
// list handlers keep the same order, and a new check belongs above the release too.
void CharacterController::allNpc(marmot::MMObject* msg)
{
    if (droppedForNewPlayer("allNpc")) return;
    const char* const who = "CharacterController::allNpc";
    Vx::Protocol::AllNpc reply;
    if (!replybody::readList(msg, reply, who)) return;
    // The player always has his main hero: a list that names none is no
    // companion list of his. A damaged record may still be the one that names
    // him; it is left out below with the other bad ones.
    bool hasMain = false;
    // An empty list leaves this false and is refused, whereas an empty item or equipment list is
    // accepted.
    for (const Vx::Protocol::Npc& record : reply.npclist()) hasMain = hasMain || record.ismain();
    if (!hasMain) {
        replybody::refuse(who, "no main hero in the companion list");
        return;
    }
    replybody::LeftOut leftOut(who);
    if (!keepNamedRecords(leftOut, reply.mutable_npclist(), "npclist")) return;
    Person* person = me("allNpc");
    if (person == nullptr) return;
    person->releaseNpcList();
    for (const Vx::Protocol::Npc& record : reply.npclist()) {
        NPC* npc = makeCompanion(record);
        if (npc == nullptr) continue;
        // The level is held as text, hence the conversion. Here only companions evolved at least
        // once are refreshed, while updataNpc refreshes without asking for the level.
        if (strtoi(npc->evolvelevel) > 0) refreshHuashen(npc);
        person->addNpc(npc);
        // Gives up the reference that came with makeCompanion; from here on the player's list
        // keeps the companion alive.
        npc->release();
    }
    person->updataNpcList();

    // A newly created character is reported with 2, which also settles the ordinary report.
    // Otherwise the report with 0 is repeated at each accepted list until upInfoToChannel returns
    // true.
    if (s_createRoleFlg) {
        CharacterHooks::upInfoToChannel(2);
        s_createRoleFlg = false;
        s_enterZoom = true;
    } else if (!s_enterZoom) {
        s_enterZoom = CharacterHooks::upInfoToChannel(0);
    }
}

// Reached through the name "AllEquip", not "AllMagic": the two rows in kRows are crossed on
// purpose to match what the messages carry. Renaming the handler or straightening the table alone
// would parse the wrong message type.
void CharacterController::allMagic(marmot::MMObject* msg)
{
    if (droppedForNewPlayer("allMagic")) return;
    const char* const who = "CharacterController::allMagic";
    Vx::Protocol::AllMagic reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedRecords(leftOut, reply.mutable_magiclist(), "magiclist")) return;
    Person* person = me("allMagic");
    if (person == nullptr) return;
    person->releaseWugongList();
    addMagics(person, reply.magiclist());
}

// The counterpart of allMagic, reached through the name "AllMagic". It clears and refills only the
// equipment list.
void CharacterController::allEquip(marmot::MMObject* msg)
{
    if (droppedForNewPlayer("allEquip")) return;
    const char* const who = "CharacterController::allEquip";
    Vx::Protocol::AllEquip reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedRecords(leftOut, reply.mutable_equiplist(), "equiplist")) return;
    Person* person = me("allEquip");
    if (person == nullptr) return;
    person->releaseEquipList();
    addEquips(person, reply.equiplist());
}

void CharacterController::allItem(marmot::MMObject* msg)
{
    if (droppedForNewPlayer("allItem")) return;
    const char* const who = "CharacterController::allItem";
    Vx::Protocol::AllItem reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    // The order matters: records without a type are removed first, so namesSomethingKnown looks up
    // only types that were really sent.
    if (!keepNamedRecords(leftOut, reply.mutable_itemlist(), "itemlist") ||
        !namesSomethingKnown(reply.itemlist(), ItemManager::shareManager()->getAllItems(), who))
        return;
    Person* person = me("allItem");
    if (person == nullptr) return;
    person->releaseItemList();
    for (const Vx::Protocol::Item& record : reply.itemlist()) {
        // The object starts as a copy made from the table entry of its type, and the server's
        // record is then laid over it. A type without an entry gives null and costs only that one
        // record.
        sClient::Item* item = itemFromTemplate(dec(record.typeid_()));
        if (item == nullptr) continue;
        paseItem(item, record);
        person->addItem(item);
        item->release();
    }
}

void CharacterController::allSpirits(marmot::MMObject* msg)
{
    if (droppedForNewPlayer("allSpirits")) return;
    const char* const who = "CharacterController::allSpirits";
    Vx::Protocol::AllSpirit reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedRecords(leftOut, reply.mutable_spiritlist(), "spiritlist") ||
        !namesSomethingKnown(reply.spiritlist(), PersonManager::shareManager()->getAllNpcDic(), who))
        return;
    Person* person = me("allSpirits");
    if (person == nullptr) return;
    person->releaseSoulNPC();
    for (const Vx::Protocol::Spirit& record : reply.spiritlist()) {
        // The cast is unchecked and relies on NPC_TYPE_SOUL making copyNpcByType return a SoulNPC.
        // The two must be changed together.
        auto* soul = static_cast<SoulNPC*>(PersonManager::shareManager()->copyNpcByType(dec(record.typeid_()), NPC_TYPE_SOUL));
        if (soul == nullptr) {
            marmot::MMLog("CharacterController::allSpirits: no companion type %s", dec(record.typeid_()).c_str());
            continue;
        }
        parseSoulNpc(soul, record);
        person->addSoulNPC(soul);
        soul->release();
    }
}

void CharacterController::allHorse(marmot::MMObject* msg)
{
    if (droppedForNewPlayer("allHorse")) return;
    const char* const who = "CharacterController::allHorse";
    Vx::Protocol::AllHorse reply;
    if (!replybody::readList(msg, reply, who)) return;
    replybody::LeftOut leftOut(who);
    if (!keepNamedRecords(leftOut, reply.mutable_horselist(), "horselist")) return;
    Person* person = me("allHorse");
    if (person == nullptr) return;
    person->releaseHorse();
    for (const Vx::Protocol::Horse& record : reply.horselist()) {
        HorseOne* horse = horseFromTemplate(dec(record.typeid_()));
        if (horse == nullptr) continue;
        parseHorse(horse, record);
        person->addHorse(horse);
        horse->release();
    }
}

// Takes the message and does nothing with it. Having a handler in kRows keeps it from being logged
// as one that nobody handles.
void CharacterController::allFragment(marmot::MMObject*) {}

// ---- Updates ----

void CharacterController::updataNpc(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateNpcProperty reply;
    if (!parseBody(msg, reply, "updataNpc")) return;
    Person* person = me("updataNpc");
    if (person == nullptr) return;
    if (!reply.has_npc()) {
        marmot::MMLog("CharacterController::updataNpc: no companion record");
    } else {
        const Vx::Protocol::Npc& record = reply.npc();
        const std::string typeId = dec(record.typeid_());
        NPC* npc = person->getNpcByID(dec(record.id()));
        // The same kind is updated in place, so pointers to this companion held elsewhere stay
        // good. Only a change of type calls for a new object.
        if (npc && npc->typeId == typeId) {
            parseNpc(npc, record);
            refreshHuashen(npc);
        } else if (npc) {
            // The companion became another kind: a new object of the new type
            // (the old one stays when the new type has no template).
            NPC* replacement = makeCompanion(record);
            if (replacement) {
                refreshHuashen(replacement);
                // The old companion goes first, so the list does not hold two objects for one id.
                // After this call npc may be gone and must not be used.
                person->removeNpc(npc);
                person->addNpc(replacement);
                person->updataNpcList();
                replacement->release();
            }
        } else {
            marmot::MMLog("CharacterController::updataNpc: no companion %s", dec(record.id()).c_str());
        }
    }
    // Runs for each reply that finds a player, even when no companion was changed, and before the
    // post, so the screens read the list in its final order.
    UIHelper::stdSort(person->getNpcList(), Person::compareNPCList);
    post("UIUpdateNPC");
}

void CharacterController::updataCharacter(marmot::MMObject* msg)
{
    updateCharacterInfo(msg);
}

// ---- Single gains ----

void CharacterController::getEquip(marmot::MMObject* msg)
{
    Vx::Protocol::GetEquip reply;
    if (!parseBody(msg, reply, "getEquip")) return;
    Person* person = me("getEquip");
    if (person == nullptr) return;
    // A gain without its id could be listed twice and named by no later reply.
    if (!reply.has_equip() || !reply.equip().has_id()) {
        marmot::MMLog("CharacterController::getEquip: no equipment record with its id");
        return;
    }
    Equipe* equip = equipFromTemplate(dec(reply.equip().typeid_()));
    if (equip == nullptr) return;
    // The record is filled in before the item joins the list, and the sort comes last so that the
    // new piece is placed by its real values.
    parseEquip(equip, reply.equip());
    person->addEquip(equip);
    equip->release();
    Person::sortByCondition(SORT_OBJECT_EQUIP, person->getEquipList(), 1);
}

void CharacterController::getMagic(marmot::MMObject* msg)
{
    Vx::Protocol::GetMagic reply;
    if (!parseBody(msg, reply, "getMagic")) return;
    Person* person = me("getMagic");
    if (person == nullptr) return;
    if (!reply.has_magic() || !reply.magic().has_id()) {
        marmot::MMLog("CharacterController::getMagic: no magic-item record with its id");
        return;
    }
    MagicWeapon* magic = magicFromTemplate(dec(reply.magic().typeid_()));
    if (magic == nullptr) return;
    parseMagic(magic, reply.magic());
    // The Wugong list is where the player's magic items are kept: allMagic clears the same list,
    // and the sort below works on it.
    person->addWugong(magic);
    magic->release();
    Person::sortByCondition(SORT_OBJECT_MAGIC, person->getWugongList(), 1);
}

void CharacterController::getHorse(marmot::MMObject* msg)
{
    Vx::Protocol::GetHorse reply;
    if (!parseBody(msg, reply, "getHorse")) return;
    Person* person = me("getHorse");
    if (person == nullptr) return;
    if (!reply.has_horse()) {
        marmot::MMLog("CharacterController::getHorse: no mount record");
        return;
    }
    HorseOne* horse = horseFromTemplate(dec(reply.horse().typeid_()));
    if (horse == nullptr) return;
    parseHorse(horse, reply.horse());
    // No sort follows, unlike for equipment and magic items; the mount stays where addHorse puts
    // it.
    person->addHorse(horse);
    horse->release();
}

void CharacterController::getItem(marmot::MMObject* msg)
{
    Vx::Protocol::GetItem reply;
    if (!parseBody(msg, reply, "getItem")) return;
    Person* person = me("getItem");
    if (person == nullptr) return;
    if (!reply.has_item()) {
        marmot::MMLog("CharacterController::getItem: no item record");
        return;
    }
    const Vx::Protocol::Item& record = reply.item();
    // The item is looked up by its own id, not by its type. Together with the count this gives
    // four cases: held and not 0 updates it, held and 0 removes it, new and not 0 adds it, new and
    // 0 does nothing.
    sClient::Item* held = person->getItemByID(dec(record.id()));
    if (held && record.count() != 0) {
        paseItem(held, record);
    } else if (held) {
        // The list may have held the last reference, so held must not be used after this line.
        person->getItemList()->removeObject(held);
    } else if (record.count() != 0) {
        sClient::Item* item = itemFromTemplate(dec(record.typeid_()));
        if (item == nullptr) return;
        paseItem(item, record);
        person->addItem(item);
        item->release();
    } else {
        // Nothing changed, so the bag is not told. An unknown type above returns early for the
        // same reason, and the post below is reached only after an update, a removal or an
        // addition.
        return;
    }
    post("uiUpdataBag");
}
