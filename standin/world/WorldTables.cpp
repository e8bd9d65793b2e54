/*
 * Turns a folder of CSV tables into typed rows in memory and answers lookups on them.
 * WorldTable::read splits each file into a header and rows of text, and WorldTables::load copies
 * the cells it needs into maps and lists, converting numbers on the way. The lookups only read
 * those members, so load has to succeed before they can find anything. Cells are fetched by column
 * name, and a missing column or an unreadable number comes out as empty text or 0 instead of an
 * error. Pointers the lookups return lead into the tables' own storage, so they must not outlive
 * the WorldTables object.
 */
#include "standin/world/WorldTables.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace standin {

namespace {

// The fields of one CSV line; a quoted field keeps its commas, and two
// double quotes inside it stand for one.
std::vector<std::string> fieldsOf(const std::string& line)
{
    // Starting with one empty field means the count is always one more than the commas outside
    // quotes, so "a,,b" gives three fields and a trailing comma gives an empty last one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // Only a comma outside quotes gets here, so this is the one place where a new field
            // starts.
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

// Reads the leading digits and stops at the first other character: "12" gives 12, "3.7" gives 3,
// and empty text or a word gives 0. An absent cell can therefore not be told from a written 0.
int toInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

}  // namespace

// Adds to whatever the table already holds, so it is meant for a fresh WorldTable. False means the
// file could not be opened or has no first line; a header with no rows under it is still a
// success.
bool WorldTable::read(const std::string& path)
{
    // Binary mode keeps the bytes as they are on every platform, so lines ending in CR LF still
    // carry their '\r'; fieldsOf drops it when it stands outside quotes.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    if (!std::getline(in, line)) return false;
    // A UTF-8 byte order mark would otherwise become part of the first column's name, and lookups
    // of that column would find nothing.
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::vector<std::string> header = fieldsOf(line);
    // emplace does not replace an existing key, so when two columns share a name the first one is
    // read.
    for (size_t i = 0; i < header.size(); ++i) m_columns.emplace(header[i], i);
    // Lines are cut before quotes are looked at, so a row is one physical line of the file.
    while (std::getline(in, line)) {
        // Blank lines are skipped because fieldsOf would turn each into a row with one empty
        // field, which load would then store under id 0.
        if (line.empty() || line == "\r") continue;
        m_rows.push_back(fieldsOf(line));
    }
    return !m_columns.empty();
}

// A row past the end, an unknown column and a row shorter than the header all give empty text, so
// callers need no checks of their own. It also means that a mistyped column name in load shows up
// only as empty or zero values.
std::string WorldTable::text(size_t row, const std::string& column) const
{
    auto found = m_columns.find(column);
    if (row >= m_rows.size() || found == m_columns.end() || found->second >= m_rows[row].size()) return std::string();
    return m_rows[row][found->second];
}

long long WorldTable::number(size_t row, const std::string& column) const
{
    return std::atoll(text(row, column).c_str());
}

// Splits at '|' and reads each part as kind:typeId:count. A part that lacks a number or a colon is
// dropped while the others stay: "7:1001:2|x|1:0:500" gives two awards, and empty text gives none.
std::vector<WorldAward> worldAwards(const std::string& text)
{
    std::vector<WorldAward> awards;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, '|');) {
        WorldAward award;
        char colon1 = 0, colon2 = 0;
        std::istringstream fields(part);
        if (fields >> award.kind >> colon1 >> award.typeId >> colon2 >> award.count && colon1 == ':' &&
            colon2 == ':')
            awards.push_back(award);
    }
    return awards;
}

