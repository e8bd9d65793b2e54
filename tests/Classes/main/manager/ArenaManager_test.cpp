// The arena's model: the two tables from small CSV files, the arena list and
// the player's row index, the award bits of the 32-bit masks, and the viewed
// player's lineup store with its look-ups and its sort.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/ArenaPointAward.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/RewardRankData.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

using Texts = std::vector<std::string>;

// The manager is a singleton, reset before and after each test. The constructor body runs once the
// file fixture exists, and the destructor body runs before it is destroyed, so both resets happen
// within its lifetime. The static makers return autoreleased records, which the tests must not
// release themselves.
class ArenaModel : public ::testing::Test {
protected:
    ArenaModel() { ArenaManager::resetForTests(); }
    ~ArenaModel() override { ArenaManager::resetForTests(); }
    ArenaManager* arena() { return ArenaManager::shareManager(); }

    static ArenaData* row(const std::string& name, bool me = false)
    {
        auto* made = new ArenaData();
        made->m_name = name;
        made->m_isMe = me;
        made->autorelease();
        return made;
    }
    // The wearer "0" stands for a piece nobody wears, and the key is the text that sorting
    // compares.
    static Equipe* equip(const std::string& id, const std::string& type, const std::string& wearer,
                         const std::string& key = "0")
    {
        auto* made = new Equipe();
        made->instanceId = id;
        made->type = type;
        made->equiptorid = wearer;
        made->sortValue = key;
        made->autorelease();
        return made;
    }
    // Two ids are easy to mix up: instanceId names this one piece and is what getMagicByID
    // matches, while id holds the type, shared by several pieces, and is what getMagicByMagicType
    // matches.
    static MagicWeapon* magic(const std::string& id, const std::string& typeId, const std::string& wearer,
                              const std::string& part)
    {
        auto* made = new MagicWeapon();
        made->instanceId = id;
        made->id = typeId;
        made->equiptorid = wearer;
        made->equippart = part;
        made->autorelease();
        return made;
    }
    // A null record fails each cast and falls through to "null", so a look-up that finds nothing
    // shows as a readable mismatch instead of a crash.
    static std::string idOf(marmot::MMObject* record)
    {
        if (auto* e = dynamic_cast<Equipe*>(record)) return e->instanceId;
        if (auto* m = dynamic_cast<MagicWeapon*>(record)) return m->instanceId;
        if (auto* h = dynamic_cast<HorseOne*>(record)) return h->instanceId;
        return record ? "?" : "null";
    }
    // A null list gives no ids, the same as an empty one.
    static Texts ids(marmot::MMArray* list)
    {
        Texts out;
        for (unsigned int i = 0; list && i < list->count(); ++i) out.push_back(idOf(list->objectAtIndex(i)));
        return out;
    }
    marmot::test::GameResourceFixture files;
};

TEST_F(ArenaModel, TablesLoadInFileOrderAndShortRowsKeepTheirDefaults)
{
    // The last row has an id and nothing else. The second row's configText holds two awards joined
    // by a bar, which the loader must keep as one text.
    files.writeResource("config/XRewareIntegral.csv",
                        "id,points,configText\n1,100,101:40094:2000\n7,250,7:40004:5|7:40001:1\n9\n");
    files.writeResource("config/XRewardRank.csv",
                        "id,rankingNum,rankingDepict,awardStr\n1,1000,首次进入前1000名,105:40095:50\n2,500\n");
    arena()->initArenaPointsAward(nullptr, nullptr);
    arena()->initRewardRank(nullptr, nullptr);

    marmot::MMArray* shop = arena()->getArenaPointList();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->count(), 3u);
    auto* second = dynamic_cast<ArenaPointAward*>(shop->objectAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id + " " + second->points + " " + second->configText, "7 250 7:40004:5|7:40001:1");
    // The file has no columns for these two fields, so they stay empty.
    EXPECT_TRUE(second->m_id.empty() && second->m_name.empty());
    auto* shortRow = dynamic_cast<ArenaPointAward*>(shop->objectAtIndex(2));
    // The bars make the empty fields visible: "9||" is an id followed by two empty texts.
    EXPECT_EQ(shortRow->id + "|" + shortRow->points + "|" + shortRow->configText, "9||");

    marmot::MMArray* ranks = arena()->getRewardRankArr();
    ASSERT_NE(ranks, nullptr);
    ASSERT_EQ(ranks->count(), 2u);
    auto* first = dynamic_cast<RewardRankData*>(ranks->objectAtIndex(0));
    EXPECT_EQ(first->rankingDepict, "首次进入前1000名");
    EXPECT_EQ(first->awardStr, "105:40095:50");
    // Neither the kind nor the state has a column in the file; -1 and 1 are the values a loaded
    // row starts with.
    EXPECT_EQ(first->m_kind, -1);
    EXPECT_EQ(first->m_state, 1);
    auto* partial = dynamic_cast<RewardRankData*>(ranks->objectAtIndex(1));
    EXPECT_EQ(partial->rankingNum, "500");
    EXPECT_EQ(partial->awardStr, "");

    // A second load appends; a missing file leaves the lists as they are.
    arena()->initRewardRank(nullptr, nullptr);
    // Two rows loaded twice make four, so a caller that reloads gets duplicates.
    EXPECT_EQ(arena()->getRewardRankArr()->count(), 4u);
    std::filesystem::remove(files.resourcePath("config/XRewareIntegral.csv"));
    arena()->initArenaPointsAward(nullptr, nullptr);
    EXPECT_EQ(arena()->getArenaPointList()->count(), 3u);
}

