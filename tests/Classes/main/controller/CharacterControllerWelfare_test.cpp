// The character controller's welfare replies and the item controller's two
// worship replies.

#include "CharacterControllerHarness.h"

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NoviceWelfareData.h"
#include "Classes/main/object/SoulNPC.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"

using charactertest::ControllerTest;

namespace {

namespace P = Vx::Protocol;
using Texts = std::vector<std::string>;

// Builds an award for a typed entity, with type id and count both inside the shadow entity. Awards
// paid in coins need the coin field set as well.
P::Award award(int kind, int64_t typeId, int count)
{
    P::Award wire;
    wire.set_entitytype(P::EntityType(kind));
    wire.set_preview(false);
    wire.set_satisfied(true);
    wire.mutable_shadowentity()->set_typeid_(typeId);
    wire.mutable_shadowentity()->set_count(count);
    return wire;
}

// Notes the toast shown when a notification arrives.
class ToastAtPost : public marmot::MMObject {
public:
    // Keeps a reference to the harness, so a watcher must not be used after the harness is gone.
    // The fixture removes and releases its watchers when it is torn down.
    explicit ToastAtPost(sessiontest::Harness& h) : m_h(h) {}
    // Reads the toast at the moment of the post. If the handler posted first and showed its
    // message later, the text recorded here would be missing or an older one.
    void on(marmot::MMObject*) { seen.push_back(m_h.toast()); }
    Texts seen;

private:
    sessiontest::Harness& m_h;
};

// Adds an item controller to the base fixture, because the worship replies are answered there. It
// also owns the watchers that tests register while they run.
class WelfareReplies : public ControllerTest {
protected:
    WelfareReplies()
        : ControllerTest({"UIGetLevelRecord", "UIBuyStamina", "UIUpdatePersonData", "UIBuyQi", "UIBuyGodStamina",
                          "UIGetAwardRemind", "UIReturnGiftTaken", "UIUpdataTodayEatPeach", "UIUpdataEatPeach",
                          "UINewcomerAwardList", "UIGetFenbaoStatus"})
    {
        items = ItemController::create();
        // The fixture takes its own reference here and gives it back in the destructor, so the
        // controller lives for the whole test.
        items->retain();
    }
    ~WelfareReplies() override
    {
        for (ToastAtPost* watcher : m_watchers) {
            // Each watcher leaves the notification centre before it is released; the other order
            // would leave an observer pointing at a deleted object.
            marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(watcher);
            watcher->release();
        }
        // Subscriptions are ended before the reference is given up, so no later message is sent to
        // this controller.
        items->unsubscribeAll();
        items->release();
    }
    ToastAtPost* toastAt(const char* name)
    {
        auto* watcher = new ToastAtPost(h);
        // The watcher has to be registered before the reply is delivered, or it misses the post.
        // It stays registered until the fixture is destroyed, so a later post of the same name
        // would add to its list.
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            watcher, callfuncO_selector(ToastAtPost::on), name, nullptr);
        m_watchers.push_back(watcher);
        return watcher;
    }
    Texts names() const
    {
        Texts out;
        // Reads the events still held by the harness, in order of arrival. Clearing h.events
        // therefore starts a new measurement within one test.
        for (const auto& event : h.events) out.push_back(event.name);
        return out;
    }
    static Texts bag(Person* person)
    {
        Texts out;
        marmot::MMArray* list = person->getItemList();
        for (unsigned int i = 0; i < list->count(); ++i) {
            auto* item = static_cast<sClient::Item*>(list->objectAtIndex(i));
            // An entry reads as instance id, type id and count, for example "8001:40001x9", so a
            // wrong count and a wrong type both show up in one comparison.
            out.push_back(item->instanceId + ":" + item->id + "x" + item->count);
        }
        return out;
    }

    ItemController* items = nullptr;

private:
    std::vector<ToastAtPost*> m_watchers;
};

