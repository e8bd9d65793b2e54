// The player record, its lists and orders, and the character records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/UiKitFixtures.h"

namespace {

// Stands in for the system clock so that the times a Person derives from it can be compared
// exactly.
int64_t fixedClock()
{
    return 1700000000;
}

// Records are made with one reference; the list takes its own and the
// helper gives the creator's up, as the parsers do.
template <typename T>
T* added(marmot::MMArray* list, T* record)
{
    // The list has to take its reference before the creator's is given up; the other way round the
    // count would reach zero and the record would be gone before it was stored. The returned
    // pointer is only borrowed and is good as long as some list holds the record.
    list->addObject(record);
    record->release();
    return record;
}

// Returns a record whose one reference belongs to the caller: pass it through added(), or release
// it after addNpc(). Numbers are given as text because the record's fields are strings, and the
// battle power goes into sortValue.
NPC* companion(const std::string& id, const std::string& typeId, const std::string& position,
               const std::string& quality = "1", const std::string& power = "100")
{
    auto* npc = new NPC();
    npc->instanceId = id;
    npc->typeId = typeId;
    npc->position = position;
    npc->quality = quality;
    npc->sortValue = power;
    return npc;
}

// The default wearer "0" makes an unworn piece; any other wearer is the instance id of the
// companion who has it on. The slot is text here, while the lookups on Person take it as a number.
Equipe* piece(const std::string& id, const std::string& typeId, const std::string& quality, const std::string& level,
              const std::string& wearer = "0", const std::string& slot = "1")
{
    auto* equip = new Equipe();
    equip->instanceId = id;
    equip->id = typeId;
    equip->quality = quality;
    equip->level = level;
    equip->equiptorid = wearer;
    equip->type = slot;
    return equip;
}

// The level is fixed at "1", so tests that use these records can only tell them apart by type,
// quality, wearer and part.
MagicWeapon* weapon(const std::string& id, const std::string& typeId, const std::string& quality,
                    const std::string& wearer = "0", const std::string& part = "0")
{
    auto* magic = new MagicWeapon();
    magic->instanceId = id;
    magic->id = typeId;
    magic->quality = quality;
    magic->level = "1";
    magic->equiptorid = wearer;
    magic->equippart = part;
    return magic;
}

// Flattens a list into instance ids so that content and order can be checked in one comparison,
// and a failure prints both sequences.
std::vector<std::string> ids(marmot::MMArray* list)
{
    std::vector<std::string> out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object)
    {
        // The casts are tried in turn and the first match supplies the id, with a plain string
        // standing for itself. NPC records match through their Character base. An object of none
        // of these types adds nothing, so it would show up as a missing entry.
        if (auto* npc = dynamic_cast<Character*>(object)) out.push_back(npc->instanceId);
        else if (auto* equip = dynamic_cast<Equipe*>(object)) out.push_back(equip->instanceId);
        else if (auto* magic = dynamic_cast<MagicWeapon*>(object)) out.push_back(magic->instanceId);
        else if (auto* horse = dynamic_cast<HorseOne*>(object)) out.push_back(horse->instanceId);
        else if (auto* item = dynamic_cast<sClient::Item*>(object)) out.push_back(item->instanceId);
        else if (auto* text = dynamic_cast<marmot::MMString*>(object)) out.push_back(text->getString());
    }
    return out;
}

using Ids = std::vector<std::string>;

// Gives each test its own word table and a GameInfo that no earlier test has touched, since the
// player code reaches both through shared state.
class PlayerModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are the words the tests expect back: "无" as the sect job of a fresh player, the
        // others from getQualityIntro().
        uikit::loadWords(files, {{"None", "无"}, {"Ding", "丁"}, {"Bing", "丙"}, {"Shen", "神"}, {"Leader", "仙"}});
        // Starts out false so that ListsAndLookups can see addNpc() turn it on.
        GameInfo::getInstance()->setIsUpdatePointPossible(false);
    }
    void TearDown() override
    {
        // The clock is set on the class and not on one Person, so it would stay fixed for later
        // tests if it were not put back.
        Person::setClockForTests(nullptr);
        GameInfo::destroyInstanceForTests();
    }

    // Destroyed with the fixture object, which is after TearDown() has run, so the resources
    // outlive the GameInfo instance.
    marmot::test::GameResourceFixture files;
};

}  // namespace