// Reads all the files first and fills the members only afterwards, so a false return leaves the
// members as they were. Nothing is cleared beforehand: a second load would overwrite map entries
// but append to the lists again, which shifts those read by position, so call it once per object.
bool WorldTables::load(const std::string& bundleRoot, std::string* error)
{
    const std::string folder = bundleRoot + "/config/";
    // Lives only as long as this call; the cells are copied out as text or numbers, so nothing
    // kept afterwards points into it. A std::map keeps references to its entries valid while
    // others are added, which the references below rely on.
    std::map<std::string, WorldTable> tables;
    // A table used below must be named in this list. Otherwise tables[...] would quietly create an
    // empty one, and its rows would be missing without load failing.
    for (const char* name : {"XNpc", "XMonster", "XLevel", "XNpcStrengthen", "XNpcEvolution", "XEvolution",
                             "XRewardCollection", "XRewardRelation", "XRewareIntegral", "XRewardRank", "XItem",
                             "DRward", "XLevelTemple", "XLevelSix", "XPlayer", "XLevelReset", "XSpiritPrice", "XVip", "XScene",
                             "XTempleExp", "XRewardLevel", "XRewardLogin", "XEquip", "XEquipStrengthen", "XHorse",
                             "XAlchemistRecipe", "XAlchemistExp", "XMagic", "XMagicExp"}) {
        if (!tables[name].read(folder + name + ".csv")) {
            if (error) *error = folder + name + ".csv cannot be read";
            return false;
        }
    }

    // Companions and monsters share these column names, so a column renamed in only one of the two
    // files would read as 0 or empty for that kind alone.
    auto figuresOf = [](const WorldTable& t, size_t row, WorldTemplate& out) {
        out.id = t.number(row, "id");
        out.name = t.text(row, "name");
        out.quality = toInt(t.text(row, "quality"));
        out.attack = toInt(t.text(row, "baseAttack"));
        out.defence = toInt(t.text(row, "baseDefense"));
        out.magic = toInt(t.text(row, "baseMagic"));
        out.life = toInt(t.text(row, "baseHp"));
    };
    const WorldTable& npcs = tables["XNpc"];
    for (size_t row = 0; row < npcs.rows(); ++row) {
        WorldTemplate t;
        figuresOf(npcs, row, t);
        t.evolveTarget = npcs.number(row, "evoluationTargetId");
        t.evolveLevels = toInt(npcs.text(row, "evoluationLevel"));
        t.stonesToRecruit = toInt(npcs.text(row, "spiritToRecruit"));
        t.releaseMerit = toInt(npcs.text(row, "cardMeritNum"));
        t.stoneReleaseMerit = toInt(npcs.text(row, "spiritMeritNum"));
        t.forcePrice = toInt(npcs.text(row, "compelPrice"));
        t.innateMagic = npcs.number(row, "geniusMagicType");
        // The rank is the position plus one: rankItems[0] holds gradeNeedStr1. Empty cells are
        // pushed too, so the list has seven entries and the positions hold.
        for (int rank = 1; rank <= 7; ++rank) t.rankItems.push_back(npcs.text(row, "gradeNeedStr" + std::to_string(rank)));
        for (int link = 1; link <= 6; ++link) {
            const std::string karma = "karma" + std::to_string(link);
            // A link whose demand type is not 1 is kept as empty text instead of being left out,
            // so links[2] is still karma3.
            t.links.push_back(toInt(npcs.text(row, karma + "DemandTypeInt")) == 1 ? npcs.text(row, karma + "DemandId")
                                                                                 : std::string());
        }
        // When two rows share an id the later one replaces the earlier, as in the other maps
        // filled by assignment here.
        m_companions[t.id] = t;
    }
    const WorldTable& monsters = tables["XMonster"];
    for (size_t row = 0; row < monsters.rows(); ++row) {
        WorldTemplate t;
        figuresOf(monsters, row, t);
        m_monsters[t.id] = t;
        // The list keeps the rows in file order, repeated ids included, while the map above holds
        // one entry per id.
        m_monsterList.push_back(t);
    }
    const WorldTable& levels = tables["XLevel"];
    for (size_t row = 0; row < levels.rows(); ++row) {
        WorldLevel level;
        level.id = levels.number(row, "id");
        level.sceneId = levels.number(row, "groupID");
        level.monsters = toInt(levels.text(row, "monsterNum"));
        level.coin = toInt(levels.text(row, "coinAward"));
        level.exp = toInt(levels.text(row, "expAward"));
        level.stamina = toInt(levels.text(row, "staminaCost"));
        level.dailyLimit = toInt(levels.text(row, "dailyLimit"));
        level.leader = levels.number(row, "stance1");
        // An empty or zero roleLv becomes level 1, so an enemy level is never below 1.
        level.enemyLevel = std::max(1, toInt(levels.text(row, "roleLv")));
        level.clearanceAward = levels.text(row, "clearanceAwardString");
        m_levels.push_back(level);
    }
    const WorldTable& ranks = tables["XNpcStrengthen"];
    for (size_t row = 0; row < ranks.rows(); ++row) {
        WorldRankGain gain;
        gain.attack = toInt(ranks.text(row, "attackAdd"));
        gain.defence = toInt(ranks.text(row, "defendAdd"));
        gain.magic = toInt(ranks.text(row, "mpAdd"));
        gain.life = toInt(ranks.text(row, "hpAdd"));
        // Keyed by quality and rank together, in that order; rankGain has to build its key the
        // same way.
        m_rankGains[{toInt(ranks.text(row, "quality")), toInt(ranks.text(row, "diyerLv"))}] = gain;
    }
    const WorldTable& evolutions = tables["XNpcEvolution"];
    for (size_t row = 0; row < evolutions.rows(); ++row) {
        // The row's id becomes its position in the list, with negative ids moved to 0. Ids 1 and 3
        // alone give four entries, of which 0 and 2 stay default-made.
        const size_t level = static_cast<size_t>(std::max(0LL, evolutions.number(row, "id")));
        if (m_evolutions.size() <= level) m_evolutions.resize(level + 1);
        WorldEvolutionLevel& e = m_evolutions[level];
        e.merit = toInt(evolutions.text(row, "consumeMerit"));
        e.pills = toInt(evolutions.text(row, "drugNum"));
        e.attackPercent = toInt(evolutions.text(row, "buffAttack"));
        e.defencePercent = toInt(evolutions.text(row, "buffDefense"));
        e.magicPercent = toInt(evolutions.text(row, "buffMagic"));
        e.lifePercent = toInt(evolutions.text(row, "buffHp"));
    }
    // Keeps entry 0 present even when the table has no rows, so evolution(0) returns an entry and
    // not null after a load.
    if (m_evolutions.empty()) m_evolutions.resize(1);
    const WorldTable& recipes = tables["XEvolution"];
    for (size_t row = 0; row < recipes.rows(); ++row) {
        WorldFusionRecipe recipe;
        recipe.id = recipes.number(row, "id");
        recipe.target = recipes.number(row, "targetId");
        recipe.pills = toInt(recipes.text(row, "drugCount"));
        for (int i = 1; i <= 8; ++i) {
            const long long need = recipes.number(row, "requirement" + std::to_string(i));
            // Unused requirement columns read as 0 and are left out, so the list is packed and its
            // positions do not match the column numbers. An id named twice stays twice.
            if (need > 0) recipe.needs.push_back(need);
        }
        m_recipes.push_back(recipe);
    }
    const WorldTable& collection = tables["XRewardCollection"];
    for (size_t row = 0; row < collection.rows(); ++row)
        m_collectionGoals.push_back({collection.number(row, "id"), collection.text(row, "description"),
                                     collection.text(row, "awardString"),
                                     toInt(collection.text(row, "collectionType"))});
    // The hub's status lists the goals by id.
    std::stable_sort(m_collectionGoals.begin(), m_collectionGoals.end(),
                     [](const WorldCollectionGoal& a, const WorldCollectionGoal& b) { return a.id < b.id; });
    const WorldTable& sets = tables["XRewardRelation"];
    for (size_t row = 0; row < sets.rows(); ++row) {
        WorldSetGoal goal;
        goal.id = sets.number(row, "id");
        for (int i = 1; i <= 8; ++i) {
            const long long companion = sets.number(row, "Npc" + std::to_string(i));
            if (companion > 0) goal.companions.push_back(companion);
        }
        for (int i = 1; i <= 2; ++i) {
            const std::string n = std::to_string(i);
            // The column names are not uniform: the number stands in the middle of award1Type and
            // award1ID but at the end of awardCount1.
            WorldAward award{toInt(sets.text(row, "award" + n + "Type")), sets.number(row, "award" + n + "ID"),
                             toInt(sets.text(row, "awardCount" + n))};
            // An award slot counts only with both a kind and a count above 0; a blank slot reads
            // as zeros and is skipped.
            if (award.kind > 0 && award.count > 0) goal.awards.push_back(award);
        }
        m_setGoals.push_back(goal);
    }
    const WorldTable& points = tables["XRewareIntegral"];
    for (size_t row = 0; row < points.rows(); ++row)
        m_pointsOffers.push_back({points.number(row, "id"), toInt(points.text(row, "points")),
                                  points.text(row, "configText")});
    const WorldTable& rankAwards = tables["XRewardRank"];
    for (size_t row = 0; row < rankAwards.rows(); ++row)
        m_rankAwards.push_back({rankAwards.number(row, "id"), toInt(rankAwards.text(row, "rankingNum")),
                                rankAwards.text(row, "awardStr")});
    const WorldTable& items = tables["XItem"];
    for (size_t row = 0; row < items.rows(); ++row) {
        WorldItemTemplate item;
        item.id = items.number(row, "id");
        item.name = items.text(row, "name");
        item.silverPrice = toInt(items.text(row, "price"));
        item.ingotPrice = toInt(items.text(row, "dollar"));
        item.giftPack = toInt(items.text(row, "inOffer")) == 1;
        // A gift pack counts as being in the shop even when its inShop cell is not 1, so giftPack
        // has to be set first.
        item.inShop = toInt(items.text(row, "inShop")) == 1 || item.giftPack;
        item.vipLevel = toInt(items.text(row, "vipLevel"));
        item.useAward = items.text(row, "awardToString");
        // Text of one character, such as "0", is treated like an empty cell, and the award shown
        // to the player is taken in its place.
        if (item.useAward.size() <= 1) item.useAward = items.text(row, "awardShowString");
        item.key = items.number(row, "consumeItemId");
        item.useLevel = toInt(items.text(row, "useLv"));
        m_items[item.id] = item;
    }
    const WorldTable& topUps = tables["DRward"];
    for (size_t row = 0; row < topUps.rows(); ++row) m_topUpAwards[topUps.text(row, "reward")] = topUps.text(row, "awardStr");
    const WorldTable& players = tables["XPlayer"];
    for (size_t row = 0; row < players.rows(); ++row) {
        WorldPlayerLevel level{toInt(players.text(row, "id")), toInt(players.text(row, "upgradeNeed")),
                               players.text(row, "rewardStr")};
        m_playerLevels[level.level] = level;
    }
    const WorldTable& resets = tables["XLevelReset"];
    // The row order is the price order: the first row is the price with no purchase made yet.
    // Sorting or skipping rows here would change what priceAfter answers.
    for (size_t row = 0; row < resets.rows(); ++row) m_resetPrices.push_back(toInt(resets.text(row, "price")));
    const WorldTable& spirit = tables["XSpiritPrice"];
    for (size_t row = 0; row < spirit.rows(); ++row) m_staminaPrices.push_back(toInt(spirit.text(row, "spiritPrice")));
    const WorldTable& scenes = tables["XScene"];
    for (size_t row = 0; row < scenes.rows(); ++row) m_sceneAwards[scenes.number(row, "id")] = scenes.text(row, "awardStr");
    const WorldTable& vip = tables["XVip"];
    for (size_t row = 0; row < vip.rows(); ++row) {
        // One VIP row feeds three maps under the same level: the two limits, and the experience
        // that vipLevel compares against.
        m_purchaseLimits[toInt(vip.text(row, "level"))] = toInt(vip.text(row, "buyStaminaLimit"));
        m_horseRefineLimits[toInt(vip.text(row, "level"))] = toInt(vip.text(row, "trainHorseLimit"));
        m_vipExp[toInt(vip.text(row, "level"))] = toInt(vip.text(row, "exp"));
    }
    const WorldTable& temple = tables["XLevelTemple"];
    for (size_t row = 0; row < temple.rows(); ++row)
        m_templeTasks[toInt(temple.text(row, "id"))] = {temple.number(row, "enemyTypeId"),
                                                        toInt(temple.text(row, "baseBelieverIncrease")),
                                                        toInt(temple.text(row, "baseMeritIncrease"))};
    const WorldTable& templeLevels = tables["XTempleExp"];
    for (size_t row = 0; row < templeLevels.rows(); ++row) {
        WorldTempleLevel level{toInt(templeLevels.text(row, "level")),
                               toInt(templeLevels.text(row, "believerRequirement")),
                               templeLevels.text(row, "rewardStr")};
        m_templeLevels[level.level] = level;
    }
    const WorldTable& levelAwards = tables["XRewardLevel"];
    for (size_t row = 0; row < levelAwards.rows(); ++row)
        m_levelAwards.push_back({toInt(levelAwards.text(row, "level")), levelAwards.number(row, "npcId"),
                                 toInt(levelAwards.text(row, "vipExp"))});
    const WorldTable& logins = tables["XRewardLogin"];
    // The rows give only an item id and a count; the award's kind is fixed at 7 for all of them.
    for (size_t row = 0; row < logins.rows(); ++row)
        m_loginAwards[toInt(logins.text(row, "id"))] = {7, logins.number(row, "itemID"),
                                                        toInt(logins.text(row, "count"))};
    const WorldTable& equipment = tables["XEquip"];
    for (size_t row = 0; row < equipment.rows(); ++row) {
        WorldEquipTemplate piece;
        piece.id = equipment.number(row, "id");
        piece.type = toInt(equipment.text(row, "type"));
        piece.quality = toInt(equipment.text(row, "quality"));
        piece.attack = toInt(equipment.text(row, "baseAttack"));
        piece.defence = toInt(equipment.text(row, "baseDefense"));
        piece.life = toInt(equipment.text(row, "baseHp"));
        piece.strengthenCost = toInt(equipment.text(row, "baseStrengthenCost"));
        // The main stat grows by the first growth the row gives, as the
        // strengthen popup reads it.
        for (const char* column : {"attackGrowth", "defenseGrowth", "hpGrowth"}) {
            // Growths of 0, 12 and 30 give 12: attack is tried first, then defence, then life. If
            // all three are 0 the growth stays 0.
            piece.growth = toInt(equipment.text(row, column));
            if (piece.growth != 0) break;
        }
        m_equipment[piece.id] = piece;
    }
    const WorldTable& strengthen = tables["XEquipStrengthen"];
    for (size_t row = 0; row < strengthen.rows(); ++row) {
        // Both columns are filled row by row, so the same position means the same level in each:
        // position 0 is level 1, as strengthenRow reads it.
        m_strengthenMultiples.push_back(std::atof(strengthen.text(row, "strengthenMultiple").c_str()));
        m_strengthenTotals.push_back(std::atof(strengthen.text(row, "total").c_str()));
    }
    const WorldTable& tower = tables["XLevelSix"];
    for (size_t row = 0; row < tower.rows(); ++row) {
        // The floor's level index is raised to at least 1, so an empty cell does not give level 0.
        TowerFloor floor{tower.number(row, "id"), tower.number(row, "stance1"), toInt(tower.text(row, "npcCount")),
                         std::max(1, toInt(tower.text(row, "levelIndex"))), tower.text(row, "awardStr")};
        m_towerFloors[floor.id] = floor;
    }
    const WorldTable& horses = tables["XHorse"];
    for (size_t row = 0; row < horses.rows(); ++row) {
        m_horseQualities[horses.number(row, "id")] = toInt(horses.text(row, "quality"));
        m_horseInnateTalents[horses.number(row, "id")] = horses.number(row, "geniusTypeId");
    }
    const WorldTable& magics = tables["XMagic"];
    for (size_t row = 0; row < magics.rows(); ++row) {
        WorldMagicTemplate t;
        t.id = magics.number(row, "id");
        t.quality = toInt(magics.text(row, "quality"));
        t.basePower = std::atof(magics.text(row, "basePower").c_str());
        t.powerGrowth = std::atof(magics.text(row, "increment").c_str());
        t.baseMagicPower = std::atof(magics.text(row, "baseMagicPower").c_str());
        t.magicPowerGrowth = std::atof(magics.text(row, "magicPowerIncrement").c_str());
        m_magics[t.id] = t;
    }
    // The experience columns by quality, lowest first.
    const WorldTable& magicExp = tables["XMagicExp"];
    // The order of these names fixes the quality numbers magicExpToReach takes: 0 is the first
    // column and 5 the last. Reordering them would hand out another quality's figures.
    for (const char* column : {"talismanEXPD", "talismanEXPB", "talismanEXPY", "talismanEXPJ", "talismanEXPS",
                               "talismanEXPSS"}) {
        m_magicExp.emplace_back();
        for (size_t row = 0; row < magicExp.rows(); ++row) m_magicExp.back().push_back(toInt(magicExp.text(row, column)));
    }
    m_magicLevels = static_cast<int>(magicExp.rows());
    const WorldTable& made = tables["XAlchemistRecipe"];
    for (size_t row = 0; row < made.rows(); ++row)
        m_alchemyRecipes.push_back({made.number(row, "id"), toInt(made.text(row, "needGoldMetallurgyLv")),
                                    toInt(made.text(row, "getEXP")), made.text(row, "needStr"),
                                    made.text(row, "awardStr")});
    const WorldTable& alchemy = tables["XAlchemistExp"];
    for (size_t row = 0; row < alchemy.rows(); ++row) {
        const int level = toInt(alchemy.text(row, "id"));
        // The level is stored in the value as well as in the key, so a caller holding only the
        // pointer still knows which level it is.
        m_alchemyLevels[level] = {level, toInt(alchemy.text(row, "upgradeExp")), alchemy.text(row, "rewardStr")};
    }
    return true;
}

