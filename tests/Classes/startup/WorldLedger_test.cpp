// The stand-in world's books, command by command: for every command the world
// answers that takes or gives something, what the hero holds afterwards
// (silver, ingots, merit, stamina, arena points, level, bag, companions'
// figures and the lineup's power) as the bundle's tables and the screen that
// asked say, checked in the world's state and in the player model the real
// client built from the replies; and every award the client shows is an
// award held.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tests/support/HeadlessHarness.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/support/MMNotificationCenter.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/Msg.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/messagebox/MessageBoxEx.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "WorldClientFixture.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/world/WorldFigures.h"
#include "tests/support/game/world/WorldReplies.h"

namespace {

namespace P = Vx::Protocol;
using marmot::test::StandInGameServer;
using marmot::test::WorldAward;
using marmot::test::WorldCharacter;
using marmot::test::WorldState;
using marmot::test::WorldTable;

// A companion's figures as the lineup shows them.
struct Figures {
    long long attack = 0;
    long long defence = 0;
    long long power = 0;
    long long rank = 0;
    long long evolve = 0;
};

// What the hero holds.
struct Books {
    long long silver = 0;
    long long ingots = 0;
    long long merit = 0;
    long long stamina = 0;
    long long points = 0;
    long long level = 0;
    long long power = 0;
    long long godStamina = 0;
    long long believers = 0;
    long long templeLevel = 0;
    long long vipExp = 0;
    std::map<long long, long long> bag;  // item type: count (none: no entry)
    std::map<long long, Figures> companions;
    // Companions, equipment, magic items and mounts owned, by type (their
    // type ids lie apart): count.
    std::map<long long, long long> owned;

    void add(long long type, long long count)
    {
        bag[type] += count;
        if (bag[type] == 0) bag.erase(type);
    }
    void own(long long type, long long count)
    {
        owned[type] += count;
        if (owned[type] == 0) owned.erase(type);
    }
};

// The differences of `actual` from `expected`, "" when there are none.
std::string differences(const Books& expected, const Books& actual)
{
    std::ostringstream out;
    auto field = [&](const char* name, long long want, long long got) {
        if (want != got) out << name << " " << got << " (expected " << want << "); ";
    };
    field("silver", expected.silver, actual.silver);
    field("ingots", expected.ingots, actual.ingots);
    field("merit", expected.merit, actual.merit);
    field("stamina", expected.stamina, actual.stamina);
    field("points", expected.points, actual.points);
    field("level", expected.level, actual.level);
    field("battle power", expected.power, actual.power);
    field("god stamina", expected.godStamina, actual.godStamina);
    field("believers", expected.believers, actual.believers);
    field("temple level", expected.templeLevel, actual.templeLevel);
    field("VIP experience", expected.vipExp, actual.vipExp);
    auto counts = [&field](const char* what, const std::map<long long, long long>& want,
                           const std::map<long long, long long>& got) {
        std::map<long long, long long> all = want;
        for (const auto& held : got) all.emplace(held.first, 0);
        for (const auto& entry : all) {
            auto found = got.find(entry.first);
            field((what + std::to_string(entry.first)).c_str(), entry.second, found == got.end() ? 0 : found->second);
        }
    };
    counts("item ", expected.bag, actual.bag);
    counts("owned of type ", expected.owned, actual.owned);
    for (const auto& entry : expected.companions) {
        auto got = actual.companions.find(entry.first);
        const Figures none;
        const Figures& a = got == actual.companions.end() ? none : got->second;
        const std::string who = "companion " + std::to_string(entry.first) + " ";
        field((who + "attack").c_str(), entry.second.attack, a.attack);
        field((who + "defence").c_str(), entry.second.defence, a.defence);
        field((who + "power").c_str(), entry.second.power, a.power);
        field((who + "rank").c_str(), entry.second.rank, a.rank);
        field((who + "evolution").c_str(), entry.second.evolve, a.evolve);
    }
    return out.str();
}

long long number(const std::string& text)
{
    return std::atoll(text.c_str());
}

Books worldBooks(const WorldState& state, const WorldCharacter& hero)
{
    Books books;
    books.silver = hero.coin;
    books.ingots = hero.dollar;
    books.merit = hero.merit;
    books.stamina = hero.stamina;
    books.points = hero.arenaPoints;
    books.level = hero.level;
    books.power = marmot::test::worldBattlePower(state.tables(), hero);
    books.godStamina = hero.godStamina;
    books.believers = hero.believers;
    books.templeLevel = hero.templeLevel;
    books.vipExp = hero.vipExp;
    for (const marmot::test::WorldItem& item : hero.items)
        if (item.count != 0) books.add(item.typeId, item.count);
    for (const auto& c : hero.companions) books.own(c.typeId, 1);
    for (const auto& piece : hero.equipment) books.own(piece.typeId, 1);
    for (const auto& magic : hero.magic) books.own(magic.typeId, 1);
    for (const auto& horse : hero.horses) books.own(horse.typeId, 1);
    for (const marmot::test::WorldCompanion& companion : hero.companions) {
        const marmot::test::WorldFigures f = marmot::test::worldCompanionFigures(state.tables(), companion, &hero);
        books.companions[companion.id] = {f.attack, f.defence, f.power, companion.potential, companion.evolveLevel};
    }
    return books;
}

Books clientBooks()
{
    Books books;
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return books;
    books.silver = number(me->coin);
    books.ingots = number(me->dollar);
    books.merit = number(me->merit);
    books.stamina = number(me->stamina);
    books.points = number(ArenaManager::shareManager()->m_arenaPoints);
    books.level = number(me->level);
    books.power = number(me->battlePower);
    books.godStamina = number(me->godStamina);
    books.believers = number(me->believerNumber);
    books.templeLevel = number(me->templeLevel);
    books.vipExp = number(me->vipExp);
    auto own = [&books](marmot::MMArray* list, const std::function<std::string(marmot::MMObject*)>& type) {
        for (unsigned int i = 0; list && i < list->count(); ++i) books.own(number(type(list->objectAtIndex(i))), 1);
    };
    own(me->getNpcList(), [](marmot::MMObject* o) { return static_cast<NPC*>(o)->typeId; });
    own(me->getEquipList(), [](marmot::MMObject* o) { return static_cast<Equipe*>(o)->id; });
    own(me->getWugongList(), [](marmot::MMObject* o) { return static_cast<MagicWeapon*>(o)->id; });
    own(me->getHorseList(2), [](marmot::MMObject* o) { return static_cast<HorseOne*>(o)->id; });
    marmot::MMArray* items = me->getItemList();
    for (unsigned int i = 0; items && i < items->count(); ++i) {
        auto* item = static_cast<sClient::Item*>(items->objectAtIndex(i));
        if (number(item->count) != 0) books.add(number(item->id), number(item->count));
    }
    marmot::MMArray* npcs = me->getNpcList();
    for (unsigned int i = 0; npcs && i < npcs->count(); ++i) {
        auto* npc = static_cast<NPC*>(npcs->objectAtIndex(i));
        books.companions[number(npc->instanceId)] = {number(npc->attack), number(npc->defense), number(npc->sortValue),
                                                     number(npc->potential), number(npc->evolvelevel)};
    }
    return books;
}

// The awards as the game means them: silver, ingots, merit and arena points
// (kinds 101 and 105, and their items), stamina (kind 102), items into the bag.
Books gained(Books books, const std::vector<WorldAward>& awards)
{
    for (const WorldAward& a : awards) {
        const bool item = a.kind == 7 || a.kind == 101 || a.kind == 105;
        if (a.kind == 101 || (item && (a.typeId == 40001 || a.typeId == 40094))) books.silver += a.count;
        else if (a.kind == 105 || (item && (a.typeId == 40002 || a.typeId == 40095))) books.ingots += a.count;
        else if (item && a.typeId == 40003) books.merit += a.count;
        else if (item && a.typeId == 40004) books.points += a.count;
        else if (a.kind == 102) books.stamina += a.count;
        else if (a.kind == 7) books.add(a.typeId, a.count);
        else if (a.kind == 3 || a.kind == 5 || a.kind == 8 || a.kind == 10) books.own(a.typeId, a.count);
    }
    return books;
}

std::vector<WorldAward> awardsOf(const google::protobuf::RepeatedPtrField<P::Award>& list)
{
    std::vector<WorldAward> out;
    for (const P::Award& a : list)
        out.push_back({static_cast<int>(a.entitytype()), a.shadowentity().typeid_(), a.shadowentity().count()});
    return out;
}

// One of the bundle's tables, read as it ships.
const WorldTable& table(const std::string& name)
{
    static std::map<std::string, WorldTable> read;
    auto found = read.find(name);
    if (found == read.end()) {
        found = read.emplace(name, WorldTable()).first;
        EXPECT_TRUE(found->second.read(uikit::stagedResourceFolder() + "/config/" + name + ".csv")) << name;
    }
    return found->second;
}

// The text of `column` in the row whose `key` column reads `id`.
std::string cell(const std::string& name, const std::string& key, const std::string& id, const std::string& column)
{
    const WorldTable& t = table(name);
    for (size_t row = 0; row < t.rows(); ++row)
        if (t.text(row, key) == id) return t.text(row, column);
    ADD_FAILURE() << name << " has no row " << key << " " << id;
    return std::string();
}

// The hero's books after gaining `exp`, by the player level table: levels
// and each new level's award (its ingots raised by a tenth per VIP level, as
// the level-up panel shows them).
Books afterExperience(Books books, const WorldCharacter& hero, int exp)
{
    long long have = hero.exp + exp;
    for (;;) {
        const long long need = number(cell("XPlayer", "id", std::to_string(books.level), "upgradeNeed"));
        const std::string next = std::to_string(books.level + 1);
        if (need <= 0 || have < need || number(cell("XPlayer", "id", next, "upgradeNeed")) <= 0) break;
        have -= need;
        books.level += 1;
        std::vector<WorldAward> award = marmot::test::worldAwards(cell("XPlayer", "id", next, "rewardStr"));
        for (WorldAward& a : award) {
            if (a.kind == 7 && a.typeId == 40002) {
                a.count = static_cast<int>(a.count + (hero.vip * 0.1) * a.count);
                break;
            }
        }
        books = gained(books, award);
    }
    return books;
}

// What a case's expectation may read: the tables through `cell`, the hero
// before the command, the awards the client's award popup showed, the
// replies the client read by name, and what the screens asked before.
struct Context {
    marmot::test::StandInWorld& world;
    const WorldCharacter& hero;
    std::vector<WorldAward> shown;
    const marmot::test::NotificationLog& posts;
    long long shownPrice = 0;
    std::vector<std::string> complaints;

