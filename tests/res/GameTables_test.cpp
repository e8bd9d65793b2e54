// The staged tables as one whole: the ids the game gives a meaning carry it,
// every id a table or the code names is a row of its table, one thing has
// one name (in the tables and on its icon), and the stand-in world can read
// and count everything it answers from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ResourceLint.h"
#include "standin/world/WorldReplies.h"
#include "standin/world/WorldTables.h"
#include "tests/support/TestPaths.h"

namespace {

using marmot::test::Table;

// The files below a folder whose names end in one of `endings`, at any depth.
std::vector<std::string> filesBelow(const std::string& root, const std::vector<std::string>& endings)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        for (const std::string& ending : endings)
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                found.push_back(entry.path().string());
    }
    return found;
}

// Staged tables by name ("XItem"), each row by its first column.
class GameTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XItem", "XNpc", "XMonster", "XEquip", "XMagic", "XHorse", "XLevel", "XLevelSix",
                                 "XLevelTemple", "XRewardLogin", "XLuck", "XRewardRelation", "DRward"}) {
            std::string error;
            ASSERT_TRUE(marmot::test::readTable(std::string(name) + ".csv", tables[name], error)) << error;
        }
    }

    const std::map<std::string, std::string>* row(const std::string& table, const std::string& id)
    {
        const Table& t = tables[table];
        const std::string key = t.header.empty() ? "id" : t.header[0];
        for (const auto& r : t.rows)
            if (r.count(key) && r.at(key) == id) return &r;
        return nullptr;
    }

    // The table an award of `kind` names its id in ("" for kinds that name
    // no row).
    static std::string tableOfKind(int kind)
    {
        switch (kind) {
        case 2:
        case 10: return "XNpc";
        case 3: return "XMagic";
        case 5: return "XEquip";
        case 7:
        case 101:
        case 104:
        case 105:
        case 106:
        case 109: return "XItem";
        case 8: return "XHorse";
        default: return "";
        }
    }

    // Calls `visit` with every award text of every staged table: the table's
    // file name, the column and the text.
    static void forEachAwardText(
        const std::function<void(const std::string&, const std::string&, const std::string&)>& visit)
    {
        const std::regex awardText("[0-9]+:[0-9]+:[0-9]+(\\|[0-9]+:[0-9]+:[0-9]+)*");
        std::vector<std::string> names;
        for (const std::string& path : filesBelow(marmot::test::stagedResources() + "/config", {".csv"}))
            names.push_back(path.substr(path.rfind('/') + 1));
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names) {
            Table table;
            std::string error;
            ASSERT_TRUE(marmot::test::readTable(name, table, error)) << error;
            for (const auto& r : table.rows)
                for (const auto& cell : r)
                    if (std::regex_match(cell.second, awardText)) visit(name, cell.first, cell.second);
        }
    }

    marmot::test::StagedResources staged;
    std::map<std::string, Table> tables;
};

// The item ids the game reads with a meaning of their own, as the code and
// the currencies know them: name and kind (the item table's "subType").
TEST_F(GameTables, TheIdsTheGameGivesAMeaningCarryItInTheItemTable)
{
    struct Meaning {
        const char* id;
        const char* name;
        const char* kind;
    };
    const Meaning meanings[] = {
        {"40001", "银两", "货币"},      // the player's silver
        {"40002", "元宝", "货币"},      // the player's ingots
        {"40003", "功德", "货币"},      // the player's merit
        {"40004", "竞技积分", "功能"},  // the arena points
        {"40013", "功勋令", "功能"},    // counted by the arena's points exchange
        {"40019", "化身丹", "丹药"},    // the evolution pill
        {"40020", "融合丹", "丹药"},    // the fusion pill
        {"40021", "十里令", "功能"},    // the summon tokens of the three draw grades
        {"40022", "百里令", "功能"},
        {"40023", "万里令", "功能"},
        {"40043", "改名卡", "功能"},    // the rename card
        {"40094", "银两", "货币"},      // silver and ingots as awards
        {"40095", "元宝", "货币"},
    };
    for (const Meaning& m : meanings) {
        SCOPED_TRACE(m.id);
        const auto* item = row("XItem", m.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->at("name"), m.name);
        EXPECT_EQ(item->at("subType"), m.kind);
    }
    // The fallback templates of the lookups, and the top-up award rows of
    // the first, second and daily top-up pages and the month card.
    EXPECT_NE(row("XEquip", "30012"), nullptr);
    EXPECT_NE(row("XMagic", "20001"), nullptr);
    EXPECT_NE(row("XNpc", "10001"), nullptr);
    EXPECT_NE(row("XHorse", "60009"), nullptr);
    for (const char* key : {"2026", "2029", "2032", "4178"}) EXPECT_NE(row("DRward", key), nullptr) << key;
}

