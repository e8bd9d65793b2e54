// The activity controller: each of its 23 replies stores what it carries in
// the player record or the activity state and posts its notifications.

#include "CharacterControllerHarness.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/VipAwardV.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"

using charactertest::ControllerTest;

namespace {

namespace P = Vx::Protocol;
using Texts = std::vector<std::string>;

// The base fixture is given these names to watch. Every notification expected in this file's tests
// is among them, so a newly posted one belongs here too.
const std::vector<std::string> kUiNames = {
    "UICollectionAchievementStatus", "UITopUpAwardList", "UIGetVipSalaryStatus", "UIGetCollectTodayVipSalary",
    "UILevelAchievementStatus",      "UITopUpOnceAwardList", "UIVIPShopItems",   "UIDollarChange",
    "UIGetCurrentFateInfo",          "UITakeFate",           "UIGet_GemSaleList", "UIGet_GetTreasureAwardsList",
    "UIGet_GetTopConsumptionList",   "UICostAwardList",      "UIUpdateTreasureBowl", "UIGetAwardRemind"};

// Builds a wire award that the records later show as "kind:id:count", so award(7, 40002, 2) reads
// "7:40002:2". The accessor ends in an underscore because typeid is a C++ keyword.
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

// An entry is spread over three parallel lists and is put together again by position, so the three
// adds must stay together. A missing one would pair later kinds with the wrong ids.
void addEntry(P::TopUpAward* tier, int kind, int64_t id, int count)
{
    tier->add_entitytypelist(P::EntityType(kind));
    tier->add_entityidlist(id);
    tier->add_entitycount(count);
}

// Writes a tier as "index progress/requirement taken|open a,b,c", for example "0 250/100 taken
// 105:40095:50,0,0", where an unused award place reads "0". The cast is unchecked, so the list
// must hold TopUpAwardData; both the top-up and the consumption tiers do.
Texts tiers(marmot::MMArray* list)
{
    Texts out;
    for (unsigned int i = 0; i < list->count(); ++i) {
        auto* tier = static_cast<TopUpAwardData*>(list->objectAtIndex(i));
        out.push_back(std::to_string(tier->index) + " " + tier->progress + "/" + tier->requirement +
                      (tier->taken ? " taken " : " open ") + tier->awardStrs[0] + "," + tier->awardStrs[1] + "," +
                      tier->awardStrs[2]);
    }
    return out;
}

// Creates a fresh controller and activity state for each test. A reply goes in through deliver(),
// and the tests then read the player record, the ActivityManager singleton and the recorded
// events.
class ActivityReplies : public ControllerTest {
protected:
    ActivityReplies() : ControllerTest(kUiNames)
    {
        // The activity state is a singleton that outlives a test, so it is reset on both sides:
        // here before the controller exists, and in the destructor after the controller is gone.
        ActivityManager::resetForTests();
        activity = ActivityController::create();
        // Holds the controller for the whole test, across the frames that deliver messages; the
        // destructor's release() pairs with it, after onExit() has run.
        activity->retain();
    }
    ~ActivityReplies() override
    {
        activity->onExit();
        activity->release();
        ActivityManager::resetForTests();
    }

    // Names in the order they were posted, so comparing with a list also checks the order and that
    // nothing extra was posted.
    Texts uiNames() const
    {
        Texts out;
        for (const auto& event : h.events) out.push_back(event.name);
        return out;
    }