    // The hero's books in the world now.
    Books worldNow() const
    {
        return world.withState([](WorldState& state) { return worldBooks(state, state.characters.begin()->second); });
    }

    template <typename Reply>
    bool reply(const std::string& name, Reply& out) const
    {
        for (auto it = posts.entries().rbegin(); it != posts.entries().rend(); ++it) {
            if (it->name != name) continue;
            auto* msg = dynamic_cast<Msg*>(it->object);
            return msg != nullptr && out.ParseFromArray(msg->getBody(), msg->getLength());
        }
        return false;
    }
};

using Prepare = std::function<void(WorldState&, WorldCharacter&, std::vector<StandInGameServer::Step>&)>;

struct LedgerCase {
    const char* id;  // the case's name in the test's
    const char* name;
    Prepare prepare;
    std::function<std::string(const WorldCharacter&)> command;
    // The price the screen that asks shows, read from the client before the
    // command is sent (0: none).
    std::function<long long()> price;
    std::function<Books(const Books& before, Context& c)> expect;
    int times = 1;
};

long long companionOfType(const WorldCharacter& hero, long long type)
{
    for (const auto& c : hero.companions)
        if (c.typeId == type) return c.id;
    return 0;
}

long long stackOf(const WorldCharacter& hero, long long type)
{
    for (const auto& item : hero.items)
        if (item.typeId == type && item.count > 0) return item.id;
    return 0;
}

// Gives the hero `count` of an item type, with the push that tells the client.
void give(WorldState& state, WorldCharacter& hero, long long type, int count,
          std::vector<StandInGameServer::Step>& pushes)
{
    pushes.push_back(marmot::test::worldGiveItem(state, hero, type, count));
}

// The companion of `type`'s books after a change of rank or evolution, its
// figures by the tables.
Books refigured(Books books, const WorldState& state, WorldCharacter hero, long long id, int rank, int evolve)
{
    for (auto& c : hero.companions) {
        if (c.id != id) continue;
        c.potential = rank;
        c.evolveLevel = evolve;
        const marmot::test::WorldFigures f = marmot::test::worldCompanionFigures(state.tables(), c, &hero);
        books.companions[id] = {f.attack, f.defence, f.power, rank, evolve};
    }
    books.power = marmot::test::worldBattlePower(state.tables(), hero);
    return books;
}

// The books with the hero's own companion at the books' level.
Books levelled(Books books, const WorldState& state, WorldCharacter hero)
{
    hero.level = static_cast<int>(books.level);
    for (auto& c : hero.companions) {
        if (!c.isMain) continue;
        c.level = hero.level;
        const marmot::test::WorldFigures f = marmot::test::worldCompanionFigures(state.tables(), c, &hero);
        books.companions[c.id] = {f.attack, f.defence, f.power, c.potential, c.evolveLevel};
    }
    books.power = marmot::test::worldBattlePower(state.tables(), hero);
    return books;
}

class WorldLedger : public WorldClientFixture, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        WorldClientFixture::SetUp();
        if (HasFatalFailure()) return;
        TaskManager::resetForTests();
        ArenaManager::resetForTests();
        registerGameFeatures();
        GameManager::shareManager()->initManager();
        GameManager::shareManager()->initConfig();
    }
    void TearDown() override
    {
        ArenaManager::resetForTests();
        WorldClientFixture::TearDown();
    }

    WorldCharacter& hero(WorldState& state) { return state.characters.begin()->second; }

    // Frames until every reply has been read (the client reads one a frame)
    // and the client's books agree with the world's.
    bool settle()
    {
        for (int i = 0; i < 400; ++i) {
            quiet();
            kit.frame();
            if (MessageHandler::shareMessageHandler()->pendingCount() == 0 &&
                differences(worldNow(), clientBooks()).empty())
                return true;
        }
        return false;
    }

    Books worldNow()
    {
        return world->withState([this](WorldState& state) { return worldBooks(state, hero(state)); });
    }

    void signIn()
    {
        marmot::test::NotificationLog posts({"UILoginResult", "uiCreateHelpPage"});
        connect("demo", demoToken());
        for (int i = 0; i < 400 && posts.count("UILoginResult") == 0; ++i) {
            quiet();
            kit.frame();
        }
        ASSERT_EQ(posts.count("UILoginResult"), 1u);
        GameManager::shareManager()->creatAccount("青云", 1);
        for (int i = 0; i < 400 && posts.count("uiCreateHelpPage") == 0; ++i) {
            quiet();
            kit.frame();
        }
        ASSERT_EQ(posts.count("uiCreateHelpPage"), 1u);
        // The arena's ladder places the hero and tells the client his points.
        GameManager::shareManager()->sendMessage("GetRanks", false);
        ASSERT_TRUE(settle()) << differences(worldNow(), clientBooks());
    }

    void run(LedgerCase& c)
    {
        SCOPED_TRACE(c.name);
        // The case's starting state, told to the client as the world tells it.
        std::vector<StandInGameServer::Step> pushes;
        world->withState([&](WorldState& state) {
            if (c.prepare) c.prepare(state, hero(state), pushes);
            pushes.push_back(marmot::test::worldCharacterUpdate(state.tables(), hero(state)));
            pushes.push_back(StandInGameServer::Step::makeReply(51, marmot::test::worldLevelRecords(hero(state))));
        });
        for (const StandInGameServer::Step& step : pushes) world->gameServer().push(step.reply.typeId, step.reply.body);
        ASSERT_TRUE(settle()) << "the case's state did not reach the client: "
                              << differences(worldNow(), clientBooks());
        const Books before = worldNow();
        const WorldCharacter heroBefore = world->withState([this](WorldState& state) { return hero(state); });
        const long long price = c.price ? c.price() : 0;

        marmot::test::NotificationLog posts({"UIGetAwardRemind", "UIReturnGiftTaken", "CompleteTempleTask",
                                             "DataBuyStamina", "ArenaDataAwardGet", "DataAttackLevel",
                                             "GetFenbaoResult", "GetAttackLiudao", "GetLiudaoStatus",
                                             "Buy_LiudaoReviveTime"});
        const std::string line = c.command(heroBefore);
        for (int i = 0; i < c.times; ++i) {
            GameManager::shareManager()->sendMessage(line, false);
            settle();
        }
        const bool indicatorShown = Singleton<UILoading>::getInstance()->isShowing();
        Context context{*world, heroBefore, {}, posts, price, {}};
        for (const auto& entry : posts.entries()) {
            auto* list = dynamic_cast<marmot::MMArray*>(entry.object);
            if ((entry.name != "UIGetAwardRemind" && entry.name != "UIReturnGiftTaken") || list == nullptr) continue;
            for (unsigned int i = 0; i < list->count(); ++i) {
                auto* award = static_cast<AwardData*>(list->objectAtIndex(i));
                context.shown.push_back(
                    {award->kind, number(award->typeId), static_cast<int>(number(award->count))});
            }
        }
        const Books expected = c.expect(before, context);
        // A command that took or gave something was answered: with its
        // answer read the screen takes presses again.
        if (!differences(expected, before).empty())
            EXPECT_FALSE(indicatorShown) << "the indicator waits on after \"" << line << "\"";
        const Books afterWorld = worldNow();
        const Books afterClient = clientBooks();
        EXPECT_EQ(differences(expected, afterWorld), "") << "the world after \"" << line << "\"";
        EXPECT_EQ(differences(expected, afterClient), "") << "the client after \"" << line << "\"";
        for (const std::string& complaint : context.complaints) ADD_FAILURE() << complaint;
    }
};