// Every award text of every staged table, and every column that holds an
// item id, names a row of the table its kind belongs to.
TEST_F(GameTables, EveryIdATableNamesIsARowOfItsTable)
{
    int awards = 0;
    forEachAwardText([&](const std::string& name, const std::string& column, const std::string& text) {
        for (const standin::WorldAward& award : standin::worldAwards(text)) {
            const std::string in = tableOfKind(award.kind);
            if (in.empty()) continue;
            ++awards;
            EXPECT_NE(row(in, std::to_string(award.typeId)), nullptr) << name << ":" << column << " names " << text;
        }
    });
    EXPECT_GT(awards, 100);

    struct Column {
        const char* table;
        const char* column;
        const char* names;
    };
    const Column columns[] = {{"XRewardLogin", "itemID", "XItem"}, {"XLuck", "itemID", "XItem"},
                              {"XHorse", "freeAwardId", "XItem"},  {"XItem", "consumeItemId", "XItem"},
                              {"XLevel", "stance1", "XMonster"},   {"XLevelSix", "stance1", "XMonster"},
                              {"XLevelTemple", "enemyTypeId", "XMonster"}};
    for (const Column& c : columns) {
        for (const auto& r : tables[c.table].rows) {
            const std::string id = r.count(c.column) ? r.at(c.column) : "";
            if (id.empty() || id == "0") continue;
            EXPECT_NE(row(c.names, id), nullptr) << c.table << ":" << c.column << " names " << id;
        }
    }
    for (const auto& r : tables["XRewardRelation"].rows) {
        for (const char* n : {"1", "2"}) {
            const std::string in = tableOfKind(std::atoi(r.at(std::string("award") + n + "Type").c_str()));
            if (!in.empty())
                EXPECT_NE(row(in, r.at(std::string("award") + n + "ID")), nullptr) << "XRewardRelation " << r.at("id");
        }
    }
}

// The award list parser (the level-up panel, the top-up and month card
// pages, the rank-up needs, a chest's and a gift pack's contents) shows only
// these kinds and drops every other: each award text of the bundle uses
// them, whichever screen reads it. A rank's needs are counted in the bag,
// so they are items only.
TEST_F(GameTables, EveryAwardTextUsesKindsTheAwardListsShow)
{
    const std::set<int> shown = {2, 3, 5, 7, 8, 10, 101};
    int awards = 0;
    forEachAwardText([&](const std::string& name, const std::string& column, const std::string& text) {
        const bool bagNeeds = name == "XNpc.csv" && column.compare(0, 12, "gradeNeedStr") == 0;
        for (const standin::WorldAward& award : standin::worldAwards(text)) {
            ++awards;
            EXPECT_TRUE(shown.count(award.kind))
                << name << ":" << column << " \"" << text << "\" has kind " << award.kind << ", which the award lists drop";
            if (bagNeeds)
                EXPECT_EQ(award.kind, 7) << name << ":" << column << " \"" << text
                                         << "\": the rank-up screen counts its needs in the bag";
        }
    });
    EXPECT_GT(awards, 100);
    // The companion-set goal's detail draws an icon for magic items, equipment
    // and items only; any other kind shows a blank "?" beside its count.
    const std::set<int> goalShown = {3, 5, 7, 12};
    for (const auto& r : tables["XRewardRelation"].rows)
        for (const char* n : {"1", "2"}) {
            const int kind = std::atoi(r.at(std::string("award") + n + "Type").c_str());
            if (kind != 0)
                EXPECT_TRUE(goalShown.count(kind))
                    << "XRewardRelation " << r.at("id") << " award" << n << " has kind " << kind
                    << ", which the goal's detail draws as \"?\"";
        }
}

