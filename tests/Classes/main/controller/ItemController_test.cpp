// Item replies and pushes as encoded bodies: equipping, strengthening, item
// use and purchase, the equipment and magic-item pushes, evolution, and the
// character controller's dismantle and combine replies; unknown ids and
// missing fields are logged and change nothing.

#include "CharacterControllerHarness.h"

#include "Classes/framework/utils/AwardData.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/SaleItemData.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/cocoa/MMArray.h"
#include "standin/StandInItems.h"

using charactertest::ControllerTest;
using namespace playermodel;

namespace {

using Texts = std::vector<std::string>;

// What the item notifications carried: a piece's id and level, an award
// list's "typeId:count" entries, the bag's state when it was told to refresh.
class ItemRecorder : public marmot::MMObject {
public:
    void piece(marmot::MMObject* object)
    {
        // The cast yields null for a missing object or one of another class, so a wrong payload
        // shows up as "?" in the comparison instead of crashing the test.
        auto* equip = dynamic_cast<Equipe*>(object);
        pieces.push_back(equip ? equip->id + "/" + equip->instanceId + "@" + equip->level : "?");
    }
    void awards(marmot::MMObject* object)
    {
        // One line is recorded per notification even when the object is no list or an empty one,
        // so a reply without awards leaves "" and the positions in awardLists still match the
        // order of the replies.
        std::string line;
        if (auto* list = dynamic_cast<marmot::MMArray*>(object)) {
            for (unsigned int i = 0; i < list->count(); ++i) {
                auto* award = dynamic_cast<AwardData*>(list->objectAtIndex(i));
                line += (line.empty() ? "" : " ") + (award ? award->typeId + ":" + award->count : "?");
            }
        }
        awardLists.push_back(line);
    }
    void bag(marmot::MMObject*)
    {
        // The model is read at the moment of the notification, which makes the order of change and
        // refresh visible; reading it after the test step would hide a refresh sent too early. -1
        // stands for no signed-in player.
        Person* me = PersonManager::shareManager()->getMe();
        bagSizes.push_back(me ? static_cast<int>(me->getItemList()->count()) : -1);
    }
    Texts pieces;
    Texts awardLists;
    std::vector<int> bagSizes;
};

// Drives the item controller with encoded bodies. The harness logs the names passed to its
// constructor in posting order, while the recorder listens to some of the same names for what they
// carry, so a test can check order and payload separately.
class ItemReplies : public ControllerTest {
protected:
    ItemReplies()
        : ControllerTest({"uiBackPanel", "UIQianghuaUpdate", "UIUpdateEquip", "UIUpdateMagic", "uiUpdataBag",
                          "UIGetAwardRemind", "UIShowQualityUpEqip", "UIUpdateEquipPanelList"})
    {
        items = ItemController::create();
        // The fixture keeps its own reference for the whole test; the destructor gives it back
        // after unsubscribing.
        items->retain();
        recorder = new ItemRecorder();
        auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
        // One handler serves two names, so pieces mixes strengthening and evolution notifications
        // in the order they arrive.
        centre->addObserver(recorder, callfuncO_selector(ItemRecorder::piece), "UIQianghuaUpdate", nullptr);
        centre->addObserver(recorder, callfuncO_selector(ItemRecorder::piece), "UIShowQualityUpEqip", nullptr);
        centre->addObserver(recorder, callfuncO_selector(ItemRecorder::awards), "UIGetAwardRemind", nullptr);
        centre->addObserver(recorder, callfuncO_selector(ItemRecorder::bag), "uiUpdataBag", nullptr);
    }
    ~ItemReplies() override
    {
        // Deregistered before the fixture drops its reference, so that no later post can reach a
        // deleted recorder.
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(recorder);
        recorder->release();
        items->unsubscribeAll();
        items->release();
    }

