// The character controller's companion replies: draws, spirit stones, new
// companions, hero creation, feeding, spirit release, evolution and fusion;
// the companion-set goals' status.

#include "CharacterControllerHarness.h"

#include <algorithm>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/PersonConsistency.h"
#include "Classes/main/object/SoulNPC.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/game/CampaignFixtures.h"

using charactertest::ControllerTest;
using namespace playermodel;

namespace {

// Builds a draw-state reply in which just the used-today count varies. The three times and the
// three item counts all differ, so a reader that mixes up low, middle and high gives a wrong
// number.
Vx::Protocol::GetRecruitInfo recruitInfo(int usedToday)
{
    Vx::Protocol::GetRecruitInfo info;
    info.set_donefirstrecruitmiddle(true);
    info.set_donefirstrecruithigh(false);
    info.set_nextrecruitlowtime(60);
    info.set_nextrecruitmiddletime(600);
    info.set_nextrecruithightime(3600);
    info.set_todayrecruitlowcount(usedToday);
    info.set_highrecruititemcount(1);
    info.set_midrecruititemcount(2);
    info.set_lowrecruititemcount(3);
    return info;
}

// Fills the short form of an award: a type id and a count, with no full companion record. The kind
// is cast unchecked, so the caller must pass a number that the protocol enum defines. These tests
// use 2 for spirit stones and 10 for companions.
Vx::Protocol::Award shadowAward(int kind, int64_t typeId, int count)
{
    Vx::Protocol::Award award;
    award.set_entitytype(static_cast<Vx::Protocol::EntityType>(kind));
    award.set_preview(false);
    award.set_satisfied(false);
    award.mutable_shadowentity()->set_typeid_(typeId);
    award.mutable_shadowentity()->set_count(count);
    return award;
}

// A companion award carries the type id twice, in the short form and in a full companion record.
// The record has instance id 0 and position 0, as it stands for a companion to show and not one
// already held.
Vx::Protocol::Award companionAward(int64_t typeId)
{
    Vx::Protocol::Award award = shadowAward(10, typeId, 1);
    *award.mutable_npc() = npc(0, typeId, 0);
    return award;
}

class CharacterCompanions : public ControllerTest {};

// The goal table of the campaign fixture: "012" needs 10002, 10003 and
// 10004; "7" needs nothing.
class CharacterGoals : public ControllerTest {
protected:
    // Static because the constructor calls it while preparing the base class argument, before any
    // part of the fixture exists.
    static std::vector<std::string> observed()
    {
        std::vector<std::string> names = defaultObserved();
        names.push_back("UIGetTianYuanList");
        return names;
    }
    // The base constructor runs first, so the file tree and the character tables are ready when
    // the campaign tables are written. Writing must come before loading.
    CharacterGoals()
        : ControllerTest(observed())
    {
        campaign::writeCampaignTables(files);
        campaign::loadCampaignTables();
    }
    // The goals live in a shared manager and would outlast the fixture. This destructor body runs
    // before the base one, so the goals go while the base fixture still stands.
    ~CharacterGoals() override { TaskManager::resetForTests(); }

    // Builds one goal's status as the server sends it. The numeric id has no leading zeros, so 12
    // can't spell the goal "012". The companion list is copied as given, with no limit or check
    // for duplicates.
    static Vx::Protocol::TianYuanCollect entry(int64_t id, bool taken, bool claimable, std::vector<int64_t> present)
    {
        Vx::Protocol::TianYuanCollect goal;
        goal.set_id(id);
        goal.set_hastakenaward(taken);
        goal.set_cantakeaward(claimable);
        for (int64_t type : present) goal.add_existsnpcs(type);
        return goal;
    }
    // Joins the goal ids in their current list order, for example "7,012", so a single comparison
    // checks the whole sort. With no goals the result is an empty string.
    static std::string order()
    {
        std::string out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(TaskManager::shareManager()->getTianyuanArr(), object)
        out += (out.empty() ? "" : ",") + static_cast<TianyuanCollectData*>(object)->id;
        return out;
    }
};

}  // namespace