// Ids the client's code names in quotes, and the stand-in world's code as
// numbers, are rows of the table of their range, unless the game reads the
// id as something else (a marker, a threshold, a price) or looks up only
// those of a fixed list that the tables have.
TEST_F(GameTables, EveryIdTheCodeNamesIsARow)
{
    const std::set<std::string> notRows = {
        "10086",  // the VIP cell's empty line, the guide's own companion
        "10934",  // the first of the heroes' templates
        "40000",  // a mount capture's silver price
        // The special items of kinds 0 and 1, which no screen asks for.
        "40016", "40017",
        // The collection book's top tier: the companions of this list that the table has.
        "10083", "10084", "10085", "10112", "10113", "10114", "10115", "10120", "10121", "10264", "10265", "10266", "10267", "10268", "10269",
        "10270", "10271", "10272", "10273", "10274", "10385", "10396", "10407", "10418", "10429"};
    auto tableOfId = [](long long id) -> std::string {
        if (id >= 10001 && id <= 11999) return "XNpc";
        if (id >= 20001 && id <= 20999) return "XMagic";
        if (id >= 30001 && id <= 30999) return "XEquip";
        if (id >= 40001 && id <= 40999) return "XItem";
        if (id >= 60001 && id <= 60999) return "XHorse";
        if (id >= 90001 && id <= 90999) return "XMonster";
        return "";
    };
    auto scan = [&](const std::string& root, const std::regex& pattern, const char* where) {
        int found = 0;
        for (const std::string& path : filesBelow(root, {".h", ".cpp"})) {
            std::ifstream in(path);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const size_t comment = line.find("//");
                if (comment != std::string::npos) line.erase(comment);
                for (std::sregex_iterator m(line.begin(), line.end(), pattern), end; m != end; ++m) {
                    const std::string id = (*m)[1];
                    const std::string table = tableOfId(std::atoll(id.c_str()));
                    if (table.empty() || notRows.count(id)) continue;
                    ++found;
                    EXPECT_NE(row(table, id), nullptr) << where << " " << path << ":" << n << " names " << id;
                }
            }
        }
        return found;
    };
    const std::string source = marmot::test::sourceDir();
    EXPECT_GT(scan(source + "/Classes", std::regex("\"([1-9][0-9]{4})\""), "the client"), 20);
    EXPECT_GT(scan(source + "/standin/world", std::regex("\\b([1-9][0-9]{4})\\b"), "the world"), 20);
}