TEST_F(PlayerModel, FreshRecordAndAccessors)
{
    Person person;
    EXPECT_EQ(person.level, "1");
    EXPECT_EQ(person.vip, "0");
    EXPECT_EQ(person.templeLevel, "1");
    EXPECT_EQ(person.battlePower, "0");
    EXPECT_EQ(person.getsectTitleID(), 1);
    EXPECT_EQ(person.getsectTitle(), "0");
    EXPECT_EQ(person.getsectJob(), "无");
    EXPECT_EQ(person.getHorseInterfereCount(), 99);
    EXPECT_EQ(person.getHorseGeniusInterfereCount(), 99);
    EXPECT_EQ(person.CurrentTaskId, -1);
    EXPECT_EQ(person.collectAwards, nullptr);
    // Unlike collectAwards, which starts as null, these lists exist from the start, so callers can
    // loop over them unchecked. The assertion ends the test at a null list before count() would be
    // called on it.
    for (marmot::MMArray* list : {person.getNpcList(), person.getEquipList(), person.getWugongList(),
                                  person.getItemList(), person.getHorseList(2), person.getSoulNPCList(),
                                  person.getEquipNpcList(true, 1), person.getUnEquipNpcList(false, 1),
                                  person.topUpAwards, person.announcements}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0u);
    }

    // The clock must be in place before the setter runs, because the setter also notes the current
    // time as the base. Only the high recruit time is set, so its base becomes 1700000000 while
    // the low one stays at 0.
    Person::setClockForTests(fixedClock);
    person.setNextRecruitHighTime(3600);
    EXPECT_EQ(person.getNextRecruitHighTime(), 3600);
    EXPECT_EQ(person.getBaseHighTime(), 1700000000);
    EXPECT_EQ(person.getBaseLowTime(), 0);

    person.setsectCreditRank(7);
    EXPECT_EQ(person.getSectCreditRank(), 0) << "two attributes";

    // Both flags are raised first; otherwise the checks after initMyData() would pass even if it
    // reset nothing.
    person.setHaveGetFansData(true);
    person.setHaveGetFriendList(true);
    person.initMyData();
    EXPECT_FALSE(person.getHaveGetFansData());
    EXPECT_FALSE(person.getHaveGetFriendList());
}