const WorldTemplate* WorldTables::companion(long long id) const
{
    auto found = m_companions.find(id);
    return found == m_companions.end() ? nullptr : &found->second;
}

const WorldTemplate* WorldTables::monster(long long id) const
{
    auto found = m_monsters.find(id);
    return found == m_monsters.end() ? nullptr : &found->second;
}

const WorldLevel* WorldTables::level(long long id) const
{
    // Scans in file order, so the first row with the id wins if it is repeated, unlike the map
    // lookups, where the last one does.
    for (const WorldLevel& level : m_levels)
        if (level.id == id) return &level;
    return nullptr;
}

WorldRankGain WorldTables::rankGain(int quality, int rank) const
{
    // A quality and rank without a row give a default-made gain, so the caller gets a value and
    // never has to check for null.
    auto found = m_rankGains.find({quality, rank});
    return found == m_rankGains.end() ? WorldRankGain() : found->second;
}

const WorldEvolutionLevel* WorldTables::evolution(int level) const
{
    // The sign is tested before the cast, since a negative level cast to size_t would become a
    // huge index.
    if (level < 0 || level >= static_cast<int>(m_evolutions.size())) return nullptr;
    return &m_evolutions[static_cast<size_t>(level)];
}

const WorldItemTemplate* WorldTables::item(long long id) const
{
    auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : &found->second;
}