    ActivityController* activity = nullptr;
};

// Runs every subscription with an empty body, so each handler has to cope with absent fields and
// lists. Even then it posts its notifications, so a page waiting for them is not left hanging.
TEST_F(ActivityReplies, ObservesTheTwentyThreeNamesAndAnEmptyBodyOfEachPostsItsNotifications)
{
    ASSERT_EQ(ActivityController::subscriptionCount(), 23);
    signIn();
    struct Case {
        const char* name;
        Texts posts;
    };
    // The order matters: row i is compared with subscriptionName(i), so a new subscription needs
    // its row at the same position. In the rows for taking or buying, UIGetAwardRemind comes first
    // and the page's refresh follows.
    const std::vector<Case> cases = {
        {"CollectionAchievementStatus", {"UICollectionAchievementStatus"}},
        {"TakeCollectionAchievement", {"UIGetAwardRemind", "UICollectionAchievementStatus"}},
        {"TopUpAwardList", {"UITopUpAwardList"}},
        {"TakeTopUpAward", {"UIGetAwardRemind", "UITopUpAwardList"}},
        {"VipSalaryStatus", {"UIGetVipSalaryStatus"}},
        {"CollectTodayVipSalary", {"UIGetAwardRemind", "UIGetCollectTodayVipSalary"}},
        {"LevelAchievementStatus", {"UILevelAchievementStatus"}},
        {"TakeLevelAchievementAward", {"UIGetAwardRemind", "UILevelAchievementStatus"}},
        {"DataGetAllOnceTopUpAwards", {"UITopUpOnceAwardList"}},
        {"DataTakeOnceTopUpAwards", {"UIGetAwardRemind", "UITopUpOnceAwardList"}},
        {"DataGetVIPShopItems", {"UIVIPShopItems", "UIDollarChange"}},
        {"DataBuyVIPShopItem", {"UIGetAwardRemind", "UIVIPShopItems", "UIDollarChange"}},
        {"DataGetCurrentFateInfo", {"UIGetCurrentFateInfo"}},
        {"DataTakeFate", {"UITakeFate"}},
        {"DataGemSaleList", {"UIGet_GemSaleList"}},
        {"DataBuyGemShopItem", {"UIGetAwardRemind", "UIGet_GemSaleList"}},
        {"DataGetTreasureAwardsList", {"UIGet_GetTreasureAwardsList"}},
        {"DataTakeTreasureAwards", {"UIGetAwardRemind", "UIGet_GetTreasureAwardsList", "UIDollarChange"}},
        {"DataGetTopConsumptionList", {"UIGet_GetTopConsumptionList"}},
        {"GetConsumptionAwardList", {"UICostAwardList"}},
        {"TakeConsumptionAward", {"UIGetAwardRemind", "UICostAwardList"}},
        {"DataJubaopenStatus", {"UIUpdateTreasureBowl"}},
        {"DataLevelUpJubaopen", {"UIUpdateTreasureBowl"}},
    };
    ASSERT_EQ(cases.size(), 23u);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_STREQ(ActivityController::subscriptionName(static_cast<int>(i)), cases[i].name);
        // Clearing here limits the comparison to the posts of one reply.
        h.events.clear();
        deliver(cases[i].name);
        EXPECT_EQ(uiNames(), cases[i].posts) << cases[i].name;
    }
    // Defaults of the empty bodies.
    ActivityManager* state = Singleton<ActivityManager>::getInstance();
    // These zeros come from the replies, not from a fresh state: ActivityTables shows that a new
    // manager starts with maximum level 7 and fate id "1".
    EXPECT_EQ(state->getTreasureMaxLevel(), 0);
    EXPECT_EQ(state->getTreasureDollar(), 0) << "a raise without awards wins nothing";
    EXPECT_EQ(state->fateIdForTests(), "0");
    EXPECT_EQ(state->getVIPShopItemList()->count(), 0u);
}

