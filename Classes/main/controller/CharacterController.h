#pragma once

#include <string>

#include "Classes/main/Controller.h"
#include "Classes/main/object/Character.h"

namespace Vx {
namespace Protocol {
class Award;
class CharacterInfo;
class NpcExpAward;
class Mail;
class Others;
class Equip;
class GetNewcomerAwardList;
class GetRecruitInfo;
class TianYuanCollectStatus;
class Horse;
class Item;
class Magic;
class Npc;
class RecruitNpc;
class Spirit;
class TeamInfo;
class LundaoStatus;
class LundaoFightStatus;
class LundaoPositionStatus;
class OtherPlayer;
}  // namespace Protocol
}  // namespace Vx

namespace google {
namespace protobuf {
template <typename T>
class RepeatedPtrField;
}
}  // namespace google

namespace sClient {
class Item;
}

class Equipe;
class FriendArena;
class MailInfo;
class HorseOne;
class HuashenAble;
class MagicWeapon;
class NPC;
class NpcExpAwardData;
class SoulNPC;
class OtherPlayerData;
class LundaoFightStatusData;
class LundaoPositionStatusData;

// Turns the server's player-state replies into the player model
// (PersonManager::getMe) and tells the screens with UI notifications. It
// observes every name of its subscription table from init on, for the life
// of the process; names whose handler another subsystem adds are logged until
// then. Each handler takes the posted Msg and parses its body as far as it
// goes: a missing record, an id that names nothing or a type without a
// template is skipped with a log line. Main thread only.
class CharacterController : public Controller {
public:
    // Autoreleased; GameManager keeps one.
    static CharacterController* create();
    ~CharacterController() override = default;
    bool init() override;
    // Tests: takes the controller's observers off the notification centre.
    void unsubscribeAll();
    // The message names observed, in registration order.
    static int subscriptionCount();
    static const char* subscriptionName(int index);
    // Whether the name's handler exists (false: another subsystem adds it).
    static bool subscriptionHandled(int index);

    // ---- Login and all-state replies ----
    void login(marmot::MMObject* msg);
    void allInfo(marmot::MMObject* msg);
    void allNpc(marmot::MMObject* msg);
    void allMagic(marmot::MMObject* msg);  // "AllEquip" (403) carries the magic items
    void allEquip(marmot::MMObject* msg);  // "AllMagic" (402) carries the equipment
    void allItem(marmot::MMObject* msg);
    void allSpirits(marmot::MMObject* msg);
    void allHorse(marmot::MMObject* msg);
    void allFragment(marmot::MMObject* msg);
    void updataNpc(marmot::MMObject* msg);
    void updataCharacter(marmot::MMObject* msg);
    void getEquip(marmot::MMObject* msg);
    void getItem(marmot::MMObject* msg);
    void getMagic(marmot::MMObject* msg);
    void getHorse(marmot::MMObject* msg);

    // ---- Player state ----
    void getUpdateBattlePowerData(marmot::MMObject* msg);
    void getUpdateNpcListData(marmot::MMObject* msg);
    void getDeleteNpcData(marmot::MMObject* msg);
    void getChangeNameData(marmot::MMObject* msg);
    void getHasUnopitionStatusData(marmot::MMObject* msg);
    void getFinishGuideData(marmot::MMObject* msg);
    void getViewTeamData(marmot::MMObject* msg);
    // "DataSectViewTeam": another player's lineup shown from the sect
    // screens, handled as "DataViewTeam".
    void getSectViewTeamData(marmot::MMObject* msg);

    // ---- Companion gains, draws, spirits, release, evolution, fusion ----
    void getAward(marmot::MMObject* msg);
    void getRecruitData(marmot::MMObject* msg);
    void getRecruitNpcData(marmot::MMObject* msg);
    void getSchilianchouData(marmot::MMObject* msg);
    void getSpiritData(marmot::MMObject* msg);
    void getRecruitBySpirit(marmot::MMObject* msg);
    void addDisciple(marmot::MMObject* msg);
    void createResult(marmot::MMObject* msg);
    void getNpcEatenData(marmot::MMObject* msg);
    void getReleaseSoulData(marmot::MMObject* msg);
    void getEvolveLevelData(marmot::MMObject* msg);
    void getEvolveData(marmot::MMObject* msg);
    void geCombineBuddaData(marmot::MMObject* msg);
    // Companion-set goals: "DataTianYuanCollectStatus" applies the status;
    // "DataTakeTianYuanCollectAward" shows the awards (the server's pushes
    // change the model) and applies the status inside.
    void getTianYuanCollectStatusData(marmot::MMObject* msg);
    void getTakeTianYuanCollectAwardData(marmot::MMObject* msg);
    // Writes each entry's flags and present companions into the goal it
    // names (unknown goals skipped with a log line), sorts the goal list and
    // posts "UIGetTianYuanList".
    static void parseTianyuanStatus(const Vx::Protocol::TianYuanCollectStatus& status);