TEST_F(ArenaModel, MyIndexIsTheLastFlaggedRowAndClearKeepsTheList)
{
    EXPECT_EQ(arena()->getArenaList(), nullptr);
    // The negative results differ: -1 means there is no list, -2 a list without a row of the
    // player. Neither may be used as an index.
    EXPECT_EQ(arena()->getMyArenaIndex(), -1) << "no list yet";
    arena()->addArenaData(row("甲"));
    // Fetched after the first row is added, since the list does not exist before that. The pointer
    // is kept to compare after the clear.
    marmot::MMArray* list = arena()->getArenaList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(arena()->getMyArenaIndex(), -2) << "no row of the player";
    arena()->addArenaData(row("我", true));
    arena()->addArenaData(row("乙"));
    arena()->addArenaData(row("又是我", true));
    // Rows 1 and 3, counted from zero, are flagged, and the later one wins.
    EXPECT_EQ(arena()->getMyArenaIndex(), 3);
    arena()->clear();
    // Clearing empties the same array, so a pointer taken earlier still refers to the current
    // list. That is also why the index below is -2 and not -1.
    EXPECT_EQ(arena()->getArenaList(), list);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(arena()->getMyArenaIndex(), -2);
}

TEST_F(ArenaModel, AwardBitsStayInsideTheMasks)
{
    struct Case {
        int kind;
        int bit;
    };
    // Kinds 1 and 2 have bits of their own, 27 and 28. The sampled kinds from 3 up sit two lower:
    // 3 gives bit 1, 5 gives 3 and 33 gives 31. Kind 34 would need bit 32, which a 32-bit mask
    // lacks, so it gives -1, as do 0 and negative kinds.
    for (const Case& c : {Case{0, -1}, Case{1, 27}, Case{2, 28}, Case{3, 1}, Case{5, 3}, Case{33, 31},
                          Case{34, -1}, Case{-1, -1}})
        EXPECT_EQ(ArenaManager::awardBitOfKind(c.kind), c.bit) << "kind " << c.kind;

    ArenaManager* a = arena();
    // Bits 3, 27 and 31 are reached; 27 and 4 are taken. An award is claimable when its bit is
    // reached and not taken, which leaves 3 and 31. The cast is there because 0x80000000 does not
    // fit a signed int.
    a->m_arenaAwardActivated = (1 << 3) | (1 << 27) | static_cast<int>(0x80000000u);
    a->m_arenaAwardTookStatus = (1 << 27) | (1 << 4);
    EXPECT_TRUE(a->isAwardClaimable(3));
    EXPECT_TRUE(a->isAwardClaimable(31)) << "the sign bit is a bit like the others";
    EXPECT_FALSE(a->isAwardClaimable(27)) << "taken wins over reached";
    EXPECT_TRUE(a->isAwardTaken(4)) << "taken without being reached";
    EXPECT_FALSE(a->isAwardClaimable(28));
    for (int bit : {-1, 32, 40}) {
        // The mask -1 has all 32 bits set, so a false here can come only from the range check.
        // Shifting by a negative count, or by 32 or more, is undefined in C++, so the check has to
        // come before the shift.
        EXPECT_FALSE(ArenaManager::maskHas(-1, bit)) << bit;
        EXPECT_FALSE(a->isAwardTaken(bit));
    }
}

