// The character controller's player-state handlers and position replies.

#include "CharacterControllerHarness.h"

#include <algorithm>

#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "marmot/cocoa/MMArray.h"

using charactertest::ControllerTest;
using namespace playermodel;

namespace {

using Ids = std::vector<std::string>;

// Collects the instance ids in list order, so a comparison with the result checks the sequence as
// well as the membership. The cast is unchecked, so the list must hold NPC objects and nothing
// else.
Ids npcIds(marmot::MMArray* list)
{
    Ids out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object) out.push_back(static_cast<NPC*>(object)->instanceId);
    return out;
}

// A viewed-player store that records what it was given.
class RecordingStore : public ViewedTeamStore {
public:
    // The parameter hides the member of the same name, which is why the target is written with
    // this->. Both figures are joined into one text, so 30 and 90 become "30/90".
    void setViewedExp(const std::string& exp, const std::string& next) override { this->exp = exp + "/" + next; }
    // The release calls go into the same log as the additions. A test can therefore see that each
    // list was emptied before it was filled, which separate counters would not show.
    void releaseNpcList() override { log.push_back("npcs"); }
    // The buffHp text is logged beside the id, so the test also sees that the companion's figures
    // were filled in before it was handed over.
    void addNpc(NPC* npc) override { log.push_back("npc " + npc->instanceId + " " + npc->buffHp); }
    void releaseEquipList() override { log.push_back("equips"); }
    void addEquip(Equipe* equip) override { log.push_back("equip " + equip->instanceId); }
    void releaseWugongList() override { log.push_back("magics"); }
    void addWugong(MagicWeapon* magic) override { log.push_back("magic " + magic->instanceId); }
    void releaseHorse() override { log.push_back("horses"); }
    void addHorse(HorseOne* horse) override { log.push_back("horse " + horse->instanceId); }

    std::string exp;
    std::vector<std::string> log;
};

// Shared ground for the player-state tests: one helper sends a character update, the other builds
// a player whose gear is all tied to companion 9002, so a test can move or delete that companion
// and see what happens to each kind of gear.
class CharacterState : public ControllerTest {
protected:
    void update(const Vx::Protocol::CharacterInfo& info)
    {
        Vx::Protocol::UpdateCharacterProperty message;
        *message.mutable_character() = info;
        deliver("CharacterUpProperty", message);
    }

    // A player with a lineup (9001 at 1, 9002 at 2), a bench companion 9003
    // and gear: 9002 wears piece 7002, magic items 8002 (innate) and 8003,
    // and mount 4002.
    Person* equippedPlayer()
    {
        // The player is signed in before the lists are delivered, and the returned pointer is the
        // one the tests read after later replies.
        Person* person = signIn();
        Vx::Protocol::AllNpc companions;
        *companions.add_npclist() = mainHero(9001, 10002, 1);
        *companions.add_npclist() = npc(9002, 10003, 2);
        *companions.add_npclist() = npc(9003, 10004, 0);
        deliver("AllNpc", companions);
        Vx::Protocol::AllEquip pieces;
        *pieces.add_equiplist() = equip(7002, 30001, 9002);
        // The two names are crossed: equipment pieces travel under "AllMagic" and magic items
        // under "AllEquip" below. Pairing name and body by what the names suggest would hand each
        // handler a message of the other type.
        deliver("AllMagic", pieces);
        Vx::Protocol::AllMagic magics;
        *magics.add_magiclist() = magic(8002, 20005, 9002, 1);
        *magics.add_magiclist() = magic(8003, 20007, 9002, 2);
        deliver("AllEquip", magics);
        Vx::Protocol::AllHorse horses;
        *horses.add_horselist() = horse(4002, 60001, 9002);
        deliver("AllHorse", horses);
        return person;
    }
};

}  // namespace

