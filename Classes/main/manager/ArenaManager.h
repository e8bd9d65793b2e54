#pragma once

#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/main/controller/ViewedTeamStore.h"

namespace marmot {
class MMArray;
}
class ArenaData;
class CSVFile;
class ConfigHelper;
class Equipe;
class HorseOne;
class MagicWeapon;
class NPC;
class WuGong;

// The arena's model: the player's arena figures (decimal texts), the arena
// list of the last arena message, the two award masks, the points shop and
// the first-reached rank awards of the tables, and the lineup of the player
// whose team was last viewed (the one viewed-player store: the player model
// fills it on "DataViewTeam", the lineup screens read it). The reply
// handlers write the fields directly; screens read them. Created on first
// use and kept for the process (tests excepted); main thread only.
class ArenaManager : public ViewedTeamStore {
public:
    static ArenaManager* shareManager();
    // Tests: forgets everything (the next shareManager makes a fresh one).
    static void resetForTests();

    std::string m_myRank;
    std::string m_buyTimes;
    std::string m_leftTimes;
    // Also the owned count of item "40004" wherever that item is shown.
    std::string m_arenaPoints;
    // Award bit masks: reached and taken (a taken bit wins).
    int m_arenaAwardActivated = 0;
    int m_arenaAwardTookStatus = 0;
    int m_yesterdayArenaRank = 0;
    std::string m_viewedExp;
    std::string m_viewedNextLevelExp;

    // ---- The arena list ----

    // Appends a row (retained by the list, which is made on first use).
    void addArenaData(ArenaData* row);
    // Borrowed; null before the first arena message.
    marmot::MMArray* getArenaList() { return m_arenaList; }
    // Empties the list; the list object stays, so a table keeps its pointer.
    void clear();
    // Index of the player's own row (the last one flagged); -1 without a
    // list, -2 when no row is his.
    int getMyArenaIndex();

    // ---- Award bits ----

    // The bit of an award row's kind: 27 and 28 for kinds 1 and 2, kind - 2
    // for table rows; -1 for the first-place award (no bit) and for kinds
    // whose bit would not fit the 32-bit masks (never reached, never
    // claimable).
    static int awardBitOfKind(int kind);
    static bool maskHas(int mask, int bit);
    bool isAwardTaken(int bit) const { return maskHas(m_arenaAwardTookStatus, bit); }
    // Reached and not yet taken.
    bool isAwardClaimable(int bit) const { return !isAwardTaken(bit) && maskHas(m_arenaAwardActivated, bit); }

    // ---- Tables (start-up; the first argument is not read) ----

    // "XRewareIntegral.csv" into ArenaPointAward rows, appended in file order.
    void initArenaPointsAward(CSVFile* unused, ConfigHelper* helper);
    // "XRewardRank.csv" into RewardRankData rows, appended in file order.
    void initRewardRank(CSVFile* unused, ConfigHelper* helper);
    // Borrowed; null before the loaders ran.
    marmot::MMArray* getArenaPointList() { return m_arenaPointList; }
    marmot::MMArray* getRewardRankArr() { return m_rewardRankArr; }

    // ---- The viewed player's lineup ----

    void setViewedExp(const std::string& exp, const std::string& nextLevelExp) override;
    void addNpc(NPC* npc) override;
    void addEquip(Equipe* equip) override;
    void addWugong(MagicWeapon* magic) override;
    void addHorse(HorseOne* horse) override;
    void releaseNpcList() override;
    void releaseEquipList() override;
    void releaseWugongList() override;
    void releaseHorse() override;
    marmot::MMArray* getNpcList() override { return m_npcList; }
    std::string getViewedExp() override { return m_viewedExp; }
    std::string getViewedNextLevelExp() override { return m_viewedNextLevelExp; }

    // A new list (kept in m_propsList until the next call) of the viewed
    // equipment of a type (0 all), optionally only unworn pieces, optionally sorted.
    marmot::MMArray* getPropsByEquipType(int type, bool sorted, Sort_Type order, bool unwornOnly);
    // Every look-up below compares texts exactly and answers the first match
    // in list order (borrowed), or null.
    Equipe* getEquipedByType(int type, const std::string& companionId) override;
    MagicWeapon* getMagicByType(const std::string& part, const std::string& companionId) override;
    MagicWeapon* getMagicByID(const std::string& id);
    // A magic item of a type worn by a companion, in a part other than
    // `part` unless `part` is "-1".
    MagicWeapon* getMagicByMagicType(const std::string& typeId, const std::string& companionId,
                                     const std::string& part);
    HorseOne* getHorseOfNPC(const std::string& companionId) override;
    // Bubble sort on the records' sort keys (decimal): order 0 ascending,
    // 1 descending (equal neighbours are swapped too), others leave the list.
    void sort(marmot::MMArray* list, Sort_Type order);

private:
    ArenaManager() = default;
    ~ArenaManager() override;

    marmot::MMArray* m_arenaList = nullptr;
    marmot::MMArray* m_npcList = nullptr;
    marmot::MMArray* m_equipList = nullptr;
    marmot::MMArray* m_wugongList = nullptr;
    marmot::MMArray* m_horseList = nullptr;
    marmot::MMArray* m_propsList = nullptr;
    marmot::MMArray* m_arenaPointList = nullptr;
    marmot::MMArray* m_rewardRankArr = nullptr;
};