// A tier is assembled from dollar, taken and awardlist at the same index. Here they have 3, 2 and
// 2 elements, so two tiers come out and the 900 is dropped. The single topped-up amount, 250, is
// the progress of both tiers.
TEST_F(ActivityReplies, TopUpTiersTakeTheirEntriesAndWalkParallelListsOnlyAsFarAsTheShortest)
{
    Person* person = signIn();
    P::TopUpAwardList list;
    list.set_remainingseconds(3600);
    list.set_toppedup(250);
    list.add_dollar(100);
    list.add_dollar(500);
    list.add_dollar(900);  // no tier of its own: the award and taken lists are shorter
    list.add_taken(true);
    list.add_taken(false);
    addEntry(list.add_awardlist(), 105, 40095, 50);
    P::TopUpAward* second = list.add_awardlist();
    addEntry(second, 7, 40001, 100);
    addEntry(second, 5, 30001, 1);
    deliver("TopUpAwardList", list);
    EXPECT_EQ(tiers(person->topUpAwards), (Texts{"0 250/100 taken 105:40095:50,0,0", "1 250/500 open 7:40001:100,5:30001:1,0"}));
    EXPECT_EQ(person->topUpAwardRemainingSeconds, 3600);
    EXPECT_EQ(person->topUpAwardToppedUp, "250");

    // Four entries, the second of a kind the wire enum does not know: it
    // reads as the default (0) in its own place, and of the four the three
    // a tier has room for are kept.
    P::TopUpAwardList wide;
    wide.set_remainingseconds(1);
    wide.set_toppedup(0);
    wide.add_dollar(10);
    wide.add_taken(false);
    P::TopUpAward* tier = wide.add_awardlist();
    for (int j = 0; j < 4; ++j) addEntry(tier, 7, 40001 + j, j + 1);
    // The unknown kind is patched into the serialized bytes, because generated proto2 setters may
    // assert on a value outside the enum.
    std::string bytes = wide.SerializeAsString();
    // Rewrite the second type (7) as 99, a value outside the enum.
    P::TopUpAward probe;
    probe.add_entitytypelist(P::EntityType(7));
    const std::string seven = probe.SerializeAsString();  // tag, 7
    // The kinds are unpacked, so each has its own tag byte and the second match is the second
    // entry's kind.
    const size_t at = bytes.find(seven, bytes.find(seven) + 1);
    ASSERT_NE(at, std::string::npos);
    // 99 is below 128 and so still takes one varint byte, like the 7 it replaces. The message
    // keeps its size, and the length in front of the enclosing tier stays right.
    bytes[at + 1] = 99;
    auto* msg = new Msg();
    msg->setName("TopUpAwardList");
    char* body = new char[bytes.size()];
    std::memcpy(body, bytes.data(), bytes.size());
    // The message takes the body and postAndRelease() gives up the message, so the test touches
    // neither afterwards.
    msg->setBody(body, static_cast<int>(bytes.size()));
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
    h.frame();
    // A proto2 parse takes an unknown enum value out of its repeated field, leaving three kinds
    // against four ids. Pairing those by index would give 40002 the kind of 40003; the expected
    // "0:40002:2" shows that the gap keeps its place.
    EXPECT_EQ(tiers(person->topUpAwards), (Texts{"0 0/10 open 7:40001:1,0:40002:2,7:40003:3"}));

    // Five entries with known kinds: three kept.
    tier->Clear();
    for (int j = 0; j < 5; ++j) addEntry(tier, 7, 40001 + j, 1);
    deliver("TopUpAwardList", wide);
    EXPECT_EQ(tiers(person->topUpAwards), (Texts{"0 0/10 open 7:40001:1,7:40002:1,7:40003:1"}));
}

// Taking an award updates the tiers already stored, by index: both become taken while their
// progress, requirement and entries stay. The reply has three flags for two tiers, and the third
// must neither create a tier nor write past the end.
TEST_F(ActivityReplies, TakingTiersSetsTheFlagsOfExistingTiersOnly)
{
    Person* person = signIn();
    P::ConsumptionAwardList list;
    list.set_remainingseconds(60);
    list.set_consumeddollar(700);
    for (int i = 0; i < 2; ++i) {
        // Requirements of 500 and 1000 against 700 consumed: the flag comes from the reply and is
        // not worked out from the amounts, as the second tier ends up taken at 700/1000.
        list.add_dollar(500 * (i + 1));
        list.add_taken(false);
        addEntry(list.add_awardlist(), 7, 40001, 1);
    }
    deliver("GetConsumptionAwardList", list);
    EXPECT_EQ(person->costAwardConsumed, "700");
    P::TakeConsumptionAward take;
    take.add_taken(true);
    take.add_taken(true);
    take.add_taken(true);
    *take.add_awards() = award(7, 40001, 1);
    deliver("TakeConsumptionAward", take);
    EXPECT_EQ(tiers(person->costAwards), (Texts{"0 700/500 taken 7:40001:1,0,0", "1 700/1000 taken 7:40001:1,0,0"}));
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);
}

// The reply carries awards both times, and vipexp decides how they are shown. With 50 there is a
// toast and no award reminder; with 0 there is the reminder and no toast. The page refresh is
// posted in the first case as well.
TEST_F(ActivityReplies, LevelAwardsShowTheVipExperienceToastOrTheAwardsNeverBoth)
{
    signIn();
    // The same row objects are read after each reply, so this also shows that the handler changes
    // the flags in place and does not rebuild the rows.
    marmot::MMArray* rows = PersonManager::shareManager()->getVipAwardAry(nullptr);
    ASSERT_EQ(rows->count(), 2u);
    P::TakeLevelAchievementAward take;
    take.mutable_status()->add_taken(true);
    take.mutable_status()->add_taken(false);
    take.mutable_status()->add_taken(true);  // beyond the table: ignored
    *take.add_awards() = award(7, 40001, 1);
    take.set_vipexp(50);
    deliver("TakeLevelAchievementAward", take);
    EXPECT_TRUE(static_cast<VipAwardV*>(rows->objectAtIndex(0))->taken);
    EXPECT_FALSE(static_cast<VipAwardV*>(rows->objectAtIndex(1))->taken);
    // The one vipexp value fills both places of the sentence, the gold and the experience.
    EXPECT_EQ(h.toast(), WordFormat::format(word("ReceiveGoldAndGainVipExperience").c_str(), {50, 50}));
    EXPECT_EQ(h.count("UIGetAwardRemind"), 0);
    EXPECT_EQ(h.count("UILevelAchievementStatus"), 1);

    // Removes the first toast; otherwise the empty-text check below would see the old one.
    clearScreen();
    take.set_vipexp(0);
    deliver("TakeLevelAchievementAward", take);
    EXPECT_EQ(h.toast(), "");
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);

    // A status with fewer flags than rows is allowed. Its false also clears a flag set earlier, so
    // a row can go from taken back to open.
    P::LevelAchievementStatus status;
    status.add_taken(false);
    deliver("LevelAchievementStatus", status);
    EXPECT_FALSE(static_cast<VipAwardV*>(rows->objectAtIndex(0))->taken);
}