    // Signs in and gives the player pieces 7001 (worn by 9001) and 7002,
    // magic items 8001 (9001's slot 2) and 8003, items 6001 (3 of 40001)
    // and 6002 (1 of 40002).
    Person* stocked()
    {
        Person* person = signIn();
        Vx::Protocol::AllEquip pieces;  // "AllMagic" carries the equipment
        *pieces.add_equiplist() = equip(7001, 30001, 9001);
        *pieces.add_equiplist() = equip(7002, 30002);
        deliver("AllMagic", pieces);
        Vx::Protocol::AllMagic magics;  // and "AllEquip" the magic items
        *magics.add_magiclist() = magic(8001, 20005, 9001, 2);
        *magics.add_magiclist() = magic(8003, 20007);
        deliver("AllEquip", magics);
        Vx::Protocol::AllItem bag;
        *bag.add_itemlist() = item(6001, 40001, 3);
        *bag.add_itemlist() = item(6002, 40002, 1);
        deliver("AllItem", bag);
        // Drops what the setup deliveries posted, so tests can compare h.names() exactly. The
        // recorder is not cleared: its lists stay exact because these three deliveries post none
        // of the names it listens to.
        h.events.clear();
        clearScreen();
        return person;
    }

    // Delivers a message and returns what it logged.
    std::string deliverLogged(const char* name, const google::protobuf::MessageLite& body)
    {
        // The log goes to standard output. GoogleTest allows one capture at a time, so nothing
        // called inside deliver may start another, and the capture must be fetched before the next
        // one begins.
        testing::internal::CaptureStdout();
        deliver(name, body);
        return testing::internal::GetCapturedStdout();
    }

    static void addAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award>* awards, int64_t typeId, int count)
    {
        standin::StandInItems::addItemAward(awards, typeId, count);
    }

    ItemController* items = nullptr;
    ItemRecorder* recorder = nullptr;
};

}  // namespace

TEST(ItemControllerTable, ObservesItsNames)
{
    // Fatal on a mismatch, because the fixed indexes 7 to 12 below are positions in this table and
    // would otherwise be checked against the wrong entries or past its end.
    ASSERT_EQ(ItemController::subscriptionCount(), 13);
    auto* controller = ItemController::create();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (int i = 0; i < ItemController::subscriptionCount(); ++i) {
        EXPECT_TRUE(centre->observerExisted(controller, ItemController::subscriptionName(i)))
            << ItemController::subscriptionName(i);
    }
    // The streamed names are just labels for a failure message; the check itself goes by index, so
    // a name inserted earlier in the table shifts all of these.
    EXPECT_TRUE(ItemController::subscriptionHandled(7)) << "DataEquipEvolve";
    EXPECT_TRUE(ItemController::subscriptionHandled(8)) << "UpdateHorse";
    EXPECT_TRUE(ItemController::subscriptionHandled(9)) << "GetFenbaoStatus";
    EXPECT_TRUE(ItemController::subscriptionHandled(10)) << "GetFenbaoResult";
    EXPECT_TRUE(ItemController::subscriptionHandled(11)) << "DataSaleList";
    EXPECT_TRUE(ItemController::subscriptionHandled(12)) << "DataBuySaleItem";
    // This test has no fixture to clean up after it, so the subscriptions are removed here, before
    // later tests post the same names.
    controller->unsubscribeAll();
}