// The hero's sword (the start kit's 30001) put on his own companion, with
// the pushes that tell the client: the piece's record, the companion's and
// the lineup's power.
void wearSword(WorldState& state, WorldCharacter& h, std::vector<StandInGameServer::Step>& pushes)
{
    P::UpdateEquip update;
    for (auto& piece : h.equipment) {
        if (piece.typeId != 30001) continue;
        piece.wearer = h.companions[0].id;
        *update.add_equip() = marmot::test::worldEquipRecord(piece);
    }
    pushes.push_back(StandInGameServer::Step::makeReply(261, update));  // "UpdateEquip"
    pushes.push_back(marmot::test::worldCompanionUpdate(state.tables(), h.companions[0], &h));
    pushes.push_back(marmot::test::worldBattlePowerUpdate(state.tables(), h));
}

long long swordOf(const WorldCharacter& h)
{
    for (const auto& piece : h.equipment)
        if (piece.typeId == 30001) return piece.id;
    return 0;
}

// The running total of the strengthen multiples up to `level` (0 for none).
long long strengthenTotal(long long level)
{
    return level <= 0 ? 0 : number(table("XEquipStrengthen").text(static_cast<size_t>(level - 1), "total"));
}

// The first row of a table whose `column` passes `test`.
size_t rowWhere(const std::string& name, const std::string& column, const std::function<bool(const std::string&)>& test)
{
    const WorldTable& t = table(name);
    for (size_t row = 0; row < t.rows(); ++row)
        if (test(t.text(row, column))) return row;
    ADD_FAILURE() << name << " has no such row";
    return 0;
}

// The arena's first rank award row that gives a mount.
size_t mountAwardRow()
{
    return rowWhere("XRewardRank", "awardStr", [](const std::string& text) {
        for (const WorldAward& a : marmot::test::worldAwards(text))
            if (a.kind == 8) return true;
        return false;
    });
}

// The first level award row without a companion: a VIP row.
size_t vipAwardRow()
{
    return rowWhere("XRewardLevel", "npcId", [](const std::string& id) { return number(id) == 0; });
}