TEST_F(CharacterCompanions, DrawStateAndDrawResults)
{
    Person* person = signIn();
    struct Case {
        int used;
        int left;
    };
    // The reply counts draws used and the person keeps draws left out of 5: 5 - 2 = 3, 5 - 5 = 0
    // and 5 - 7 = -2. The result is not clamped at zero.
    for (const Case& c : {Case{2, 3}, Case{5, 0}, Case{7, -2}}) {
        deliver("DataGetRecruitInfo", recruitInfo(c.used));
        EXPECT_EQ(person->getTodayRecruitLowCount(), c.left);
    }
    EXPECT_TRUE(person->getFirstRecruitMiddle());
    EXPECT_EQ(person->getNextRecruitHighTime(), 3600);
    EXPECT_EQ(person->getMidrecruititemcount(), 2);
    // One refresh for each of the three replies above; the count keeps running through the test.
    EXPECT_EQ(h.count("UICardsUpdate"), 3);

    // A single draw shows each award until a companion without a template.
    charactertest::RecordRecorder* shown = recordObjects("UICharacterShowNPC");
    Vx::Protocol::RecruitNpc draw;
    *draw.mutable_recruitinfo() = recruitInfo(1);
    *draw.add_awardlist() = shadowAward(2, 10005, 7);
    *draw.add_awardlist() = companionAward(10003);
    *draw.add_awardlist() = companionAward(19999);
    *draw.add_awardlist() = companionAward(10004);
    // The awards are handled in order. The third, 19999, has no template, so it raises the toast
    // and ends the loop, and 10004 behind it is not shown although it is valid.
    deliver("DataRecruitNpc", draw);
    // Each entry reads type id, name and the kind held by the shown record. That last number is
    // not the award's kind: the companion award has kind 10 but its record shows 0.
    EXPECT_EQ(shown->seen, (std::vector<std::string>{"10005:天师:2", "10003:书生:0"}));
    EXPECT_EQ(h.toast(), word("NPCNoneData"));
    // Stopping early at 19999 does not skip the draw state: the refresh is still posted, and one
    // draw used leaves 5 - 1 = 4.
    EXPECT_EQ(h.count("UICardsUpdate"), 4);
    EXPECT_EQ(person->getTodayRecruitLowCount(), 4);
    EXPECT_EQ(person->getNpcList()->count(), 0u) << "draws are shown, not added";

    // The ten-draw keeps its ids and one entry per spirit-stone or companion award.
    Vx::Protocol::RecruitNpcsList ten;
    *ten.mutable_recruitinfo() = recruitInfo(0);
    // This id does not fit in 32 bits, so the check on its text further down fails if it is
    // narrowed on the way.
    ten.add_npcids(9000000000001LL);
    ten.add_npcids(9002);
    *ten.add_awardlist() = shadowAward(2, 10005, 30);
    *ten.add_awardlist() = shadowAward(5, 30001, 1);
    *ten.add_awardlist() = shadowAward(10, 10003, 1);
    *ten.add_awardlist() = shadowAward(2, 10004, 10);
    deliver("DataShilianchou", ten);
    deliver("DataShilianchou", ten);
    marmot::MMArray* awards = person->getShilianchouAwardArr();
    // Each reply has four awards and the kind 5 one is left out, which gives three. Had the second
    // reply been appended, there would be six.
    ASSERT_EQ(awards->count(), 3u) << "the second ten-draw replaced the first";
    auto* stones = static_cast<AwardData*>(awards->objectAtIndex(0));
    // A spirit stone is named after its companion, followed by the localized word for the stone.
    EXPECT_EQ(stones->name, "天师" + word("SoulStone"));
    EXPECT_EQ(stones->count, "30");
    EXPECT_TRUE(stones->isSoulStone);
    EXPECT_EQ(stones->displayKind, "0");
    auto* whole = static_cast<AwardData*>(awards->objectAtIndex(1));
    EXPECT_EQ(whole->kind, 10);
    EXPECT_EQ(whole->count, "1");
    EXPECT_FALSE(whole->isSoulStone);
    EXPECT_EQ(static_cast<marmot::MMString*>(person->getShilianchouNPCIDArr()->objectAtIndex(0))->getString(),
              "9000000000001");
    // The card refresh is the last notification of the reply, after the one that shows the
    // ten-draw.
    EXPECT_EQ(h.names().back(), "UICardsUpdate");
    EXPECT_EQ(h.count("UIShowShilianchouNPC"), 2);
}