TEST_F(PlayerModel, CharacterRecordsAndQualityWords)
{
    auto* npc = new NPC();
    EXPECT_EQ(npc->position, "-1");
    // Taking the fields by address lets one loop check them all. They hold numbers as text and
    // start as "0", not as empty strings.
    for (const std::string* text : {&npc->attack, &npc->defense, &npc->magic, &npc->maxhp, &npc->level,
                                    &npc->evolvelevel, &npc->potential, &npc->consumeMerit, &npc->buffAttack,
                                    &npc->buffDefense, &npc->buffHp, &npc->buffMagic, &npc->drugNum}) {
        EXPECT_EQ(*text, "0");
    }
    EXPECT_FALSE(npc->ismain);
    EXPECT_FALSE(npc->inhufa);
    EXPECT_FALSE(npc->getSelected());
    EXPECT_EQ(npc->getSelectIndex(), -1);

    // Talents: non-zero ids in order; a potential picks the one it unlocks.
    npc->arcaneTalentId[0] = "601";
    // The zero id is dropped and not kept as a gap, so 603 moves up from array slot 2 to list
    // index 1.
    npc->arcaneTalentId[1] = "0";
    npc->arcaneTalentId[2] = "603";
    // Builds the list from the id array, so the ids have to be filled in before it.
    npc->initTalent();
    EXPECT_EQ(ids(npc->getArcaneTalentIdList()), (Ids{"601", "603"}));
    // Potentials "0" and "1" both give the first talent, 601, and "2" gives the second, 603. A
    // potential pointing past the end of the list gives an empty string.
    EXPECT_EQ(npc->getTalentIdByPotential("0"), "601");
    EXPECT_EQ(npc->getTalentIdByPotential("1"), "601");
    EXPECT_EQ(npc->getTalentIdByPotential("2"), "603");
    EXPECT_EQ(npc->getTalentIdByPotential("9"), "") << "entry 6 of a shorter list";

    // Each entry gets its own text, so the answer shows which one was picked. Potentials outside
    // the range are held to its ends: "-3" gives the first entry, and "12" gives the last, just as
    // "6" does.
    for (int i = 0; i < 7; ++i) npc->gradeNeedStr[i] = "grade" + std::to_string(i);
    npc->initGrade();
    EXPECT_EQ(npc->getGradeItemByPotential("-3"), "grade0");
    EXPECT_EQ(npc->getGradeItemByPotential("6"), "grade6");
    EXPECT_EQ(npc->getGradeItemByPotential("12"), "grade6");

    // Only slot 1 is filled, yet the list still has six entries, so empty slots keep their place
    // and an index means the same in the arrays and in the list. Index 6 is one past the end and
    // gives null.
    npc->relationName[1] = "师徒";
    npc->karmaDemandTypeInt[1] = "1";
    npc->initPerfectMatchActiveData();
    EXPECT_EQ(npc->getPerfectMatchTypeArr()->count(), 6u);
    EXPECT_EQ(npc->getRelationNameByIndex(1)->getString(), "师徒");
    EXPECT_EQ(npc->getRelationNameByIndex(6), nullptr);

    // A copied list holds the same companions.
    auto* list = marmot::MMArray::create();
    // From here the list holds the only reference to npc; the plain pointer stays usable because
    // the list lives on.
    added(list, npc);
    marmot::MMArray* copy = marmot::MMArray::createWithArray(list);
    ASSERT_EQ(copy->objectAtIndex(0), npc);
    // Written through the original pointer and read through the copy, which shows that copying a
    // list shares its records and does not clone them.
    npc->attack = "55";
    EXPECT_EQ(static_cast<NPC*>(copy->objectAtIndex(0))->attack, "55");
    // Emptying the copy gives up just the reference the copy took. The count of 1 that remains is
    // the first list's.
    copy->removeAllObjects();
    EXPECT_EQ(npc->retainCount(), 1u);

    const QualityAble grades;
    EXPECT_EQ(grades.getQualityIntro("5"), "神");
    EXPECT_EQ(grades.getQualityIntro("12"), "丙");
    EXPECT_EQ(grades.getQualityIntro("6"), "仙");
    // A grade without a word, a text that is no number and an empty text all give an empty string,
    // so callers need no check of their own.
    EXPECT_EQ(grades.getQualityIntro("7"), "");
    EXPECT_EQ(grades.getQualityIntro("x"), "");
    EXPECT_EQ(grades.getQualityIntro(""), "");
}