// The figure a purchase prompt of `kind` shows after the text of `key`, as
// the player reads it in the prompt's rows (-1 when it shows none).
long long promptFigureAfter(int kind, int price, const char* key)
{
    auto* box = dynamic_cast<MessageBoxEx*>(
        UIHelper::getCCBLayer("mmb/", "MessageBox", MessageBoxExLoader::loader(), nullptr));
    if (box == nullptr) return -1;
    DT_MessageEx* prompt = DT_MessageEx::create();
    prompt->setType(kind);
    marmot::MMDictionary* data = marmot::MMDictionary::create();
    data->setObject(marmot::MMInteger::create(price), DT_MessageEx::kPrice);
    prompt->setData(data);
    box->setType(kind);
    box->setData(prompt);
    box->setMsg("", kind, nullptr, true, false);
    std::vector<std::string> texts;
    marmot::MMArray* pieces = box->getExtensionNode()->getChildren();
    for (unsigned int i = 0; pieces && i < pieces->count(); ++i) {
        auto* piece = static_cast<marmot::MMNode*>(pieces->objectAtIndex(i));
        auto* label = piece->getChildren() ? dynamic_cast<marmot::MMLabelTTF*>(piece->getChildren()->objectAtIndex(0))
                                           : nullptr;
        texts.push_back(label ? label->getString() : "");
    }
    const std::string text = WordController::GetInstance()->GetWordByKey(key);
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == text) return number(texts[i + 1]);
    return -1;
}

// Whether the award popup showed `award`.
bool shows(const Context& c, const WorldAward& award)
{
    for (const WorldAward& a : c.shown)
        if (a.kind == award.kind && a.typeId == award.typeId && a.count == award.count) return true;
    return false;
}

// What a temple task takes: a point of god stamina (the temple starts a task
// only while the hero has one).
constexpr long long kTaskGodStamina = 1;