std::string WorldTables::sceneAward(long long sceneId) const
{
    auto found = m_sceneAwards.find(sceneId);
    return found == m_sceneAwards.end() ? std::string() : found->second;
}

const WorldPlayerLevel* WorldTables::playerLevel(int level) const
{
    auto found = m_playerLevels.find(level);
    return found == m_playerLevels.end() ? nullptr : &found->second;
}

namespace {

// A price list's row for `bought` purchases made, the last row past its end
// (as the client's lookup clamps it).
int priceAfter(const std::vector<int>& prices, int bought)
{
    // With prices 10, 20 and 50, no purchase made gives 10, two give 50, and seven still give 50.
    // A negative count also reads the last row, and an empty list gives 0, which keeps size() - 1
    // from wrapping round.
    if (prices.empty()) return 0;
    const size_t row = bought < 0 ? prices.size() - 1 : std::min(static_cast<size_t>(bought), prices.size() - 1);
    return prices[row];
}

}  // namespace

int WorldTables::levelResetPrice(int bought) const
{
    return priceAfter(m_resetPrices, bought);
}

int WorldTables::staminaPrice(int bought) const
{
    return priceAfter(m_staminaPrices, bought);
}

int WorldTables::horseRefineLimit(int vip) const
{
    // The empty test has to come first, because rbegin() must not be read on an empty map. With
    // rows for levels 1, 2 and 5, VIP 7 gets level 5's limit, while 0 and 3 get 0: only levels
    // above the highest row fall back to it.
    if (m_horseRefineLimits.empty()) return 0;
    auto found = m_horseRefineLimits.find(vip);
    if (found != m_horseRefineLimits.end()) return found->second;
    return vip > m_horseRefineLimits.rbegin()->first ? m_horseRefineLimits.rbegin()->second : 0;
}

