// The character controller: its subscription table, the login reply, the
// all-state lists, companion updates and single gains, from encoded bodies
// posted as the message pump posts them.

#include "CharacterControllerHarness.h"

#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/ReplySchema.h"

using charactertest::ControllerTest;
using namespace playermodel;

namespace {

using Ids = std::vector<std::string>;

// Walks the list in its own order and keeps repeats, so comparing the result with an Ids list
// checks order and duplicates as well as membership. The cast is unchecked: T has to be the type
// the list really holds.
template <typename T>
Ids instanceIds(marmot::MMArray* list)
{
    Ids out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object) out.push_back(static_cast<T*>(object)->instanceId);
    return out;
}

// The sound reply the login tests start from: player 501 at level 10, with error, message, guide
// flag and creation time left unset. It is returned by value, so a test can add one field to its
// own copy and see the effect of that field alone.
Vx::Protocol::Login loginReply()
{
    Vx::Protocol::Login login;
    login.set_label(0);
    *login.mutable_character() = character(501, "侠客", 10);
    return login;
}

class CharacterControllerLogin : public ControllerTest {};
class CharacterControllerLists : public ControllerTest {};

}  // namespace

// A plain TEST without the harness, so it creates its own controller and must also take it out of
// the notification centre again.
TEST(CharacterControllerTable, ObservesEveryNameInOrder)
{
    ASSERT_EQ(CharacterController::subscriptionCount(), 99);
    EXPECT_STREQ(CharacterController::subscriptionName(0), "CharacterLogin");
    EXPECT_STREQ(CharacterController::subscriptionName(3), "AllEquip");
    EXPECT_STREQ(CharacterController::subscriptionName(98), "ShareGameResult");
    // Index 99 is one past the last row (0 to 98) and must give null instead of reading beyond the
    // table.
    EXPECT_EQ(CharacterController::subscriptionName(99), nullptr);
    // Counts the rows that have a handler. A total of 99, equal to the row count, means no name is
    // observed without something to run for it.
    int handled = 0;
    for (int i = 0; i < CharacterController::subscriptionCount(); ++i) {
        handled += CharacterController::subscriptionHandled(i) ? 1 : 0;
    }
    EXPECT_EQ(handled, 99);

    // The test makes no separate subscribe call, so creation itself has to register the observers
    // looked up below.
    auto* controller = CharacterController::create();
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (int i = 0; i < CharacterController::subscriptionCount(); ++i) {
        EXPECT_TRUE(centre->observerExisted(controller, CharacterController::subscriptionName(i)))
            << CharacterController::subscriptionName(i);
    }
    // The centre is shared by the whole process; observers left behind would still be registered
    // when later tests post the same names.
    controller->unsubscribeAll();
}

// Each row is a login that must be turned down, either by a non-zero error or by a message text
// alone. The expected boxes show the order: the fixed text for error 1 comes before the server's
// own message, and error 2 without a message shows no box.
TEST_F(CharacterControllerLogin, RefusedLoginsAndTheirBoxes)
{
    struct Case {
        int error;                 // -1: absent
        const char* errorMessage;  // null: absent
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {1, nullptr, {word("PasswordWrong")}},
        {2, nullptr, {}},
        {0, "服务器维护", {"服务器维护"}},
        {1, "账号异常", {word("PasswordWrong"), "账号异常"}},
    };
    for (const Case& c : cases) {
        // Empties the screen first, so that the box comparison sees what this row produced and
        // nothing from the row before.
        clearScreen();
        Vx::Protocol::Login login = loginReply();
        if (c.error >= 0) login.set_error(static_cast<Vx::Protocol::LoginError>(c.error));
        if (c.errorMessage) login.set_errormessage(c.errorMessage);
        // A creation time goes out with each refusal on purpose; it gives the check after the loop
        // something that a refused login could wrongly have stored.
        login.set_createtime(7000);
        deliver("CharacterLogin", login);
        EXPECT_EQ(h.kit.boxTexts(), c.boxes) << "error " << c.error;
        // Reads the newest post, so posts from earlier rows do not disturb the check. "0" is the
        // refused result; the success test expects "1".
        EXPECT_EQ(objectsOf("UILoginResult").back(), "0");
        EXPECT_EQ(PersonManager::shareManager()->getMe(), nullptr) << "a refused login makes no record";
    }
    // The key is "time" followed by the player id, 501 from loginReply.
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("time501"), "")
        << "no record, no creation time";
    EXPECT_TRUE(AnalyticsRecorder::shared()->lines().empty());
}