TEST_F(CharacterCompanions, SpiritStonesAndNewCompanions)
{
    Person* person = signIn();
    Vx::Protocol::GetSpirit got;
    *got.mutable_spirit() = spirit(5001, 10005, 12);
    deliver("DataGetSpirit", got);
    *got.mutable_spirit() = spirit(5001, 10005, 20);
    deliver("DataGetSpirit", got);
    // The reply carries the new total and not a gain: 12 followed by 20 leaves 20, not 32.
    EXPECT_EQ(person->getSoulNPCByID("10005")->count, "20");
    *got.mutable_spirit() = spirit(5001, 10005, 0);
    deliver("DataGetSpirit", got);
    // A total of 0 for a stone already held removes its entry, so the lookup returns null.
    EXPECT_EQ(person->getSoulNPCByID("10005"), nullptr);
    *got.mutable_spirit() = spirit(5002, 10004, 0);
    deliver("DataGetSpirit", got);
    EXPECT_EQ(person->getSoulNPCByID("10004")->count, "0") << "a stone not held is added, even at 0";
    *got.mutable_spirit() = spirit(5003, 19999, 4);
    deliver("DataGetSpirit", got);
    // Type 19999 has no template and adds nothing, so the one entry left is 10004 at count 0.
    EXPECT_EQ(person->getSoulNPCList()->count(), 1u);

    charactertest::RecordRecorder* shown = recordObjects("UICharacterShowNPC");
    Vx::Protocol::RecruitBySpirit recruit;
    recruit.set_typeid_(10004);
    // The count left after recruiting. At 0 the stone entry for 10004 is dropped from the list, as
    // checked below.
    recruit.set_newcount(0);
    deliver("RecruitBySpiritNPC", recruit);
    EXPECT_EQ(shown->seen, (std::vector<std::string>{"10004:侠女:1"}));
    EXPECT_EQ(person->getSoulNPCList()->count(), 0u);
    EXPECT_EQ(person->getNpcList()->count(), 0u) << "shown, never added";

    Vx::Protocol::NewNpc gained;
    *gained.mutable_thenpc() = npc(9001, 10002, 2);
    *gained.mutable_geniusmagic() = magic(8001, 20005, 9001, 1);
    // The companion and its innate item arrive in one reply. The item names 9001 as its owner,
    // which is how the lookup by companion id finds it.
    deliver("GetNpc", gained);
    ASSERT_NE(person->getNpcByID("9001"), nullptr);
    EXPECT_EQ(person->getTalentMagicWeaponByNPCID("9001")->instanceId, "8001");
    EXPECT_EQ(person->getNpcByPosition(1), nullptr);
    EXPECT_EQ(person->getEquipNpcList(false, 1)->count(), 1u) << "position 2 without 1 is still in the lineup";
}

