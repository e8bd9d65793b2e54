#pragma once

#include <cstdint>
#include <string>

#include "Classes/framework/Maths.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMString;
}  // namespace marmot

namespace sClient {
class Item;
}

class AwardData;
class Character;
class CollectHeroAward;
class Equipe;
class HorseOne;
class MagicWeapon;
class NPC;
class FriendArena;
class MailInfo;
class SoulNPC;
class WuGong;
class YuekaData;
class ZhumoData;

// Record kinds of the player record's sorts.
typedef int SortObject_Type;
enum : SortObject_Type { SORT_OBJECT_EQUIP = 0, SORT_OBJECT_HORSE = 1, SORT_OBJECT_MAGIC = 2, SORT_OBJECT_NPC = 3 };

#define PERSON_PROPERTY(varType, varName, initial)                  \
protected:                                                          \
    varType varName = initial;                                      \
                                                                    \
public:                                                             \
    virtual varType get##varName() { return varName; }              \
    virtual void set##varName(varType value) { varName = value; }

// The local copy of the signed-in player: the figures the server reports
// (decimal text), counters and flags, event state, and the lists of what the
// player owns. At most one exists; the character parser makes it and
// PersonManager keeps it. Main thread only. Every list exists from
// construction on and retains its elements; a record added to a list is
// kept alive by it.
class Person : public marmot::MMObject {
public:
    Person();
    ~Person() override;

    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    // ---- Account figures (decimal text) ----
    std::string id;
    std::string name;
    std::string level = "1";
    std::string exp;
    std::string nextLevelExp;
    std::string dollar;
    std::string coin;
    std::string vip = "0";  // never above "15"
    std::string vipExp = "0";
    std::string stamina;
    std::string buyStaminaTime;
    std::string qi;  // never negative
    std::string buyQiTime;
    std::string qishi;
    std::string merit = "0";
    std::string battlePower = "0";
    std::string oldBattlePower = "0";  // before the last change
    std::string newBattlePower = "0";  // after the last change
    std::string towerLevel = "0";
    std::string jinshenLevel = "0";
    std::string templeLevel = "1";
    std::string believerNumber;
    std::string godStamina;
    std::string buyGodStaminaTime;
    std::string toppedUpTotal;
    std::string consumedDollar;

    // ---- Flags and small arrays ----
    static constexpr int kActivityFlags = 20;
    static constexpr int kSkillFlags = 4;
    static constexpr int kLevelAwardFlags = 8;

    bool hasToppedUp = false;
    bool hasTakenFirstTopUpAward = false;
    bool secondToppedUp = false;
    bool hasTakenSecondTopUpAward = false;
    bool monthVipActivated = false;
    bool activityOpening[kActivityFlags] = {};
    bool mainCharacterSkillEnabled[kSkillFlags] = {};
    bool levelAwardRetrieved[kLevelAwardFlags] = {};
    bool vipSalaryTakenToday = false;
    NPC* currentNpc = nullptr;  // the member the lineup screen shows; not owned
    int64_t sectJobRefreshDate = 0;
    int CurrentTaskId = -1;
    bool CurrentTaskStatus = false;
    bool InvitationCodeEntered = false;

    void setCurrentTaskId(int value) { CurrentTaskId = value; }
    void setCurrentTaskStatus(bool value) { CurrentTaskStatus = value; }
    void setInvitationCodeEntered(bool value) { InvitationCodeEntered = value; }

    // ---- Event state (seconds as last sent; the lists are retained) ----
    int64_t collectRemainingSeconds = 0;
    marmot::MMArray* collectAwards = nullptr;  // PersonManager's rows, not retained
    int64_t topUpAwardRemainingSeconds = 0;
    std::string topUpAwardToppedUp = "0";  // topped up in the accumulated top-up event
    marmot::MMArray* topUpAwards;
    int64_t costAwardRemainingSeconds = 0;
    std::string costAwardConsumed = "0";  // spent in the accumulated spending event
    marmot::MMArray* costAwards;
    int64_t onceTopUpRemainingSeconds = 0;
    marmot::MMArray* onceTopUpAwards;
    int64_t gemSaleRemainingSeconds = 0;
    marmot::MMArray* gemSaleItems;
    int64_t treasureRemainingSeconds = 0;
    marmot::MMArray* treasureAwards;
    int64_t topConsumptionRemainingSeconds = 0;
    marmot::MMArray* topConsumptionList;
    marmot::MMArray* topConsumptionAwards;
    marmot::MMArray* announcements;
    marmot::MMArray* sectShopItems;
    marmot::MMArray* sectRankInfos;
    marmot::MMArray* sectCreditAwards;
    YuekaData* yuekaData;  // retained; made with the record