// Every command of the world that takes or gives, with its cases.
std::vector<LedgerCase> ledgerCases()
{
    auto level = [](const char* id, const char* column) { return number(cell("XLevel", "id", id, column)); };
    auto resetPrice = [] {
        TaskManager* tasks = TaskManager::shareManager();
        return number(tasks->getLevelResetCostByTimes(tasks->getTaskResetCount())->getCString());
    };
    return {
        {"AttackLevelBelowTheNextLevel",
         "a won level below the next level's need, at three stars already: its stamina, silver, no level, no "
         "clearance award again",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.exp = 0;
             h.stamina = 60;
             h.levels = {{50001, 3, 0}};
         },
         [](const WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [level](const Books& b, Context& c) {
             Books e = b;
             e.stamina -= 2 * level("50001", "staminaCost");
             e.silver += 2 * level("50001", "coinAward");
             e = afterExperience(e, c.hero, 2 * static_cast<int>(level("50001", "expAward")));
             return c.world.withState([&](WorldState& state) { return levelled(e, state, c.hero); });
         },
         2},
        {"AttackLevelToTheNextLevel", "a won level that reaches the next level: the level and its award",
         [level](WorldState&, WorldCharacter& h, auto&) {
             h.exp = static_cast<int>(number(cell("XPlayer", "id", std::to_string(h.level), "upgradeNeed")) -
                                      level("50001", "expAward"));
             h.stamina = 60;
             h.levels = {{50001, 3, 0}};
         },
         [](const WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [level](const Books& b, Context& c) {
             Books e = b;
             e.stamina -= level("50001", "staminaCost");
             e.silver += level("50001", "coinAward");
             e = afterExperience(e, c.hero, static_cast<int>(level("50001", "expAward")));
             if (e.level == b.level) c.complaints.push_back("the case does not reach the next level");
             return c.world.withState([&](WorldState& state) { return levelled(e, state, c.hero); });
         }},
        {"CoolDownSweepLevel", "the sweep's cool-down cleared at VIP 2: the price the level detail asks",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.vip = 2;
             h.sweepReadyAt = static_cast<long long>(std::time(nullptr)) + 300;
         },
         [](const WorldCharacter&) { return std::string("CoolDownSweepLevel"); },
         [] { return static_cast<long long>(TaskInfo::coolDownCost(TaskManager::shareManager()->remainingSweepTime())); },
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             if (c.shownPrice <= 0) c.complaints.push_back("no cool-down was running");
             return e;
         }},
        {"BuyAttackLevelTimesFirst", "a level's first attempts bought at VIP 2: the reset table's first row",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.vip = 2;
             h.boughtAttackTimes = 0;
         },
         [](const WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); },
         resetPrice,
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             return e;
         }},
        {"BuyAttackLevelTimesThird", "a level's attempts bought a third time: the reset table's third row",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.vip = 2;
             h.boughtAttackTimes = 2;
             h.dollar = 500;
         },
         [](const WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); },
         resetPrice,
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             if (c.shownPrice != number(table("XLevelReset").text(2, "price")))
                 c.complaints.push_back("the screen asks another price than the table's third row");
             return e;
         }},
        {"BuyAttackLevelTimesBelowVip2", "a level's attempts at VIP 1: refused, as the screen never offers them",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.vip = 1;
             h.boughtAttackTimes = 0;
         },
         [](const WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); }, nullptr,
         [](const Books& b, Context&) { return b; }},
        {"BuyStamina", "stamina bought: the price table's row of today's purchases",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.vip = 0;
             h.boughtStamina = 0;
             h.dollar = 500;
         },
         [](const WorldCharacter&) { return std::string("BuyStamina"); },
         [] {
             return number(CurrencyPromptSource::staminaCostByTimes(
                 static_cast<int>(number(CurrencyPromptSource::todayPurchases(2)))));
         },
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             P::BuyStamina reply;
             if (c.reply("DataBuyStamina", reply)) e.stamina += reply.staminabought();
             else c.complaints.push_back("no stamina bought");
             return e;
         }},
        {"GetAttach", "the sign-in mail's attachment: its award, shown and held",
         nullptr, [](const WorldCharacter&) { return std::string("GetAttach 8002"); }, nullptr,
         [](const Books& b, Context& c) {
             const std::string text = c.world.withState([](WorldState& state) {
                 for (const auto& mail : state.social.mailbox)
                     if (mail.id == 8002) return mail.award;
                 return std::string();
             });
             const std::vector<WorldAward> award = marmot::test::worldAwards(text);
             if (gained(Books(), c.shown).silver != gained(Books(), award).silver || c.shown.size() != award.size())
                 c.complaints.push_back("the award popup does not show the attachment " + text);
             return gained(b, award);
         }},
        {"UseSmallStaminaPill", "a small stamina pill used: the stamina it shows, one pill fewer",
         nullptr, [](const WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40006)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.add(40006, -1);
             if (gained(Books(), c.shown).stamina <= 0)
                 c.complaints.push_back("the pill \"" + cell("XItem", "id", "40006", "description") +
                                        "\" showed no stamina restored");
             return gained(e, c.shown);
         }},
        {"UseLargeStaminaPill", "a large stamina pill used",
         nullptr, [](const WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40007)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.add(40007, -1);
             if (gained(Books(), c.shown).stamina <= 0) c.complaints.push_back("the pill showed no stamina restored");
             return gained(e, c.shown);
         }},
        {"UseChest", "a chest opened: what its row shows it gives",
         [](WorldState& state, WorldCharacter& h, auto& pushes) { give(state, h, 40103, 1, pushes); },
         [](const WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40103)); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.add(40103, -1);
             return gained(e, marmot::test::worldAwards(cell("XItem", "id", "40103", "awardShowString")));
         }},
        {"ArenaTopHundredDailyPoints", "the arena's top hundred's daily points (bit 27): points, no ingots",
         // A new day with yesterday's place in the top hundred: its bit is reached.
         [](WorldState&, WorldCharacter& h, auto&) {
             h.yesterdayArenaRank = 50;
             h.arenaReached |= 1 << 27;
         },
         [](const WorldCharacter&) { return std::string("RetrieveFirstAchievedArenaAward 27"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.points = c.worldNow().points;
             if (e.points <= b.points) c.complaints.push_back("no points for the top hundred's daily award");
             return e;
         }},
        {"ArenaFirstRankAward", "the arena's first rank award (bit 1): the table's first row",
         nullptr, [](const WorldCharacter&) { return std::string("RetrieveFirstAchievedArenaAward 1"); }, nullptr,
         [](const Books& b, Context&) { return gained(b, marmot::test::worldAwards(table("XRewardRank").text(0, "awardStr"))); }},
        {"Equip", "a sword put on the hero's own companion: its attack and the lineup's power",
         nullptr,
         [](const WorldCharacter& h) {
             return "Equip " + std::to_string(h.companions[0].id) + " " + std::to_string(swordOf(h));
         },
         nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             const long long attack = number(cell("XEquip", "id", "30001", "baseAttack"));
             Figures& f = e.companions[c.hero.companions[0].id];
             f.attack += attack;
             f.power += attack;
             e.power += attack;
             return e;
         }},
        {"EquipALifePiece", "a ring, which gives life alone, put on the hero's own companion: its power and the lineup's",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             marmot::test::worldGrant(state, h, {{5, 30003, 1}}, nullptr, pushes);
         },
         [](const WorldCharacter& h) {
             long long ring = 0;
             for (const auto& piece : h.equipment)
                 if (piece.typeId == 30003) ring = piece.id;
             return "Equip " + std::to_string(h.companions[0].id) + " " + std::to_string(ring);
         },
         nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // Life counts a fifth of itself in power.
             const long long power = number(cell("XEquip", "id", "30003", "baseHp")) / 5;
             e.companions[c.hero.companions[0].id].power += power;
             e.power += power;
             return e;
         }},
        {"UpgradeActorRank", "a rank-up of 山野村夫 from rank 0: the rank's items",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             give(state, h, 40010, 5, pushes);
             for (auto& c : h.companions)
                 if (c.typeId == 10001) c.potential = 0;
         },
         [](const WorldCharacter& h) { return "upgradeActorRank " + std::to_string(companionOfType(h, 10001)) + " false"; },
         nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             for (const WorldAward& a : marmot::test::worldAwards(cell("XNpc", "id", "10001", "gradeNeedStr1")))
                 e = gained(e, {{a.kind, a.typeId, -a.count}});
             const long long id = companionOfType(c.hero, 10001);
             return c.world.withState([&](WorldState& state) {
                 return refigured(e, state, c.hero, id, 1, static_cast<int>(b.companions.at(id).evolve));
             });
         }},
        {"UpgradeActorRankPastTheLimit", "a rank-up past the grade's limit: refused",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             give(state, h, 40010, 20, pushes);
             h.coin = 100000;
             const int limit = static_cast<int>(number(cell("XNpc", "id", "10001", "quality"))) + 2;
             for (auto& c : h.companions) {
                 if (c.typeId != 10001) continue;
                 c.potential = limit;
                 pushes.push_back(marmot::test::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(marmot::test::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const WorldCharacter& h) { return "upgradeActorRank " + std::to_string(companionOfType(h, 10001)) + " false"; },
         nullptr, [](const Books& b, Context&) { return b; }},
        {"EvolveLevel", "an evolution level from 0: the evolution table's pills and merit",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             give(state, h, 40019, 5, pushes);
             h.merit = 5000;
             for (auto& c : h.companions) {
                 if (c.typeId != 10002) continue;
                 c.evolveLevel = 0;
                 pushes.push_back(marmot::test::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(marmot::test::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const WorldCharacter& h) { return "EvolveLevel " + std::to_string(companionOfType(h, 10002)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.add(40019, -number(cell("XNpcEvolution", "id", "1", "drugNum")));
             e.merit -= number(cell("XNpcEvolution", "id", "1", "consumeMerit"));
             return c.world.withState([&](WorldState& state) {
                 return refigured(e, state, c.hero, companionOfType(c.hero, 10002), 0, 1);
             });
         }},
        {"EvolveLevelPastTheKindsLast", "an evolution level past the kind's own last: refused",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             give(state, h, 40019, 10, pushes);
             h.merit = 10000;
             for (auto& c : h.companions) {
                 if (c.typeId != 10002) continue;
                 c.evolveLevel = static_cast<int>(number(cell("XNpc", "id", "10002", "evoluationLevel")));
                 pushes.push_back(marmot::test::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(marmot::test::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const WorldCharacter& h) { return "EvolveLevel " + std::to_string(companionOfType(h, 10002)); }, nullptr,
         [](const Books& b, Context&) { return b; }},
        {"EatPeach", "a scene's peach at three stars: the scene table's award",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.levels.clear();
             for (size_t row = 0; row < table("XLevel").rows(); ++row)
                 if (table("XLevel").text(row, "groupID") == "1" && table("XLevel").number(row, "id") <= 50900)
                     h.levels.push_back({table("XLevel").number(row, "id"), 3, 0});
         },
         [](const WorldCharacter&) { return std::string("EatPeach 1"); }, nullptr,
         [](const Books& b, Context&) { return gained(b, marmot::test::worldAwards(cell("XScene", "id", "1", "awardStr"))); }},
        {"TakeDailyMonthVipAward", "the month card's daily award: the top-up table's row",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.monthCardDaysLeft = 30;
             h.monthCardTakenToday = false;
         },
         [](const WorldCharacter&) { return std::string("TakeDailyMonthVipAward"); }, nullptr,
         [](const Books& b, Context& c) {
             const std::vector<WorldAward> award = marmot::test::worldAwards(cell("DRward", "reward", "4178", "awardStr"));
             if (c.shown.size() != award.size()) c.complaints.push_back("the award popup does not show the month card's award");
             return gained(b, award);
         }},
        {"CompleteBattleTempleTask", "a temple battle task won: the award the temple shows reaches the bag",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             h.level = 40;
             h.godStamina = 5;
             h.templeTask = 1;
             for (auto& c : h.companions) {
                 if (!c.isMain) continue;
                 c.level = h.level;
                 pushes.push_back(marmot::test::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(marmot::test::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const WorldCharacter&) { return std::string("CompleteBattleTempleTask"); }, nullptr,
         [](const Books& b, Context& c) {
             P::CompleteTempleTask reply;
             if (!c.reply("CompleteTempleTask", reply) || !reply.battlewin() || reply.awardlist_size() == 0)
                 c.complaints.push_back("the battle task was not won with an award");
             Books e = gained(b, awardsOf(reply.awardlist()));
             e.merit += reply.merit();
             e.believers += reply.believer();
             e.godStamina -= kTaskGodStamina;
             return e;
         }},
        {"CompleteAutoTempleTask", "a task of the automatic run: its award reaches the bag",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.godStamina = 5;
             h.templeTask = 2;
         },
         [](const WorldCharacter&) { return std::string("CompleteAutoTempleTask"); }, nullptr,
         [](const Books& b, Context& c) {
             P::CompleteTempleTask reply;
             if (!c.reply("CompleteTempleTask", reply) || reply.awardlist_size() == 0)
                 c.complaints.push_back("the automatic task showed no award");
             Books e = gained(b, awardsOf(reply.awardlist()));
             e.merit += reply.merit();
             e.believers += reply.believer();
             e.godStamina -= kTaskGodStamina;
             return e;
         }},
        {"AttackLevelFirstThreeStars", "a level first won at three stars: its clearance award with its coins",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.exp = 0;
             h.stamina = 60;
             h.levels.clear();
         },
         [](const WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [level](const Books& b, Context& c) {
             P::AttackLevel reply;
             if (!c.reply("DataAttackLevel", reply) || reply.star() != 3)
                 c.complaints.push_back("the level was not won at three stars");
             const std::string clearance = cell("XLevel", "id", "50001", "clearanceAwardString");
             // The level's detail shows the text's first award.
             const std::vector<WorldAward> award = marmot::test::worldAwards(clearance);
             if (award.empty() || !shows(c, award[0]))
                 c.complaints.push_back("the award popup does not show the clearance award " + clearance);
             Books e = b;
             e.stamina -= level("50001", "staminaCost");
             e.silver += level("50001", "coinAward");
             e = gained(e, award);
             e = afterExperience(e, c.hero, static_cast<int>(level("50001", "expAward")));
             return c.world.withState([&](WorldState& state) { return levelled(e, state, c.hero); });
         }},
        {"TakeLevelAchievementAwardCompanion", "the level award of a companion row: the companion joins",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.level = static_cast<int>(table("XRewardLevel").number(0, "level"));
             h.levelAwardsTaken.clear();
         },
         [](const WorldCharacter&) { return std::string("TakeLevelAchievementAward 0"); }, nullptr,
         [](const Books& b, Context& c) {
             const long long companion = table("XRewardLevel").number(0, "npcId");
             if (!shows(c, {10, companion, 1})) c.complaints.push_back("the award popup does not show the companion");
             Books e = b;
             e.own(companion, 1);
             return e;
         }},
        {"TakeLevelAchievementAwardVip", "the level award of a VIP row: its VIP experience and as many ingots",
         [](WorldState&, WorldCharacter& h, auto&) {
             const size_t row = vipAwardRow();
             h.level = static_cast<int>(table("XRewardLevel").number(row, "level"));
             h.levelAwardsTaken.clear();
             h.vip = 0;
             h.vipExp = 0;
         },
         [](const WorldCharacter&) {
             const size_t row = vipAwardRow();
             return "TakeLevelAchievementAward " + std::to_string(row);
         },
         nullptr,
         [](const Books& b, Context&) {
             const size_t row = vipAwardRow();
             const long long exp = table("XRewardLevel").number(row, "vipExp");
             Books e = b;
             e.ingots += exp;
             e.vipExp += exp;
             return e;
         }},
        {"TakeNewcomerAward", "the newcomer award of the second login day: the login award table's row",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.loginDays = 2;
             h.newcomerTaken.assign(h.newcomerTaken.size(), false);
         },
         [](const WorldCharacter&) { return std::string("TakeNewcomerAward 2"); }, nullptr,
         [](const Books& b, Context& c) {
             const WorldAward award{7, number(cell("XRewardLogin", "id", "2", "itemID")),
                                    static_cast<int>(number(cell("XRewardLogin", "id", "2", "count")))};
             if (!shows(c, award)) c.complaints.push_back("the award popup does not show the day's award");
             return gained(b, {award});
         }},
        {"SignInAndReturnGift", "the hub's first newcomer list: the sign-in award and the return gift shown are held",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.signInSent = false;
             h.returnGiftPending = true;
         },
         [](const WorldCharacter&) { return std::string("GetNewcomerAwardList"); }, nullptr,
         [](const Books& b, Context& c) {
             if (c.shown.size() < 2) c.complaints.push_back("the sign-in award and the return gift were not shown");
             return gained(b, c.shown);
         }},
        {"TryFenbao", "a worship: the awards its page previews",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.canWorship = true;
             h.exp = 0;
         },
         [](const WorldCharacter&) { return std::string("TryFenbao"); }, nullptr,
         [](const Books& b, Context& c) {
             P::FenbaoResult reply;
             if (!c.reply("GetFenbaoResult", reply) || reply.status().awards_size() == 0)
                 c.complaints.push_back("the worship page previews no award");
             // The preview as the page reads it: silver by its coins.
             std::vector<WorldAward> preview;
             for (const P::Award& a : reply.status().awards())
                 preview.push_back({static_cast<int>(a.entitytype()), a.shadowentity().typeid_(),
                                    a.entitytype() == 101 ? a.coin() : a.shadowentity().count()});
             return gained(b, preview);
         }},
        {"CompleteTempleTaskToTheNextTempleLevel",
         "a temple task that brings the believers of the next temple level: the task table's believers and merit, "
         "the level and its award",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.godStamina = 5;
             h.templeTask = 3;
             h.templeLevel = 1;
             h.vip = 0;
             h.believers = static_cast<int>(number(cell("XTempleExp", "level", "2", "believerRequirement")) -
                                            number(cell("XLevelTemple", "id", "3", "baseBelieverIncrease")));
         },
         [](const WorldCharacter&) { return std::string("CompleteNormalTempleTask"); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.godStamina -= kTaskGodStamina;
             e.believers += number(cell("XLevelTemple", "id", "3", "baseBelieverIncrease"));
             e.merit += number(cell("XLevelTemple", "id", "3", "baseMeritIncrease"));
             e.templeLevel = 2;
             return gained(e, marmot::test::worldAwards(cell("XTempleExp", "level", "2", "rewardStr")));
         }},
        {"LvUpEquipSeveral", "a worn sword strengthened three steps: the popup's price, the table's growth",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             h.level = 10;
             h.coin = 100000;
             wearSword(state, h, pushes);
         },
         [](const WorldCharacter& h) { return "LvUpEquip " + std::to_string(swordOf(h)) + " 3"; }, nullptr,
         [](const Books& b, Context& c) {
             long long from = 0;
             for (const auto& piece : c.hero.equipment)
                 if (piece.typeId == 30001) from = piece.level;
             Books e = b;
             e.silver -= (strengthenTotal(from + 3 - 1) - strengthenTotal(from - 1)) *
                         number(cell("XEquip", "id", "30001", "baseStrengthenCost"));
             const long long growth = 3 * number(cell("XEquip", "id", "30001", "attackGrowth"));
             Figures& f = e.companions[c.hero.companions[0].id];
             f.attack += growth;
             f.power += growth;
             e.power += growth;
             return e;
         }},
        {"LvUpEquipPastTheHerosLevel", "a worn sword strengthened past the hero's level: refused",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             h.coin = 100000;
             for (const auto& piece : h.equipment)
                 if (piece.typeId == 30001) h.level = piece.level;
             wearSword(state, h, pushes);
         },
         [](const WorldCharacter& h) { return "LvUpEquip " + std::to_string(swordOf(h)) + " 1"; }, nullptr,
         [](const Books& b, Context&) { return b; }},
        {"UseChestOfEquipment", "a chest whose row shows equipment and a magic item: they are held",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             give(state, h, 40101, 1, pushes);
             give(state, h, number(cell("XItem", "id", "40101", "consumeItemId")), 1, pushes);
         },
         [](const WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40101)); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.add(40101, -1);
             e.add(number(cell("XItem", "id", "40101", "consumeItemId")), -1);
             return gained(e, marmot::test::worldAwards(cell("XItem", "id", "40101", "awardShowString")));
         }},
        {"ArenaRankAwardOfAMount", "the arena's rank award whose row gives a mount: the mount is held",
         [](WorldState&, WorldCharacter& h, auto&) {
             const size_t row = mountAwardRow();
             h.arenaReached |= 1 << (row + 1);
         },
         [](const WorldCharacter&) {
             const size_t row = mountAwardRow();
             return "RetrieveFirstAchievedArenaAward " + std::to_string(row + 1);
         },
         nullptr,
         [](const Books& b, Context&) {
             const size_t row = mountAwardRow();
             return gained(b, marmot::test::worldAwards(table("XRewardRank").text(row, "awardStr")));
         }},
        {"BuyGodStamina", "god stamina bought: the price table's row, what the purchase prompt says it restores",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.vip = 0;
             h.boughtGodStamina = 0;
             h.godStamina = 0;
             h.dollar = 500;
         },
         [](const WorldCharacter&) { return std::string("BuyGodStamina"); },
         [] {
             return number(CurrencyPromptSource::staminaCostByTimes(
                 static_cast<int>(number(CurrencyPromptSource::todayPurchases(4)))));
         },
         [](const Books& b, Context& c) {
             const long long restored = promptFigureAfter(4, static_cast<int>(c.shownPrice), "Recover");
             if (restored <= 0) c.complaints.push_back("the purchase prompt shows no god stamina restored");
             Books e = b;
             e.ingots -= c.shownPrice;
             e.godStamina += restored;
             return e;
         }},
        {"BuyLiudaoReviveTime", "tower revives bought: the price and the chances the purchase prompt shows",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.tower.revives = 0;
             h.dollar = 500;
         },
         [](const WorldCharacter&) { return std::string("BuyLiudaoReviveTime"); }, nullptr,
         [](const Books& b, Context& c) {
             const long long price = promptFigureAfter(8, 0, "IsCost");
             const long long chances = promptFigureAfter(8, 0, "Buy");
             P::BuyLiudaoReviveTime reply;
             if (!c.reply("Buy_LiudaoReviveTime", reply) || reply.revivetime() != chances)
                 c.complaints.push_back("the revives bought are not the " + std::to_string(chances) +
                                        " the prompt shows");
             Books e = b;
             e.ingots -= price;
             return e;
         }},
        {"AttackLiudaoFirstWin", "a tower difficulty's first win: the award its button shows",
         [](WorldState& state, WorldCharacter& h, auto& pushes) {
             h.tower = marmot::test::WorldTower();
             // A lineup that wins the first floor.
             for (auto& companion : h.companions) {
                 if (companion.position == 0) continue;
                 companion.level = 30;
                 pushes.push_back(marmot::test::worldCompanionUpdate(state.tables(), companion, &h));
             }
             pushes.push_back(marmot::test::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const WorldCharacter&) { return std::string("AttackLiudao 1"); }, nullptr,
         [](const Books& b, Context& c) {
             P::AttackLiudao reply;
             if (!c.reply("GetAttackLiudao", reply) || !reply.isfirstwin())
                 c.complaints.push_back("the first floor's first difficulty was not a first win");
             // The first floor's rows, one a difficulty: the first is difficulty 1's.
             const WorldTable& floors = table("XLevelSix");
             size_t row = 0;
             while (row < floors.rows() &&
                    (floors.text(row, "groupID") != "101" || floors.text(row, "levelIndex") != "1"))
                 ++row;
             const std::vector<WorldAward> award = marmot::test::worldAwards(floors.text(row, "awardStr"));
             if (award.empty() || !shows(c, award[0])) c.complaints.push_back("the award popup shows no first-win award");
             return gained(b, award);
         }},
        {"NextLiudaoLevelAward", "the tower's fifth-floor award: the merit and silver its page shows are held",
         [](WorldState&, WorldCharacter& h, auto&) {
             h.tower = marmot::test::WorldTower();
             h.tower.started = true;
             h.tower.floor = 5;
             h.tower.history[0] = 3;
         },
         [](const WorldCharacter&) { return std::string("NextLiudaoLevel"); }, nullptr,
         [](const Books& b, Context& c) {
             P::LiudaoStatus status;
             if (!c.reply("GetLiudaoStatus", status) || status.merit() <= 0)
                 c.complaints.push_back("the next floor shows no floor award");
             Books e = b;
             e.merit += status.merit();
             e.silver += status.coin();
             return e;
         }},
    };
}