TEST_F(CharacterCompanions, HeroCreationAnswers)
{
    GameInfo::getInstance()->CreateName = "程远舟";
    struct Case {
        int error;  // -1 absent
        const char* box;  // key of the box's text; null: no box
        bool posted;
        bool created;
    };
    // Codes 1 to 3 each open their own box and leave the created flag false. An explicit 0 sets
    // the flag and posts the result, while an absent error sets the flag but posts nothing.
    const Case cases[] = {
        {1, "NameAlreadyExist", true, false},
        {2, "NameContainsSpecialCharacter", true, false},
        {3, "NameContainsSensitiveWord", true, false},
        {0, nullptr, true, true},
        {-1, nullptr, false, true},
    };
    for (const Case& c : cases) {
        // The flag is static and survives from case to case. Without this reset the last case
        // would pass on the true left by the case before it.
        CharacterController::resetFlagsForTests();
        clearScreen();
        // The harness counts over the whole test, so each case compares against the count taken
        // just before its own reply.
        const int before = h.count("UICreateHeroResult");
        Vx::Protocol::CreateCharacterResult result;
        // Leaving the field unset is different from sending 0, and -1 stands for unset here.
        if (c.error >= 0) result.set_error(static_cast<Vx::Protocol::CreateAccountError>(c.error));
        deliver("CreateCharacterResult", result);
        EXPECT_EQ(h.count("UICreateHeroResult") - before, c.posted ? 1 : 0) << c.error;
        EXPECT_EQ(CharacterController::getCreateRoleFlag(), c.created) << c.error;
        const std::vector<std::string> boxes = c.box ? std::vector<std::string>{word(c.box)} : std::vector<std::string>{};
        EXPECT_EQ(h.kit.boxTexts(), boxes) << c.error;
    }
}