// One thing, one name: no two items share a name, but for the two currencies
// the awards name by their own ids; and the label of an item's icon is made
// of the characters of its name.
TEST_F(GameTables, OneThingHasOneNameInTheTablesAndOnItsIcon)
{
    const std::set<std::set<std::string>> sameThing = {{"40001", "40094"}, {"40002", "40095"}};
    std::map<std::string, std::set<std::string>> idsByName;
    for (const auto& r : tables["XItem"].rows) idsByName[r.at("name")].insert(r.at("id"));
    for (const auto& entry : idsByName)
        if (entry.second.size() > 1) EXPECT_TRUE(sameThing.count(entry.second)) << entry.first << " names several items";

    // Frame labels of the art descriptions ("frame item019_b.png ... label=\"化身\"").
    std::map<std::string, std::string> labels;
    const std::regex frame("^frame ([^ ]+)_b\\.png .*label=\"([^\"]*)\"");
    for (const std::string& path : filesBelow(marmot::test::sourceDir() + "/res/image/element", {".art"})) {
        std::ifstream in(path);
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, frame)) labels[m[1]] = m[2];
    }
    // UTF-8 characters of a text.
    auto characters = [](const std::string& text) {
        std::set<std::string> out;
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0xF0) n = 4;
            else if (c >= 0xE0) n = 3;
            else if (c >= 0xC0) n = 2;
            out.insert(text.substr(i, n));
            i += n;
        }
        return out;
    };
    // One thing, one picture: the ids of one thing show the same icon, and
    // the top-up screen's ingot is drawn as the ingot's icon.
    std::map<std::string, std::string> drawings;  // frame: what the art draws
    const std::regex anyFrame("^frame ([^ ]+) (.*)$");
    for (const char* folder : {"/res/image/element", "/res/image/ui/recharge"}) {
        for (const std::string& path : filesBelow(marmot::test::sourceDir() + folder, {".art"})) {
            std::ifstream in(path);
            std::smatch m;
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, m, anyFrame)) drawings[m[1]] = m[2];
        }
    }
    auto picture = [&](const std::string& id) {
        const auto* item = row("XItem", id);
        return item ? drawings[item->at("code") + "_b.png"] : std::string();
    };
    for (const std::set<std::string>& ids : sameThing) {
        const std::string first = picture(*ids.begin());
        EXPECT_FALSE(first.empty()) << *ids.begin();
        for (const std::string& id : ids) EXPECT_EQ(picture(id), first) << id << " is drawn unlike " << *ids.begin();
    }
    EXPECT_EQ(drawings["ic_chongzhi_001.png"], picture("40002")) << "the top-up screen draws its ingot otherwise";

    int checked = 0;
    for (const auto& r : tables["XItem"].rows) {
        auto label = labels.find(r.at("code"));
        if (label == labels.end()) continue;
        ++checked;
        const std::set<std::string> name = characters(r.at("name"));
        for (const std::string& c : characters(label->second))
            EXPECT_TRUE(name.count(c)) << r.at("id") << " " << r.at("name") << " has the icon " << label->second;
    }
    EXPECT_GT(checked, 20);
}