TEST_F(ItemReplies, EquippingMovesPiecesAndMagicItems)
{
    Person* person = stocked();
    Vx::Protocol::EquipEquip on;
    on.set_label(0);
    on.set_equipid(7002);
    on.set_equiptorid(9001);
    // The reply has no taken-off piece yet, so 9001 ends up wearing both: the handler moves what
    // the reply names and does not look for a piece already worn.
    deliver("EquipEquip", on);  // nothing taken off
    EXPECT_EQ(person->getEquipByID("7001")->equiptorid, "9001");
    EXPECT_EQ(person->getEquipByID("7002")->equiptorid, "9001");
    // The message is reused, so its equipid is still 7002: this reply takes 7001 off and moves
    // 7002 from 9001 to 9002.
    on.set_unequipedequip(7001);
    on.set_equiptorid(9002);
    deliver("EquipEquip", on);
    // An unworn piece holds the text "0" as its wearer, not an empty string.
    EXPECT_EQ(person->getEquipByID("7001")->equiptorid, "0");
    EXPECT_EQ(person->getEquipByID("7002")->equiptorid, "9002");

    Vx::Protocol::EquipMagic magic;
    magic.set_label(0);
    magic.set_unequipedequip(8001);
    magic.set_equipid(8003);
    magic.set_equiptorid(9001);
    // The part is an enum on the wire and is kept as its number in text, "2" here; 8001 held the
    // same slot, and its own part goes back to "0" when it is taken off.
    magic.set_equippart(static_cast<Vx::Protocol::MagicPart>(2));
    deliver("MagicEquip", magic);
    EXPECT_EQ(person->getMagicByID("8001")->equiptorid, "0");
    EXPECT_EQ(person->getMagicByID("8001")->equippart, "0");
    EXPECT_EQ(person->getMagicByID("8003")->equiptorid, "9001");
    EXPECT_EQ(person->getMagicByID("8003")->equippart, "2");
    // Two equipment replies and one magic-item reply, each sending the screen back once.
    EXPECT_EQ(h.count("uiBackPanel"), 3);
    EXPECT_TRUE(GameInfo::getInstance()->getIsUpdatePointPossible());

    // Unknown ids and a reply without its wearer: logged, nothing moves, the
    // screen still goes back.
    Vx::Protocol::EquipEquip partial;
    partial.set_label(0);
    partial.set_equipid(7001);
    EXPECT_NE(deliverLogged("EquipEquip", partial).find("equiptorid"), std::string::npos);
    EXPECT_EQ(person->getEquipByID("7001")->equiptorid, "0");
    // The wearer is still 9002 from before and both pieces are unknown, so this covers the lookup
    // failing rather than a field missing.
    on.set_unequipedequip(7999);
    on.set_equipid(7998);
    deliver("EquipEquip", on);
    EXPECT_EQ(person->getEquipByID("7002")->equiptorid, "9002");
    // The three from above plus one for each of the two failed replies; without it the player
    // would be stuck on the panel after a bad reply.
    EXPECT_EQ(h.count("uiBackPanel"), 5);
}

TEST_F(ItemReplies, StrengtheningSetsLevelMainStatAndPower)
{
    Person* person = stocked();
    Equipe* sword = person->getEquipByID("7001");
    Vx::Protocol::LevelUpEquip reply;
    reply.set_id(7001);
    reply.set_newlevel(6);
    reply.set_levelup(1);
    // The zero attack is passed over and the defense of 15 becomes the main stat, giving type 2
    // and value "15".
    reply.set_attack(0);
    reply.set_defense(15);
    reply.set_battlepower(80);
    deliver("LvUpEquip", reply);
    EXPECT_EQ(sword->level, "6");
    EXPECT_EQ(sword->mainStatType, 2);
    EXPECT_EQ(sword->mainStatValue, "15");
    EXPECT_EQ(sword->sortValue, "80");
    // The piece's own notification goes out before the list refresh. The recorded "@6" below also
    // shows that the record already had its new level when the first one was posted.
    EXPECT_EQ(h.names(), (Texts{"UIQianghuaUpdate", "UIUpdateEquip"}));
    EXPECT_EQ(recorder->pieces, Texts{"30001/7001@6"});

    // All four stats 0: the main stat stays, level and power change.
    Vx::Protocol::LevelUpEquip flat;
    // The stats are left unset here, and unset numbers read as 0, so none is positive and nothing
    // replaces the defense of 15 set by the first reply.
    flat.set_id(7001);
    flat.set_newlevel(7);
    flat.set_levelup(1);
    flat.set_battlepower(90);
    deliver("LvUpEquip", flat);
    EXPECT_EQ(sword->level, "7");
    EXPECT_EQ(sword->mainStatType, 2);
    EXPECT_EQ(sword->mainStatValue, "15");
    EXPECT_EQ(sword->sortValue, "90");

    // A piece the player lacks: logged; the list still refreshes.
    h.events.clear();
    flat.set_id(7999);
    EXPECT_NE(deliverLogged("LvUpEquip", flat).find("7999"), std::string::npos);
    // With no piece to hand over, "UIQianghuaUpdate" is left out, so its observers are not called
    // with a null object.
    EXPECT_EQ(h.names(), Texts{"UIUpdateEquip"});
}