int WorldTables::purchaseLimit(int vip) const
{
    // A level above the table's highest reads its highest row, as the client does.
    if (m_purchaseLimits.empty()) return 0;
    // A level missing below the highest one gives 0, not the limit of its nearest neighbour.
    auto found = m_purchaseLimits.find(vip);
    if (found != m_purchaseLimits.end()) return found->second;
    return vip > m_purchaseLimits.rbegin()->first ? m_purchaseLimits.rbegin()->second : 0;
}

std::string WorldTables::topUpAward(const std::string& key) const
{
    auto found = m_topUpAwards.find(key);
    return found == m_topUpAwards.end() ? std::string() : found->second;
}

// 0 stands both for a task without a row and for a row whose enemy cell is empty.
long long WorldTables::templeEnemy(int task) const
{
    const WorldTempleTask* found = templeTask(task);
    return found == nullptr ? 0 : found->enemy;
}

const WorldTempleTask* WorldTables::templeTask(int task) const
{
    auto found = m_templeTasks.find(task);
    return found == m_templeTasks.end() ? nullptr : &found->second;
}

const WorldTempleLevel* WorldTables::templeLevel(int level) const
{
    auto found = m_templeLevels.find(level);
    return found == m_templeLevels.end() ? nullptr : &found->second;
}

