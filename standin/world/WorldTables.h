#pragma once
// The bundle's tables as the stand-in world reads them: the "config/*.csv"
// files the client ships, read once when the world is made. The world
// answers from these rows (companion templates, ranks and evolutions,
// monsters, levels, goals, exchanges and awards), so what it sends agrees
// with what the client shows from the same tables.

#include <map>
#include <string>
#include <vector>

namespace standin {

// One table: its columns and rows, each row a list of texts in column order.
class WorldTable {
public:
    // Reads a table in the bundle's CSV form (header line, "," separators,
    // double quotes around fields that hold them, a byte-order mark ignored);
    // false when the file cannot be read or has no header.
    bool read(const std::string& path);

    size_t rows() const { return m_rows.size(); }
    // The text of `column` in row `row` ("" for a column the table lacks).
    std::string text(size_t row, const std::string& column) const;
    long long number(size_t row, const std::string& column) const;

private:
    std::map<std::string, size_t> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

// One award of an award text ("kind:id:count").
struct WorldAward {
    int kind = 0;
    long long typeId = 0;
    int count = 0;
};
// The awards of a text of awards joined by "|"; malformed parts are skipped.
std::vector<WorldAward> worldAwards(const std::string& text);

// A companion, monster or hero template: grade, the four figures at level 1
// and what ranks and evolutions ask of it.
struct WorldTemplate {
    long long id = 0;
    std::string name;
    int quality = 0;
    int attack = 0;
    int defence = 0;
    int magic = 0;
    int life = 0;
    // Companions only.
    long long evolveTarget = 0;
    int evolveLevels = 0;
    int stonesToRecruit = 0;
    int releaseMerit = 0;      // one companion released
    int stoneReleaseMerit = 0;  // one spirit stone released
    int forcePrice = 0;         // ingots paid for one missing companion of a fusion
    long long innateMagic = 0;  // the magic item the kind is born with ("geniusMagicType"; 0 none)
    std::vector<std::string> rankItems;  // award texts, rank r -> r + 1 at index r
    // The demands of its perfect matches, link i + 1 at index i: the
    // companion types it asks, groups parted by "，" and alternatives by
    // ":"; "" for a link that is not of demand type 1, which never counts.
    std::vector<std::string> links;
};

// A campaign level.
struct WorldLevel {
    long long id = 0;
    long long sceneId = 0;
    int monsters = 0;
    int coin = 0;
    int exp = 0;
    int stamina = 0;
    int dailyLimit = 0;
    long long leader = 0;     // the leading monster
    int enemyLevel = 1;
    // The award of the level's first three-star win, as the level's detail
    // shows it.
    std::string clearanceAward;
};

// A goal of the events hub's collection page.
struct WorldCollectionGoal {
    long long id = 0;
    std::string description;
    std::string award;
    int kind = 0;  // the table's collection type
};

// A companion-set goal.
struct WorldSetGoal {
    long long id = 0;
    std::vector<long long> companions;
    std::vector<WorldAward> awards;
};

// An offer of the arena's points shop, or a first-reached rank award.
struct WorldOffer {
    long long id = 0;
    int price = 0;  // points; for a rank award the rank to reach
    std::string award;
};

struct WorldRankGain {
    int attack = 0;
    int defence = 0;
    int magic = 0;
    int life = 0;
};

struct WorldEvolutionLevel {
    int merit = 0;
    int pills = 0;
    int attackPercent = 0;
    int defencePercent = 0;
    int magicPercent = 0;
    int lifePercent = 0;
};

struct WorldFusionRecipe {
    long long id = 0;
    long long target = 0;
    std::vector<long long> needs;
    int pills = 0;
};

struct WorldItemTemplate {
    long long id = 0;
    std::string name;
    int silverPrice = 0;
    int ingotPrice = 0;
    bool inShop = false;
    bool giftPack = false;  // a VIP gift pack of the shop
    int vipLevel = 0;
    // What using or opening one gives: a gift pack's contents
    // ("awardToString"), else what its screens show it gives
    // ("awardShowString"); the key an opening takes (0 none); and the
    // hero's level it takes to use one.
    std::string useAward;
    long long key = 0;
    int useLevel = 0;
};

// A row of the player level table: the experience that takes the hero from
// this level to the next, and the award of reaching this level.
struct WorldPlayerLevel {
    int level = 0;
    int upgradeNeed = 0;
    std::string award;
};

// A row of the level award table: the player level it asks, the companion
// it gives (0: none) and, for a row without one, the VIP experience it
// gives with as many ingots.
struct WorldLevelAward {
    int level = 0;
    long long companion = 0;
    int vipExp = 0;
};

// A temple task: the enemy of a battle task (0 none), the believers and
// merit its completion brings.
struct WorldTempleTask {
    long long enemy = 0;
    int believers = 0;
    int merit = 0;
};

// A temple level: the believers it takes to reach it and its award.
struct WorldTempleLevel {
    int level = 0;
    int believers = 0;
    std::string award;
};

// A piece of equipment's template: its type (slot), base figures, the
// silver of one strengthen step before the level's multiple, and what one
// step adds to its main stat.
struct WorldEquipTemplate {
    long long id = 0;
    int type = 0;
    int quality = 0;
    int attack = 0;
    int defence = 0;
    int life = 0;
    int strengthenCost = 0;
    int growth = 0;
};

// A magic item's template: its quality, which prices feeding it and which
// experience column its levels read, and the power and magic power it has
// at level 1 and gains a level (the feeding screen's previews).
struct WorldMagicTemplate {
    long long id = 0;
    int quality = 0;
    double basePower = 0;
    double powerGrowth = 0;
    double baseMagicPower = 0;
    double magicPowerGrowth = 0;
};

// An alchemy recipe: the alchemy level it opens at, the experience it
// brings, what it takes and what it makes (award texts).
struct WorldAlchemyRecipe {
    long long id = 0;
    int opensAt = 1;
    int exp = 0;
    std::string needs;
    std::string makes;
};

// An alchemy level: the experience that takes it to the next and the award
// of reaching it.
struct WorldAlchemyLevel {
    int level = 0;
    int upgradeExp = 0;
    std::string award;
};

class WorldTables {
public:
    // Reads the tables of `bundleRoot`/config; false (with `error` saying
    // which) when one cannot be read.
    bool load(const std::string& bundleRoot, std::string* error = nullptr);

