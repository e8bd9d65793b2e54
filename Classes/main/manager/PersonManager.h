#pragma once

#include <string>

#include "Classes/main/object/Character.h"

namespace marmot {
class MMArray;
class MMDictionary;
class MMString;
}  // namespace marmot

class CSVFile;
class CollectHeroAward;
class CombineBuddaData;
class ConfigHelper;
class HuashenAble;
class Person;
class StrengthenData;
class VIPData;
class RechargeData;
class XPlayerData;

// Keeper of the static character data (companion and monster templates,
// player levels, hero names, VIP levels, level awards, strengthen and
// evolution rows, fusion recipes, collection awards), of the collection-book
// lists, of the current player and of a few values one screen leaves for
// another. Table values are kept as the text read. Main thread only; one
// instance for the process.
class PersonManager {
public:
    // Made on the first call, which also seeds the C library's random numbers.
    static PersonManager* shareManager();
    // Tests: forgets the instance (and the current player).
    static void resetForTests();

    // ---- Current player ----
    Person* getMe() { return m_me; }
    // Retains the new player before releasing the old; null clears.
    void setMe(Person* person);
    // Person::initMyData of the current player, if any.
    void initPersonData();

    // ---- Table loaders (start-up; the first argument is not read; a null
    // helper reads through one of the loader's own) ----
    void initNpc(CSVFile* unused, ConfigHelper* helper);         // "XNpc.csv"
    void initXPlayer(CSVFile* unused, ConfigHelper* helper);     // "XPlayer.csv"
    void initThirdNpc(CSVFile* unused, ConfigHelper* helper);    // "XMonster.csv"
    void initCombineNPC(CSVFile* unused, ConfigHelper* helper);  // "XEvolution.csv"
    void initStrengthen(CSVFile* unused, ConfigHelper* helper);  // "XNpcStrengthen.csv"
    void initHeroName(CSVFile* unused, ConfigHelper* helper);    // "HeroFirstName.csv"
    void initManName(CSVFile* unused, ConfigHelper* helper);     // "HeroMan.csv"
    void initWomanName(CSVFile* unused, ConfigHelper* helper);   // "HeroWoman.csv"
    void initHuashenData(CSVFile* unused, ConfigHelper* helper); // "XNpcEvolution.csv"
    void initVIP(CSVFile* unused, ConfigHelper* helper);         // "XVip.csv"
    void initCollectAward(CSVFile* unused, ConfigHelper* helper);  // "XRewardCollection.csv"
    void initVIPAward(CSVFile* unused, ConfigHelper* helper);    // "XRewardLevel.csv"

    // ---- Templates ----
    // The template itself (shared; never change it); the template "10001"
    // for an unknown id, null when that is missing too.
    Character* getCharacterByType(const std::string& typeId);
    // A new record (one reference, owned by the caller, not autoreleased)
    // made from the template; null for an unknown id or kind.
    Character* copyNpcByType(const std::string& typeId, NPC_TYPE kind);
    std::string getNpcCodeByType(const std::string& typeId);
    marmot::MMDictionary* getAllNpcDic() { return m_templates; }
    XPlayerData* getXPlayerDataByLevel(const std::string& level);
    // A new autoreleased "surname + given name"; sex 1 male, else female.
    marmot::MMString* getRandomHeroName(int sex);

    // ---- Strengthen and evolution ----
    // Null above level quality + 2 and for a missing row.
    StrengthenData* getStrengthenData(const std::string& quality, const std::string& level);
    // Decimal text of atoi(b) - atoi(a).
    static std::string getStringDiff(const std::string& a, const std::string& b);
    // The four increments of the step level -> level + 1 into `out`.
    void optStrengthenAdd(StrengthenData* out, const std::string& quality, int level);
    // A new record owned by the caller (delete it), "0" values for a level
    // without an evolution row.
    HuashenAble* getHuashenDataByLevel(const std::string& level);

    // ---- Fusion, VIP and awards ----
    marmot::MMArray* getCombinNPCList() { return m_combineList; }
    CombineBuddaData* getCombinNPCByTypeID(const std::string& typeId);
    int getMaxVipLevel() const { return m_maxVipLevel; }
    marmot::MMDictionary* getAllVIP() { return m_vip; }
    // The row of min(level, highest level); null below 0.
    VIPData* getVIPByLv(int level);
    VIPData* getVIPByLv(const std::string& level);
    // Null: the level-award list itself; else appends the rows not yet taken.
    marmot::MMArray* getVipAwardAry(marmot::MMArray* out);
    marmot::MMArray* getCollectAry() { return m_collectAwards; }