TEST_F(CharacterControllerLogin, SuccessFillsTheRecordAndRemembersTheCreationTime)
{
    // This name pair and the "s1" value below come back in the analytics lines checked further
    // down, the first as "VEdor@hero01 server 2".
    AnalyticsTracker::getInstance()->setUsername("VEdor", "hero01");
    marmot::MMUserDefault::sharedUserDefault()->setStringForKey("s1", "2");
    // Starts as true, so the false found after the login must have come from the reply.
    GameInfo::getInstance()->setIsNeedshowGuide(true);

    Vx::Protocol::Login login = loginReply();
    login.mutable_character()->set_dollar(88);
    login.set_needshowguide(false);
    // Milliseconds. The stored text drops the last three digits without rounding: 1700000123999
    // becomes 1700000123, where rounding would give 1700000124.
    login.set_createtime(1700000123999LL);
    deliver("CharacterLogin", login);

    EXPECT_EQ(objectsOf("UILoginResult"), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(GameInfo::getInstance()->getIsNeedshowGuide());
    Person* person = PersonManager::shareManager()->getMe();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->id, "501");
    EXPECT_EQ(person->name, "侠客");
    EXPECT_EQ(person->dollar, "88");
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("time501"), "1700000123");
    // Compares the last three lines in their order (server, name, level), so lines recorded
    // earlier in the run do not matter.
    const std::vector<std::string> reported(AnalyticsRecorder::shared()->lines().end() - 3,
                                            AnalyticsRecorder::shared()->lines().end());
    EXPECT_EQ(reported, (std::vector<std::string>{"VEdor@hero01 server 2", "VEdor@hero01 name 侠客",
                                                  "VEdor@hero01 level 10"}));

    // The same player again: the same record. Another player: a clean one.
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1);
    // One companion is put into the record so that its count can tell a kept record (1) from a
    // fresh one (0).
    deliver("AllNpc", companions);
    deliver("CharacterLogin", loginReply());
    // Pointer equality, not just an equal id: a second login of player 501 must reuse the object,
    // or the companions loaded into it would be lost.
    EXPECT_EQ(PersonManager::shareManager()->getMe(), person);
    EXPECT_EQ(person->getNpcList()->count(), 1u);
    Vx::Protocol::Login other = loginReply();
    // Id 502 differs from the held 501, which is what makes the login start a clean record. From
    // here the test asks the manager again and no longer uses the earlier pointer.
    other.mutable_character()->set_id(502);
    deliver("CharacterLogin", other);
    ASSERT_NE(PersonManager::shareManager()->getMe(), nullptr);
    EXPECT_EQ(PersonManager::shareManager()->getMe()->id, "502");
    EXPECT_EQ(PersonManager::shareManager()->getMe()->getNpcList()->count(), 0u);

    deliver("CharacterAllInfo", Vx::Protocol::AllInfo());
    // The count covers the whole test, so it also shows that none of the three logins above posted
    // the help page.
    EXPECT_EQ(h.count("uiCreateHelpPage"), 1);
}