// Sends one login record full of edge values, then one update for the same character. The second
// half shows which fields are cleared, kept or newly filled when a record arrives for a player who
// already exists.
TEST_F(CharacterState, CharacterRecordCopies)
{
    std::vector<int> unopened, resets, stages;
    // The hooks append to vectors rather than keep a last value, so the checks below prove that
    // each one ran exactly once, with the figure from the record.
    CharacterHooks::setUnOpitionStatus = [&](int flags) { unopened.push_back(flags); };
    CharacterHooks::setTaskResetCount = [&](int count) { resets.push_back(count); };
    CharacterHooks::finishedGuideStage = [&](int stage) { stages.push_back(stage); };
    // The configuration is written before the login is delivered, since the review flag expected
    // below depends on it.
    files.writeResource("game.cfg", "ModeReview=true\n");

    Vx::Protocol::CharacterInfo info = character(501, "侠客", 5);
    // The value lies above the highest level kept: 20 is stored as "15". The qi of -3 on the next
    // line tests the other end and is stored as "0".
    info.set_vip(20);
    info.set_qi(-3);
    info.set_battlepower(1200);
    info.set_believernumber(77);  // without a temple level: not copied
    // Twelve flags, with only the elements at index 0 and index 6 true. The last one, at index 11,
    // is false so that a true review flag can come only from the configuration.
    for (bool open : {true, false, false, false, false, false, true, false, false, false, false, false}) {
        info.add_activityopening(open);
    }
    for (int i = 0; i < 10; ++i) info.add_levelawardretrieved(true);
    info.add_maincharacterskillenabled(true);
    info.add_maincharacterskillenabled(true);
    // This is 2 to the power of 32 plus 5, a value too wide for 32 bits. Only the 5 is left after
    // the copy.
    info.set_mapoftemple(0x100000005LL);
    info.set_sectcreditrank(12);
    info.set_boughtattackleveltime(2);
    info.set_userguidestep(4);
    info.set_hasunopitionstatus(9);
    Vx::Protocol::Login login;
    login.set_label(0);
    *login.mutable_character() = info;
    deliver("CharacterLogin", login);

    Person* person = PersonManager::shareManager()->getMe();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->vip, "15");
    EXPECT_EQ(person->qi, "0");
    EXPECT_EQ(person->battlePower, "1200");
    // At login the old and the new figure both start at the record's 1200, so there is no
    // difference between them until a later message changes one.
    EXPECT_EQ(person->oldBattlePower, "1200");
    EXPECT_EQ(person->newBattlePower, "1200");
    EXPECT_EQ(person->believerNumber, "");
    EXPECT_TRUE(person->activityOpening[6]);
    EXPECT_TRUE(GameInfo::getInstance()->ActivityOpen0);
    EXPECT_TRUE(GameInfo::getInstance()->ShowGiftCode);
    EXPECT_TRUE(GameInfo::getInstance()->IsReview) << "element 11 false, but the configuration says review";
    EXPECT_TRUE(person->levelAwardRetrieved[7]) << "ten flags sent, eight kept";
    EXPECT_EQ(person->getmapOfTemple(), 5) << "the low 32 bits";
    // Two getters that differ only in the case of one letter both have to give the record's value,
    // so a change to one must keep the other in step.
    EXPECT_EQ(person->getSectCreditRank(), 12);
    EXPECT_EQ(person->getsectCreditRank(), 12);
    EXPECT_EQ(person->getHorseInterfereCount(), 5);
    EXPECT_EQ(unopened, (std::vector<int>{9}));
    EXPECT_EQ(resets, (std::vector<int>{2}));
    EXPECT_EQ(stages, (std::vector<int>{4}));
    EXPECT_EQ(h.count("uiNewFun"), 1) << "level 5 opens a prompt";

    // Updates: the daily top-up flags are copied always, the skill flags cleared first.
    person->setHasTakenDailyTopUpAward(true);
    // Set by hand at an index the next record does not reach. The update sends a single flag, so
    // index 3 can turn false only if the old flags are wiped before the copy.
    person->mainCharacterSkillEnabled[3] = true;
    Vx::Protocol::CharacterInfo next = character(501, "侠客", 5);
    next.add_maincharacterskillenabled(true);
    // With a temple level present the believer number is taken over: 40 is stored here, while the
    // 77 of the login record was left out.
    next.set_templelevel(3);
    next.set_believernumber(40);
    update(next);
    EXPECT_FALSE(person->getHasTakenDailyTopUpAward());
    EXPECT_TRUE(person->mainCharacterSkillEnabled[0]);
    EXPECT_FALSE(person->mainCharacterSkillEnabled[3]);
    EXPECT_EQ(person->templeLevel, "3");
    EXPECT_EQ(person->believerNumber, "40");
    EXPECT_EQ(person->godStamina, "0");
    // One post in total for the login and the update together.
    EXPECT_EQ(h.count("UIUpdatePersonData"), 1);
    EXPECT_EQ(h.count("uiNewFun"), 1) << "a prompt is given once";
}