TEST_F(CharacterCompanions, FeedingReleaseEvolutionAndFusion)
{
    Person* person = signIn();
    Vx::Protocol::AllNpc companions;
    // The hero and 9005 share type 10002, so lookups below must go by instance id. The last
    // argument is the lineup position, with 0 for the bench.
    Vx::Protocol::Npc hero = npc(9001, 10002, 1);
    hero.set_ismain(true);
    *companions.add_npclist() = hero;
    *companions.add_npclist() = npc(9002, 10003, 2);
    *companions.add_npclist() = npc(9003, 10004, 0);
    *companions.add_npclist() = npc(9004, 10005, 0);
    *companions.add_npclist() = npc(9005, 10002, 0);
    deliver("AllNpc", companions);
    Vx::Protocol::AllMagic magics;
    *magics.add_magiclist() = magic(8001, 20005, 9001, 1);
    *magics.add_magiclist() = magic(8003, 20001, 9003, 1);
    *magics.add_magiclist() = magic(8004, 20007, 9003, 2);
    // Name and body are crossed: the message called AllEquip carries the magic items, and AllMagic
    // below carries the equipment. Both come after the companions who wear the items.
    deliver("AllEquip", magics);
    Vx::Protocol::AllEquip pieces;
    *pieces.add_equiplist() = equip(7004, 30001, 9004);
    deliver("AllMagic", pieces);

    Vx::Protocol::ReleaseSoul release;
    release.set_merit(40);
    release.set_newmerit(140);
    deliver("DataReleaseSoul", release);
    // The person takes the new total of 140, while the notification carries the 40 gained.
    EXPECT_EQ(person->merit, "140");
    EXPECT_EQ(objectsOf("UIReleaseSoul"), (std::vector<std::string>{"40"}));
    // The evolution answer carries its success flag; one without it is a refusal.
    deliver("DataEvolveLevel", Vx::Protocol::EvolveLevel());
    Vx::Protocol::EvolveLevel evolved;
    evolved.set_success(true);
    deliver("DataEvolveLevel", evolved);
    EXPECT_EQ(objectsOf("UIEvolveLevel"), (std::vector<std::string>{"false", "true"}));

    // Fusion consumes 9003 with its innate item; its other item is no longer worn.
    Vx::Protocol::CombineBudda fusion;
    fusion.set_targetid(10006);
    fusion.set_newdollar(55);
    fusion.add_consumednpc(9003);
    // No companion has this id. It is passed over, and the rest of the fusion still applies.
    fusion.add_consumednpc(424242);
    charactertest::RecordRecorder* fused = recordObjects("UI_ShowCombineBudda");
    deliver("DataCombineBudda", fusion);
    EXPECT_EQ(person->dollar, "55");
    EXPECT_EQ(person->getNpcByID("9003"), nullptr);
    EXPECT_EQ(person->getMagicByID("8003"), nullptr);
    // A fatal check, because the next line dereferences the item. The item itself stays in the
    // list, and its wearer becomes "0", meaning nobody.
    ASSERT_NE(person->getMagicByID("8004"), nullptr);
    EXPECT_EQ(person->getMagicByID("8004")->equiptorid, "0");
    EXPECT_EQ(fused->seen, (std::vector<std::string>{"10006:剑圣:0"}));

    // Feeding removes companions and unmarks their gear.
    Vx::Protocol::NpcEaten eaten;
    eaten.add_npcids(9004);
    deliver("DataNpcEaten", eaten);
    EXPECT_EQ(person->getNpcByID("9004"), nullptr);
    // The equipment outlives its wearer: 7004 is still found, with the wearer set back to "0".
    EXPECT_EQ(person->getEquipByID("7004")->equiptorid, "0");
    // Nor do the lineup and the bench hold it any more.
    EXPECT_EQ(checkPersonConsistency(person), "");

    // Evolution: the original goes and its target type is shown; a new innate
    // item for the hero shows the hero's type instead.
    Vx::Protocol::Evolve evolve;
    evolve.set_originalactor(9005);
    deliver("DataEvolve", evolve);
    EXPECT_EQ(person->getNpcByID("9005"), nullptr);
    evolve.set_originalactor(9999);
    // 9999 is not held, so this reply shows nothing. The final list of shown types has no entry
    // for it.
    deliver("DataEvolve", evolve);
    // A new innate item without its id (or type) is no item: twice, it
    // would have listed two items under no id.
    const unsigned magicCount = person->getWugongList()->count();
    // The first pass drops the item's id and the second its type. Either way the count stays the
    // same and the hero keeps innate item 8001.
    for (bool withoutId : {true, false}) {
        Vx::Protocol::Evolve unnamed;
        *unnamed.mutable_newgeniusmagic() = magic(8100, 20007, 9001, 1);
        if (withoutId)
            unnamed.mutable_newgeniusmagic()->clear_id();
        else
            unnamed.mutable_newgeniusmagic()->clear_typeid_();
        deliver("DataEvolve", unnamed);
        EXPECT_EQ(person->getWugongList()->count(), magicCount);
        EXPECT_EQ(person->getTalentMagicWeaponByNPCID("9001")->instanceId, "8001");
    }
    *evolve.mutable_newgeniusmagic() = magic(8100, 20007, 9001, 1);
    // The message still names 9999 as the original, so the only effect comes from the new item. It
    // replaces 8001 instead of joining it.
    deliver("DataEvolve", evolve);
    EXPECT_EQ(person->getMagicByID("8001"), nullptr);
    EXPECT_EQ(person->getTalentMagicWeaponByNPCID("9001")->instanceId, "8100");
    // Two entries from five replies: 10006 for the evolved 9005, then the hero's own type 10002
    // for the new innate item.
    EXPECT_EQ(objectsOf("UIShowHuashenBudda"), (std::vector<std::string>{"10006", "10002"}));

    // Awards are shown, not added to the model.
    Vx::Protocol::GetAward award;
    *award.add_awardlist() = shadowAward(2, 10005, 3);
    deliver("AwardGet", award);
    EXPECT_EQ(person->getSoulNPCList()->count(), 0u);
}