TEST_F(PlayerModel, ListsAndLookups)
{
    Person person;
    // Lineup positions 1, 2, 3 and a bench companion; a gap is skipped.
    person.addNpc(companion("c", "10003", "3"));
    person.addNpc(companion("a", "10001", "1"));
    person.addNpc(companion("bench", "10004", "0"));
    person.addNpc(companion("b", "10002", "2"));
    // addNpc() took its own references, so the creator's are given up here. From now on the
    // player's list keeps the four records alive.
    for (int i = 0; i < 4; ++i) static_cast<NPC*>(person.getNpcList()->objectAtIndex(i))->release();
    EXPECT_TRUE(GameInfo::getInstance()->getIsUpdatePointPossible());
    // Sorts the companions into lineup and bench. They were added as c, a, bench, b, so the order
    // a, b, c comes from their positions and not from the order of adding.
    person.updataNpcList();
    EXPECT_EQ(ids(person.getEquipNpcList(false, 1)), (Ids{"a", "b", "c"}));
    EXPECT_EQ(ids(person.getUnEquipNpcList(false, 1)), (Ids{"bench"}));
    EXPECT_EQ(person.getNpcByPosition(2)->instanceId, "b");
    // A position is a plain field, so the change is followed by another updataNpcList() to bring
    // the lists into line. Both "0" and "-1" count as being on the bench, where b now follows the
    // companion already there.
    person.getNpcByID("b")->position = "-1";
    person.updataNpcList();
    EXPECT_EQ(ids(person.getEquipNpcList(false, 1)), (Ids{"a", "c"})) << "positions 1 and 3";
    EXPECT_EQ(ids(person.getUnEquipNpcList(false, 1)), (Ids{"bench", "b"}));
    EXPECT_EQ(person.getNpcByPosition(2), nullptr);
    // This lookup goes by type id, whereas getNpcByID() above goes by instance id.
    EXPECT_TRUE(person.isHavaNPC("10003"));
    EXPECT_FALSE(person.isHavaNPC("10009"));
    // Nothing is checked afterwards; the call only has to return when it is given null.
    person.removeNpc(nullptr);

    // The bag keeps one entry per type id, at the place of the first.
    auto* potion = new sClient::Item();
    potion->id = "40001";
    potion->instanceId = "i1";
    person.addItem(potion);
    potion->release();
    auto* other = new sClient::Item();
    other->id = "40002";
    other->instanceId = "i2";
    person.addItem(other);
    other->release();
    // Same type id as the first item but another instance id. The bag therefore shows i3 where i1
    // stood, ahead of i2, instead of growing to three entries.
    auto* again = new sClient::Item();
    again->id = "40001";
    again->instanceId = "i3";
    person.addItem(again);
    again->release();
    EXPECT_EQ(ids(person.getItemList()), (Ids{"i3", "i2"}));
    EXPECT_EQ(person.getItemBySpecilaItem(3), nullptr);

    // A mount already owned is not added twice.
    for (int i = 0; i < 2; ++i) {
        // Two separate objects with the same instance id, so the duplicate has to be recognised by
        // id and not by pointer. The creator's reference is given up in both rounds, whether or
        // not the list kept the mount.
        auto* mount = new HorseOne();
        mount->instanceId = "h1";
        person.addHorse(mount);
        mount->release();
    }
    EXPECT_EQ(person.getHorseList(2)->count(), 1u);
    EXPECT_TRUE(person.isHaveHorseCanEquiped());

    // Chat keeps the 20 newest lines.
    for (int i = 1; i <= 21; ++i) person.addSpeakMsg(marmot::MMString::create(std::to_string(i)));
    // Line "1" of the 21 was dropped, which leaves "2" in front: the oldest line comes first and
    // is the first to go.
    EXPECT_EQ(person.getSpeakMsgList()->count(), 20u);
    EXPECT_EQ(ids(person.getSpeakMsgList()).front(), "2");

    // The gift is recorded as a number but asked for as text.
    person.addBoughtVipGift(3);
    EXPECT_TRUE(person.isBoughtVipGift("3"));
    EXPECT_FALSE(person.isBoughtVipGift("4"));

    // Soul stones are found by their companion type.
    auto* stones = new SoulNPC();
    // The two ids differ so that the lookups can tell which one is the key: "10005" finds the
    // record and "s1" does not.
    stones->typeId = "10005";
    stones->instanceId = "s1";
    person.addSoulNPC(stones);
    stones->release();
    EXPECT_EQ(person.getSoulNPCByID("10005"), stones);
    EXPECT_EQ(person.getSoulNPCByID("s1"), nullptr);
}

