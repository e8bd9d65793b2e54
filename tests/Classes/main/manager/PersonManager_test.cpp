// The static character tables from a small CSV set, the companion copies,
// and the relation ("perfect match") answers of the talent manager.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/object/CollectHeroAward.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/PerfectMatchActiveData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/object/StrengthenData.h"
#include "Classes/main/object/Talent.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/main/object/VipAwardV.h"
#include "Classes/main/object/XPlayerData.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "tests/Classes/main/manager/ReleasedCopies.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/PlayerModelFixtures.h"
#include "tests/support/game/UiKitFixtures.h"

namespace {

// Loads the shared character tables for each test and builds players from them. The item templates
// are filled before the character tables, and a companion's base battle power includes the power
// of its innate magic item.
class CharacterTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        uikit::loadWords(files, {{"None", "无"}});
        playermodel::fillItemTemplates(templates);
        playermodel::writeCharacterTables(files);
        playermodel::loadCharacterTables();
        people = PersonManager::shareManager();
    }
    // The player model and the UI words are both shared state outliving a test, so both are reset
    // here.
    void TearDown() override
    {
        playermodel::resetPlayerModel();
        UIHelper::resetForTests();
    }

    // A player whose lineup and protectors are the given companion types.
    Person* playerWith(std::initializer_list<const char*> lineup, std::initializer_list<const char*> protectors = {})
    {
        // Lineup members get positions "1", "2" and so on in argument order, while protectors get
        // position "0" and the inhufa mark. The lists are refreshed after the last add, so they
        // cover the whole team. The local reference is released once the manager has the player,
        // so the returned pointer is borrowed and should not be used after a later setMe.
        auto* person = new Person();
        int position = 1;
        for (const char* typeId : lineup) add(person, typeId, std::to_string(position++), false);
        for (const char* typeId : protectors) add(person, typeId, "0", true);
        person->updataNpcList();
        people->setMe(person);
        person->release();
        return person;
    }

    // Needs a type the tables know, because copyNpcByType gives null for an unknown one and the
    // next line writes through the pointer. The person keeps the companion after the release,
    // which lets callers go on changing the returned pointer. The instance id is "i" plus the
    // type, as in "i10002", so one type added twice would share an id.
    NPC* add(Person* person, const char* typeId, const std::string& position, bool protector)
    {
        auto* npc = static_cast<NPC*>(people->copyNpcByType(typeId, NPC_TYPE_NPC));
        npc->instanceId = std::string("i") + typeId;
        npc->position = position;
        npc->inhufa = protector;
        person->addNpc(npc);
        npc->release();
        return npc;
    }

    marmot::test::GameResourceFixture files;
    uikit::TemplateTables templates;
    PersonManager* people = nullptr;
};

using managertest::ReleaseDeleter;

}  // namespace