// A list reply replaces the stored list as a whole, and a buy reply does the same with the status
// it carries. Record fields have fixed room: extra cost items are dropped and empty award places
// read "0".
TEST_F(ActivityReplies, ShopsExchangeAndOnceTopUpReplaceTheirListsAfterApplyingTheAwards)
{
    Person* person = signIn();
    ActivityManager* state = Singleton<ActivityManager>::getInstance();
    P::GetVIPShopItems shop;
    for (int lv = 1; lv <= 3; ++lv) {
        P::VIPShopItem* item = shop.add_itemlist();
        item->set_viplv(lv);
        item->set_isbought(lv == 1);
        item->set_canbuy(lv == 2);
        item->set_cost(100 * lv);
        *item->mutable_awardpreview() = award(7, 40000 + lv, lv);
    }
    deliver("DataGetVIPShopItems", shop);
    ASSERT_EQ(state->getVIPShopItemList()->count(), 3u);
    P::BuyVIPShopItem bought;
    *bought.add_items() = award(7, 40002, 2);
    *bought.mutable_status()->add_itemlist() = shop.itemlist(2);
    h.events.clear();
    deliver("DataBuyVIPShopItem", bought);
    // The award is announced before the refreshed offers and the balance.
    EXPECT_EQ(uiNames(), (Texts{"UIGetAwardRemind", "UIVIPShopItems", "UIDollarChange"}));
    ASSERT_EQ(state->getVIPShopItemList()->count(), 1u);
    auto* offer = static_cast<VIPShopItemData*>(state->getVIPShopItemList()->objectAtIndex(0));
    EXPECT_EQ(offer->viplv, 3);
    EXPECT_EQ(offer->cost, 300);
    EXPECT_EQ(offer->awardStr, "7:40003:3");

    P::GetTreasureAwardsList exchange;
    exchange.set_remainingseconds(99);
    P::TreasureAwardInfo* rule = exchange.add_rules();
    rule->set_index(4);
    rule->set_totaltakecount(5);
    rule->set_takencount(1);
    *rule->mutable_newitems() = award(7, 40010, 1);
    // Three cost items are sent, but the record has room for two, so 40020 and 40021 are kept and
    // 40022 is dropped.
    for (int k = 0; k < 3; ++k) *rule->add_costitems() = award(7, 40020 + k, 2);
    deliver("DataGetTreasureAwardsList", exchange);
    ASSERT_EQ(person->treasureAwards->count(), 1u);
    auto* kept = static_cast<XianbaoData*>(person->treasureAwards->objectAtIndex(0));
    EXPECT_EQ(kept->index + " " + kept->newItemStr + " " + kept->costItemStrs[0] + " " + kept->costItemStrs[1],
              "4 7:40010:1 7:40020:2 7:40021:2");

    P::GetAllOnceTopUpAwards once;
    once.set_remainingseconds(30);
    for (int i = 0; i < 2; ++i) {
        P::OnceTopUpAwards* offerWire = once.add_awards();
        offerWire->set_dollar(60 * (i + 1));
        offerWire->set_takecount(i);
        offerWire->set_totaltopupcount(2);
        offerWire->set_maxcount(3);
        *offerWire->add_awards() = award(7, 40001 + i, 1);
    }
    deliver("DataGetAllOnceTopUpAwards", once);
    ASSERT_EQ(person->onceTopUpAwards->count(), 2u);
    auto* second = static_cast<TopUpOnceAwardData*>(person->onceTopUpAwards->objectAtIndex(1));
    // The wire entry has no index set; the record's index is its position in the list. The second
    // offer therefore has index 1 and costs 60 * 2 = 120.
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(second->dollar, 120);
    EXPECT_EQ(second->awardStrs[0] + "," + second->awardStrs[1], "7:40002:1,0");

    P::GemSaleList gems;
    gems.set_gemcount(12);
    gems.set_remainingseconds(8);
    P::GemItem* gem = gems.add_shopitems();
    // An id beyond 32 bits, which must reach the record's text with all its digits. The bought
    // flag is kept as text too and reads "1".
    gem->set_id(9000000000001LL);
    gem->set_hasbought(true);
    gem->set_price(30);
    *gem->mutable_award() = award(7, 40001, 1);
    deliver("DataGemSaleList", gems);
    EXPECT_EQ(person->getBaoyuCount(), 12);
    auto* gemRecord = static_cast<BaoyuData*>(person->gemSaleItems->objectAtIndex(0));
    EXPECT_EQ(gemRecord->id + " " + gemRecord->hasbought + " " + gemRecord->price, "9000000000001 1 30");
}

