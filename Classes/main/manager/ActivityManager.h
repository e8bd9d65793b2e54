#pragma once

#include <cstdint>
#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot

class CSVFile;
class ConfigHelper;

// One row of "XLuck.csv": a fate and what it gives. Kept for the fate
// replies; no screen shows it.
class FateItemData : public marmot::MMObject {
public:
    std::string id;
    std::string fateType;
    std::string name;
    std::string describe1;
    std::string describe2;
    std::string itemID;
    std::string itemCount;
};

// One row of "DRward.csv": the awards of a top-up award kind as an award
// text ("kind:id:count" joined by "|").
class RechargeAwardData : public marmot::MMObject {
public:
    std::string reward;
    std::string awardStr;
};

// One offer of the VIP shop, as the last VIP shop reply gave it.
class VIPShopItemData : public marmot::MMObject {
public:
    int viplv = 0;              // also the offer's key in the purchase command
    std::string awardStr = "0";  // one "kind:id:count"
    bool isbought = true;
    bool canbuy = false;
    int cost = 0;  // ingots
};

// The kinds of top-up award asked of the award table.
typedef int RechargeAwardType;
enum : RechargeAwardType {
    RechargeAward_First = 0,
    RechargeAward_Second = 1,
    RechargeAward_DailyFirst = 2,
    RechargeAward_MonthCard = 3,
};

// The activity state that is not part of the player record: the top-up
// award and fate tables read at start-up, the VIP shop offers, the treasure
// bowl and the current fate, written by the activity controller. Reached
// through Singleton<ActivityManager>; lives for the process. Main thread only.
class ActivityManager {
public:
    ActivityManager();
    ~ActivityManager();
    ActivityManager(const ActivityManager&) = delete;
    ActivityManager& operator=(const ActivityManager&) = delete;

    // Table loaders (the first argument is not used; the table is read
    // through the helper, or a reader of its own when that is null). A table
    // that cannot be read leaves its dictionary empty, with a log line.
    void initFateItem(CSVFile* unused, ConfigHelper* helper);
    void initRechargeAward(CSVFile* unused, ConfigHelper* helper);

    // The row of the kind ("2026", "2029", "2032", "4178" for 0..3; any other
    // kind the empty key), or null. The table keeps it.
    RechargeAwardData* getRechargeAwardDataByType(RechargeAwardType kind);
    marmot::MMDictionary* getFateItemDic() { return m_fateItemDic; }
    marmot::MMDictionary* getRechargeAwardDic() { return m_rechargeAwardDic; }

    // The offer list itself (callers may reorder it in place).
    marmot::MMArray* getVIPShopItemList() { return m_vipShopItems; }
    void releaseVIPShopItemList();
    // Appends; null is ignored. The list keeps the record alive.
    void addVIPShopItemData(VIPShopItemData* item);

    void setFateID(std::string id) { m_fateId = std::move(id); }
    void setFreeFateUsed(bool used) { m_freeFateUsed = used; }
    // Tests read the stored fate state through these.
    const std::string& fateIdForTests() const { return m_fateId; }
    bool freeFateUsedForTests() const { return m_freeFateUsed; }

    void setTreasureBowlLevel(int value) { m_treasureBowlLevel = value; }
    int getTreasureBowlLevel() const { return m_treasureBowlLevel; }
    void setTreasureBowlCoin(int value) { m_treasureBowlCoin = value; }
    int getTreasureBowlCoin() const { return m_treasureBowlCoin; }
    void setTreasureTime(long value) { m_treasureTime = value; }
    long getTreasureTime() const { return m_treasureTime; }
    void setTreasureMaxLevel(int value) { m_treasureMaxLevel = value; }
    int getTreasureMaxLevel() const { return m_treasureMaxLevel; }
    void setTreasureDollar(int value) { m_treasureDollar = value; }
    int getTreasureDollar() const { return m_treasureDollar; }

    // Tests: back to the state of a fresh process.
    static void resetForTests();

private:
    marmot::MMArray* m_vipShopItems;
    std::string m_fateId = "1";
    bool m_freeFateUsed = true;
    marmot::MMDictionary* m_fateItemDic;
    marmot::MMDictionary* m_rechargeAwardDic;
    int m_treasureBowlLevel = 0;
    int m_treasureBowlCoin = 0;
    long m_treasureTime = 0;
    int m_treasureMaxLevel = 7;
    int m_treasureDollar = 0;
};