TEST_P(WorldLedger, KeepsTheBooksAsTheTablesSay)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    LedgerCase c = ledgerCases()[GetParam()];
    run(c);
}

INSTANTIATE_TEST_SUITE_P(Commands, WorldLedger, ::testing::Range<size_t>(0, ledgerCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return ledgerCases()[info.param].id; });

// What the player sees of the books: the mail's award popup, the temple's
// award and then the bag that holds it, the month card's award, with the
// world behind the real screens (under <build>/screenshots/ledger/).
class WorldLedgerScreens : public WorldLedger {
protected:
    UIMain* main = nullptr;
    std::string folder;

    void startScreens()
    {
        MainSceneHooks::finishGuideIndex = [] { return 11; };
        main = UIMain::create();
        ASSERT_NE(main, nullptr);
        kit.scene()->addChild(main, 0, UIMain::kSceneTag);
        ASSERT_NO_FATAL_FAILURE(signIn());
        // Back in as a player past the guide, to the home screen.
        world->withState([](WorldState& state) {
            for (auto& hero : state.characters) hero.second.guideStep = 11;
        });
        GameManager::shareManager()->closeSocket();
        marmot::test::NotificationLog posts({"UILoginResult"});
        connect("demo", demoToken());
        for (int i = 0; i < 400 && posts.count("UILoginResult") == 0; ++i) {
            quiet();
            kit.frame();
        }
        ASSERT_EQ(posts.count("UILoginResult"), 1u);
        GameInfo::getInstance()->setIsNew(false);
        settle();
        // The start-up's last step: the head and item icons.
        GameManager::shareManager()->complete();
        // The sign-in screen this test's scene began with is behind the
        // home screen now, as it is once a player has come in.
        marmot::MMArray* children = main->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child->getTag() != UIMain::kHelpPageTag) child->setVisible(false);
        }
        folder = uikit::stagedResourceFolder() + "/../screenshots/ledger";
    }
    HelpPage* host() { return dynamic_cast<HelpPage*>(main->getChildByTag(UIMain::kHelpPageTag)); }
    MMPanel* open(int panel)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                                  marmot::MMInteger::create(panel));
        settle();
        for (int i = 0; i < 20; ++i) kit.frame();
        return host() ? host()->getCurPanel() : nullptr;
    }
    void send(const std::string& command)
    {
        GameManager::shareManager()->sendMessage(command, false);
        settle();
        for (int i = 0; i < 30; ++i) kit.frame();
    }
};