// Rank titles are numbered from the award's position plus one, and the quantity text must stay
// within 39 bytes. Bytes, not characters, are counted, so a cut has to reckon with UTF-8 names and
// the two-byte "×".
TEST_F(ActivityReplies, RankingTitlesAndQuantitiesAreFormattedWithinTheirRoom)
{
    Person* person = signIn();
    P::TopConsumptionList ranking;
    ranking.set_remainingseconds(10);
    ranking.set_consumeddollar(321);
    P::ConsumptionInfo* row = ranking.add_list();
    row->set_characterid(9000000000501LL);
    row->set_charactername("侠客");
    row->set_characterlevel(30);
    row->set_order(1);
    row->set_consumeddollar(999);
    *ranking.add_awardlist() = award(7, 40001, 5);
    *ranking.add_awardlist() = award(6, 1, 1);  // a kind without a view entry
    *ranking.add_awardlist() = award(7, 40002, 2);
    deliver("DataGetTopConsumptionList", ranking);
    EXPECT_EQ(person->getxiaohao(), 321);
    ASSERT_EQ(person->topConsumptionAwards->count(), 3u);
    const std::string format = word("RewardToTheOne");
    for (int k = 0; k < 3; ++k) {
        auto* award = static_cast<xiaohaoawardData*>(person->topConsumptionAwards->objectAtIndex(k));
        EXPECT_EQ(award->rankTitle, WordFormat::format(format.c_str(), {k + 1}));
        EXPECT_LE(award->quantityText.size(), 39u);
    }
    // The third award keeps its own name although the second had no view.
    auto* third = static_cast<xiaohaoawardData*>(person->topConsumptionAwards->objectAtIndex(2));
    EXPECT_NE(third->quantityText.find("×2"), std::string::npos) << third->quantityText;
    EXPECT_EQ(third->awardStr, "7:40002:2");
    auto* first = static_cast<ConsumptionData*>(person->topConsumptionList->objectAtIndex(0));
    EXPECT_EQ(first->characterid + " " + first->charactername, "9000000000501 侠客");
}