TEST_F(CharacterState, LevelReportsAndBattlePower)
{
    AnalyticsTracker::getInstance()->setUsername("VEdor", "hero01");
    Person* person = signIn(501, 10);
    // The first update repeats level 10 and the second moves to 11. The loop below counts lines
    // that match the level 11 event exactly, so other analytics lines do not disturb it.
    update(character(501, "侠客", 10));
    update(character(501, "侠客", 11));
    int levelEvents = 0;
    for (const std::string& line : AnalyticsRecorder::shared()->lines()) {
        levelEvents += line == "VEdor@hero01 event 2level=>11" ? 1 : 0;
    }
    EXPECT_EQ(levelEvents, 1) << "only a new level is reported";

    person->oldBattlePower = "0";
    Vx::Protocol::CharacterInfo info = character(501, "侠客", 11);
    info.set_battlepower(1200);
    update(info);
    // The old figure takes whatever was current before the message. The first delivery moves 1200
    // to 1500 and leaves 1200 as old; the repeat finds 1500 already there, so old becomes 1500 as
    // well.
    Vx::Protocol::UpdateBattlePower power;
    power.set_battlepower(1500);
    deliver("DataUpdateBattlePower", power);
    EXPECT_EQ(person->oldBattlePower, "1200");
    EXPECT_EQ(person->newBattlePower, "1500");
    EXPECT_EQ(person->battlePower, "1500");
    EXPECT_EQ(h.count("UIUpdateBattlePower"), 1);
    deliver("DataUpdateBattlePower", power);
    EXPECT_EQ(person->oldBattlePower, "1500");
    EXPECT_EQ(h.count("UIUpdateBattlePower"), 1) << "unchanged: nothing posted";
    // While a fight runs the new figure is still stored, 1700 here, but the notification is held
    // back, so the count stays at one.
    GameInfo::getInstance()->setIsFightStart(true);
    power.set_battlepower(1700);
    deliver("DataUpdateBattlePower", power);
    EXPECT_EQ(person->battlePower, "1700");
    EXPECT_EQ(h.count("UIUpdateBattlePower"), 1) << "a fight is running";
}