    // ---- Item replies (magic-item strengthening, dismantling, combining) ----
    // "DataLevelUpMagic": the fed magic items removed; level, experience,
    // buff and power of the strengthened one; posts "UIMagicWeaponExpAward"
    // with the experience award (the poster's record).
    void getLevelUpMagicData(marmot::MMObject* msg);
    // "DessembleEquip": the piece removed, the awards shown; posts "UIUpdateEquip".
    void getDessembleEquip(marmot::MMObject* msg);
    // "DessembleMagic": the magic item removed, the awards shown; posts "UIUpdateMagic".
    void getDessembleMagic(marmot::MMObject* msg);
    // "CombineEquip": the awards shown; posts "uiUpdataBag".
    void combineEquips(marmot::MMObject* msg);
    // "TypeOneDessembleEquip": every listed piece removed, equal awards shown
    // as one; posts "UIUpdateEquip".
    void getOneDessembleEquip(marmot::MMObject* msg);

    // ---- Mount replies (CharacterControllerHorse.cpp) ----
    // "DataEquipHorse": the companion's previous mount freed, the chosen one
    // ridden; posts "uiBackPanel".
    void getEquipHorseData(marmot::MMObject* msg);
    // "DataUpdateHorseProperty": one owned mount's values.
    void getUpdateHorsePropertyData(marmot::MMObject* msg);
    // "DataSellHorse": the mounts removed, the proceeds applied; posts
    // "UIUpdateHorseList" with the first id ("" without ids).
    void getSellHorseData(marmot::MMObject* msg);
    // "DataCaptureHorseResult" (the guide's step calls it directly): the
    // failure box or the success notice, the captured mount added; posts
    // "UISHOWCATCHHORSEAWARD" with its instance id.
    void getCaptureHorseResultData(marmot::MMObject* msg);
    // "DataCaptureHorseEvent": as the result, then the next mount type of the
    // temple's run; "UISHOWCATCHHORSENEXT" when it brings no result.
    void getCaptureHorseEventData(marmot::MMObject* msg);
    // Talent replies: the slot takes the talent (a slot outside 0 to 4 is
    // dropped); post "UIUpdateActiveHorseGenius", activation also
    // "UIUpdateHorseList".
    void getActivateHorseGeniusData(marmot::MMObject* msg);
    void getRefreshHorseGeniusData(marmot::MMObject* msg);

    // ---- Lineup positions ----
    void changePos(marmot::MMObject* msg);
    void npcChangePos(marmot::MMObject* msg);

    // ---- Campaign and tasks (CharacterControllerTask.cpp) ----
    // A reply naming a level the campaign table lacks leaves the tables as
    // they are (logged); everything else it carries still applies.
    void getLevelRecordsData(marmot::MMObject* msg);
    void getAttackLevelData(marmot::MMObject* msg);
    void getSweepLevelResultData(marmot::MMObject* msg);
    void getCoolDownSweepLevelData(marmot::MMObject* msg);
    void getBuyAttackLevelTimesData(marmot::MMObject* msg);
    void getCurrentTask(marmot::MMObject* msg);
    void getTaskAward(marmot::MMObject* msg);
    void notifyTaskComplished(marmot::MMObject* msg);
    void getTaskFinishedData(marmot::MMObject* msg);
    // Fills the record from one wire experience award.
    static void parseNpcExpAward(NpcExpAwardData* data, Vx::Protocol::NpcExpAward award);

    // ---- Chat, announcements, friends and mail (CharacterControllerSocial.cpp) ----
    // "Speak": one chat line kept (the newest 20); posts "uiSpeak" with it.
    void speak(marmot::MMObject* msg);
    // "AllAnnouncements": replaces the announcement list (not in review mode).
    void getAllAnnouncements(marmot::MMObject* msg);
    // Friend replies; each posts "UIUpdataAllFriend".
    void friendGetFriends(marmot::MMObject* msg);
    void getGetFansData(marmot::MMObject* msg);
    // Also marks the followed player's mails and posts "MailUpdateUI".
    void friendAddFriend(marmot::MMObject* msg);
    void getDeleteFriendData(marmot::MMObject* msg);
    static void parseFriend(FriendArena* record, const Vx::Protocol::Others& summary);
    // Mail replies: the whole mailbox and a new mail (kept newest first; post
    // "MailUpdateUI"), read marking, a claimed attachment, a sent mail's outcome.
    void getAllMails(marmot::MMObject* msg);
    void receiveMail(marmot::MMObject* msg);
    void getReadMailData(marmot::MMObject* msg);
    void getGetAttashData(marmot::MMObject* msg);
    void sendMailResult(marmot::MMObject* msg);
    static void parseMail(MailInfo* mail, const Vx::Protocol::Mail& wire);