// Runs three purchases through one loop. For each it checks the stored figures, the message on
// screen when the prompt is posted and the exact order of the posts.
TEST_F(WelfareReplies, PurchasesStoreTheFiguresAndShowTheMessageBeforeTheNextPurchasePrompt)
{
    Person* person = signIn();
    struct Case {
        const char* name;
        const char* prompt;
        std::string toast;
        Texts posts;
    };
    // The expected messages are formatted from the word table, with 25 for qi and 60 for god
    // stamina taken from the bought amounts in the replies below.
    const std::string stamina = WordFormat::format(word("SuccessPurchaseGainStrength").c_str(), {10});
    const std::string qi = WordFormat::format(word("CRecoverEnergy").c_str(), {25});
    const std::string god = WordFormat::format(word("CRecoverEndurance").c_str(), {60});
    const std::vector<Case> cases = {
        {"DataBuyStamina", "UIBuyStamina", stamina, {"UIGetLevelRecord", "UIBuyStamina", "UIUpdatePersonData"}},
        {"DataBuyQi", "UIBuyQi", qi, {"UIBuyQi", "UIUpdatePersonData"}},
        {"DataBuyGodStamina", "UIBuyGodStamina", god, {"UIUpdatePersonData", "UIBuyGodStamina"}},
    };
    for (const Case& c : cases) {
        // Toast and events of the previous purchase are cleared, as otherwise its message could be
        // taken for this one's.
        clearScreen();
        h.events.clear();
        ToastAtPost* watcher = toastAt(c.prompt);
        // Each reply has its own message type, so the loop has to branch to build it; the checks
        // on toast and posts after the branches are common to all.
        if (std::string(c.name) == "DataBuyStamina") {
            P::BuyStamina reply;
            reply.set_staminabought(60);  // the message still names 10
            reply.set_newstamina(72);
            reply.set_dollarcost(20);
            reply.set_newdollar(480);
            reply.set_boughttime(2);
            deliver(c.name, reply);
            // The stored value is the new stamina of 72 as sent. The bought amount of 60 is not
            // added to what the player had.
            EXPECT_EQ(person->stamina + " " + person->buyStaminaTime, "72 2");
        } else if (std::string(c.name) == "DataBuyQi") {
            P::BuyQi reply;
            reply.set_qibought(25);
            reply.set_newqi(40);
            reply.set_dollarcost(20);
            reply.set_newdollar(460);
            reply.set_boughttime(3);
            deliver(c.name, reply);
            EXPECT_EQ(person->qi + " " + person->buyQiTime, "40 3");
        } else {
            P::BuyGodStamina reply;
            reply.set_staminabought(60);
            reply.set_newstamina(65);
            reply.set_dollarcost(50);
            reply.set_newdollar(410);
            reply.set_boughttime(1);
            deliver(c.name, reply);
            EXPECT_EQ(person->godStamina + " " + person->buyGodStaminaTime, "65 1");
        }
        EXPECT_EQ(watcher->seen, Texts{c.toast}) << c.name;
        EXPECT_EQ(names(), c.posts) << c.name;
    }
    // The ingots are replaced by the balance in each reply, 480, then 460, then 410. The costs of
    // 20 and 50 are not subtracted a second time.
    EXPECT_EQ(person->dollar, "410");
}

// Starts with two items and one kind of stones, then sends a single batch in which entries that
// apply stand beside entries that must be skipped. A skipped entry must not stop those after it.
TEST_F(WelfareReplies, AwardBatchAppliesEachKindCountsTheBagAndSkipsWhatCannotApply)
{
    Person* person = signIn();
    P::AllItem start;
    *start.add_itemlist() = playermodel::item(8001, 40001, 3);
    *start.add_itemlist() = playermodel::item(8002, 40002, 1);
    deliver("AllItem", start);
    P::AllSpirit stones;
    *stones.add_spiritlist() = playermodel::spirit(9101, 10003, 4);
    deliver("AllSpirit", stones);
    // A leftover from earlier changes. The batch has to start counting from zero, or the 5 would
    // still be part of the result.
    GameInfo::getInstance()->setTableViewChangeCount(5);

    P::GetAwardList batch;
    *batch.add_items() = playermodel::item(8003, 40095, 2);  // new: +1
    *batch.add_items() = playermodel::item(8002, 40002, 0);  // used up: -1
    *batch.add_items() = playermodel::item(8099, 40001, 0);  // not owned, count 0: skipped
    *batch.add_items() = playermodel::item(8001, 40001, 9);  // updated
    *batch.add_horses() = playermodel::horse(6101, 60001);
    *batch.add_equips() = playermodel::equip(7101, 30001);
    *batch.add_magics() = playermodel::magic(7201, 0);  // no type: a notice, skipped
    *batch.add_magics() = playermodel::magic(7202, 20005);
    *batch.add_spirits() = playermodel::spirit(9101, 10003, 0);  // owned stones at 0: gone
    *batch.add_spirits() = playermodel::spirit(9102, 10004, 6);  // new stones
    *batch.add_spirits() = playermodel::spirit(9103, 77777, 1);  // no template: skipped
    deliver("DataGetAllAwardList", batch);

    // The new item 8003 counts +1 and the used-up 8002 counts -1, which makes 0. The updated 8001
    // and the skipped 8099 do not count.
    EXPECT_EQ(GameInfo::getInstance()->getTableViewChangeCount(), 0);
    Texts held = bag(person);
    // Sorted because the order of the bag is not what this test is about. Item 8001 went from 3 to
    // 9, 8002 is gone and 8099 was never added.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (Texts{"8001:40001x9", "8003:40095x2"}));
    ASSERT_NE(person->getHorseByID("6101"), nullptr);
    EXPECT_NE(person->getEquipByID("7101"), nullptr);
    EXPECT_NE(person->getMagicByID("7202"), nullptr);
    EXPECT_EQ(person->getMagicByID("7201"), nullptr);
    EXPECT_TRUE(h.hasBox(word("CarryWithZeroTypeid")));
    // Only the new stones are left: 9101 was removed by its count of 0, and 9103 was dropped
    // because its type has no template.
    ASSERT_EQ(person->getSoulNPCList()->count(), 1u);
    auto* soul = static_cast<SoulNPC*>(person->getSoulNPCList()->objectAtIndex(0));
    EXPECT_EQ(soul->typeId + "x" + soul->count, "10004x6");
    EXPECT_EQ(names(), Texts{}) << "the batch posts nothing";
}