    // ---- Attributes with virtual accessors, in their order ----
    PERSON_PROPERTY(bool, FirstRecruitMiddle, false)
    PERSON_PROPERTY(bool, FirstRecruitHigh, false)

protected:
    long NextRecruitLowTime = 0;
    long NextRecruitMiddleTime = 0;
    long NextRecruitHighTime = 0;

public:
    // Seconds to the next free draw of a tier; the setters also record the
    // local time they were set at (the tier's base time).
    virtual long getNextRecruitLowTime() { return NextRecruitLowTime; }
    virtual void setNextRecruitLowTime(long value);
    virtual long getNextRecruitMiddleTime() { return NextRecruitMiddleTime; }
    virtual void setNextRecruitMiddleTime(long value);
    virtual long getNextRecruitHighTime() { return NextRecruitHighTime; }
    virtual void setNextRecruitHighTime(long value);

    PERSON_PROPERTY(int, TodayRecruitLowCount, 0)
    PERSON_PROPERTY(long, BaseLowTime, 0)
    PERSON_PROPERTY(long, BaseMiddleTime, 0)
    PERSON_PROPERTY(long, BaseHighTime, 0)
    PERSON_PROPERTY(bool, BingTwitter, false)
    PERSON_PROPERTY(bool, PeachEatNoon, false)
    PERSON_PROPERTY(bool, PeachEatNight, false)
    PERSON_PROPERTY(long, PeachEatenLocalTime, 0)
    PERSON_PROPERTY(bool, HaveGetFansData, false)
    PERSON_PROPERTY(int, TodayRefreshHorseGeniusCount, 0)
    PERSON_PROPERTY(bool, HaveGetFriendList, false)
    PERSON_PROPERTY(int, DollarRefreshHorseLimit, 0)
    PERSON_PROPERTY(int, LingshiCount, 0)
    PERSON_PROPERTY(int, MyGanwu, 0)
    PERSON_PROPERTY(int, MyZhihui, 0)
    PERSON_PROPERTY(bool, CanTakeArenaTopAward, false)
    PERSON_PROPERTY(int, HorseInterfereCount, 99)
    PERSON_PROPERTY(int, Lowrecruititemcount, 0)
    PERSON_PROPERTY(int, Midrecruititemcount, 0)
    PERSON_PROPERTY(int, Highrecruititemcount, 0)
    PERSON_PROPERTY(int, HorseGeniusInterfereCount, 99)
    PERSON_PROPERTY(bool, HasTakenDailyTopUpAward, false)
    PERSON_PROPERTY(bool, HasToppedUpToday, false)
    PERSON_PROPERTY(int, BaoyuCount, 0)
    PERSON_PROPERTY(int, templeDefence, 0)
    PERSON_PROPERTY(int64_t, mapOfTemple, 0)
    PERSON_PROPERTY(int, sectType, 0)
    PERSON_PROPERTY(int, sectCredit, 0)
    PERSON_PROPERTY(int, SectCreditRank, 0)
    PERSON_PROPERTY(int64_t, sectFeats, 0)
    PERSON_PROPERTY(std::string, sectJob, std::string())  // the "None" text from construction
    PERSON_PROPERTY(std::string, sectTitle, "0")
    PERSON_PROPERTY(bool, HasTakeSectTitleDailyAward, false)
    PERSON_PROPERTY(int, SectTaoFaLing, 0)
    PERSON_PROPERTY(int, ChangeTempleMapRemainingSeconds, 0)
    PERSON_PROPERTY(int, sectTitleID, 1)
    PERSON_PROPERTY(int, sectTitleLv, 0)
    PERSON_PROPERTY(int, sectTotalCredit, 0)
    PERSON_PROPERTY(int, sectCreditRank, 0)
    PERSON_PROPERTY(int, maxTempleDefence, 0)
    PERSON_PROPERTY(bool, hasTakenAllAwards, false)
    PERSON_PROPERTY(bool, canTakeNextAward, false)
    PERSON_PROPERTY(int, nextAwardNeedCredit, 0)
    PERSON_PROPERTY(int, jobid, 0)
    PERSON_PROPERTY(int, todayBuyTaoFaLingTimes, 0)
    PERSON_PROPERTY(int, ActivityTopUpDollar, 0)
    PERSON_PROPERTY(int, xiaohao, 0)

public:
    virtual void onExit() {}

    // Clears the fans and friends flags, so both lists are asked for again.
    void initMyData();
    // The collection award row with that id, or null.
    CollectHeroAward* getCollectAwardDataByID(const std::string& id);

    // Local time of the base-time setters (tests script it; null restores).
    static void setClockForTests(int64_t (*clock)());
    // Now, in seconds, on the clock the base times were read from: the draw
    // countdowns measure against it, so a scripted clock moves both.
    static int64_t wallClock();