TEST_F(WorldLedgerScreens, TheAwardsShownAreHeld)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    Person* me = PersonManager::shareManager()->getMe();
    auto held = [me](const char* type) {
        sClient::Item* item = me->getItemByType(type);
        return item ? number(item->count) : 0;
    };

    // The mail's attachment: its award popup, and the silver it held.
    ASSERT_NE(open(PanelType_Mail), nullptr);
    const long long silver = number(me->coin);
    send("GetAttach 8002");
    EXPECT_EQ(number(me->coin), silver + 500);
    EXPECT_FALSE(Singleton<TipManager>::getInstance()->getContainer()->getChildren() == nullptr);
    kit.screenshot(folder + "/mail-award.png");
    Singleton<TipManager>::getInstance()->removeAllTips();

    // A task of the temple's automatic run: its award, then the bag holding it.
    world->withState([](WorldState& state) {
        for (auto& hero : state.characters) {
            hero.second.godStamina = 5;
            hero.second.templeTask = 2;
        }
    });
    ASSERT_NE(open(PanelType_TempleRun), nullptr);
    const long long pills = held("40007");
    send("CompleteAutoTempleTask");
    EXPECT_EQ(held("40007"), pills + 1);
    kit.screenshot(folder + "/temple-award.png");
    Singleton<TipManager>::getInstance()->removeAllTips();
    ASSERT_NE(open(PanelType_Package), nullptr);
    kit.screenshot(folder + "/bag-after-temple-award.png");

    // The month card's page: its award from the top-up table.
    auto* hub = dynamic_cast<ActivityPanel*>(open(PanelType_OpenServiceActivities));
    ASSERT_NE(hub, nullptr);
    extool::MMSpriteEx* icon = hub->iconOf(ScrollPanelType_VipYueka);
    ASSERT_NE(icon, nullptr);
    const marmot::MMSize size = icon->getContentSize();
    const marmot::MMPoint at = icon->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    kit.tap(at.x, at.y);
    settle();
    for (int i = 0; i < 40; ++i) kit.frame();
    EXPECT_EQ(hub->getCurrentKind(), ScrollPanelType_VipYueka);
    kit.screenshot(folder + "/month-card.png");
}