TEST_F(WelfareReplies, AwardBatchResortsOnlyTheListsItTouched)
{
    Person* person = signIn();
    P::AllEquip equipment;  // "AllMagic" carries the equipment
    *equipment.add_equiplist() = playermodel::equip(7001, 30012, 0, 10);
    *equipment.add_equiplist() = playermodel::equip(7002, 30002, 0, 90);
    deliver("AllMagic", equipment);
    // Reads the player's list afresh at each call, so the same lambda gives the order before and
    // after a batch.
    auto order = [&] {
        std::string out;
        marmot::MMArray* list = person->getEquipList();
        for (unsigned int i = 0; i < list->count(); ++i) out += static_cast<Equipe*>(list->objectAtIndex(i))->instanceId + " ";
        return out;
    };
    const std::string before = order();
    P::GetAwardList itemsOnly;
    *itemsOnly.add_items() = playermodel::item(8005, 40001, 1);
    // A batch with only an item in it must leave the equipment as it was, even if that list is not
    // in sorted order at this point.
    deliver("DataGetAllAwardList", itemsOnly);
    EXPECT_EQ(order(), before);

    P::GetAwardList withEquipment;
    *withEquipment.add_equips() = playermodel::equip(7003, 30001, 0, 50);
    deliver("DataGetAllAwardList", withEquipment);
    marmot::MMArray* sorted = marmot::MMArray::create();
    // The expected order is worked out on a copy. Sorting the player's own list here would make
    // the comparison pass whatever the handler had done.
    sorted->addObjectsFromArray(person->getEquipList());
    Person::sortByCondition(SORT_OBJECT_EQUIP, sorted, 1);
    std::string expected;
    for (unsigned int i = 0; i < sorted->count(); ++i) expected += static_cast<Equipe*>(sorted->objectAtIndex(i))->instanceId + " ";
    EXPECT_EQ(order(), expected);
}

// Four replies that carry awards, each checked for the exact notifications and their order. The
// events are cleared between them so that each list shows one reply.
TEST_F(WelfareReplies, SignInScenePeachReturnGiftAndShareHandTheirAwardsOn)
{
    signIn();
    P::SignToday sign;
    *sign.add_awardlist() = award(7, 40001, 2);
    deliver("DataSignToday", sign);
    EXPECT_EQ(names(), Texts{"UIGetAwardRemind"});

    h.events.clear();
    P::EatPeach peach;
    peach.set_sceneid(424242);  // no such scene: nothing marked, the rest goes on
    peach.set_stamina(5);
    peach.set_newstamina(50);
    *peach.add_awardlist() = award(7, 40001, 1);
    deliver("DataEatPeach", peach);
    EXPECT_EQ(names(), (Texts{"UIGetAwardRemind", "UIGetLevelRecord", "UIUpdatePersonData"}));

    h.events.clear();
    P::ReturnGiftTaken gift;
    *gift.add_list() = award(7, 40002, 1);
    deliver("ReturnGiftTaken", gift);
    // The return gift has a notification of its own and does not use the general award notice.
    EXPECT_EQ(names(), Texts{"UIReturnGiftTaken"});

    h.events.clear();
    P::ShareGameResult share;
    // Set without any award first, then the same message is sent again with one. The status alone
    // must not open the award notice.
    share.set_canshare(P::ShareGameStatusType(1));
    deliver("ShareGameResult", share);
    EXPECT_EQ(names(), Texts{}) << "no awards, nothing shown";
    *share.add_awards() = award(7, 40001, 1);
    deliver("ShareGameResult", share);
    EXPECT_EQ(names(), Texts{"UIGetAwardRemind"});
}