TEST_F(ItemReplies, PushesRefreshOwnedRecordsOnly)
{
    Person* person = stocked();
    Vx::Protocol::UpdateMagic magics;
    Vx::Protocol::Magic bolt = magic(8003, 20007, 0, 0);
    // Two positive buffs at once: attack 5.9 would give another type, but hp comes later in the
    // reading order and wins, and its 3.2 is cut to "3".
    bolt.set_buffattack(5.9);
    bolt.set_buffhp(3.2);
    bolt.set_exp(800);
    // A next figure of -1 is not stored; the experience of 800 takes its place, so the record ends
    // with "800" for both.
    bolt.set_nextlevelexp(-1);
    *magics.add_magic() = bolt;
    *magics.add_magic() = magic(8999, 20005);
    // The owned 8003 and the unknown 8999 come in one push: the unknown one is logged and does not
    // stop the other from being applied.
    EXPECT_NE(deliverLogged("DataUpdateMagic", magics).find("8999"), std::string::npos);
    MagicWeapon* updated = person->getMagicByID("8003");
    EXPECT_EQ(updated->buffType, 4) << "the last positive buff wins";
    EXPECT_EQ(updated->buffValue, "3");
    EXPECT_EQ(updated->nextlevelexp, "800");
    EXPECT_EQ(person->getMagicByID("8999"), nullptr) << "a push never adds";
    EXPECT_EQ(h.names(), Texts{}) << "nothing is posted";

    Vx::Protocol::UpdateEquip pieces;
    Vx::Protocol::Equip sword = equip(7002, 30002, 0, 120);
    // Attack 5 and hp 3 are both positive, and attack is kept. This is the reverse of the
    // magic-item rule above, so the two readings must not be merged into one.
    sword.set_attack(5);
    sword.set_hp(3);
    *pieces.add_equip() = sword;
    deliver("UpdateEquip", pieces);
    EXPECT_EQ(person->getEquipByID("7002")->mainStatType, 1) << "the first positive stat wins";
    EXPECT_EQ(person->getEquipByID("7002")->mainStatValue, "5");
    EXPECT_EQ(person->getEquipByID("7002")->sortValue, "120");
    EXPECT_EQ(h.names(), Texts{"UIUpdateEquip"});

    // A record lacking required values keeps the model's and logs them.
    Vx::Protocol::UpdateMagic partial;
    // The pointer refers to a record inside partial, which owns it; it must not be deleted or used
    // after the message is gone.
    Vx::Protocol::Magic* thin = partial.add_magic();
    thin->set_id(8003);
    // Fields are taken one by one: this buff is applied and changes the type from 4 to 2, although
    // the level and experience beside it are missing.
    thin->set_buffdefense(2);
    const std::string log = deliverLogged("DataUpdateMagic", partial);
    EXPECT_NE(log.find("level"), std::string::npos);
    // The pointer taken before this push still shows the current values, because a push writes
    // into the existing record instead of replacing it.
    EXPECT_EQ(updated->level, "3");
    EXPECT_EQ(updated->exp, "800");
    EXPECT_EQ(updated->buffType, 2);
}