namespace {

void collectVipRows(marmot::MMNode* node, std::vector<VIPShopCell*>& out)
{
    if (auto* row = dynamic_cast<VIPShopCell*>(node)) out.push_back(row);
    if (marmot::MMArray* children = node->getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            collectVipRows(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), out);
}

}  // namespace

// A button that costs something sends one request per press until its answer
// is in, however fast the presses come: the VIP shop's 购买, clicked through
// the window on every frame from the first click until the purchase's answer
// has been read, buys once. (The world sends the hero's new figures before
// the answer, and their arrival alone must not let a second purchase out.)
TEST_F(WorldLedgerScreens, APaidButtonSendsOneRequestUntilItsAnswerIsIn)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    GameInfo::getInstance()->setActivitySubIndex(ScrollPanelType_VIPShop);
    auto* hub = dynamic_cast<ActivityPanel*>(open(PanelType_OpenServiceActivities));
    ASSERT_NE(hub, nullptr);
    settle();
    ASSERT_EQ(hub->getCurrentKind(), ScrollPanelType_VIPShop);
    std::vector<VIPShopCell*> rows;
    collectVipRows(hub, rows);
    VIPShopCell* offer = nullptr;
    for (VIPShopCell* row : rows)
        if (offer == nullptr && row->getOffer() != nullptr && row->getOffer()->canbuy) offer = row;
    ASSERT_NE(offer, nullptr) << "no offer the hero can buy";
    marmot::MMNode* button = offer->getBuyButton();
    const marmot::MMSize size = button->getContentSize();
    const marmot::MMPoint at = button->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    const long long ingots = worldNow().ingots;
    auto purchases = [this] {
        size_t count = 0;
        for (const auto& command : world->gameServer().commands()) count += command.verb == "BuyVIPShopItem";
        return count;
    };

    marmot::test::NotificationLog answers({"DataBuyVIPShopItem"});
    kit.harness().click(at.x, 960 - at.y);
    for (int i = 0; i < 400 && answers.count("DataBuyVIPShopItem") == 0; ++i) {
        quiet();
        kit.frame();
        kit.harness().click(at.x, 960 - at.y);
    }
    ASSERT_EQ(answers.count("DataBuyVIPShopItem"), 1u);
    EXPECT_TRUE(settle());
    EXPECT_EQ(purchases(), 1u) << "requests sent for one intended purchase";
    EXPECT_LT(worldNow().ingots, ingots);
}

}  // namespace