TEST_F(CharacterControllerLists, AllStateListsReplaceTheirLists)
{
    // The lists are written into the signed-in player's record; with no record the handlers skip
    // them, so signing in has to come first.
    Person* person = signIn();
    // Companions: an unknown type is skipped quietly; evolution bonus from level 1 up.
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1, 300, 3);
    *companions.add_npclist() = npc(9002, 19999, 2);
    *companions.add_npclist() = npc(9003, 10003, 0, 100, 0);
    *companions.add_npclist() = npc(9000000000123LL, 10004, 2);
    // Done after signing in, so the checks for no box and no toast cover the companion list alone.
    clearScreen();
    deliver("AllNpc", companions);
    // 9002 has the unknown type 19999 and drops out while its neighbours stay. The id
    // 9000000000123 does not fit in 32 bits, so finding it unchanged shows that ids are not
    // narrowed on the way in.
    EXPECT_EQ(instanceIds<NPC>(person->getNpcList()), (Ids{"9001", "9003", "9000000000123"}));
    EXPECT_EQ(h.boxCount(), 0u) << "no message for a companion without a template";
    EXPECT_EQ(h.toast(), "") << "no message for a companion without a template";
    auto* evolved = person->getNpcByID("9001");
    // 9001 was built with an evolution of 3 and reads 30 here; 9003, built with 0, gets no bonus
    // and reads 0.
    EXPECT_EQ(evolved->buffAttack, "30");
    EXPECT_EQ(evolved->drugNum, "3");
    EXPECT_EQ(person->getNpcByID("9003")->buffAttack, "0");
    // The lineup takes companions by position: 9001 at 1 and 9000000000123 at 2 are in it, while
    // 9003 at position 0 is owned but left out.
    EXPECT_EQ(instanceIds<NPC>(person->getEquipNpcList(false, 1)), (Ids{"9001", "9000000000123"}));
    EXPECT_EQ(evolved->name, "剑仙");
    EXPECT_EQ(evolved->sortValue, "300");
    EXPECT_EQ(evolved->quality, "3");

    // Type 402 ("AllMagic") carries the equipment; an unknown type takes the default piece.
    Vx::Protocol::AllEquip pieces;
    *pieces.add_equiplist() = equip(7001, 30001, 9001);
    *pieces.add_equiplist() = equip(7002, 39999);
    deliver("AllMagic", pieces);
    ASSERT_EQ(person->getEquipList()->count(), 2u);
    auto* fallback = person->getEquipByID("7002");
    // The piece keeps its instance id 7002, and its type id becomes 30012 in place of the unknown
    // 39999. Equipment is thus kept where a companion of unknown type is dropped.
    EXPECT_EQ(fallback->id, "30012");
    EXPECT_EQ(fallback->type, "2");
    EXPECT_EQ(person->getEquipByID("7001")->equiptorid, "9001");
    EXPECT_EQ(person->getEquipByID("7001")->mainStatType, 2);

    // Type 403 ("AllEquip") carries the magic items; type id 0 is refused with a box.
    Vx::Protocol::AllMagic magics;
    *magics.add_magiclist() = magic(8001, 20005, 9001, 1);
    *magics.add_magiclist() = magic(8002, 0);
    *magics.add_magiclist() = magic(8003, 20007);
    // Leaves the screen empty so that the single box expected below can be tied to the record with
    // type 0.
    clearScreen();
    deliver("AllEquip", magics);
    // Refusing 8002 does not end the list: 8003, which comes after it, is still taken.
    EXPECT_EQ(instanceIds<MagicWeapon>(person->getWugongList()), (Ids{"8001", "8003"}));
    EXPECT_EQ(h.kit.boxTexts(), std::vector<std::string>{word("CarryWithZeroTypeid")});

    Vx::Protocol::AllItem items;
    *items.add_itemlist() = item(6001, 40001, 3);
    *items.add_itemlist() = item(6002, 40002, 1);
    deliver("AllItem", items);
    // The reply sent 6001 first; the reversed result shows that the bag is sorted after loading
    // and does not keep the reply's order.
    EXPECT_EQ(instanceIds<sClient::Item>(person->getItemList()), (Ids{"6002", "6001"})) << "by sort index";

    Vx::Protocol::AllSpirit spirits;
    *spirits.add_spiritlist() = spirit(5001, 10005, 12);
    *spirits.add_spiritlist() = spirit(5002, 19999, 3);
    deliver("AllSpirit", spirits);
    // The stone of type 19999 is skipped, like a companion without a template. The lookup below
    // goes by type id 10005 and not by the id 5001, unlike the lookups for companions, equipment
    // and mounts.
    ASSERT_EQ(person->getSoulNPCList()->count(), 1u);
    EXPECT_EQ(person->getSoulNPCByID("10005")->count, "12");

    Vx::Protocol::AllHorse horses;
    *horses.add_horselist() = horse(4001, 60001, 9001);
    *horses.add_horselist() = horse(4001, 60001);
    *horses.add_horselist() = horse(4002, 69999);
    deliver("AllHorse", horses);
    // Mount 4001 was sent twice and is listed once. Mount 4002 has the unknown type 69999 and is
    // kept with the default type 60009, as equipment is.
    EXPECT_EQ(instanceIds<HorseOne>(person->getHorseList(2)), (Ids{"4001", "4002"}));
    EXPECT_EQ(person->getHorseByID("4002")->id, "60009");
    EXPECT_EQ(person->getHorseByID("4001")->geniusIds[0], "601");

    // While the new-player guide runs the lists keep what they hold.
    GameInfo::getInstance()->setIsNew(true);
    Vx::Protocol::AllNpc replacement;
    *replacement.add_npclist() = mainHero(9100, 10005, 1);
    // Taking this list would leave one companion, and the empty equipment list after it would
    // leave none, so the unchanged counts of 3 and 2 show that both were ignored.
    deliver("AllNpc", replacement);
    deliver("AllMagic", Vx::Protocol::AllEquip());
    EXPECT_EQ(person->getNpcList()->count(), 3u);
    EXPECT_EQ(person->getEquipList()->count(), 2u);
    GameInfo::getInstance()->setIsNew(false);
    // The same body as before, now taken: the guide flag was the reason it was ignored, not its
    // content.
    deliver("AllNpc", replacement);
    EXPECT_EQ(instanceIds<NPC>(person->getNpcList()), (Ids{"9100"}));
    // Sent without a body and with no check after it; it is enough here that the handler returns.
    deliver("AllFragment");
}