TEST_F(CharacterState, CompanionListUpdatesAndDeletions)
{
    Person* person = equippedPlayer();
    // The pointer is kept to show that the update changes the existing object. Replacing it would
    // leave other holders with a stale companion.
    NPC* kept = person->getNpcByID("9001");
    Vx::Protocol::UpdateNpcList list;
    *list.add_list() = npc(9001, 10002, 1, 777, 2);
    *list.add_list() = npc(9003, 10006, 3, 50);
    *list.add_list() = npc(9999, 10002, 1);
    deliver("DataUpdateNpcList", list);
    EXPECT_EQ(person->getNpcByID("9001"), kept);
    EXPECT_EQ(kept->sortValue, "777");
    EXPECT_EQ(kept->buffHp, "22");
    EXPECT_EQ(person->getNpcByID("9003")->name, "剑圣");
    EXPECT_EQ(npcIds(person->getEquipNpcList(false, 1)), (Ids{"9001", "9002", "9003"}));
    // Three entries arrive in the message but the screen is told once, after the whole list.
    EXPECT_EQ(h.count("UIUpdateNPC"), 1);

    // Deleting a companion leaves nothing marked as worn by it.
    Vx::Protocol::DeleteNpc gone;
    gone.add_npcids(9002);
    // This id is not owned either, and it must not stop the deletion of 9002 from taking effect.
    gone.add_npcids(12345);
    deliver("DataDeleteNpc", gone);
    EXPECT_EQ(person->getNpcByID("9002"), nullptr);
    // "0" is the wearer id for gear nobody wears. The magic item must lose its slot in equippart
    // too, or it would still look placed.
    EXPECT_EQ(person->getEquipByID("7002")->equiptorid, "0");
    EXPECT_EQ(person->getMagicByID("8003")->equiptorid, "0");
    EXPECT_EQ(person->getMagicByID("8003")->equippart, "0");
    EXPECT_EQ(person->getHorseByID("4002")->equiptorid, "0");
    EXPECT_EQ(npcIds(person->getEquipNpcList(false, 1)), (Ids{"9001", "9003"})) << "positions 1 and 3 left";
}

// Runs through several small replies and then the lineup of another player. The lineup goes to a
// store reached through a hook, so it is tried first without a store and then with one.
TEST_F(CharacterState, RenameUnopenedFeaturesGuideAndViewedTeam)
{
    signIn();
    // Sent without a message argument, and the success text still appears. The rename notification
    // has to be the last one posted, after the general refresh of the player's data.
    deliver("DataChangeName");
    EXPECT_EQ(h.toast(), word("RoleNameMS"));
    EXPECT_EQ(h.names().back(), "UIUpdateChangeName");
    EXPECT_EQ(h.count("UIUpdatePersonData"), 1);

    std::vector<int> unopened;
    CharacterHooks::setUnOpitionStatus = [&](int flags) { unopened.push_back(flags); };
    Vx::Protocol::HasUnOpitionStatus status;
    status.set_hasunopitionstatus(6);
    deliver("DataHasUnopitionStatus", status);
    EXPECT_EQ(unopened, (std::vector<int>{6}));
    EXPECT_EQ(h.count("UPDATEPANELPOINT"), 1);

    AnalyticsTracker::getInstance()->setUsername("VEdor", "hero01");
    Vx::Protocol::FinishGuide finished;
    finished.set_id(3);
    deliver("DataFinishGuide", finished);
    // The guide is reported as a reward of zero with the guide text as its reason; the finished id
    // 3 does not show up in the line.
    EXPECT_EQ(AnalyticsRecorder::shared()->lines().back(), "VEdor@hero01 reward 0.000000 " + word("NewerGuide"));

    // Another player's lineup goes to the viewed-player store.
    Vx::Protocol::TeamInfo team;
    Vx::Protocol::AllInfo* info = team.mutable_info();
    info->set_exp(30);
    info->set_nextlevelexp(90);
    *info->add_npclist() = npc(1, 10002, 1, 100, 1);
    *info->add_npclist() = npc(2, 19999, 2);
    *info->add_equiplist() = equip(3, 30001, 1);
    *info->add_magiclist() = magic(4, 0);
    *info->add_magiclist() = magic(5, 20005, 1, 1);
    *info->add_horselist() = horse(6, 60001, 1);
    deliver("DataViewTeam", team);
    EXPECT_EQ(h.count("UIViewTeam"), 0) << "no store: nothing to show";
    RecordingStore store;
    CharacterHooks::viewedTeam = &store;
    // Clears what the delivery without a store may have left on screen, so the notice checked
    // below belongs to the second delivery.
    clearScreen();
    deliver("DataViewTeam", team);
    EXPECT_EQ(store.exp, "30/90");
    // Each kind is released and then filled. Companion 2 with type 19999 and magic item 4 with
    // type 0 never reach the store, while the entries around them do.
    EXPECT_EQ(store.log, (std::vector<std::string>{"npcs", "npc 1 12", "equips", "equip 3", "magics", "magic 5",
                                                   "horses", "horse 6"}));
    // Exactly one notice is expected, although two entries were dropped: the text is the one for a
    // zero type id, which only magic item 4 has.
    EXPECT_EQ(h.kit.boxTexts(), std::vector<std::string>{word("CarryWithZeroTypeid")});
    EXPECT_EQ(h.count("UIViewTeam"), 1);
    // The sect screens' lineup push is handled the same way.
    store.log.clear();
    deliver("DataSectViewTeam", team);
    EXPECT_EQ(store.log.front(), "npcs");
    EXPECT_EQ(h.count("UIViewTeam"), 2);
    // The store is a local of this test, so the hook must let go of it before it is destroyed.
    CharacterHooks::viewedTeam = nullptr;
}