TEST_F(ItemReplies, ItemUseSetsCountsAndEmptiesStacks)
{
    Person* person = stocked();
    Vx::Protocol::UseItem reply;
    reply.set_itemid(6002);
    // A new count of 0 removes the whole stack of 6002, while the consumed 6001 goes from 3 to 2.
    reply.set_newcount(0);
    reply.set_consumeditemid(6001);
    reply.set_consumeditemnewcount(2);
    reply.set_message("获得银两");
    // The award is just shown. The stack of 40001 stays at 2 below and does not become 4, so
    // adding awards to the model here would count them twice once the server pushes the bag.
    addAward(reply.mutable_awardlist(), 40001, 2);
    deliver("ItemUse", reply);
    EXPECT_EQ(person->getItemByID("6002"), nullptr);
    EXPECT_EQ(person->getItemByID("6001")->count, "2");
    EXPECT_EQ(recorder->bagSizes, std::vector<int>{1}) << "the stack left before the bag refreshed";
    EXPECT_EQ(recorder->awardLists, Texts{"40001:2"});
    EXPECT_EQ(h.toast(), "获得银两");
    EXPECT_EQ(h.names(), (Texts{"UIGetAwardRemind", "uiUpdataBag"}));

    // Without "newcount" nothing is removed.
    Vx::Protocol::UseItem partial;
    // An unset number reads as 0, which is also the value that empties a stack, so the handler has
    // to test for the field's presence; otherwise this reply would delete the two items left in
    // 6001.
    partial.set_itemid(6001);
    EXPECT_NE(deliverLogged("ItemUse", partial).find("newcount"), std::string::npos);
    EXPECT_EQ(person->getItemByID("6001")->count, "2");
    // The bag is told to refresh even after the incomplete reply, and still holds its one stack.
    EXPECT_EQ(recorder->bagSizes, (std::vector<int>{1, 1}));
}

TEST_F(ItemReplies, PurchaseMarksVipGiftsAndReports)
{
    Person* person = stocked();
    AnalyticsTracker::getInstance()->setUsername("game", "501");
    // The reply has no quantity: the 4 in the reported line comes from what the tracker was told
    // before the purchase, so this call must come before the delivery.
    AnalyticsTracker::getInstance()->setBuyItem("40001", 4);
    Vx::Protocol::Buy reply;
    // Two different ids are in play: the gift is remembered under the item id, "3", while the type
    // id 40001 leads to the name in the purchase report.
    reply.set_itemid(3);
    reply.set_isvipgift(true);
    reply.set_itemtypeid(40001);
    deliver("ItemBuy", reply);
    EXPECT_TRUE(person->isBoughtVipGift("3"));
    EXPECT_EQ(h.toast(), word("PurchaseSuccess"));
    EXPECT_EQ(h.names(), Texts{"uiUpdataBag"});
    const auto& lines = AnalyticsRecorder::shared()->lines();
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("purchase 回春丹 4"), std::string::npos) << lines.back();
}

TEST_F(ItemReplies, EvolutionShowsANewRecordOnly)
{
    Person* person = stocked();
    Vx::Protocol::EquipEvolve reply;
    reply.set_issuccess(true);
    *reply.mutable_newequip() = equip(7001, 30002, 9001, 300);
    deliver("DataEquipEvolve", reply);
    EXPECT_EQ(recorder->pieces, Texts{"30002/7001@5"});
    EXPECT_EQ(h.names(), (Texts{"UIShowQualityUpEqip", "UIUpdateEquipPanelList"}));
    EXPECT_EQ(person->getEquipByID("7001")->id, "30001") << "the model is not changed";
}