TEST_F(CharacterTables, CopiesCarryTheTemplateAndTheBaseBattlePower)
{
    // The copy belongs to the caller and is given back through release, not delete, which is why
    // the unique_ptr carries its own deleter.
    std::unique_ptr<Character, ReleaseDeleter> copy(people->copyNpcByType("10002", NPC_TYPE_NPC));
    ASSERT_NE(copy, nullptr);
    auto* npc = dynamic_cast<NPC*>(copy.get());
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->kind, NPC_TYPE_NPC);
    EXPECT_EQ(npc->name, "剑仙");
    EXPECT_EQ(npc->quality, "3");
    EXPECT_EQ(npc->gallaryIndex, "") << "the collection index is not copied";
    // The template does have an index, "2", so the empty text on the copy comes from copying and
    // not from the table.
    EXPECT_EQ(people->getCharacterByType("10002")->gallaryIndex, "2");
    // 2 x 100 + 2 x 50 + 300 + 20 + 40 (innate magic item 20005).
    EXPECT_EQ(npc->baseBattlePower, "660");
    EXPECT_EQ(npc->position, "-1");
    EXPECT_EQ(npc->getArcaneTalentIdList()->count(), 2u);
    EXPECT_EQ(npc->getGradeItemByPotential("1"), "7:40001:3");
    EXPECT_EQ(npc->getRelationNameByIndex(0)->getString(), "同心");

    // The second argument picks the class of the copy: NPC_TYPE_SOUL gives a SoulNPC,
    // NPC_TYPE_CHARACTER an object that is no NPC, and an unlisted kind such as 7 gives null even
    // for a known type.
    std::unique_ptr<Character, ReleaseDeleter> stones(people->copyNpcByType("10002", NPC_TYPE_SOUL));
    EXPECT_NE(dynamic_cast<SoulNPC*>(stones.get()), nullptr);
    std::unique_ptr<Character, ReleaseDeleter> plain(people->copyNpcByType("10001", NPC_TYPE_CHARACTER));
    EXPECT_EQ(dynamic_cast<NPC*>(plain.get()), nullptr);
    EXPECT_EQ(plain->baseBattlePower, "540") << "the default magic item 20001 adds 10";

    // Unknown types: the lookup falls back to "10001", the copy does not.
    EXPECT_EQ(people->copyNpcByType("19999", NPC_TYPE_NPC), nullptr);
    EXPECT_EQ(people->copyNpcByType("10002", 7), nullptr);
    EXPECT_EQ(people->getCharacterByType("19999")->typeId, "10001");
    // The code lookup does not share the fallback of getCharacterByType: 19999 gives an empty text
    // here, not the code of 10001.
    EXPECT_EQ(people->getNpcCodeByType("10003"), "friend003");
    EXPECT_EQ(people->getNpcCodeByType("19999"), "");

    // A monster row replaces the companion row of its id in the dictionary
    // only: the companion stays in the collection book's lists.
    EXPECT_EQ(people->getCharacterByType("10009")->name, "山贼头目");
    EXPECT_EQ(dynamic_cast<NPC*>(people->getCharacterByType("90001"))->kind, NPC_TYPE_NPC);
    people->initTujianNpc();
    std::set<std::string> qualityOne;
    marmot::MMObject* object = nullptr;
    // Gathered into a set, so the order of the list does not matter. It holds 山贼, the companion,
    // although the dictionary now answers 10009 with the monster 山贼头目.
    MMARRAY_FOREACH(people->getNPCArray(1), object) qualityOne.insert(static_cast<Character*>(object)->name);
    EXPECT_EQ(qualityOne, (std::set<std::string>{"书生", "山贼"}));

    // The template lookup reads these tables now.
    TemplateRecord record;
    // The companion lookup inherits the fallback, so it succeeds for 19999 and reports 10001. The
    // soul stone lookup fails for the same id, so success here does not prove that the requested
    // type exists.
    ASSERT_TRUE(TemplateLookup::find(TemplateLookup::Companion, "19999", record));
    EXPECT_EQ(record.typeId, "10001");
    EXPECT_FALSE(TemplateLookup::find(TemplateLookup::SoulStone, "19999", record));
    ASSERT_TRUE(TemplateLookup::find(TemplateLookup::Talent, "601", record));
    EXPECT_EQ(record.name, "剑心");
}

TEST_F(CharacterTables, LevelsNamesVipAndAwards)
{
    // The levels stop at 2 in this set, and a level past them gives null instead of the last row.
    EXPECT_EQ(people->getXPlayerDataByLevel("2")->upgradeNeed, "300");
    EXPECT_EQ(people->getXPlayerDataByLevel("3"), nullptr);

    EXPECT_EQ(people->getMaxVipLevel(), 15);
    // The number form clamps at the top, so 99 gives level 15, but it does not clamp below: -1
    // gives null.
    EXPECT_EQ(people->getVIPByLv(99)->level, "15");
    EXPECT_EQ(people->getVIPByLv(4)->dailyArenaPoint, "40");
    EXPECT_EQ(people->getVIPByLv(-1), nullptr);
    EXPECT_EQ(people->getVIPByLv(std::string("99")), nullptr) << "the text form does not clamp";

    // The two surnames combine with one male and two female given names, which makes 2 and 4
    // possible results.
    const std::set<std::string> male = {"李远舟", "王远舟"};
    const std::set<std::string> female = {"李清歌", "李晚晴", "王清歌", "王晚晴"};
    // The names are drawn at random, so the loop checks that twenty draws per sex stay inside the
    // allowed set, not that each name turns up.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(male.count(people->getRandomHeroName(1)->getString()), 1u);
        EXPECT_EQ(female.count(people->getRandomHeroName(2)->getString()), 1u);
    }

    EXPECT_EQ(people->getVipAwardAry(nullptr)->count(), 2u);
    auto* open = marmot::MMArray::create();
    // With null the method returns the full list of stored records, so marking one as taken here
    // affects the next call. That call fills the given array with the award not yet taken, index
    // 1, and returns the same array.
    static_cast<VipAwardV*>(people->getVipAwardAry(nullptr)->objectAtIndex(0))->taken = true;
    EXPECT_EQ(people->getVipAwardAry(open), open);
    ASSERT_EQ(open->count(), 1u);
    EXPECT_EQ(static_cast<VipAwardV*>(open->objectAtIndex(0))->index, 1);

    auto* collect = static_cast<CollectHeroAward*>(people->getCollectAry()->objectAtIndex(1));
    EXPECT_EQ(collect->index, 1);
    EXPECT_EQ(collect->progress, "0");
    EXPECT_EQ(people->getCombinNPCByTypeID("10006")->requirement[1], "10003");
    // 10002 has no combine row, and the answer is null without a fallback.
    EXPECT_EQ(people->getCombinNPCByTypeID("10002"), nullptr);

    // 602 has a short row, so its addFighting stays at the default "100", whereas 601 reads "250"
    // from the file. The unknown 609 gives null.
    Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID("602");
    ASSERT_NE(talent, nullptr);
    EXPECT_EQ(talent->addFighting, "100") << "a row too short keeps the default";
    EXPECT_EQ(Singleton<TalentManager>::getInstance()->getTalentByTypeID("601")->addFighting, "250");
    EXPECT_EQ(Singleton<TalentManager>::getInstance()->getTalentByTypeID("609"), nullptr);
}