TEST_F(CharacterState, PositionRepliesMoveCompanionsAndSlotGear)
{
    Person* person = equippedPlayer();
    // Bench companion 9003 takes slot 2 from 9002, who goes to the bench.
    Vx::Protocol::ChangeNpcPosition change;
    // One reply describes both halves of the swap: id and position for the companion that moves,
    // and the affected pair for the one pushed out. Position 0 is the bench.
    change.set_id(9003);
    change.set_position(2);
    change.set_affectednpcid(9002);
    change.set_affectednpcposition(0);
    // Set to false first, so that the true value checked afterwards must come from handling the
    // reply.
    GameInfo::getInstance()->setIsUpdatePointPossible(false);
    deliver("ChangeNpcPosition", change);
    EXPECT_EQ(person->getNpcByID("9003")->position, "2");
    EXPECT_EQ(person->getNpcByID("9002")->position, "0");
    EXPECT_EQ(npcIds(person->getEquipNpcList(false, 1)), (Ids{"9001", "9003"}));
    // Gear belongs to the slot more than to the companion: whoever takes over slot 2 also takes
    // the piece, the ordinary magic item and the mount that 9002 had there.
    EXPECT_EQ(person->getEquipByID("7002")->equiptorid, "9003");
    EXPECT_EQ(person->getMagicByID("8003")->equiptorid, "9003");
    EXPECT_EQ(person->getMagicByID("8002")->equiptorid, "9002") << "the innate item stays";
    EXPECT_EQ(person->getHorseByID("4002")->equiptorid, "9003");
    EXPECT_EQ(h.count("uiBackPanel"), 1);
    EXPECT_TRUE(GameInfo::getInstance()->getIsUpdatePointPossible());

    // No displaced companion: only the moved one changes.
    change.Clear();
    change.set_id(9002);
    change.set_position(3);
    // Id 0 stands for nobody displaced, so no gear changes hands and 7002 stays with 9003.
    change.set_affectednpcid(0);
    deliver("ChangeNpcPosition", change);
    EXPECT_EQ(person->getNpcByID("9002")->position, "3");
    EXPECT_EQ(person->getEquipByID("7002")->equiptorid, "9003");

    // Rearranged: ids that match nothing still use up their place.
    Vx::Protocol::RearrangeNpc order;
    // Positions come from the place in the list: 9002 gets 1, the 0 uses up 2 and 9001 gets 3.
    // Skipping the 0 without counting it would give 9001 position 2, where 9003 already stands.
    order.add_npcidlist(9002);
    order.add_npcidlist(0);
    order.add_npcidlist(9001);
    deliver("RearrangeNpc", order);
    EXPECT_EQ(person->getNpcByID("9002")->position, "1");
    EXPECT_EQ(person->getNpcByID("9001")->position, "3");
    EXPECT_EQ(person->getNpcByID("9003")->position, "2") << "not listed: kept";
    EXPECT_EQ(npcIds(person->getEquipNpcList(false, 1)), (Ids{"9002", "9003", "9001"}));
    // One post for each of the three replies, the two position changes and the rearrangement.
    EXPECT_EQ(h.count("uiBackPanel"), 3);
}