// The status reply and the eating reply carry the same flags, and both have to store them. Only
// the eating reply also changes the stamina.
TEST_F(WelfareReplies, DailyPeachStatusAndEatStoreTheFlagsTimeAndStamina)
{
    Person* person = signIn();
    P::TodayPeachStatus status;
    status.set_noon(true);
    status.set_night(false);
    status.set_currenttime(1700049600);
    deliver("DataTodayPeachStatus", status);
    EXPECT_TRUE(person->getPeachEatNoon());
    EXPECT_FALSE(person->getPeachEatNight());
    EXPECT_EQ(person->getPeachEatenLocalTime(), 1700049600);

    P::EatDailyPeach eat;
    *eat.mutable_status() = status;
    // Changed in the copy only, so the night flag turning true can come from nowhere but the
    // status inside the eating reply.
    eat.mutable_status()->set_night(true);
    eat.set_newstamina(90);
    eat.set_staminaadded(30);
    deliver("EatDailyPeach", eat);
    // Without this field the object sent with the notification is an empty text and not "0", so
    // the receiver can tell a missing amount from none.
    eat.clear_staminaadded();
    deliver("EatDailyPeach", eat);
    EXPECT_TRUE(person->getPeachEatNight());
    // The new stamina is stored as sent, and the 30 added is only passed on for display.
    EXPECT_EQ(person->stamina, "90");
    EXPECT_EQ(objectsOf("UIUpdataEatPeach"), (Texts{"30", ""}));
    EXPECT_EQ(names(), (Texts{"UIUpdataTodayEatPeach", "UIUpdataEatPeach", "UIUpdataEatPeach"}));
}

TEST_F(WelfareReplies, NewcomerListKeepsTheDaysNotTakenWithThreeAwardTextsEach)
{
    signIn();
    P::GetNewcomerAwardList list;
    list.set_logindaycount(4);
    // Days 1 and 2 are taken and days 1 to 4 can be taken. Day 3 has four awards and the others
    // one, which tests both too many and too few for the three texts.
    for (int day = 1; day <= 7; ++day) {
        P::NewcomerAward* wire = list.add_award();
        wire->set_logindayindex(day);
        wire->set_istaken(day <= 2);
        wire->set_cantake(day <= 4);
        for (int j = 0; j < (day == 3 ? 4 : 1); ++j) *wire->add_awards() = award(7, 40001 + j, 100 * day);
    }
    deliver("DataGetNewcomerAwardList", list);
    marmot::MMArray* days = PersonManager::shareManager()->getNoviceWelfareAwardArr();
    ASSERT_NE(days, nullptr);
    // Seven days less the two already taken leaves five, and they keep their order.
    ASSERT_EQ(days->count(), 5u);
    Texts seen;
    for (unsigned int i = 0; i < days->count(); ++i) {
        auto* day = static_cast<NoviceWelfareData*>(days->objectAtIndex(i));
        seen.push_back(std::to_string(day->dayIndex) + (day->canTake ? "+" : "-") + day->awardStrs[0] + "," +
                       day->awardStrs[1] + "," + day->awardStrs[2]);
    }
    // A plus marks a day that can be taken now. Day 3 keeps its first three awards and loses the
    // fourth, while the places a day does not use read "0".
    EXPECT_EQ(seen, (Texts{"3+7:40001:300,7:40002:300,7:40003:300", "4+7:40001:400,0,0", "5-7:40001:500,0,0",
                           "6-7:40001:600,0,0", "7-7:40001:700,0,0"}));
    EXPECT_EQ(PersonManager::shareManager()->getLoginedCnt(), 4);

    P::TakeNewcomerAward take;
    *take.add_awards() = award(7, 40001, 300);
    *take.mutable_status() = list;
    // All seven days are marked as taken, so the status inside the taking reply has to replace the
    // earlier list of five.
    for (int i = 0; i < take.status().award_size(); ++i) take.mutable_status()->mutable_award(i)->set_istaken(true);
    h.events.clear();
    deliver("DataTakeNewcomerAward", take);
    EXPECT_EQ(names(), (Texts{"UIGetAwardRemind", "UINewcomerAwardList"}));
    // With nothing left to take the list is empty but must still exist, so a screen that counts
    // its entries gets 0 instead of a null pointer.
    ASSERT_NE(PersonManager::shareManager()->getNoviceWelfareAwardArr(), nullptr);
    EXPECT_EQ(PersonManager::shareManager()->getNoviceWelfareAwardArr()->count(), 0u);
}