TEST_F(CharacterTables, StrengthenAndEvolutionIncrements)
{
    // The strengthen level may go up to quality + 2, so quality 3 ends at level 5.
    EXPECT_EQ(people->getStrengthenData("3", "6"), nullptr) << "above quality + 2";
    EXPECT_EQ(people->getStrengthenData("3", "5")->attackAdd, "70");
    EXPECT_EQ(people->getStrengthenData("2", "1"), nullptr);
    // The result is the second number minus the first: 12 - 5 = 7. A text that is no number counts
    // as 0, so "x" and "5" give 5.
    EXPECT_EQ(PersonManager::getStringDiff("5", "12"), "7");
    EXPECT_EQ(PersonManager::getStringDiff("12", "5"), "-7");
    EXPECT_EQ(PersonManager::getStringDiff("x", "5"), "5");

    auto* step = new StrengthenData();
    step->quality = "kept";
    // The method writes the increments into the caller's object. The second call replaces the
    // values of the first: attack becomes 14, not 10 + 14 = 24. Quality is left alone, which the
    // marker "kept" proves.
    people->optStrengthenAdd(step, "3", 0);
    EXPECT_EQ(step->attackAdd, "10");
    EXPECT_EQ(step->hpAdd, "50");
    people->optStrengthenAdd(step, "3", 2);
    EXPECT_EQ(step->attackAdd, "14");
    EXPECT_EQ(step->defendAdd, "10");
    EXPECT_EQ(step->hpAdd, "70");
    EXPECT_EQ(step->mpAdd, "8");
    people->optStrengthenAdd(step, "3", 5);  // no step past the limit: unchanged
    EXPECT_EQ(step->attackAdd, "14");
    EXPECT_EQ(step->quality, "kept");
    step->release();

    // This record is a plain object the caller deletes, unlike the reference-counted copies above.
    // Level "0" still gives a record, with "0" in its buff, so the caller gets no null there.
    std::unique_ptr<HuashenAble> row(people->getHuashenDataByLevel("3"));
    EXPECT_EQ(row->consumeMerit, "300");
    EXPECT_EQ(row->buffMagic, "33");
    EXPECT_EQ(row->drugNum, "3");
    std::unique_ptr<HuashenAble> none(people->getHuashenDataByLevel("0"));
    EXPECT_EQ(none->buffAttack, "0");
}

TEST_F(CharacterTables, CollectionBookCountsTopTierOwners)
{
    people->initTujianNpc();
    // getTJCountByType counts the types that exist, getNPCArray(5) the top-tier ones that count as
    // owned. Without a player owning one they differ: 1 against 0.
    EXPECT_EQ(people->getTJCountByType(5), 1) << "10079 is the one top-tier type in the set";
    EXPECT_EQ(people->getNPCArray(5)->count(), 0u);
    EXPECT_EQ(people->getTJCountByType(4), 2);

    // Owning a companion the top-tier one evolves from (10500 .. 10509) counts.
    Person* person = playerWith({});
    // The copy is made from 10003 and then given type 10507, so ownership has to be judged by the
    // type id the companion carries at that moment.
    add(person, "10003", "0", false)->typeId = "10507";
    // The book does not follow the player by itself. This second call rebuilds the top-tier list
    // with the new companion, and the quality 4 count staying at 2 shows that nothing was added
    // twice.
    people->initTujianNpc();
    EXPECT_EQ(people->getNPCArray(5)->count(), 1u);
    EXPECT_EQ(people->getTJShenOwnCount(5), 1);
    EXPECT_EQ(people->getTJCountByType(4), 2) << "quality lists are built once";
}