    // ---- Arena (CharacterControllerArena.cpp) ----
    // "TypeOneAttackArena", the ten challenges: one AreaWeakData per fight in
    // a PKAwardData with the opponent; the arena points; posts
    // "UIOneAttackArena" with the record, then "uiArenaData" (and
    // "UI_UpdateArenaUI" under the skip-battle switch).
    void paresOneAttackArena(marmot::MMObject* msg);

    // ---- Welfare (CharacterControllerWelfare.cpp) ----
    // Purchases: new amount, ingots and count bought today; the toast before
    // "UIBuyStamina" / "UIBuyQi" / "UIBuyGodStamina".
    void getBuyStaminaData(marmot::MMObject* msg);
    void getBuyQiData(marmot::MMObject* msg);
    void getBuyGodStaminaData(marmot::MMObject* msg);
    // "DataGetAllAwardList": items, mounts, equipment, magic items and spirit
    // stones gained or used up; the bag's change count; lists re-sorted. An
    // unowned item of count 0 is skipped (logged) and the rest applied.
    void getGetAllAwardListData(marmot::MMObject* msg);
    void getSignTodayData(marmot::MMObject* msg);
    void getEatPeachData(marmot::MMObject* msg);
    void showhuigui(marmot::MMObject* msg);
    void shareAward(marmot::MMObject* msg);
    // Daily peach: the two window flags and the server time; posts
    // "UIUpdataTodayEatPeach", or "UIUpdataEatPeach" after an eat.
    void getTodayPeachStatusData(marmot::MMObject* msg);
    void getEatDailyPeachData(marmot::MMObject* msg);
    // Newcomer awards: the days not yet taken into the player model; posts
    // "UINewcomerAwardList".
    void getGetNewcomerAwardListData(marmot::MMObject* msg);
    void getTakeNewcomerAwardData(marmot::MMObject* msg);
    static void parseNewcomerAwardList(const Vx::Protocol::GetNewcomerAwardList& list);

    // ---- Shop (CharacterControllerShop.cpp) ----
    // "DataBoughtVipGifts": each gift pack id into the player's bought list;
    // posts "UIUpdataBoughtVIPGift".
    void getBoughtVipGiftsData(marmot::MMObject* msg);
    // "DataTopUp": the credited ingots in a box; posts "UITopUp" (the new
    // balances come with the character update).
    void getTopUpData(marmot::MMObject* msg);
    // "DataTopUpGoodList": the goods replace the earlier ones (a shorter list
    // drops the rest); the shown order is by price. Posts "UIUpdateRechargeData".
    void getTopUpGoodListData(marmot::MMObject* msg);

    // ---- Events (CharacterControllerActivity.cpp) ----
    // Top-up award claims: the awards to the award popup, then
    // "UIGetFirstTopUpAward", "UIGetSecondTopUpAward" ("1") or
    // "UIGetAwardDayFirst" ("1"); the taken flags come with the player update.
    void getGetFirstTopUpAwardData(marmot::MMObject* msg);
    void getGetSecongTopUpAwardData(marmot::MMObject* msg);
    void getGetDailyTopUpAwardData(marmot::MMObject* msg);
    // Month card: the player's card from the status ("MonthVipStatus") or
    // from the claim's status, whose amounts are divided by 10; posts
    // "UIMonthVipStatus" (the claim then shows its awards).
    void getMonthStatus(marmot::MMObject* msg);
    void getDailyMonthAward(marmot::MMObject* msg);

    // Stand-in for the names whose handler another subsystem adds.
    void notBuiltYet(marmot::MMObject* msg);