// Gives a list of one award, or an empty list for a day without a row, the same form worldAwards
// returns.
std::vector<WorldAward> WorldTables::loginAward(int day) const
{
    auto found = m_loginAwards.find(day);
    if (found == m_loginAwards.end()) return {};
    return {found->second};
}

const WorldEquipTemplate* WorldTables::equipment(long long id) const
{
    auto found = m_equipment.find(id);
    return found == m_equipment.end() ? nullptr : &found->second;
}

namespace {

// Row `level` (from 1) of a strengthen column, the last row past its end;
// 0 for level 0 and below.
double strengthenRow(const std::vector<double>& rows, int level)
{
    // Level 1 is position 0, hence the - 1 after the clamp. With four rows, levels 4 and 9 both
    // read position 3. The tests on the left keep the subtraction from wrapping below 0.
    if (level <= 0 || rows.empty()) return 0;
    return rows[std::min(static_cast<size_t>(level), rows.size()) - 1];
}

}  // namespace

int WorldTables::strengthenPrice(int level, int times, int base) const
{
    // The popup works the price out in single precision and drops the
    // fraction; the world asks the same figure.
    if (times == 1) return static_cast<int>(static_cast<float>(base) * static_cast<float>(strengthenRow(m_strengthenMultiples, level)));
    // Several steps cost the difference of two totals. With totals 1, 3, 6 and 10, two steps from
    // level 2 at base 100 take row 3 less row 1, 6 - 1 = 5, so 500. From level 1 the lower total
    // is 0. Past the table both rows clamp to the last, so steps beyond it add nothing here, while
    // a single step goes on costing the last multiple.
    const float steps = static_cast<float>(strengthenRow(m_strengthenTotals, level + times - 1) -
                                           strengthenRow(m_strengthenTotals, level - 1));
    // The totals are subtracted in double and only then narrowed to float. Changing that order, or
    // multiplying in double, can move the result across a whole number and so change the price
    // after the fraction is dropped.
    return static_cast<int>(steps * static_cast<float>(base));
}