// Needs no fixture or sign-in, since the conversion is a static call that takes just the award.
TEST(CharacterControllerAwards, AwardTexts)
{
    struct Case {
        int kind;
        int64_t typeId;
        int count;
        int coin;
        int dollar;
        const char* text;
    };
    // The text is kind, id and count. Kinds 101 and 105 put in a fixed id and take the amount from
    // coin or dollar; kind 12 turns id 250 into 25; kind 6 gives zeros; kind 8 gives count 1
    // though 4 was sent; kind 7 passes through.
    const Case cases[] = {
        {101, 0, 0, 500, 0, "101:40094:500"}, {12, 250, 10, 0, 0, "12:25:10"}, {105, 0, 0, 0, 30, "105:40095:30"},
        {6, 77, 3, 0, 0, "6:0:0"},           {8, 60001, 4, 0, 0, "8:60001:1"}, {7, 40001, 5, 0, 0, "7:40001:5"},
    };
    for (const Case& c : cases) {
        Vx::Protocol::Award award = shadowAward(c.kind, c.typeId, c.count);
        // A zero amount leaves the field absent, so the other kinds carry no coin or dollar at
        // all.
        if (c.coin) award.set_coin(c.coin);
        if (c.dollar) award.set_dollar(c.dollar);
        EXPECT_EQ(CharacterController::optAwardToStr(award), c.text);
    }
    Vx::Protocol::Award companion = companionAward(10003);
    EXPECT_EQ(CharacterController::optAwardToStr(companion), "10:10003:1");
}

TEST_F(CharacterGoals, StatusRepliesFillTheGoalsSortAndPost)
{
    signIn();
    TianyuanCollectData* three = TaskManager::shareManager()->getTianyuanDataByID("012");
    TianyuanCollectData* empty = TaskManager::shareManager()->getTianyuanDataByID("7");
    ASSERT_NE(three, nullptr);
    ASSERT_NE(empty, nullptr);
    // Gives "012" a known count of 5 first. If the reply's id 12 were matched to it, the count
    // would drop to 2.
    three->applyStatus(false, false, {"1", "2", "3", "4", "5"});

    // Unknown ids, an entry without its id and nine companions: logged, the
    // rest applied; the claimable goal goes first.
    Vx::Protocol::TianYuanCollectStatus status;
    *status.add_collectinfo() = entry(12, false, false, {10002, 10003});
    *status.add_collectinfo() = entry(424242, true, true, {10002});
    // This entry has a flag but no id, so it can't be tied to a goal.
    status.add_collectinfo()->set_hastakenaward(true);
    *status.add_collectinfo() = entry(7, false, true, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    deliver("DataTianYuanCollectStatus", status);
    EXPECT_EQ(h.count("UIGetTianYuanList"), 1);
    EXPECT_EQ(three->activeNpcCount, 5) << "\"12\" is not the goal \"012\": its status stays";
    EXPECT_EQ(empty->activeNpcCount, 9) << "the count is the server's, the slots keep eight";
    EXPECT_TRUE(empty->canTakeAward);
    // "7" can be claimed and "012" cannot, which puts "7" in front.
    EXPECT_EQ(order(), "7,012");

    status.Clear();
    deliver("DataTianYuanCollectStatus", status);  // an empty list still redraws
    EXPECT_EQ(h.count("UIGetTianYuanList"), 2);

    // The take-award reply shows its awards and applies its status: 7 taken
    // goes last, whatever else it says.
    Vx::Protocol::TakeTianYuanCollectAward taken;
    *taken.add_awards() = shadowAward(7, 40019, 10);
    *taken.mutable_status()->add_collectinfo() = entry(7, true, true, {});
    // The entry for 7 is both taken and claimable. Taken wins in the sort, so the order turns from
    // "7,012" to "012,7".
    deliver("DataTakeTianYuanCollectAward", taken);
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);
    EXPECT_EQ(h.count("UIGetTianYuanList"), 3);
    EXPECT_TRUE(empty->hasTakenAward);
    // An empty companion list clears the slots filled by the earlier reply back to "0".
    EXPECT_EQ(empty->activeNpcIds[0], "0");
    EXPECT_EQ(order(), "012,7");
    EXPECT_EQ(PersonManager::shareManager()->getMe()->getItemList()->count(), 0u) << "display only";
    // A reply without its status: the awards shown, a log line, no change.
    deliver("DataTakeTianYuanCollectAward", Vx::Protocol::TakeTianYuanCollectAward());
    // The list is redrawn even without a status, and goal 7 keeps its taken flag.
    EXPECT_EQ(h.count("UIGetTianYuanList"), 4);
    EXPECT_TRUE(empty->hasTakenAward);
}