    // ---- Trials (CharacterControllerTrials.cpp) ----
    // "DataGetAlchimestStatus": the alchemy level and experience into
    // AlchemyManager; posts "UIUpdateAlchemy".
    void getGetAlchimestStatusData(marmot::MMObject* msg);
    // "DataMakeAlchimest": the new level and experience, the products paid
    // out (UIHelper::dealWithAward); posts "UIUpdateMakeAlchemist".
    void getMakeAlchimestData(marmot::MMObject* msg);
    // "LiudaoNextDay": posts "UILiudaoNewDay"; the body is not read.
    void liudaoNextday(marmot::MMObject* msg);
    // "DataLundaoStatus": the debate's state refilled (parseLundaoStatus).
    void getLundaoStatusData(marmot::MMObject* msg);
    // "DataAttackLundao": the "CConquerCity" toast for an empty position,
    // the status refilled, then the "CityAConquerRC" toast when asked.
    void getAttackLundaoData(marmot::MMObject* msg);
    // "DataAdmireLundao": canAdmire cleared, the "WorshipS" toast; posts
    // "UIUpdateAdmireLundao".
    void getAdmireLundaoData(marmot::MMObject* msg);
    // Resets the debate's state tree in place, copies the status into it and
    // posts "UIUpdateLundao". Positions beyond the message stay listed, reset.
    void parseLundaoStatus(const Vx::Protocol::LundaoStatus& status);
    // Null records are left alone.
    void parseOtherPlayer(OtherPlayerData* record, const Vx::Protocol::OtherPlayer& wire);
    void parseLundaoFightStatus(LundaoFightStatusData* record, const Vx::Protocol::LundaoFightStatus& wire);
    void parseLundaoPositionStatus(LundaoPositionStatusData* record, const Vx::Protocol::LundaoPositionStatus& wire);

    // ---- Parse routines, shared with the other controllers ----
    // Makes the player record on the first call (PersonManager::setMe) and
    // copies the character record into it.
    static void parseCharacter(const Vx::Protocol::CharacterInfo& info);
    // Parses a character update into the record and posts "UIUpdatePersonData";
    // nothing before the first character record.
    void updateCharacterInfo(marmot::MMObject* msg);
    static void parseNpc(NPC* npc, const Vx::Protocol::Npc& record);
    static void parseHuashen(HuashenAble* to, const HuashenAble* from);
    // The server's record of an owned magic item or piece into the model's
    // (shared by every controller). A required value the record lacks keeps
    // the model's value, with a log line.
    static void parseMagic(MagicWeapon* magic, const Vx::Protocol::Magic& record);
    static void parseEquip(Equipe* equip, const Vx::Protocol::Equip& record);
    static void paseItem(sClient::Item* item, const Vx::Protocol::Item& record);
    static void parseSoulNpc(SoulNPC* soul, const Vx::Protocol::Spirit& record);
    static void parseHorse(HorseOne* horse, const Vx::Protocol::Horse& record);
    // Another player's lineup into the viewed-player store; posts "UIViewTeam".
    static void parseTeamInfo(const Vx::Protocol::TeamInfo& team);
    // "kind:id:count" of one award.
    static std::string optAwardToStr(const Vx::Protocol::Award& award);
    // Adds the money of awards to the player record at once: silver (kind
    // 101) and the premium currency (kind 105), each the award's own figure
    // ("coin", "dollar") or, without one, the count the award lists show.
    // The other kinds are things with records of their own, which the server
    // sends as such. A property update is the server's figure when it was
    // sent, so it is right before or after this, never added twice. Posts
    // "UIUpdatePersonData" when a figure changed.
    static void applyAwardFigures(const google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards);
    static void parseGetRecruitInfo(const Vx::Protocol::GetRecruitInfo& info);
    static void parseRecruitNpc(const Vx::Protocol::RecruitNpc& reply);

    // ---- Owned records made from their templates (the type's or the
    // table's fallback): equipment, magic items and items from the item
    // tables (ItemManager), mounts through the template lookup; one
    // reference, owned by the caller; null (logged) without a template ----
    static Equipe* equipFromTemplate(const std::string& typeId);
    static MagicWeapon* magicFromTemplate(const std::string& typeId);
    static sClient::Item* itemFromTemplate(const std::string& typeId);
    static HorseOne* horseFromTemplate(const std::string& typeId);

    // A companion copied from the template of the record's type and filled
    // from the record; null (logged) without a template. One reference, owned
    // by the caller.
    static NPC* makeCompanion(const Vx::Protocol::Npc& record);
    // Copies the evolution row of the companion's evolution level into its bonus.
    static void refreshHuashen(NPC* npc);

    // The role-created and entered flags (process-wide).
    static bool getCreateRoleFlag();
    static bool getEnterZoom();
    static void resetFlagsForTests();

private:
    CharacterController() = default;
};
