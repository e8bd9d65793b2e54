#pragma once

#include <cstdint>
#include <string>

namespace marmot {
class MMArray;
class MMDictionary;
}  // namespace marmot
class CSVFile;
class ConfigHelper;
class Liudao;

// The six-path tower's state on the client: the level table read at start-up
// and the last summary, status, attack and ranking the server sent. The
// battle controller's tower replies write the fields; the tower screens read
// them (and the floor view writes the attacked entry's history value).
// Created on first use, never destroyed (tests reset it); main thread only.
class LiudaoManager {
public:
    static LiudaoManager* shareManager();
    // Tests: forgets the table and every tower value.
    static void resetForTests();

    // Start-up loader (the first argument is not read): every row of
    // "config/XLevelSix.csv" keyed by its id text; a later row with an id
    // already read replaces the earlier one.
    void initLiudao(CSVFile* unused, ConfigHelper* helper);
    // Borrowed; null when the table has no such id.
    Liudao* getLvByID(const std::string& id) const;
    Liudao* getLvByID(int id) const;
    // The entries id, id + 1 and id + 2 that exist, in that order (the three
    // difficulties of a level); a new autoreleased array.
    marmot::MMArray* getLvAryByID(int id) const;

    // The ranking of LiudaoArena rows in the server's order; borrowed.
    virtual marmot::MMArray* getRankArr() const;
    // Retains the new array, releases the old one.
    virtual void setRankArr(marmot::MMArray* rows);
    // The highest "groupID" of the table, compared as numbers ("0" without rows).
    virtual const std::string& getMaxGroupId() const;

    // ---- The tower values, as the replies left them ----
    int32_t m_levelId = 0;         // the current level's first entry id
    int32_t m_allStars = 0;
    int32_t m_remainingStars = 0;
    int32_t m_buffAttack = 0;
    int32_t m_buffDefense = 0;
    int32_t m_buffHp = 0;
    int32_t m_buffMagic = 0;
    int32_t m_reviveTime = 0;      // attempts left; 0 offers the revive purchase
    int32_t m_yesterdayStars = 0;
    int32_t m_rank = 0;            // 0: none
    int32_t m_inheritedBuff = 0;   // percent carried over from yesterday
    int32_t m_yesterdaySceneId = 0;  // the group reached yesterday, 0 none
    int32_t m_yesterdayLevelId = 0;
    int32_t m_buffChoice[3] = {0, 0, 0};  // buff kinds offered for 3, 15 and 30 stars
    int32_t m_historyStars[3] = {0, 0, 0};  // the server's star value per difficulty
    bool m_firstWinTaken[3] = {false, false, false};
    int32_t m_levelIndex = 0;
    int32_t m_toFifth = 0;         // floors to the next award
    int32_t m_toThird = 0;         // floors to the next buff offer
    int32_t m_attackStars = 0;
    bool m_attackFirstWin = false;
    int32_t m_starsForAward = 0;
    int32_t m_awardCoin = 0;
    int32_t m_awardMerit = 0;
    bool m_buffPending = false;    // a buff offer waits behind the floor award

private:
    LiudaoManager() = default;
    virtual ~LiudaoManager();

    marmot::MMArray* m_rankArr = nullptr;       // retained
    std::string m_maxGroupId = "0";
    marmot::MMDictionary* m_levelDict = nullptr;  // retained
};