TEST_F(PlayerModel, WornGearAndEvolveChecks)
{
    Person person;
    // Slot 2 has both a free piece, e2, and a worn one, e3, while the only piece for slot 1, e1,
    // is worn. The checks below rest on this difference.
    added(person.getEquipList(), piece("e1", "30001", "2", "3", "501", "1"));
    added(person.getEquipList(), piece("e2", "30002", "3", "1", "0", "2"));
    added(person.getEquipList(), piece("e3", "30003", "1", "1", "501", "2"));
    // Companion "501" wears m1 and m2. Of these m1 is the innate one, which
    // getTalentMagicWeaponByNPCID() returns and getMagicsByID() leaves out; m4 is an unworn second
    // item of m2's type.
    added(person.getWugongList(), weapon("m1", "20005", "3", "501", "1"));
    added(person.getWugongList(), weapon("m2", "20007", "2", "501", "2"));
    added(person.getWugongList(), weapon("m3", "20001", "1"));
    added(person.getWugongList(), weapon("m4", "20007", "2"));

    EXPECT_EQ(ids(person.getEquipsByID("501")), (Ids{"e1", "e3"}));
    EXPECT_EQ(ids(person.getMagicsByID("501")), (Ids{"m2"})) << "the innate item stays out";
    EXPECT_EQ(person.getTalentMagicWeaponByNPCID("501")->instanceId, "m1");
    EXPECT_EQ(person.getMagicByMagicType("20007", "501", "-1")->instanceId, "m2");
    // Part and quality of m2 are both "2", yet "2" as the last argument finds nothing, while "-1"
    // finds the item.
    EXPECT_EQ(person.getMagicByMagicType("20007", "501", "2"), nullptr);
    EXPECT_EQ(person.getEquipedByType(2, "501")->instanceId, "e3");
    // Slot 2 can be filled because e2 is free. Slot 1 cannot, since e1 is on "501".
    EXPECT_TRUE(person.isHaveEquipOfPartCanEquiped(2, "x"));
    EXPECT_FALSE(person.isHaveEquipOfPartCanEquiped(1, "x"));
    // m3 is a default item and m4's type is worn by "501" already.
    EXPECT_FALSE(person.isHaveMagicWeaponCanEquiped("501"));
    // "502" wears nothing, so m4's type is not taken there and the same item now counts.
    EXPECT_TRUE(person.isHaveMagicWeaponCanEquiped("502"));
    // Worn items and the item to be raised are left out of the material, which rules out m1, m2
    // and m3.
    EXPECT_EQ(ids(person.getLevelUpMagicWeapon("m3")), (Ids{"m4"}));

    marmot::MMArray* unworn = person.getPropsByEquipType(2, false, 1, true, "", false);
    EXPECT_EQ(ids(unworn), (Ids{"e2"}));
    // This list is handed over with a reference of its own, so the caller releases it, unlike the
    // lists from getEquipsByID() and getMagicsByID().
    unworn->release();
    // Type 0 does not narrow by slot, as the result is a piece for slot 2. Naming "501" drops what
    // that companion wears, e1 and e3.
    marmot::MMArray* notOnA = person.getPropsByEquipType(0, false, 1, false, "501", false);
    EXPECT_EQ(ids(notOnA), (Ids{"e2"}));
    notOnA->release();

    // An id that no piece has must simply be passed over.
    person.removeEquipByID("nothing");
    person.removeMagicByID("m4");
    EXPECT_EQ(person.getMagicByID("m4"), nullptr);

    // Evolve: limit "0" never; below the required player level never; a
    // target not owned always; else while the evolution level is below the limit.
    NPC* npc = companion("n", "10002", "1");
    // Limit and evolution level both start at 3, so the level test alone would refuse. The "30" is
    // compared with the player's level, first 29 and then exactly 30, which is enough.
    npc->evoluationLevel = "3";
    npc->evoluationTargetId = "10006";
    npc->evolveRequiredLevel = "30";
    npc->evolvelevel = "3";
    person.level = "29";
    EXPECT_FALSE(person.couldHuaShen(npc));
    person.level = "30";
    EXPECT_TRUE(person.couldHuaShen(npc)) << "target not owned, whatever the evolution level";
    // Once a companion of the target type is owned, the evolution level decides: 3 is not below
    // the limit of 3, so the answer is no, and 2 is, so it turns to yes.
    person.addNpc(companion("t", "10006", "0"));
    static_cast<NPC*>(person.getNpcList()->lastObject())->release();
    EXPECT_FALSE(person.couldHuaShen(npc));
    npc->evolvelevel = "2";
    EXPECT_TRUE(person.couldHuaShen(npc));
    npc->evoluationLevel = "0";
    EXPECT_FALSE(person.couldHuaShen(npc));
    // This record was never added to the player, so the creator's reference is the only one.
    npc->release();
}