TEST_F(ItemReplies, DismantlingRemovesAndShowsAwards)
{
    Person* person = stocked();
    Vx::Protocol::DessembleEquip piece;
    piece.set_equipid(7002);
    addAward(piece.mutable_awards(), 40002, 3);
    deliver("DessembleEquip", piece);
    EXPECT_EQ(person->getEquipByID("7002"), nullptr);
    EXPECT_EQ(h.names(), (Texts{"UIGetAwardRemind", "UIUpdateEquip"}));

    Vx::Protocol::DessembleMagic magic;
    magic.set_magicid(8003);
    // This reply has no awards, yet it still posts the award notification, which is the empty
    // second entry in the list of awards compared below.
    deliver("DessembleMagic", magic);
    EXPECT_EQ(person->getMagicByID("8003"), nullptr);
    EXPECT_EQ(person->getMagicByID("8001")->instanceId, "8001");

    Vx::Protocol::CombineEquip combined;
    addAward(combined.mutable_awards(), 40001, 1);
    deliver("CombineEquip", combined);
    // Just 7001 is left after the dismantling above; the combined result is shown but not added.
    EXPECT_EQ(person->getEquipList()->count(), 1u) << "the award reaches the model by the server's own push";

    // Two equal awards show as one entry with the summed count.
    Vx::Protocol::OneDessembleEquip batch;
    // 7001 is still worn by 9001 and is removed all the same: the handler follows the server's
    // reply and does not check the wearer again. The unknown 7999 is skipped without holding up
    // the rest.
    batch.add_equipids(7001);
    batch.add_equipids(7999);
    addAward(batch.mutable_awards(), 40002, 2);
    addAward(batch.mutable_awards(), 40002, 5);
    deliver("TypeOneDessembleEquip", batch);
    EXPECT_EQ(person->getEquipList()->count(), 0u);
    // Four replies give four lines, in order. In the last, the counts 2 and 5 for type 40002 are
    // merged into 7.
    EXPECT_EQ(recorder->awardLists, (Texts{"40002:3", "", "40001:1", "40002:7"}));
    EXPECT_EQ(h.names(), (Texts{"UIGetAwardRemind", "UIUpdateEquip", "UIGetAwardRemind", "UIUpdateMagic",
                                "UIGetAwardRemind", "uiUpdataBag", "UIGetAwardRemind", "UIUpdateEquip"}));

    // A reply naming no piece removes nothing.
    EXPECT_NE(deliverLogged("DessembleMagic", Vx::Protocol::DessembleMagic()).find("names no"), std::string::npos);
    // The list returned here holds the magic items; 8001 is the one left.
    EXPECT_EQ(person->getWugongList()->count(), 1u);
}