// Sends a status and then a result that contains a changed status. Both fill the same state and
// both post a preview list, which is read by an observer declared inside the test.
TEST_F(WelfareReplies, WorshipStatusAndResultFillTheStateAndThePreviewWithoutKindSix)
{
    signIn();
    std::vector<Texts> previews;
    struct Preview : marmot::MMObject {
        std::vector<Texts>* out = nullptr;
        void on(marmot::MMObject* object)
        {
            Texts kinds;
            // A post without an array still adds an empty entry, so the size of previews is the
            // number of posts whatever they carried.
            if (auto* list = dynamic_cast<marmot::MMArray*>(object)) {
                for (unsigned int i = 0; i < list->count(); ++i) {
                    // Kind, name and count are copied out as text during the post, so nothing
                    // depends on how long the posted objects live.
                    auto* entry = static_cast<AwardData*>(list->objectAtIndex(i));
                    kinds.push_back(std::to_string(entry->kind) + ":" + entry->name + ":" + entry->count);
                }
            }
            out->push_back(kinds);
        }
    };
    auto* preview = new Preview();
    preview->out = &previews;
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        preview, callfuncO_selector(Preview::on), "UIGetFenbaoStatus", nullptr);

    P::FenbaoStatus status;
    status.set_totaldays(7);
    status.set_accdays(3);
    status.set_canfenbao(true);
    *status.add_awards() = award(7, 40001, 2);
    *status.add_awards() = award(6, 1, 1);  // no slot for this kind
    // The shadow entity has type 0 and count 0 here, and the amount is in the coin field. The
    // preview must show 5000, which can come only from that field.
    P::Award silver = award(101, 0, 0);
    silver.set_coin(5000);
    *status.add_awards() = silver;
    *status.add_awards() = award(2, 10003, 10);
    deliver("GetFenbaoStatus", status);
    GameInfo* game = GameInfo::getInstance();
    EXPECT_TRUE(game->CanFenbao);
    // Seven days in total and three counted so far leave four.
    EXPECT_EQ(game->FenbaoTotalDays - game->FenbaoAccDays, 4);
    ASSERT_EQ(previews.size(), 1u);
    // Kind 6 leaves no gap: the remaining three entries follow each other in the order they were
    // sent.
    EXPECT_EQ(previews[0], (Texts{"7:回春丹:2", "101:" + word("silver") + ":5000", "2:书生:10"}));

    P::FenbaoResult result;
    *result.mutable_status() = status;
    result.mutable_status()->set_canfenbao(false);
    // One more day than in the earlier status, with the permission withdrawn, as both stand after
    // a worship. The check on CanFenbao shows that the nested status was applied.
    result.mutable_status()->set_accdays(4);
    *result.add_awardlist() = award(7, 40002, 1);
    result.set_exp(50);
    h.events.clear();
    deliver("GetFenbaoResult", result);
    EXPECT_FALSE(game->CanFenbao);
    EXPECT_EQ(game->FenbaoExp, 50);
    // The award notice comes first and the state refresh second, and the experience of 50 appears
    // both in the stored state and in the toast.
    EXPECT_EQ(names(), (Texts{"UIGetAwardRemind", "UIGetFenbaoStatus"}));
    EXPECT_EQ(h.toast(), WordFormat::format(word("WorshipSuAndGainE").c_str(), {50}));
    EXPECT_EQ(previews.size(), 2u);
    // The observer writes into a vector local to this test, so it is removed before it is released
    // and before that vector goes away.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(preview);
    preview->release();
}

}  // namespace