// Follows the creation flag through its life: a creation reply raises it, the next companion list
// reports it and lowers it, and a further list finds nothing left to report.
TEST_F(CharacterControllerLists, RoleCreationIsReportedOnceByTheNextCompanionList)
{
    std::vector<int> reports;
    // Records the kind of each report. It captures the local vector by reference, so it is usable
    // only while this test body runs.
    CharacterHooks::upInfoToChannel = [&reports](int kind) {
        reports.push_back(kind);
        // Answering false matters: the flag must still go down, so a report that was not accepted
        // is not repeated with the second list.
        return false;  // a channel service that did not take it yet
    };
    signIn();
    Vx::Protocol::CreateCharacterResult created;
    deliver("CreateCharacterResult", created);
    EXPECT_TRUE(CharacterController::getCreateRoleFlag());
    EXPECT_EQ(h.count("UICreateHeroResult"), 0) << "no error field, nothing posted";
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1);
    // Sent twice on purpose. The first list produces the report of kind 2, and the second must add
    // no other.
    deliver("AllNpc", companions);
    deliver("AllNpc", companions);
    EXPECT_EQ(reports, (std::vector<int>{2}));
    EXPECT_FALSE(CharacterController::getCreateRoleFlag());
    EXPECT_TRUE(CharacterController::getEnterZoom());
}