TEST_F(PlayerModel, SortValuesAndConditionOrders)
{
    Equipe* low = piece("low", "30001", "2", "10");
    Equipe* high = piece("high", "30002", "3", "1");
    Equipe* worn = piece("worn", "30003", "0", "1", "a");
    // The value stacks its criteria by size: (quality + 1) * 100000000, plus level * 100000, plus
    // the type id, plus 1000000000 when worn. For "low" that is 3 * 100000000 + 10 * 100000 +
    // 30001 = 301030001. "worn" has quality 0 and still reaches 1100130003, ahead of both unworn
    // pieces.
    EXPECT_EQ(Person::getSortValue(SORT_OBJECT_EQUIP, low), 300000000 + 1000000 + 30001);
    EXPECT_EQ(Person::getSortValue(SORT_OBJECT_EQUIP, high), 400000000 + 100000 + 30002);
    EXPECT_EQ(Person::getSortValue(SORT_OBJECT_EQUIP, worn), 1100000000 + 100000 + 30003);
    EXPECT_EQ(Person::getSortValue(SORT_OBJECT_HORSE, low), 0) << "not a mount";
    // A kind that is not known gives 0, as does a record that does not fit its kind.
    EXPECT_EQ(Person::getSortValue(9, low), 0);

    auto* list = marmot::MMArray::create();
    added(list, low);
    added(list, high);
    added(list, worn);
    // Order 1 puts the largest value first and 0 the smallest. With 2 the list comes out as the
    // call before left it.
    Person::sortByCondition(SORT_OBJECT_EQUIP, list, 1);
    EXPECT_EQ(ids(list), (Ids{"worn", "high", "low"}));
    Person::sortByCondition(SORT_OBJECT_EQUIP, list, 0);
    EXPECT_EQ(ids(list), (Ids{"low", "high", "worn"}));
    Person::sortByCondition(SORT_OBJECT_EQUIP, list, 2);
    EXPECT_EQ(ids(list), (Ids{"low", "high", "worn"}));

    // Companions: the lineup first, then quality, battle power, type id.
    auto* companions = marmot::MMArray::create();
    // bench and q3 tie on quality and battle power, as do p1 and p2, so the type id decides both
    // pairs and the higher one leads. The lineup pair comes first although its quality is 0
    // against 4.
    added(companions, companion("bench", "10005", "0", "4", "900"));
    added(companions, companion("p1", "10001", "1", "0", "10"));
    added(companions, companion("p2", "10002", "2", "0", "10"));
    added(companions, companion("q3", "10003", "0", "4", "900"));
    UIHelper::stdSort(companions, Person::compareNPCList);
    EXPECT_EQ(ids(companions), (Ids{"p2", "p1", "bench", "q3"}));

    // Equipment: worn first (by wearer id as a 64-bit number).
    auto* pieces = marmot::MMArray::create();
    added(pieces, piece("u", "30001", "5", "1"));
    // Both wearer ids are beyond the range of 32 bits, and the larger one leads. The unworn piece
    // comes last in spite of its quality of 5.
    added(pieces, piece("w1", "30001", "0", "1", "9000000000"));
    added(pieces, piece("w2", "30001", "0", "1", "8000000000"));
    UIHelper::stdSort(pieces, Person::compareEquipList);
    EXPECT_EQ(ids(pieces), (Ids{"w1", "w2", "u"}));

    // Bag by sort index, equal indexes in their order.
    auto* bag = marmot::MMArray::create();
    for (const char* entry : {"b:2", "a:1", "c:2", "d:0"}) {
        auto* bagItem = new sClient::Item();
        // The first character becomes the id and the text after the colon the index, so "b:2"
        // gives item b with sort index "2". b and c share that index and must keep the order they
        // were added in.
        bagItem->instanceId = std::string(entry, 1);
        bagItem->sortIndex = entry + 2;
        added(bag, bagItem);
    }
    Person::sortItemBySortIndex(bag);
    EXPECT_EQ(ids(bag), (Ids{"d", "a", "b", "c"}));
}