// The screens name a thing as its table does: the pills on the screens that
// count them, and silver (the silver icons and the coin captions of the
// campaign's level detail and sweep result).
TEST_F(GameTables, TheScreensNameAThingAsItsTableDoes)
{
    auto sourceText = [](const std::string& relative) {
        std::ifstream in(marmot::test::sourceDir() + "/res/" + relative);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Texts of a layout source ("value": "...").
    auto layoutTexts = [&](const std::string& layout) {
        std::vector<std::string> texts;
        const std::string source = sourceText("mmb/" + layout + ".mmb.json");
        const std::regex value("\"value\": \"([^\"]*)\"");
        for (std::sregex_iterator m(source.begin(), source.end(), value), end; m != end; ++m) texts.push_back((*m)[1]);
        EXPECT_FALSE(texts.empty()) << layout;
        return texts;
    };
    auto names = [](const std::vector<std::string>& texts, const std::string& what) {
        for (const std::string& text : texts)
            if (text.find(what) != std::string::npos) return true;
        return false;
    };
    const struct {
        const char* layout;
        const char* item;
    } pills[] = {{"HuashenPanel", "40019"}, {"TuJianWjJinHua", "40019"}, {"XianyouCombinePanel", "40020"}};
    for (const auto& p : pills) {
        const std::string name = row("XItem", p.item)->at("name");
        const std::vector<std::string> texts = layoutTexts(p.layout);
        EXPECT_TRUE(names(texts, name)) << p.layout << " does not name " << name;
        for (const std::string& text : texts) {
            // Another name for a pill ("...丹") of this screen.
            const size_t pill = text.find("丹");
            if (pill != std::string::npos && pill >= 6)
                EXPECT_EQ(text.substr(pill - 6, 9), name) << p.layout << ": \"" << text << "\"";
        }
    }
    // The collection book's blocks are the companions' grades, named by the
    // grade words (丁 to 神) as the companions' descriptions and the goals name them.
    std::map<std::string, std::string> words;
    std::string error;
    ASSERT_TRUE(marmot::test::readWords(words, error)) << error;
    const std::vector<std::string> book = layoutTexts("TuJianCellOriginal");
    for (const char* grade : {"Ding", "Bing", "Yi", "Jia", "Sheng", "Shen"})
        EXPECT_TRUE(names(book, words[grade] + "品伙伴")) << "the collection book has no block " << words[grade];
    const std::string silver = row("XItem", "40001")->at("name");
    for (const char* layout : {"TaskInfo", "TaskAttackCell"}) {
        const std::vector<std::string> texts = layoutTexts(layout);
        EXPECT_TRUE(names(texts, silver)) << layout << " does not name " << silver;
        EXPECT_FALSE(names(texts, "铜")) << layout;
    }
    // Merit, on the release screen and its count picker, by its table name.
    const std::string merit = row("XItem", "40003")->at("name");
    for (const char* layout : {"XianyouSalvationPanel", "SalvationCountInfo"})
        EXPECT_TRUE(names(layoutTexts(layout), merit)) << layout << " does not name " << merit;
    // The battle screen's power panel captions battle power.
    {
        const std::string source = sourceText("image/ui/common/commonUI.art.d/base.art");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(source, m, std::regex("frame ft_002\\.png [^\\n]*label=\"([^\"]*)\"")));
        EXPECT_EQ(m[1], "战力") << "the battle power panel's caption";
    }
    const struct {
        const char* art;
        const char* frame;
    } icons[] = {{"image/ui/fight/fightSettlement.art", "ic_jiesuan_coin.png"},
                 {"image/ui/common/commonUI.art.d/homepage.art", "ic_coin.png"},
                 {"image/ui/common/commonUI.art.d/shop.art", "bg_017.png"}};
    for (const auto& icon : icons) {
        const std::string source = sourceText(icon.art);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(source, m, std::regex(std::string("frame ") + icon.frame + " [^\\n]*label=\"([^\"]*)\"")))
            << icon.frame;
        EXPECT_NE(std::string(m[1]).find("银"), std::string::npos) << icon.frame << " reads " << m[1];
    }
}

// The stand-in world reads the staged tables and finds in them every fighter
// it fights with and every goal it counts.
TEST_F(GameTables, TheWorldFindsWhatItAnswersFromInTheTables)
{
    standin::WorldTables world;
    std::string error;
    ASSERT_TRUE(world.load(marmot::test::stagedResources(), &error)) << error;
    for (const auto& r : tables["XNpc"].rows) {
        const standin::WorldTemplate* t = world.companion(std::atoll(r.at("id").c_str()));
        ASSERT_NE(t, nullptr) << r.at("id");
        EXPECT_TRUE(t->attack > 0 && t->defence > 0 && t->magic > 0 && t->life > 0) << r.at("id");
    }
    for (const standin::WorldTemplate& monster : world.monsters())
        EXPECT_TRUE(monster.attack > 0 && monster.defence > 0 && monster.life > 0) << monster.id;
    for (const standin::WorldLevel& level : world.levels()) {
        EXPECT_NE(world.monster(level.leader), nullptr) << level.id;
        EXPECT_GT(level.monsters, 0) << level.id;
    }
    standin::WorldCharacter nobody;
    ASSERT_FALSE(world.collectionGoals().empty());
    for (size_t i = 0; i < world.collectionGoals().size(); ++i) {
        const standin::WorldCollectionGoal& goal = world.collectionGoals()[i];
        EXPECT_EQ(goal.id, static_cast<long long>(i + 1)) << "goal entries go by id";
        int requirement = 0;
        EXPECT_GE(standin::worldCollectionProgress(world, nobody, goal, &requirement), 0) << goal.description;
        EXPECT_GT(requirement, 0) << goal.description;
    }
}

}  // namespace