// Looks at all rows and keeps the highest level whose experience is reached, so it does not depend
// on the requirements rising with the level. With 100 for level 1 and 500 for level 2, 499 gives
// 1; below every requirement the answer is 0.
int WorldTables::vipLevel(int vipExp) const
{
    int level = 0;
    for (const auto& row : m_vipExp)
        if (vipExp >= row.second) level = std::max(level, row.first);
    return level;
}

const WorldAlchemyLevel* WorldTables::alchemyLevel(int level) const
{
    auto found = m_alchemyLevels.find(level);
    return found == m_alchemyLevels.end() ? nullptr : &found->second;
}

// Gives 0 when the horse has no row, the same as for a row whose talent cell is empty.
long long WorldTables::horseInnateTalent(long long id) const
{
    auto found = m_horseInnateTalents.find(id);
    return found == m_horseInnateTalents.end() ? 0 : found->second;
}

const WorldMagicTemplate* WorldTables::magic(long long id) const
{
    auto found = m_magics.find(id);
    return found == m_magics.end() ? nullptr : &found->second;
}

int WorldTables::magicExpToReach(int quality, int level) const
{
    // Quality is a position in the columns load filled, lowest first, and levels start at 1;
    // anything outside gives 0. The tests also make the casts and the level - 1 below valid.
    if (quality < 0 || static_cast<size_t>(quality) >= m_magicExp.size() || level < 1) return 0;
    const std::vector<int>& column = m_magicExp[static_cast<size_t>(quality)];
    if (column.empty()) return 0;
    // Row n - 1 for level n; past the table its last row.
    const size_t row = std::min(static_cast<size_t>(level - 1), column.size() - 1);
    return column[row];
}

int WorldTables::horseQuality(long long id) const
{
    auto found = m_horseQualities.find(id);
    // -1 and not 0 for an unknown horse, because 0 is what a row with an empty or zero quality
    // cell gives.
    return found == m_horseQualities.end() ? -1 : found->second;
}

const WorldTables::TowerFloor* WorldTables::towerFloor(long long id) const
{
    auto found = m_towerFloors.find(id);
    return found == m_towerFloors.end() ? nullptr : &found->second;
}

}  // namespace standin