TEST_F(PlayerModel, ChoiceListsFavourTheShownCompanionsDemand)
{
    Person person;
    NPC* shown = companion("n", "10002", "1");
    // The shown companion asks for the item type 20005 in its first demand slot.
    shown->karmaDemandTypeInt[0] = "2";
    shown->karmaDemandId[0] = "20005";
    person.currentNpc = shown;

    // The names give quality and role, so the expected orders can be read directly. "q6worn" has
    // the best quality but is worn by "x", which puts it last in both lists.
    added(person.getWugongList(), weapon("q4other", "20009", "4"));
    added(person.getWugongList(), weapon("q3wanted", "20005", "3"));
    added(person.getWugongList(), weapon("q5other", "20008", "5"));
    added(person.getWugongList(), weapon("q6worn", "20010", "6", "x", "2"));
    // The demanded item, of quality 3, passes the one of quality 4 but not the one of quality 5.
    EXPECT_EQ(ids(person.getUnEquipMagicList(1, nullptr)), (Ids{"q5other", "q3wanted", "q4other", "q6worn"}));
    // A static call, so the answer is not tied to this player object. It gives the demanded type
    // after a list was made with a companion shown, and an empty string after one made without.
    EXPECT_EQ(Person::getNPCKarmaTypeId(), "20005");

    // No companion shown: the demand never decides.
    person.currentNpc = nullptr;
    EXPECT_EQ(ids(person.getUnEquipMagicList(1, nullptr)), (Ids{"q5other", "q4other", "q3wanted", "q6worn"}));
    EXPECT_EQ(Person::getNPCKarmaTypeId(), "");
    // Released only after currentNpc was cleared, so the player is not left pointing at it.
    shown->release();

    // Spirit stones: recruitable ones of companions not owned lead.
    person.addNpc(companion("own", "10004", "0"));
    static_cast<NPC*>(person.getNpcList()->lastObject())->release();
    // The type id doubles as instance id, so that ids() shows which companion each stone belongs
    // to. All of them need 30 stones to recruit.
    auto stone = [&](const char* typeId, const char* quality, const char* count) {
        auto* soul = new SoulNPC();
        soul->instanceId = typeId;
        soul->typeId = typeId;
        soul->quality = quality;
        soul->count = count;
        soul->spiritToRecruit = "30";
        person.addSoulNPC(soul);
        soul->release();
    };
    stone("10004", "5", "40");  // owned companion
    stone("10003", "1", "30");  // recruitable
    stone("10005", "4", "29");  // not enough
    // 10003 leads with the lowest quality because exactly 30 stones are enough and its companion
    // is not owned. 10004 has more than enough, but its companion is owned, so it merely comes
    // before 10005, which it beats on quality and count.
    person.sortSoulOfCount();
    EXPECT_EQ(ids(person.getSoulNPCList()), (Ids{"10003", "10004", "10005"}));
}