    // ---- Adding and removing (the companion, equipment, magic-item and
    // mail changes raise GameInfo's update-point flag) ----
    void addNpc(Character* npc);
    void removeNpc(Character* npc);
    void releaseNpcList();
    void addEquip(Equipe* equip);
    void releaseEquipList();
    void removeEquipByID(const std::string& id);
    void addWugong(WuGong* magic);
    void releaseWugongList();
    void removeMagicByID(const std::string& id);
    // Takes the place of a bag entry of the same type id, else appends.
    void addItem(sClient::Item* item);
    // Takes the stack with that instance id out of the bag; nothing when absent.
    void removeItemByID(const std::string& id);
    void releaseItemList();
    // Nothing when a mount with that instance id is owned already.
    void addHorse(HorseOne* horse);
    void releaseHorse();
    void addSoulNPC(SoulNPC* soul);
    void releaseSoulNPC();
    // Friends, mails and chat lines are the records of the social screens.
    void addFriends(marmot::MMObject* friendRecord);
    void releaseFriendList();
    void addMail(marmot::MMObject* mail);
    void releaseMail();
    // Keeps the 20 newest lines, oldest first.
    void addSpeakMsg(marmot::MMObject* line);
    void releaseSpeakMsgList();
    void addBoughtVipGift(int level);
    bool isBoughtVipGift(const std::string& levelText);
    void addShilianchouNPCID(marmot::MMString* id);
    void addShilianchouAward(AwardData* award);
    void releaseShilianchouData();

    // ---- Lookups: first match in list order, or null ----
    NPC* getNpcByID(const std::string& id);
    NPC* getNpcByTypeID(const std::string& typeId);
    bool isHavaNPC(const std::string& typeId);
    NPC* getHeroNPC();
    NPC* getNpcByPosition(int position);
    Equipe* getEquipByID(const std::string& id);
    Equipe* getEquipByTypeID(const std::string& typeId);
    MagicWeapon* getMagicByID(const std::string& id);
    MagicWeapon* getMagicByTypeID(const std::string& typeId);
    MagicWeapon* getMagicByType(const std::string& part, const std::string& npcId);
    // exceptPart "-1": any part.
    MagicWeapon* getMagicByMagicType(const std::string& typeId, const std::string& npcId,
                                     const std::string& exceptPart);
    MagicWeapon* getTalentMagicWeaponByNPCID(const std::string& npcId);
    sClient::Item* getItemByID(const std::string& id);
    sClient::Item* getItemByType(const std::string& typeId);
    // 0 "40016", 1 "40017", 2 "40013"; other kinds null.
    sClient::Item* getItemBySpecilaItem(int kind);
    HorseOne* getHorseByID(const std::string& id);
    HorseOne* getHorseByTypeID(const std::string& typeId);
    HorseOne* getHorseByNpcID(const std::string& npcId);
    HorseOne* getHorseOfNPC(const std::string& npcId);
    bool isHaveHorseOfID(const std::string& id);
    // By the stones' companion type id.
    SoulNPC* getSoulNPCByID(const std::string& typeId);
    // The first player of the friend list with that id and kind.
    FriendArena* getFriendByID(const std::string& id, int friendType);
    // A new autoreleased list of one kind: 0 or 1 as asked, any other kind
    // the duel and treasure foes together, in list order.
    marmot::MMArray* getFriendByType(int friendType);
    MailInfo* getMailByID(const std::string& mailId);
    // Newest first by send time; equal times keep the order of adding.
    void sortMailByTime();

    // ---- Lists (the containers themselves unless said otherwise) ----
    marmot::MMArray* getNpcList() { return m_npcList; }
    marmot::MMArray* getEquipList() { return m_equipList; }
    marmot::MMArray* getWugongList() { return m_wugongList; }
    marmot::MMArray* getSoulNPCList() { return m_soulNpcList; }
    marmot::MMArray* getFriendsList() { return m_friendsList; }
    marmot::MMArray* getMailList() { return m_mailList; }
    marmot::MMArray* getSpeakMsgList() { return m_speakMsgList; }
    marmot::MMArray* getShilianchouNPCIDArr() { return m_shilianchouNpcIdArr; }
    marmot::MMArray* getShilianchouAwardArr() { return m_shilianchouAwardArr; }
    // The bag, sorted in place by sort index first.
    marmot::MMArray* getItemList();
    // Sorted in place with sortByCondition unless order is 2.
    marmot::MMArray* getHorseList(Sort_Type order);
    // Unsorted: the lineup in position order; sorted: the lineup snapshot
    // ordered by Maths::sort. Both as of the last updataNpcList.
    marmot::MMArray* getEquipNpcList(bool sorted, Sort_Type order);
    marmot::MMArray* getUnEquipNpcList(bool sorted, Sort_Type order);
    // New autoreleased lists.
    marmot::MMArray* getTempleHufaNPC();
    marmot::MMArray* getEquipesByNpcID(const std::string& npcId);
    marmot::MMArray* getMagicWeaponsByNpcID(const std::string& npcId);
    marmot::MMArray* getEquipsByID(const std::string& npcId);
    marmot::MMArray* getMagicsByID(const std::string& npcId);
    // A new list holding one reference for the caller, who releases it.
    marmot::MMArray* getPropsByEquipType(int type, bool sort, Sort_Type order, bool onlyUnworn,
                                         const std::string& npcId, bool byEquip);
    Equipe* getEquipedByType(int type, const std::string& npcId);
    // Lists the record refills on each call; valid until the next call.
    marmot::MMArray* getUnEquipMagicList(Sort_Type order, MagicWeapon* exclude);
    marmot::MMArray* getLevelUpMagicWeapon(const std::string& id);
    marmot::MMArray* getChoiceHorseList(const std::string& horseId);