TEST_F(CharacterTables, PerfectMatchesReadTheLineupAndProtectors)
{
    TalentManager* talents = Singleton<TalentManager>::getInstance();
    // A colon separates alternatives within a group, and the three escaped bytes separate groups
    // that must all be met: 10003 or 10004, and also 10005. The literal is split before 10005
    // because a hex escape would otherwise swallow the digits after it.
    const std::string demand = "10003:10004\xEF\xBC\x8C" "10005";

    playerWith({"10004", "10005"});
    EXPECT_TRUE(talents->isActiveOnePerfectMatch(demand));
    playerWith({"10003"});
    EXPECT_FALSE(talents->isActiveOnePerfectMatch(demand)) << "the second group is missing";
    playerWith({"10003"}, {"10005"});
    EXPECT_TRUE(talents->isActiveOnePerfectMatch(demand)) << "a protector completes it";
    playerWith({"10005"});
    // Empty groups are skipped, so separators at both ends do no harm. When no group is left at
    // all, as in the two checks below, the demand counts as not met, not as trivially met.
    EXPECT_TRUE(talents->isActiveOnePerfectMatch("\xEF\xBC\x8C" "10005\xEF\xBC\x8C"));
    EXPECT_FALSE(talents->isActiveOnePerfectMatch(""));
    EXPECT_FALSE(talents->isActiveOnePerfectMatch("\xEF\xBC\x8C:"));
    // The empty alternative between the two colons is dropped, leaving "1" and "2".
    EXPECT_EQ(talents->getArrOfOneNeedPerfectMatch("1::2")->count(), 2u);

    // 10002's first link is type 1 (active with 10003 and 10005), its second type 2.
    Person* person = playerWith({"10002", "10003"}, {"10005"});
    // 10002 was listed first and so stands at position 1, which makes it the first entry of the
    // lineup list. The owner name checked below confirms it.
    auto* owner = static_cast<NPC*>(person->getEquipNpcList(false, 1)->objectAtIndex(0));
    // 0 asks for links of either type, while 1 and 2 narrow the answer. The type 2 link is not
    // active in this team, so 0 and 1 both find one record and 2 finds an empty array. Null is
    // kept for a missing owner.
    marmot::MMArray* all = talents->getPerfectMatchActiveDataOfNpc(owner, 0);
    ASSERT_EQ(all->count(), 1u);
    auto* record = static_cast<PerfectMatchActiveData*>(all->objectAtIndex(0));
    EXPECT_EQ(record->ownerName, "剑仙");
    EXPECT_EQ(record->relationName, "同心");
    EXPECT_EQ(talents->getPerfectMatchActiveDataOfNpc(owner, 1)->count(), 1u);
    EXPECT_EQ(talents->getPerfectMatchActiveDataOfNpc(owner, 2)->count(), 0u);
    EXPECT_EQ(talents->getPerfectMatchActiveDataOfNpc(nullptr, 0), nullptr);

    // A lineup member's link names the candidate: active or not; protectors' links do not count.
    std::unique_ptr<Character, ReleaseDeleter> candidate(people->copyNpcByType("10004", NPC_TYPE_NPC));
    // The candidate is a separate copy that was never added to a player, so it stays valid when
    // the player is replaced further down.
    auto* wanted = static_cast<NPC*>(candidate.get());
    EXPECT_TRUE(talents->canActivePerfectMatchInTeam(wanted));
    std::unique_ptr<Character, ReleaseDeleter> stranger(people->copyNpcByType("10006", NPC_TYPE_NPC));
    EXPECT_FALSE(talents->canActivePerfectMatchInTeam(static_cast<NPC*>(stranger.get())));
    std::unique_ptr<Character, ReleaseDeleter> typeTwo(people->copyNpcByType("10005", NPC_TYPE_NPC));
    auto* out = marmot::MMArray::create();
    // The caller's array is filled and handed back. One record is added for 10005, although it
    // already stands among the protectors.
    EXPECT_EQ(talents->getActivePerfectMatchDataArr(out, static_cast<NPC*>(typeTwo.get())), out);
    EXPECT_EQ(out->count(), 1u);
    // 10002, whose link named the candidate, is now a protector, and 10003 alone fills the lineup,
    // so the answer for the same candidate turns to false.
    playerWith({"10003"}, {"10002"});
    EXPECT_FALSE(talents->canActivePerfectMatchInTeam(wanted));
}