    // ---- Collection book ----
    void initTujianNpc();
    // 0..4: templates of that quality; 5: the owned top-tier templates.
    marmot::MMArray* getNPCArray(int i);
    int getTJCountByType(int i);
    int getTJShenOwnCount(int i);

    // ---- Hand-over values ----
    void setShowNPCInfoType(int type) { m_showNpcInfoType = type; }
    int getShowNPCInfoType() const { return m_showNpcInfoType; }
    void setShowNPCInfoID(std::string id) { m_showNpcInfoId = std::move(id); }
    std::string getShowNPCInfoID() const { return m_showNpcInfoId; }
    void setShowNPCInfoIndex(int index) { m_showNpcInfoIndex = index; }
    int getShowNPCInfoIndex() const { return m_showNpcInfoIndex; }
    void setIsShowNPCInfoNext(bool next) { m_showNpcInfoNext = next; }
    bool getIsShowNPCInfoNext() const { return m_showNpcInfoNext; }
    // Held without a reference: the notice code keeps the list alive.
    void setAnnounceOfLoginData(marmot::MMArray* notices) { m_loginNotices = notices; }
    marmot::MMArray* getAnnounceOfLoginData() { return m_loginNotices; }
    virtual int getLoginedCnt() { return m_loginedCount; }
    virtual void setLoginedCnt(int count) { m_loginedCount = count; }
    virtual marmot::MMArray* getNoviceWelfareAwardArr() { return m_noviceWelfareAwards; }
    virtual void setNoviceWelfareAwardArr(marmot::MMArray* rows);
    // The top-up goods, in the order the server offered them.
    marmot::MMArray* getRechargeList() { return m_rechargeList; }
    // The good at a position of the server's list; with `create` a new row
    // is appended when the position is past the end (null otherwise).
    RechargeData* getRechargeDataByIndex(int index, bool create);
    // Keeps the first `count` goods: a shorter list replaces the goods whole.
    void trimRechargeData(unsigned int count);
    // The goods as shown: by price, equal prices in the server's order.
    void updateRealRechargeDataArr();
    marmot::MMArray* getRealRechargeDataArr() { return m_realRechargeList; }

    virtual ~PersonManager();

private:
    PersonManager();
    PersonManager(const PersonManager&) = delete;
    PersonManager& operator=(const PersonManager&) = delete;

    // The templates are there: the template lookup reads this manager from
    // now on. (The companion detail hand-over is the player model feature's,
    // installed at start-up.)
    void installHooks();

    marmot::MMDictionary* m_templates = nullptr;
    marmot::MMArray* m_templateList = nullptr;
    marmot::MMDictionary* m_players = nullptr;
    marmot::MMArray* m_surnames = nullptr;
    marmot::MMArray* m_maleNames = nullptr;
    marmot::MMArray* m_femaleNames = nullptr;
    int m_surnameCount = 0;
    int m_maleNameCount = 0;
    int m_femaleNameCount = 0;
    marmot::MMArray* m_levelAwards = nullptr;
    marmot::MMDictionary* m_strengthen = nullptr;
    marmot::MMDictionary* m_huashen = nullptr;
    marmot::MMArray* m_combineList = nullptr;
    marmot::MMDictionary* m_vip = nullptr;
    int m_maxVipLevel = 0;
    marmot::MMArray* m_collectAwards = nullptr;

    marmot::MMArray* m_qualityLists[5] = {};
    int m_qualityCounts[5] = {};
    marmot::MMArray* m_topTier = nullptr;
    int m_topTierCount = 0;
    marmot::MMArray* m_ownedTopTier = nullptr;
    marmot::MMArray* m_workingTemplates = nullptr;

    Person* m_me = nullptr;
    int m_showNpcInfoType = 0;
    std::string m_showNpcInfoId;
    int m_showNpcInfoIndex = 0;
    bool m_showNpcInfoNext = false;
    marmot::MMArray* m_loginNotices = nullptr;
    int m_loginedCount = 0;
    marmot::MMArray* m_noviceWelfareAwards = nullptr;
    marmot::MMArray* m_rechargeList = nullptr;
    marmot::MMArray* m_realRechargeList = nullptr;
};