TEST_F(CharacterControllerLists, CompanionUpdatesAndSingleGains)
{
    Person* person = signIn();
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1, 300, 2);
    *companions.add_npclist() = npc(9002, 10003, 0, 100);
    deliver("AllNpc", companions);
    // Kept to compare addresses after the update. A companion that retains its type must remain
    // the same object, so pointers taken earlier stay good; its sort value then goes from 300 to
    // 450 inside that object.
    NPC* first = person->getNpcByID("9001");

    // Same type: the object is updated in place, with its evolution row.
    Vx::Protocol::UpdateNpcProperty update;
    *update.mutable_npc() = npc(9001, 10002, 1, 450, 3);
    deliver("NpcUpProperty", update);
    EXPECT_EQ(person->getNpcByID("9001"), first);
    EXPECT_EQ(first->sortValue, "450");
    EXPECT_EQ(first->consumeMerit, "300");

    // Another type: a new object with the instance id, the lineup rebuilt.
    *update.mutable_npc() = npc(9002, 10005, 2, 900);
    // 9002 goes from type 10003 at position 0 to type 10005 at position 2. It therefore enters the
    // lineup after 9001, and in the full list it moves ahead of 9001, which stands at position 1.
    deliver("NpcUpProperty", update);
    // Looked up again because a change of type replaces the object; a pointer to 9002 from before
    // the update would not show the new one.
    NPC* changed = person->getNpcByID("9002");
    EXPECT_EQ(changed->typeId, "10005");
    EXPECT_EQ(changed->name, "天师");
    EXPECT_EQ(instanceIds<NPC>(person->getEquipNpcList(false, 1)), (Ids{"9001", "9002"}));
    EXPECT_EQ(instanceIds<NPC>(person->getNpcList()), (Ids{"9002", "9001"})) << "sorted: higher position first";
    // Not owned: nothing changes, the list is still sorted and announced.
    *update.mutable_npc() = npc(9999, 10002, 1);
    deliver("NpcUpProperty", update);
    // One post for each of the three updates, the one for the unowned 9999 included.
    EXPECT_EQ(h.count("UIUpdateNPC"), 3);

    // A companion gained again under an id already held keeps one record.
    Vx::Protocol::NewNpc gotNpc;
    *gotNpc.mutable_thenpc() = npc(9003, 10003, 0, 100);
    deliver("GetNpc", gotNpc);
    deliver("GetNpc", gotNpc);
    // 9003 stands at position 0 and so sorts behind the two companions in the lineup.
    EXPECT_EQ(instanceIds<NPC>(person->getNpcList()), (Ids{"9002", "9001", "9003"})) << "a held id is not added twice";

    Vx::Protocol::GetEquip gotEquip;
    *gotEquip.mutable_equip() = equip(7001, 30001, 0, 10);
    deliver("EquipGet", gotEquip);
    *gotEquip.mutable_equip() = equip(7002, 30002, 9001, 10);
    // 7002 is gained second but is worn by 9001, so it is listed before the unworn 7001.
    deliver("EquipGet", gotEquip);
    EXPECT_EQ(instanceIds<Equipe>(person->getEquipList()), (Ids{"7002", "7001"})) << "worn first";
    deliver("EquipGet", gotEquip);
    EXPECT_EQ(instanceIds<Equipe>(person->getEquipList()), (Ids{"7002", "7001"})) << "a held id is not added twice";

    Vx::Protocol::GetMagic gotMagic;
    *gotMagic.mutable_magic() = magic(8001, 0);
    // Differs from the full list, where a magic item of type 0 is refused with a box; a single
    // gain is kept under its own id 8001 with type 20001.
    deliver("MagicGet", gotMagic);
    EXPECT_EQ(person->getMagicByID("8001")->id, "20001") << "a gain of type 0 takes the default item";
    // Taken after the first gain, so the later comparisons measure what the repeated and the
    // nameless gains add, which must be nothing.
    const unsigned magics = person->getWugongList()->count();
    deliver("MagicGet", gotMagic);
    EXPECT_EQ(person->getWugongList()->count(), magics) << "a held id is not added twice";
    // Gains without their id are refused: no later reply could name them,
    // and a second one would be the same nameless record twice.
    gotMagic.mutable_magic()->clear_id();
    deliver("MagicGet", gotMagic);
    deliver("MagicGet", gotMagic);
    EXPECT_EQ(person->getWugongList()->count(), magics) << "a gain without its id";
    gotEquip.mutable_equip()->clear_id();
    deliver("EquipGet", gotEquip);
    EXPECT_EQ(instanceIds<Equipe>(person->getEquipList()), (Ids{"7002", "7001"})) << "a gain without its id";

    Vx::Protocol::GetHorse gotHorse;
    *gotHorse.mutable_horse() = horse(4001, 60001);
    gotHorse.set_index(0);
    deliver("HorseGet", gotHorse);
    deliver("HorseGet", gotHorse);
    // The gain was delivered twice, so one entry shows that a mount already held is not added
    // again.
    EXPECT_EQ(person->getHorseList(2)->count(), 1u);

    // Items: held + count replaces the count; held + 0 removes; new + count adds; new + 0 nothing.
    Vx::Protocol::GetItem gotItem;
    *gotItem.mutable_item() = item(6001, 40001, 5);
    deliver("ItemGet", gotItem);
    *gotItem.mutable_item() = item(6001, 40001, 3);
    // The reply carries the new total and not a difference: 5 followed by 3 leaves 3, not 8.
    deliver("ItemGet", gotItem);
    EXPECT_EQ(person->getItemByID("6001")->count, "3");
    *gotItem.mutable_item() = item(6002, 40002, 0);
    deliver("ItemGet", gotItem);
    // The gains of 5 and 3 each posted a bag update. The zero count for 6002, which is not held,
    // posted none, as there was nothing to change.
    EXPECT_EQ(h.count("uiUpdataBag"), 2);
    *gotItem.mutable_item() = item(6001, 40001, 0);
    deliver("ItemGet", gotItem);
    EXPECT_EQ(person->getItemByID("6001"), nullptr);
    EXPECT_EQ(h.count("uiUpdataBag"), 3);

    // A gain without its record is skipped with a log line.
    deliver("EquipGet", Vx::Protocol::GetEquip());
    // The two kinds of missing data differ: EquipGet above has a body with no piece in it, while
    // this message has no body at all.
    deliver("ItemGet");
    EXPECT_EQ(person->getEquipList()->count(), 2u);

    // A whole list with a record that lacks its id (or its type): that
    // record is left out, the others are taken.
    Vx::Protocol::AllMagic magicList;  // "AllEquip" carries the magic items
    *magicList.add_magiclist() = magic(8005, 20005);
    *magicList.add_magiclist() = magic(8006, 20005);
    *magicList.add_magiclist() = magic(8007, 20005);
    // Index 1 is 8006, the middle record, so the records on both sides show that reading goes on
    // after the one left out. The list also replaces the magic item gained earlier.
    magicList.mutable_magiclist(1)->clear_id();
    deliver("AllEquip", magicList);
    EXPECT_EQ(instanceIds<MagicWeapon>(person->getWugongList()), (Ids{"8005", "8007"}));
    Vx::Protocol::AllEquip pieceList;  // and "AllMagic" the equipment
    *pieceList.add_equiplist() = equip(7005, 30001, 0, 10);
    *pieceList.add_equiplist() = equip(7006, 30001, 0, 10);
    // This time the type is missing and the id is present; 7005 is left out all the same.
    pieceList.mutable_equiplist(0)->clear_typeid_();
    deliver("AllMagic", pieceList);
    EXPECT_EQ(instanceIds<Equipe>(person->getEquipList()), (Ids{"7006"}));
    // Restores the id and sends the same list again. Now all three records arrive, which shows
    // that the missing id was what kept 8006 out.
    magicList.mutable_magiclist(1)->set_id(8006);
    deliver("AllEquip", magicList);
    EXPECT_EQ(instanceIds<MagicWeapon>(person->getWugongList()), (Ids{"8005", "8006", "8007"}));
    pieceList.mutable_equiplist(0)->set_typeid_(30001);
    deliver("AllMagic", pieceList);
    EXPECT_EQ(instanceIds<Equipe>(person->getEquipList()), (Ids{"7005", "7006"}));
    // A bag listing two kinds under one stack id keeps the first.
    Vx::Protocol::AllItem bag;
    *bag.add_itemlist() = item(6010, 40001, 1);
    *bag.add_itemlist() = item(6010, 40002, 2);
    deliver("AllItem", bag);
    ASSERT_EQ(person->getItemList()->count(), 1u);
    // Stack 6010 stays with the first kind, 40001; the second record, of kind 40002, neither
    // replaces it nor adds an entry.
    EXPECT_EQ(person->getItemByID("6010")->id, "40001");
}