    // Null for an id the tables lack. Monsters come from the monster table,
    // companions and heroes from the companion table.
    const WorldTemplate* companion(long long id) const;
    const WorldTemplate* monster(long long id) const;
    const std::vector<WorldTemplate>& monsters() const { return m_monsterList; }
    const WorldLevel* level(long long id) const;
    const std::vector<WorldLevel>& levels() const { return m_levels; }
    // What rank `rank` of a grade adds in all (0 at rank 0).
    WorldRankGain rankGain(int quality, int rank) const;
    // Evolution level `level` (0: none); null past the last level.
    const WorldEvolutionLevel* evolution(int level) const;
    int evolutionLevels() const { return static_cast<int>(m_evolutions.size()) - 1; }
    const std::vector<WorldFusionRecipe>& recipes() const { return m_recipes; }
    // By id: entry i is the goal with id i + 1.
    const std::vector<WorldCollectionGoal>& collectionGoals() const { return m_collectionGoals; }
    const std::vector<WorldSetGoal>& setGoals() const { return m_setGoals; }
    const std::vector<WorldOffer>& pointsOffers() const { return m_pointsOffers; }
    // In the table's row order, as the arena's award tab lists them: bit n of
    // the arena's award masks is row n (from 1).
    const std::vector<WorldOffer>& rankAwards() const { return m_rankAwards; }
    const WorldItemTemplate* item(long long id) const;
    const std::map<long long, WorldItemTemplate>& items() const { return m_items; }
    // The award of a campaign scene's peach (all its levels at three stars);
    // "" for a scene the table lacks.
    std::string sceneAward(long long sceneId) const;
    // The row of a player level; null past the table.
    const WorldPlayerLevel* playerLevel(int level) const;
    // The ingots of a level's fresh attempts after `bought` purchases today:
    // that row of the reset price table, the last row past its end.
    int levelResetPrice(int bought) const;
    // The price of a purchase of stamina, qi or god stamina after `bought`
    // such purchases today, likewise.
    int staminaPrice(int bought) const;
    // How many purchases of each of those a VIP level allows a day (0 for a
    // level the VIP table lacks).
    int purchaseLimit(int vip) const;
    // How many free refines of a mount's talents a VIP level allows a day.
    int horseRefineLimit(int vip) const;
    // The award text of a row of the top-up award table ("" when absent).
    std::string topUpAward(const std::string& key) const;
    // The enemy of a temple task (0 for a task without a battle).
    long long templeEnemy(int task) const;
    // A temple task by its index; null for one the table lacks.
    const WorldTempleTask* templeTask(int task) const;
    // A temple level's row; null past the table.
    const WorldTempleLevel* templeLevel(int level) const;
    // The level award table's rows, in order (the index a claim names).
    const std::vector<WorldLevelAward>& levelAwards() const { return m_levelAwards; }
    // The award of the newcomer page's login day `day` (from 1; empty past
    // the table), and the days the table has.
    std::vector<WorldAward> loginAward(int day) const;
    int loginAwardDays() const { return static_cast<int>(m_loginAwards.size()); }
    // A piece of equipment's template; null for an id the table lacks.
    const WorldEquipTemplate* equipment(long long id) const;
    // The silver of `times` strengthen steps of a piece at `level` whose
    // step costs `base` before the multiple, as the strengthen popup asks
    // it: one step the level's multiple, several the difference of the
    // running totals (rows past the table read its last).
    int strengthenPrice(int level, int times, int base) const;
    // The VIP level of `vipExp` experience by the VIP table.
    int vipLevel(int vipExp) const;
    // A floor of the six-path tower: its leading monster, its number of
    // monsters, its floor index and its first win's award; null for an id
    // the table lacks.
    struct TowerFloor {
        long long id = 0;
        long long leader = 0;
        int monsters = 0;
        int index = 1;
        std::string firstWinAward;  // the award of its first win, as the floor view shows it
    };
    const TowerFloor* towerFloor(long long id) const;
    // A mount's quality by the mount table; -1 for an id it lacks.
    int horseQuality(long long id) const;
    // A mount type's innate talent by the mount table (its first talent
    // slot); 0 for an id it lacks.
    long long horseInnateTalent(long long id) const;
    // The alchemy recipe table's rows; an alchemy level's row (null past the
    // table).
    const std::vector<WorldAlchemyRecipe>& alchemyRecipes() const { return m_alchemyRecipes; }
    const WorldAlchemyLevel* alchemyLevel(int level) const;
    // A magic item's template; null for an id the table lacks.
    const WorldMagicTemplate* magic(long long id) const;
    // The experience a magic item of `quality` needs in all to stand at
    // `level` (the experience table's row level - 1, a running total; its
    // last row past it; 0 for a quality the table lacks), and the last level
    // the table has.
    int magicExpToReach(int quality, int level) const;
    int magicLevels() const { return m_magicLevels; }

private:
    std::map<long long, WorldTemplate> m_companions;
    std::map<long long, WorldTemplate> m_monsters;
    std::vector<WorldTemplate> m_monsterList;
    std::vector<WorldLevel> m_levels;
    std::map<std::pair<int, int>, WorldRankGain> m_rankGains;
    std::vector<WorldEvolutionLevel> m_evolutions;
    std::vector<WorldFusionRecipe> m_recipes;
    std::vector<WorldCollectionGoal> m_collectionGoals;
    std::vector<WorldSetGoal> m_setGoals;
    std::vector<WorldOffer> m_pointsOffers;
    std::vector<WorldOffer> m_rankAwards;
    std::map<long long, WorldItemTemplate> m_items;
    std::map<int, WorldPlayerLevel> m_playerLevels;
    std::map<long long, std::string> m_sceneAwards;
    std::vector<int> m_resetPrices;
    std::vector<int> m_staminaPrices;
    std::map<int, int> m_purchaseLimits;
    std::map<int, int> m_horseRefineLimits;
    std::map<std::string, std::string> m_topUpAwards;
    std::map<int, WorldTempleTask> m_templeTasks;
    std::map<int, WorldTempleLevel> m_templeLevels;
    std::vector<WorldLevelAward> m_levelAwards;
    std::map<int, WorldAward> m_loginAwards;
    std::map<long long, WorldEquipTemplate> m_equipment;
    std::vector<double> m_strengthenMultiples;
    std::vector<double> m_strengthenTotals;
    std::map<int, int> m_vipExp;
    std::map<long long, TowerFloor> m_towerFloors;
    std::map<long long, int> m_horseQualities;
    std::map<long long, long long> m_horseInnateTalents;
    std::vector<WorldAlchemyRecipe> m_alchemyRecipes;
    std::map<int, WorldAlchemyLevel> m_alchemyLevels;
    std::map<long long, WorldMagicTemplate> m_magics;
    std::vector<std::vector<int>> m_magicExp;  // by quality, row by row
    int m_magicLevels = 0;
};

}  // namespace standin