TEST_F(ItemReplies, MagicStrengtheningAppliesTheExperienceAward)
{
    // Each row belongs to a level and each column to a quality, both counted from zero. Quality 3
    // is the fourth column, so level 1 gives 400 and level 2 gives 4000.
    files.writeResource("config/XMagicExp.csv",
                        "talismanEXPD,talismanEXPB,talismanEXPY,talismanEXPJ,talismanEXPS,talismanEXPSS\n"
                        "10,20,30,40,50,60\n100,200,300,400,500,600\n1000,2000,3000,4000,5000,6000\n");
    // The table has to be loaded before the replies arrive, since the handler looks up the next
    // figure while it applies an award.
    ItemManager::shareManager()->initMagicExp(nullptr, nullptr);
    Person* person = stocked();
    // Observed before the first delivery, because earlier posts would not be counted.
    h.observe("UIMagicWeaponExpAward");
    MagicWeapon* bolt = person->getMagicByID("8001");  // quality 3, level 3
    auto reply = [](int levelup, int oldlevel, int newexp) {
        Vx::Protocol::LevelUpMagic message;
        message.set_id(8001);
        // 8003 is owned just for the first reply; the later ones name it again, so an already
        // missing fed item must not keep the award from being applied.
        message.add_consumedmagics(8003);
        message.set_attack(4.7);
        message.set_maxhp(9.9);
        message.set_power(33);
        Vx::Protocol::NpcExpAward* award = message.mutable_expaward();
        award->set_id(8001);
        award->set_exp(60);
        // A positive level-up figure is the new level itself, not a number of steps: 2 with an old
        // level of 1 gives "2", not "3". A negative argument leaves the field unset.
        if (levelup >= 0) award->set_levelup(levelup);
        award->set_newexp(newexp);
        award->set_oldlevel(oldlevel);
        award->set_type(Vx::Protocol::EXP_TYPE_3);
        return message;
    };

    // Level-up "0": the old level stays; experience and the next figure refresh.
    deliver("DataLevelUpMagic", reply(0, 1, 75));
    EXPECT_EQ(person->getMagicByID("8003"), nullptr) << "the fed item is gone";
    EXPECT_EQ(bolt->level, "1");
    EXPECT_EQ(bolt->exp, "75");
    EXPECT_EQ(bolt->nextlevelexp, "400") << "row 2 of the quality-3 column";
    EXPECT_EQ(bolt->buffType, 4) << "the last positive of attack, defense, hp, magic";
    // The hp of 9.9 is cut to 9, not rounded to 10.
    EXPECT_EQ(bolt->buffValue, "9");
    EXPECT_EQ(bolt->power, "33");
    EXPECT_EQ(h.count("UIMagicWeaponExpAward"), 1);

    deliver("DataLevelUpMagic", reply(2, 1, 20));
    EXPECT_EQ(bolt->level, "2");
    EXPECT_EQ(bolt->nextlevelexp, "4000");

    // A quality outside the table keeps the next figure.
    bolt->quality = "9";
    deliver("DataLevelUpMagic", reply(3, 2, 5));
    EXPECT_EQ(bolt->level, "3");
    EXPECT_EQ(bolt->nextlevelexp, "4000");

    // An award of another kind: a box, nothing changes.
    Vx::Protocol::LevelUpMagic other = reply(4, 3, 1);
    // The helper builds a type the handler accepts, so this overrides it; the level-up figure of 4
    // must then have no effect.
    other.mutable_expaward()->set_type(Vx::Protocol::EXP_TYPE_1);
    deliver("DataLevelUpMagic", other);
    EXPECT_EQ(bolt->level, "3");
    EXPECT_EQ(h.kit.boxTexts(), std::vector<std::string>{word("GetRaiseSkillDataNotType")});
    // One for each of the three accepted awards; the refused one posts nothing under this name.
    EXPECT_EQ(h.count("UIMagicWeaponExpAward"), 3);
}

namespace {

// The first argument is the kind of goods and the last the id of the sale entry; they end up in
// the store as saleItemID and buyID, so swapping them would break buying.
Vx::Protocol::SaleItem saleEntry(int64_t typeId, int dollar, int coin, int left, int quota, int64_t id)
{
    Vx::Protocol::SaleItem wire;
    wire.set_itemid(typeId);
    wire.set_dollar(dollar);
    wire.set_coin(coin);
    wire.set_remainingcount(left);
    wire.set_remainingquota(quota);
    wire.set_id(id);
    return wire;
}

// The sale list as "type:buyID:ingots:silver:left:quota" entries.
Texts saleEntries()
{
    Texts out;
    marmot::MMArray* list = ItemManager::shareManager()->getSaleItemList();
    // The list may be null, in which case the result is empty, just as for a list without entries.
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        auto* e = dynamic_cast<sClient::SaleItemData*>(list->objectAtIndex(i));
        // The name is added as a last field. The wire entry built above does not set one, so its
        // presence shows that the kind was found in the item table.
        out.push_back(e ? e->saleItemID + ":" + e->buyID + ":" + e->saleDollar + ":" + e->saleCoin + ":" +
                              e->saleremainingCount + ":" + e->saleremainingQuota + ":" + e->name
                        : "?");
    }
    return out;
}

class SaleFlags : public marmot::MMObject {
public:
    void flag(marmot::MMObject* object)
    {
        auto* text = dynamic_cast<marmot::MMString*>(object);
        flags.push_back(text ? text->getCString() : "?");
    }
    Texts flags;
};

}  // namespace