// A list that is not a plausible list of its type (another message's body,
// a cut one, a companion list without the main hero) changes nothing; an
// empty list where having none is real (mounts, the bag) is taken.
TEST_F(CharacterControllerLists, ImplausibleListsKeepWhatThePlayerHas)
{
    Person* person = signIn();
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1);
    *companions.add_npclist() = npc(9002, 10003, 2);
    Vx::Protocol::AllEquip pieces;
    *pieces.add_equiplist() = equip(7001, 30001, 9001);
    Vx::Protocol::AllMagic magics;
    *magics.add_magiclist() = magic(8001, 20005, 9001, 1);
    Vx::Protocol::AllItem items;
    *items.add_itemlist() = item(6001, 40001, 3);
    Vx::Protocol::AllSpirit spirits;
    *spirits.add_spiritlist() = spirit(5001, 10005, 12);
    Vx::Protocol::AllHorse horses;
    *horses.add_horselist() = horse(4001, 60001, 9001);
    deliver("AllNpc", companions);
    deliver("AllMagic", pieces);  // type 402 carries the equipment
    deliver("AllEquip", magics);  // type 403 the magic items
    deliver("AllItem", items);
    deliver("AllSpirit", spirits);
    deliver("AllHorse", horses);
    // Writes the six list sizes as one text, in the order companions, equipment, magic items, bag,
    // spirit stones, mounts. Each number is followed by a space, so the expected texts end in one
    // too.
    auto sizes = [person] {
        std::string out;
        for (marmot::MMArray* list : {person->getNpcList(), person->getEquipList(), person->getWugongList(),
                                      person->getItemList(), person->getSoulNPCList(), person->getHorseList(2)})
            out += std::to_string(list->count()) + " ";
        return out;
    };
    // Each list must hold something at the start; for a list that was empty anyway, "unchanged"
    // would prove nothing.
    ASSERT_EQ(sizes(), "2 1 1 1 1 1 ");

    const std::string npcBody = companions.SerializeAsString();
    const std::string itemBody = items.SerializeAsString();
    const std::string horseBody = horses.SerializeAsString();
    Vx::Protocol::AllNpc noHero;
    *noHero.add_npclist() = npc(9002, 10003, 2);
    Vx::Protocol::AllItem typeless;
    *typeless.add_itemlist() = item(6002, 40001, 1);
    // A record without its type is encoded in the table with the partial call, which does not
    // insist on required fields.
    typeless.mutable_itemlist(0)->clear_typeid_();
    Vx::Protocol::AllHorse nameless = horses;
    nameless.mutable_horselist(0)->clear_id();
    // Encoded protobuf bytes do not name their message type, so a body can arrive under the wrong
    // name and still be read in part. The handlers therefore have to judge the content. The cut
    // bodies end inside their last record, whose stated length then runs past the end, and an
    // empty body parses as a list with no records.
    const struct {
        const char* name;
        std::string body;
        const char* what;
    } cases[] = {
        {"AllNpc", itemBody, "the bag's body"},
        {"AllNpc", loginReply().SerializeAsString(), "a login reply"},
        {"AllNpc", npcBody.substr(0, npcBody.size() - 5), "cut short"},
        {"AllNpc", noHero.SerializeAsString(), "no main hero"},
        {"AllNpc", std::string(), "empty: no main hero either"},
        {"AllItem", npcBody, "the companions' body"},
        {"AllItem", horseBody, "the mounts' body"},
        {"AllItem", itemBody.substr(0, itemBody.size() - 2), "cut short"},
        {"AllMagic", npcBody, "the equipment list given the companions' body"},
        {"AllEquip", horseBody, "the magic items given the mounts' body"},
        {"AllSpirit", npcBody, "the spirit stones given the companions' body"},
        {"AllHorse", npcBody, "the mounts given the companions' body"},
        {"AllItem", typeless.SerializePartialAsString(), "its only record without its type"},
        {"AllHorse", nameless.SerializePartialAsString(), "its only record without its id"},
    };
    for (const auto& c : cases) {
        // Captured anew for each row, so the line looked for below must have been written by this
        // delivery.
        testing::internal::CaptureStdout();
        deliverBytes(c.name, c.body);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sizes(), "2 1 1 1 1 1 ") << c.name << ", " << c.what;
        // The sizes alone would also stay the same if no handler had run; the log line shows that
        // the reply was seen and refused.
        EXPECT_NE(log.find("reply refused"), std::string::npos) << c.name << ", " << c.what;
    }
    // Counts do not say which companions are left, so the main hero is looked up by id.
    ASSERT_NE(person->getNpcByID("9001"), nullptr);
    EXPECT_TRUE(person->getNpcByID("9001")->ismain) << "the main hero stays";

    // Having no mounts, or an empty bag, is a state the server may report.
    deliver("AllHorse", Vx::Protocol::AllHorse());
    deliver("AllItem", Vx::Protocol::AllItem());
    // Only the fourth and sixth numbers, the bag and the mounts, drop to 0. The same empty body
    // was refused above for companions, which need a main hero.
    EXPECT_EQ(sizes(), "2 1 1 0 1 0 ");
}