    // ---- Checks ----
    bool isHaveEquipOfPartCanEquiped(int type, const std::string& npcId);
    bool isHaveMagicWeaponCanEquiped(const std::string& npcId);
    bool isHaveHorseCanEquiped();
    // Whether the evolve action is offered for the companion.
    bool couldHuaShen(NPC* npc);

    // The lineup's places: positions 1 to 8.
    static constexpr int kLineupPlaces = 8;
    // Rebuilds the lineup (the companions at places 1..8 in place order; of
    // two at one place the later) and the bench (every other companion)
    // from the companion list, and their snapshots.
    void updataNpcList();
    // Whether the companion is in the lineup as of the last updataNpcList.
    bool isInLineup(const NPC* npc) const;

    // ---- Sorting ----
    static int64_t getSortValue(SortObject_Type kind, marmot::MMObject* object);
    // In place by sort value: order 0 ascending, 1 descending (equal
    // neighbours are exchanged, as the lists have always been ordered), other
    // orders nothing.
    static void sortByCondition(SortObject_Type kind, marmot::MMArray* array, Sort_Type order);
    // The choice lists: what the shown companion's relations ask for first.
    void sortByEquip(SortObject_Type kind, marmot::MMArray* array, int equipType);
    // The type id the shown companion asks for, of the list sorted last.
    static std::string getNPCKarmaTypeId();
    // Descending by sort value when order is 1, else ascending.
    static void sort(marmot::MMArray* array, Sort_Type order);
    static bool compareByBattlePowerDown(marmot::MMObject* a, marmot::MMObject* b);
    static bool compareByBattlePowerUp(marmot::MMObject* a, marmot::MMObject* b);
    // Lineup position, quality, battle power, type id: the larger first.
    static bool compareNPCList(marmot::MMObject* a, marmot::MMObject* b);
    // Wearer id, quality, battle power, type id: the larger first.
    static bool compareEquipList(marmot::MMObject* a, marmot::MMObject* b);
    // Every list, once the all-state messages are in.
    void sortAllList();
    // Recruitable stones of companions not owned first, each group by quality.
    void sortSoulOfCount();
    // Ascending by sort index; equal indexes keep their order.
    static void sortItemBySortIndex(marmot::MMArray* array);

    // The demon-lord record, made on the first call and kept (borrowed).
    ZhumoData* getZhumoData();

private:
    ZhumoData* m_zhumoData = nullptr;  // retained
    marmot::MMArray* m_npcList;
    marmot::MMArray* m_equipNpcList;
    marmot::MMArray* m_unEquipNpcList;
    marmot::MMArray* m_equipNpcSnapshot;
    marmot::MMArray* m_unEquipNpcSnapshot;
    marmot::MMArray* m_equipList;
    marmot::MMArray* m_wugongList;
    marmot::MMArray* m_itemList;
    marmot::MMArray* m_horseList;
    marmot::MMArray* m_soulNpcList;
    marmot::MMArray* m_friendsList;
    marmot::MMArray* m_mailList;
    marmot::MMArray* m_speakMsgList;
    marmot::MMArray* m_boughtVipGiftList;
    marmot::MMArray* m_shilianchouNpcIdArr;
    marmot::MMArray* m_shilianchouAwardArr;
    marmot::MMArray* m_unEquipMagicList;
    marmot::MMArray* m_levelUpMagicList;
    marmot::MMArray* m_choiceHorseList;
};

// Spirit stone a before b when a's quality text is greater.
bool sortFuncOfSoulNPC(marmot::MMObject* a, marmot::MMObject* b);
// Stores demandId as the karma type id when the demand type fits the kind
// of list (magic items "2", mounts "6", equipment "3", "4", "5" by slot).
void setNpcKarmaTypeId(SortObject_Type kind, int equipType, const std::string& demandType,
                       const std::string& demandId);

#undef PERSON_PROPERTY