// Goals are looked up by ids that count from one, so wire entry 0 belongs to goal "1" and reads
// 4/10. Entry 1 is the one marked as taken.
TEST_F(ActivityReplies, CollectionGoalsTreasureBowlAndFate)
{
    Person* person = signIn();
    P::CollectionAchievementStatus status;
    status.set_remainingseconds(77);
    for (int i = 0; i < 3; ++i) {  // a third entry without a goal row is skipped
        status.add_progress(i + 4);
        status.add_requirement(10 * (i + 1));
        status.add_taken(i == 1);
    }
    deliver("CollectionAchievementStatus", status);
    ASSERT_NE(person->getCollectAwardDataByID("2"), nullptr);
    EXPECT_EQ(person->getCollectAwardDataByID("1")->progress + "/" + person->getCollectAwardDataByID("1")->requirement,
              "4/10");
    EXPECT_TRUE(person->getCollectAwardDataByID("2")->taken);
    EXPECT_EQ(person->collectRemainingSeconds, 77);

    ActivityManager* state = Singleton<ActivityManager>::getInstance();
    P::LevelUpJubaopen raise;
    raise.mutable_status()->set_level(3);
    raise.mutable_status()->set_coin(40);
    raise.mutable_status()->set_remainingseconds(500);
    raise.mutable_status()->set_maxlevel(7);
    // The count is 0 and the winnings are in the dollar field, so the 88 checked below can only
    // have come from there.
    P::Award won = award(105, 40095, 0);
    won.set_dollar(88);
    *raise.add_awards() = won;
    // A raise and a plain status post the same notification, and its object tells them apart: 1
    // for the raise, 0 for the status. The status that follows must not wipe the 88 won by the
    // raise.
    deliver("DataLevelUpJubaopen", raise);
    deliver("DataJubaopenStatus", raise.status());
    EXPECT_EQ(objectsOf("UIUpdateTreasureBowl"), (Texts{"1", "0"}));
    EXPECT_EQ(state->getTreasureDollar(), 88);
    EXPECT_EQ(state->getTreasureBowlLevel(), 3);
    EXPECT_EQ(state->getTreasureTime(), 500);
    EXPECT_EQ(h.count("UIGetAwardRemind"), 0) << "the bowl page shows the ingots itself";

    P::TakeFate fate;
    // The id needs 64 bits and is kept as text. A fresh manager has the free fate marked as used,
    // so the false read below must come from this reply.
    fate.set_fateid(9000000000007LL);
    fate.set_feefateused(false);
    deliver("DataTakeFate", fate);
    EXPECT_EQ(state->fateIdForTests(), "9000000000007");
    EXPECT_FALSE(state->freeFateUsedForTests());
}

// ---- The tables ----

class ActivityTables : public ::testing::Test {
protected:
    ActivityTables() { ActivityManager::resetForTests(); }
    ~ActivityTables() override { ActivityManager::resetForTests(); }
    marmot::test::GameResourceFixture files;
};

TEST_F(ActivityTables, LoadWithTheLaterOfTwoEqualKeysAndLookUpByKind)
{
    // Key 2026 appears twice, and the later row must win: the first-recharge lookup returns
    // "7:40003:3", not "7:40001:1". The tables have to be written before the two init calls below
    // read them.
    files.writeResource("config/DRward.csv",
                        "reward,awardStr\n2026,7:40001:1\n2029,7:40002:1\n2026,7:40003:3\n4178,105:40095:300\n");
    files.writeResource("config/XLuck.csv",
                        "id,fateType,name,describe1,describe2,itemID,itemCount\n1,1,福缘,好运,再来,40001,2\n");
    ActivityManager* state = Singleton<ActivityManager>::getInstance();
    EXPECT_EQ(state->fateIdForTests(), "1");
    EXPECT_TRUE(state->freeFateUsedForTests());
    EXPECT_EQ(state->getTreasureMaxLevel(), 7);
    state->initRechargeAward(nullptr, nullptr);
    state->initFateItem(nullptr, nullptr);
    ASSERT_NE(state->getRechargeAwardDataByType(RechargeAward_First), nullptr);
    EXPECT_EQ(state->getRechargeAwardDataByType(RechargeAward_First)->awardStr, "7:40003:3");
    EXPECT_EQ(state->getRechargeAwardDataByType(RechargeAward_MonthCard)->awardStr, "105:40095:300");
    // A kind without a row and a number that matches no kind both give null, so callers must check
    // the result before using it.
    EXPECT_EQ(state->getRechargeAwardDataByType(RechargeAward_DailyFirst), nullptr);
    EXPECT_EQ(state->getRechargeAwardDataByType(4), nullptr);
    auto* fate = dynamic_cast<FateItemData*>(state->getFateItemDic()->objectForKey("1"));
    ASSERT_NE(fate, nullptr);
    EXPECT_EQ(fate->name + fate->itemID + ":" + fate->itemCount, "福缘40001:2");

    // The offer list is one array for the manager's lifetime: releasing it empties it but keeps
    // the object. Code that holds the pointer can go on using it, as the last two checks show. A
    // null offer is ignored.
    marmot::MMArray* offers = state->getVIPShopItemList();
    state->releaseVIPShopItemList();
    state->addVIPShopItemData(nullptr);
    EXPECT_EQ(offers->count(), 0u);
    state->addVIPShopItemData(new VIPShopItemData());
    // Gives up the reference from new, which adding did not take over. The array's own reference
    // keeps the offer alive until the list is emptied on the next line.
    static_cast<marmot::MMObject*>(offers->objectAtIndex(0))->release();
    state->releaseVIPShopItemList();
    EXPECT_EQ(state->getVIPShopItemList(), offers);
    EXPECT_EQ(offers->count(), 0u);
}

}  // namespace