// A newer server's lists: fields this client does not declare are skipped
// and a value outside its enumeration reads as the enumeration's default;
// every record is kept.
TEST_F(CharacterControllerLists, ANewerServersListsReplaceTheLists)
{
    Person* person = signIn();
    const marmot::test::ReplySchema& schema = marmot::test::ReplySchema::shared();
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1);
    *companions.add_npclist() = npc(9002, 10003, 2);
    *companions.add_npclist() = npc(9003, 10004, 0);
    deliverBytes("AllNpc", schema.withUndeclared(companions.SerializeAsString(), "AllNpc"));
    EXPECT_EQ(instanceIds<NPC>(person->getNpcList()).size(), 3u);
    // 9003 is the last record, so finding it with its type shows that the undeclared fields did
    // not end the reading early.
    ASSERT_NE(person->getNpcByID("9003"), nullptr);
    EXPECT_EQ(person->getNpcByID("9003")->typeId, "10004");

    // Worn in slot 2, then a slot (and a category) outside their
    // enumerations: the item is kept, not worn.
    Vx::Protocol::AllMagic magics;
    *magics.add_magiclist() = magic(8001, 20005, 9001, 2);
    *magics.add_magiclist() = magic(8002, 20005, 9002, 1);
    deliverBytes("AllEquip", magics.SerializeAsString());
    ASSERT_NE(person->getMagicByID("8001"), nullptr);
    // The unaltered list is delivered first to show that slot 2 is normally kept as "2"; the "0"
    // read later is then due to the changed value.
    EXPECT_EQ(person->getMagicByID("8001")->equippart, "2");
    // The values are changed in the encoded bytes: 9 goes into field 6 and then -1 into field 4.
    // The second call starts from the result of the first, so the delivered body carries both.
    std::string body = schema.withValue(magics.SerializeAsString(), "AllMagic", "Magic", 6, 9);
    body = schema.withValue(body, "AllMagic", "Magic", 4, -1);
    deliverBytes("AllEquip", schema.withUndeclared(body, "AllMagic"));
    EXPECT_EQ(instanceIds<MagicWeapon>(person->getWugongList()), (Ids{"8001", "8002"}));
    EXPECT_EQ(person->getMagicByID("8001")->equippart, "0");
    // 8002 was worn in slot 1 before and now reads "0" as well, so the fallback applies to each
    // record and not just to the first.
    EXPECT_EQ(person->getMagicByID("8002")->equippart, "0");
}