TEST_F(ArenaModel, ViewedLineupLookUpsAnswerTheFirstMatch)
{
    ArenaManager* store = arena();
    EXPECT_EQ(store->getNpcList(), nullptr);
    EXPECT_EQ(store->getEquipedByType(1, "c1"), nullptr) << "nothing stored yet";
    EXPECT_EQ(store->getMagicByID("m1"), nullptr);

    store->setViewedExp("30", "90");
    auto* npc = new NPC();
    npc->autorelease();
    store->addNpc(npc);
    // The pieces are laid out so that matching type or wearer alone gives a wrong answer: e1 has
    // type 1 but belongs to c2, e3 and e5 are both type 1 on c1, and e4 is type 1 with no wearer.
    store->addEquip(equip("e1", "1", "c2", "5"));
    store->addEquip(equip("e2", "2", "c1", "9"));
    store->addEquip(equip("e3", "1", "c1", "7"));
    store->addEquip(equip("e4", "1", "0", "7"));
    store->addEquip(equip("e5", "1", "c1", "1"));
    // m1 and m2 share a type and a wearer and differ in part, 2 against 3. Only the part can tell
    // them apart.
    store->addWugong(magic("m1", "20001", "c1", "2"));
    store->addWugong(magic("m2", "20001", "c1", "3"));
    store->addWugong(magic("m3", "20005", "c2", "1"));
    auto* horse = new HorseOne();
    horse->instanceId = "h1";
    horse->equiptorid = "c2";
    horse->autorelease();
    store->addHorse(horse);

    EXPECT_EQ(store->getViewedExp() + "/" + store->getViewedNextLevelExp(), "30/90");
    EXPECT_EQ(store->getNpcList()->count(), 1u);
    // e1 comes earlier with the same type but is worn by c2, so it is passed over; e3 then comes
    // before e5.
    EXPECT_EQ(idOf(store->getEquipedByType(1, "c1")), "e3") << "the first of two pieces of the type";
    EXPECT_EQ(idOf(store->getEquipedByType(3, "c1")), "null") << "c1 wears nothing of type 3";
    EXPECT_EQ(idOf(store->getEquipedByType(2, "c2")), "null") << "others wear that type";
    // The first argument is matched against the part, not the type id: part 3 on c1 is m2.
    EXPECT_EQ(idOf(store->getMagicByType("3", "c1")), "m2");
    EXPECT_EQ(idOf(store->getMagicByID("m3")), "m3");
    EXPECT_EQ(idOf(store->getMagicByMagicType("20001", "c1", "-1")), "m1") << "any part";
    // The last argument names a part to leave out, and "-1" leaves out none. With "2", m1 is
    // skipped and m2 is the next match.
    EXPECT_EQ(idOf(store->getMagicByMagicType("20001", "c1", "2")), "m2") << "skips part 2";
    EXPECT_EQ(idOf(store->getMagicByMagicType("20005", "c1", "-1")), "null");
    EXPECT_EQ(idOf(store->getHorseOfNPC("c2")), "h1");
    EXPECT_EQ(idOf(store->getHorseOfNPC("c1")), "null");

    // Type 0 takes every type. The order argument has no effect while the second argument is
    // false: the keys run 5, 9, 7, 7, 1 and the pieces stay in the order they were added.
    EXPECT_EQ(ids(store->getPropsByEquipType(0, false, 1, false)), (Texts{"e1", "e2", "e3", "e4", "e5"}));
    // The last flag keeps only pieces without a wearer, which leaves e4 among the four of type 1.
    EXPECT_EQ(ids(store->getPropsByEquipType(1, false, 1, true)), (Texts{"e4"}));
    // With sorting on and order 0, the type 1 keys 5, 7, 7, 1 come out as 1, 5, 7, 7. The equal e3
    // and e4 keep their order.
    EXPECT_EQ(ids(store->getPropsByEquipType(1, true, 0, false)), (Texts{"e5", "e1", "e3", "e4"}));

    // The next lineup empties each list in place.
    marmot::MMArray* npcs = store->getNpcList();
    store->releaseNpcList();
    store->releaseEquipList();
    store->releaseWugongList();
    store->releaseHorse();
    // The array survives its release call, so a holder of the old pointer sees an empty list and
    // not the previous lineup.
    EXPECT_EQ(store->getNpcList(), npcs);
    EXPECT_EQ(npcs->count(), 0u);
    EXPECT_EQ(store->getEquipedByType(0, "c1"), nullptr);
    EXPECT_EQ(store->getMagicByID("m1"), nullptr);
    EXPECT_EQ(store->getHorseOfNPC("c2"), nullptr);
}

TEST_F(ArenaModel, BubbleSortByKeyAndOrder)
{
    struct Case {
        int order;
        Texts keys;
        Texts expected;
    };
    // Order 1 sorts downwards, 0 upwards, and 2 leaves the list untouched. An empty list must pass
    // through as well.
    const Case cases[] = {
        {1, {"5", "9", "7"}, {"9", "7", "5"}},
        {0, {"5", "9", "7"}, {"5", "7", "9"}},
        {2, {"5", "9", "7"}, {"5", "9", "7"}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        auto* list = marmot::MMArray::create();
        // Each piece uses its key as its id too, so the ids read back are the sorted keys.
        for (size_t i = 0; i < c.keys.size(); ++i) list->addObject(equip(c.keys[i], "1", "0", c.keys[i]));
        arena()->sort(list, c.order);
        EXPECT_EQ(ids(list), c.expected) << "order " << c.order;
    }
    // Descending swaps equal neighbours: two equal keys come out reversed
    // after an odd number of passes over them.
    auto* list = marmot::MMArray::create();
    list->addObject(equip("a", "1", "0", "4"));
    list->addObject(equip("b", "1", "0", "4"));
    arena()->sort(list, 1);
    // Two pieces mean one comparison and so one swap. Callers cannot rely on ties keeping their
    // order when sorting downwards.
    EXPECT_EQ(ids(list), (Texts{"b", "a"}));
}

}  // namespace