TEST_F(ItemReplies, SaleListsRebuildTheSaleAndSayWhetherEntriesCame)
{
    signIn();
    auto* flags = new SaleFlags();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(flags, callfuncO_selector(SaleFlags::flag), "UIUpdateSaleList", nullptr);
    ItemManager* manager = ItemManager::shareManager();
    // Kept for the identity check at the end: the handler has to empty and refill this array,
    // because anyone holding the pointer would otherwise go on reading an old list.
    marmot::MMArray* list = manager->getSaleItemList();

    Vx::Protocol::SaleList three;  // one kind unknown to the item table
    three.set_saleremainingseconds(3725);
    *three.add_items() = saleEntry(40001, 30, 500, 90, 5, 701);
    *three.add_items() = saleEntry(49999, 1, 1, 1, 1, 702);
    *three.add_items() = saleEntry(40002, 0, 80, 10, 2, 703);
    const std::string logged = deliverLogged("DataSaleList", three);
    EXPECT_NE(logged.find("49999"), std::string::npos) << logged;
    // The unknown kind stood between two known ones, so this shows that it is skipped alone and
    // that the order of the others is kept.
    EXPECT_EQ(saleEntries(), (Texts{"40001:701:30:500:90:5:回春丹", "40002:703:0:80:10:2:还魂丹"}));
    EXPECT_EQ(manager->getSaleTime(), 3725);

    Vx::Protocol::SaleList unknownOnly;
    *unknownOnly.add_items() = saleEntry(49999, 1, 1, 1, 1, 704);
    deliver("DataSaleList", unknownOnly);
    // The old entries are dropped even though the new list gives nothing to put in their place.
    EXPECT_TRUE(saleEntries().empty());

    Vx::Protocol::BuySaleItem bought;  // new counts, then the goods shown
    bought.set_id(701);
    // A purchase reply has a whole sale list nested inside it, which replaces the stored one; the
    // entry goes from 90 left and a quota of 5 to 89 and 4.
    bought.mutable_list()->set_saleremainingseconds(3000);
    *bought.mutable_list()->add_items() = saleEntry(40001, 30, 500, 89, 4, 701);
    addAward(bought.mutable_items(), 40001, 1);
    h.events.clear();
    deliver("DataBuySaleItem", bought);
    EXPECT_EQ(saleEntries(), Texts{"40001:701:30:500:89:4:回春丹"});
    // "UIUpdateSaleList" is posted as well but is not among the names the harness observes; the
    // flags recorder catches it.
    EXPECT_EQ(h.names(), Texts{"UIGetAwardRemind"});
    EXPECT_EQ(recorder->awardLists.back(), "40001:1");

    Vx::Protocol::SaleList over;  // no entries, and the sale's time is up
    over.set_saleremainingseconds(0);
    deliver("DataSaleList", over);
    EXPECT_TRUE(saleEntries().empty());
    EXPECT_EQ(manager->getSaleTime(), 0);
    EXPECT_EQ(manager->getSaleItemList(), list) << "one list for the whole run";
    // The flag tells whether the message had entries, not whether any were stored: the list with
    // just the unknown kind gives "1" and an empty sale. The purchase adds the third "1".
    EXPECT_EQ(flags->flags, (Texts{"1", "1", "1", "0"}));
    centre->removeAllObservers(flags);
    flags->release();
}

TEST_F(ItemReplies, BoughtVipGiftsAreRemembered)
{
    Person* person = signIn();
    // This name is not in the fixture's list, so the test has to ask for it before the delivery.
    h.observe("UIUpdataBoughtVIPGift");
    Vx::Protocol::BoughtVipGifts reply;
    reply.add_itemid(40011);
    reply.add_itemid(40014);
    h.events.clear();
    deliver("DataBoughtVipGifts", reply);
    EXPECT_TRUE(person->isBoughtVipGift("40011"));
    EXPECT_TRUE(person->isBoughtVipGift("40014"));
    // This id lies between the two delivered ones, so a match on anything looser than the exact id
    // would show here.
    EXPECT_FALSE(person->isBoughtVipGift("40012"));
    EXPECT_EQ(h.names(), Texts{"UIUpdataBoughtVIPGift"});
}