TEST_F(CharacterControllerLists, HandlersBeforeAnyPlayerAndDamagedBodies)
{
    // No player record yet: every list and gain is skipped.
    Vx::Protocol::AllNpc companions;
    *companions.add_npclist() = mainHero(9001, 10002, 1);
    // Nobody is signed in yet, so this sound list and the four empty updates after it must return
    // without creating a player or posting an update of the player's data.
    deliver("AllNpc", companions);
    deliver("NpcUpProperty", Vx::Protocol::UpdateNpcProperty());
    deliver("CharacterUpProperty", Vx::Protocol::UpdateCharacterProperty());
    deliver("DataUpdateBattlePower", Vx::Protocol::UpdateBattlePower());
    deliver("ChangeNpcPosition", Vx::Protocol::ChangeNpcPosition());
    EXPECT_EQ(PersonManager::shareManager()->getMe(), nullptr);
    EXPECT_EQ(h.count("UIUpdatePersonData"), 0);

    // A truncated list is refused: the player keeps none.
    Person* person = signIn();
    const std::string bytes = companions.SerializeAsString();
    // Built by hand because the stated length has to differ from the real one.
    auto* msg = new Msg();
    msg->setName("AllNpc");
    char* body = new char[bytes.size()];
    std::memcpy(body, bytes.data(), bytes.size());
    // Half of the bytes end inside the single companion record, whose own length then points past
    // the end of the body.
    msg->setBody(body, static_cast<int>(bytes.size() / 2));
    // Gives up the test's reference, so msg is not used after this.
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
    // Runs frames until the queue is empty, three at the most, so a message that stays queued
    // cannot hang the test.
    for (int i = 0; i < 3 && h.pending() > 0; ++i) h.frame();
    EXPECT_EQ(person->getNpcList()->count(), 0u);
}
