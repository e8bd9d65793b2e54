// The temple controller's sect pushes: what each leaves in the sect store and
// the player record, what it shows and what it posts.

#include "CharacterControllerHarness.h"

#include <functional>
#include <iterator>

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/TempleController.h"
#include "Classes/main/manager/SectarianManager.h"
#include "Classes/main/object/SectRecords.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/StandInPlayerState.h"
#include "tests/support/game/StandInSects.h"

using charactertest::ControllerTest;

namespace {

namespace P = Vx::Protocol;

// Keeps the record "UISectStrikeback" carried.
class TargetRecorder : public marmot::MMObject {
public:
    void on(marmot::MMObject* object)
    {
        // Anything that is no temple record is kept as "?", so a wrong or missing payload fails
        // the comparison without a crash.
        auto* record = dynamic_cast<TempleOneInfoData*>(object);
        seen.push_back(record ? record->id + ":" + record->name + ":" + record->sectfeats : "?");
    }
    std::vector<std::string> seen;
};

// The names the temple controller itself observes. "DataSectViewTeam" is left out because another
// controller handles it, which is why the socket test at the end has one row more.
const std::vector<std::string> kSectNames = {
    "DataSelectSect",         "DataChangeSect",           "DataChangeTempleMap",        "DataClearChangeTempleMapTime",
    "DataGetTempleListOfMap", "DataGetSectItemList",      "DataBuySectItem",            "DataTakeSectTitleAward",
    "DataTakeSectCreditAward", "DataGetSectRankInfo",     "DataGetSectAllJobInfo",      "DataAttackTemple",
    "DataBuyTaoFaLing",       "DataGetMapTempleCount",    "DataSectAttackReportList",   "DataSectStrikeback",
    "DataAttackTempleNeedRefresh", "DataSectStrikebackResult", "DataSectTempleReturnToBase"};

// Feeds the temple controller encoded bodies. Results are read from three places: the shared sect
// store, the signed-in player's record and the notifications and texts the harness collects.
class SectPushes : public ControllerTest {
protected:
    SectPushes()
        : ControllerTest({"UI_UpdateSectarianBaseInfo", "UIGetSectAllJobInfo", "UIGet_GetSectItemList",
                          "UITakeSectTitleAward", "UIChangeTempleMap", "UIGet_GetSectRankInfo", "UIUpdatePersonData",
                          "UIUpdateSectarianOenTempleInfo", "UIGetMapTempleCount", "UISectAttackReportList",
                          "UISectStrikeback", "UIAttackTempleNeedRefresh", "UISectStrikebackResult",
                          "UISectTempleReturnToBase", "UIGetTempleListOfMap", "UIGetAwardRemind"})
    {
        // Maps 1 and 4 are the whole table here. Handlers update counts just for maps with a row,
        // so a test that needs another map has to add it to this text.
        files.writeResource("config/SectMap.csv",
                            "ID,Name,IsBase,SectType\n"
                            "1,东海,1,1\n"
                            "4,中原,0,0\n");
        // Loaded before the controller exists, so the rows are there when the first message is
        // handled.
        sects()->initMapData(nullptr, nullptr);
        temple = TempleController::create();
        temple->retain();
    }
    ~SectPushes() override
    {
        temple->unsubscribeAll();
        temple->release();
        // The store is shared by the whole process; releasing it after the controller is gone lets
        // the next test start without this one's temples, reports and counts.
        Singleton<SectarianManager>::release();
    }
    static SectarianManager* sects() { return Singleton<SectarianManager>::getInstance(); }
    // Builds a temple with fixed map, job and server name, so that tests can check the copied
    // fields while varying id, name and feats.
    static P::CharacterSectInfo info(int64_t id, const std::string& name, int64_t feats = 0)
    {
        P::CharacterSectInfo sect;
        sect.set_id(id);
        sect.set_name(name);
        sect.set_sectfeats(feats);
        sect.set_mapoftemple(4);
        sect.set_sectjob("长老");
        sect.set_servername("一区");
        return sect;
    }
    // Fills an award that the store keeps as "type:typeId:count": the arguments 7, 40019 and 3
    // become "7:40019:3".
    static void preview(P::Award* award, int type, int64_t typeId, int count)
    {
        award->set_entitytype(P::EntityType(type));
        // The trailing underscore comes from the protobuf generator, since typeid is a C++
        // keyword.
        award->mutable_shadowentity()->set_typeid_(typeId);
        award->mutable_shadowentity()->set_count(count);
    }
    // Returns the ids in list order, so a comparison checks order as well as content. The cast is
    // unchecked: pass lists of temple records and nothing else, and never null.
    static std::vector<std::string> ids(marmot::MMArray* list)
    {
        std::vector<std::string> out;
        for (unsigned int i = 0; i < list->count(); ++i)
            out.push_back(static_cast<TempleOneInfoData*>(list->objectAtIndex(i))->id);
        return out;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& event : h.events) out.push_back(event.name);
        return out;
    }
    // The row is used without a check, and a map without a row gives null, so call this just for
    // maps 1 and 4.
    std::string count(const char* map) { return sects()->getOneMapData(map)->TempleCount; }
    TempleController* temple = nullptr;
};

TEST_F(SectPushes, EverySectNameIsObserved)
{
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (const std::string& name : kSectNames) EXPECT_TRUE(centre->observerExisted(temple, name.c_str())) << name;
}

TEST_F(SectPushes, EmptyOrMissingBodiesWithoutAPlayerStillPost)
{
    // No player signed in and bodies without fields: nothing crashes, lists
    // stay empty, and the notifications still go out.
    for (const std::string& name : kSectNames) deliver(name.c_str());
    EXPECT_EQ(sects()->getAttackReportArr()->count(), 0u);
    EXPECT_EQ(sects()->getOneMapInfoArr()->count(), 0u);
    for (const char* posted : {"UIGetSectAllJobInfo", "UIGet_GetSectRankInfo", "UISectStrikebackResult",
                               "UIGetTempleListOfMap", "UISectTempleReturnToBase"})
        EXPECT_GE(h.count(posted), 1) << posted;
    // A map shows 99 until the server reports a count for it, and an empty body must not turn that
    // into 0.
    EXPECT_EQ(count("1"), "99");
}

TEST_F(SectPushes, SectChangeAndMapMoves)
{
    Person* me = signIn();
    P::ChangeSect change;
    change.set_newsecttype(3);
    // The old type differs from the new one, so reading the wrong field would leave the player
    // with 1 instead of 3.
    change.set_oldsecttype(1);
    change.set_nowmapindex(4);
    deliver("DataChangeSect", change);
    EXPECT_EQ(me->getsectType(), 3);
    EXPECT_EQ(me->getmapOfTemple(), 4);
    EXPECT_EQ(h.toast(), word("ChangeDenominationS"));
    EXPECT_EQ(h.count("UI_UpdateSectarianBaseInfo"), 1);

    // A first choice of sect has a message of its own; it changes the type and is not expected to
    // touch the map.
    P::SelectSect select;
    select.set_newsecttype(2);
    deliver("DataSelectSect", select);
    EXPECT_EQ(me->getsectType(), 2);

    // Counts follow the maps that have a row; a map id without one is skipped.
    P::GetMapTempleCount counts;
    for (auto [map, n] : {std::pair{4, 17}, std::pair{77, 5}}) {
        P::MapTempleCount* c = counts.add_maps();
        c->set_mapindex(map);
        c->set_templecount(n);
    }
    deliver("DataGetMapTempleCount", counts);
    EXPECT_EQ(count("4"), "17");
    EXPECT_EQ(count("1"), "99") << "never mentioned";
    // The skipped map must not have been given a row either.
    EXPECT_EQ(sects()->getOneMapData("77"), nullptr);
    EXPECT_EQ(h.count("UIGetMapTempleCount"), 1);

    // A 64-bit map index is kept whole.
    P::ChangeTempleMap move;
    // The value does not fit in 32 bits; cut to that size it would become 705032705, and the check
    // below would fail.
    move.set_newmap(5000000001LL);
    move.set_oldmap(4);
    P::MapTempleCount* after = move.add_status();
    after->set_mapindex(1);
    after->set_templecount(3);
    deliver("DataChangeTempleMap", move);
    EXPECT_EQ(me->getmapOfTemple(), 5000000001LL);
    // The move also brings new temple counts, which replace the initial 99 of map 1.
    EXPECT_EQ(count("1"), "3");
    EXPECT_EQ(h.toast(), word("TransferTempleSucces"));
    EXPECT_EQ(h.count("UIChangeTempleMap"), 1);

    P::SectTempleReturnToBase home;
    home.set_oldmap(4);
    home.set_newmap(1);
    deliver("DataSectTempleReturnToBase", home);
    EXPECT_EQ(me->getmapOfTemple(), 1);
    // Being sent home is shown in a box the player has to see, while a move the player asked for
    // shows a toast.
    EXPECT_TRUE(h.hasBox(word("DestroyYTempleBMain")));
    EXPECT_EQ(h.count("UISectTempleReturnToBase"), 1);
}

TEST_F(SectPushes, ListsReplaceTheirRecordsAndAttacksRefillInPlace)
{
    Person* me = signIn();
    // Both the id and the feats exceed 32 bits and are kept as text, so every digit has to survive
    // the conversion.
    P::OtherTempleListInfo map;
    *map.add_temples() = info(9000000000001LL, "甲", 7000000000LL);
    *map.add_temples() = info(22, "乙");
    map.mutable_templeinfo()->set_mapindex(1);
    map.mutable_templeinfo()->set_templecount(2);
    deliver("DataGetTempleListOfMap", map);
    deliver("DataGetTempleListOfMap", map);  // replaced, not added to
    EXPECT_EQ(ids(sects()->getOneMapInfoArr()), (std::vector<std::string>{"9000000000001", "22"}));
    TempleOneInfoData* first = sects()->getOneInfoData("9000000000001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sectfeats, "7000000000");
    EXPECT_EQ(first->sectjob, "长老");
    EXPECT_EQ(first->servername, "一区");
    EXPECT_EQ(first->mapoftemple, "4");
    // The helper does not set this field, so the record holds the text of its default, "0", and
    // not an empty string.
    EXPECT_EQ(first->rankawardfeatsview, "0");
    EXPECT_EQ(count("1"), "2");

    P::GetSectAllJobInfo jobs;
    *jobs.add_temples() = info(5, "掌门");
    jobs.set_nextrefreshdate(1700000000123LL);
    deliver("DataGetSectAllJobInfo", jobs);
    // The job holders go into a list of their own, apart from the temples of the open map.
    EXPECT_EQ(ids(sects()->getm_pOneJobInfoArr()), std::vector<std::string>{"5"});
    EXPECT_EQ(me->sectJobRefreshDate, 1700000000123LL);

    // An attack refills the defender's record; an unknown defender changes
    // nothing; both post the same three names in order.
    for (int64_t defender : {int64_t{22}, int64_t{404}}) {
        h.events.clear();
        P::AttackTemple attack;
        // The count differs between the two rounds, so the final value of 3 shows that it is
        // applied even when the defender is unknown.
        attack.set_nowtaofalingcount(defender == 22 ? 4 : 3);
        *attack.mutable_defenderinfo() = info(defender, "丙");
        deliver("DataAttackTemple", attack);
        EXPECT_EQ(names(), (std::vector<std::string>{"UIUpdatePersonData", "UI_UpdateSectarianBaseInfo",
                                                     "UIUpdateSectarianOenTempleInfo"}));
    }
    EXPECT_EQ(sects()->getOneInfoData("22")->name, "丙");
    // An attack can refresh a stored temple but does not add one.
    EXPECT_EQ(sects()->getOneInfoData("404"), nullptr);
    EXPECT_EQ(me->getSectTaoFaLing(), 3);
}

TEST_F(SectPushes, AttackReportsAndStrikeBacks)
{
    // No one is signed in here: the reports live in the sect store and need no player.
    P::SectAttackReportList list;
    for (int64_t id : {int64_t{8000000000LL}, int64_t{9}}) {
        P::SectAttackReport* report = list.add_reports();
        report->set_attacktime(1700000000);
        report->set_attacker(9000000000001LL);
        report->set_attackername("甲");
        report->set_report("战报");
        report->set_serverid(3);
        // One id exceeds 32 bits and the other is small; both are looked up later by their text.
        report->set_id(id);
        report->set_isstrikeback(false);
    }
    deliver("DataSectAttackReportList", list);
    // Fatal, because the lookups and the pointer used below need both reports to be there.
    ASSERT_EQ(sects()->getAttackReportArr()->count(), 2u);
    AttackReportData* report = sects()->getAttackReportDataByID("8000000000");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->attacker, "9000000000001");
    EXPECT_EQ(report->attackername, "甲");
    EXPECT_EQ(report->report, "战报");
    EXPECT_EQ(report->serverid, "3");

    struct Case {
        int64_t id;
        // The state the first report should have after this case. The order matters: the unknown
        // id comes first and must leave it false, then its own id sets it, and nothing sets it
        // back.
        bool marksFirst;
    } cases[] = {{12345, false}, {8000000000LL, true}};
    for (const Case& c : cases) {
        P::SectStrikebackResult result;
        result.set_id(c.id);
        result.set_isstrikeback(true);
        deliver("DataSectStrikebackResult", result);
        EXPECT_EQ(report->isstrikeback, c.marksFirst) << c.id;
    }
    // Marking one report must not touch its neighbour.
    EXPECT_FALSE(sects()->getAttackReportDataByID("9")->isstrikeback);
    // The unknown report is announced too, so a waiting panel gets its answer either way.
    EXPECT_EQ(h.count("UISectStrikebackResult"), 2);

    // The target travels in the notification itself and is not stored, so it can be checked just
    // by an observer that reads the object.
    auto* recorder = new TargetRecorder();
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        recorder, callfuncO_selector(TargetRecorder::on), "UISectStrikeback", nullptr);
    P::SectStrikeback back;
    *back.mutable_targetinfo() = info(9000000000001LL, "甲", 6);
    back.set_reportid(8000000000LL);
    deliver("DataSectStrikeback", back);
    EXPECT_EQ(recorder->seen, std::vector<std::string>{"9000000000001:甲:6"});
    EXPECT_EQ(sects()->getReportID(), "8000000000");
    EXPECT_EQ(sects()->getOneMapInfoArr()->count(), 0u) << "the target is not stored";
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(recorder);
    recorder->release();
}

TEST_F(SectPushes, ShopOffersAndCreditAwards)
{
    Person* me = signIn();
    P::GetSectShopItemList shop;
    shop.set_nowfeats(6000000000LL);
    P::SectShopItem* offer = shop.add_shopitems();
    offer->set_index(1);
    offer->set_needfeat(300);
    preview(offer->add_awardview(), 7, 40019, 3);
    preview(offer->add_awardview(), 2, 1, 1);  // only the first is read
    // An offer without a preview is still listed, with an empty award text, so that the positions
    // match what the server sent.
    shop.add_shopitems()->set_index(2);        // no preview
    deliver("DataGetSectItemList", shop);
    EXPECT_EQ(me->getsectFeats(), 6000000000LL);
    ASSERT_EQ(me->sectShopItems->count(), 2u);
    auto* first = static_cast<SectaeianitemData*>(me->sectShopItems->objectAtIndex(0));
    EXPECT_EQ(first->index, "1");
    EXPECT_EQ(first->needfeat, "300");
    EXPECT_EQ(first->award, "7:40019:3");
    EXPECT_EQ(static_cast<SectaeianitemData*>(me->sectShopItems->objectAtIndex(1))->award, "");

    // A purchase shows what it gave and replaces the offers from its status.
    P::BuySectShopItem bought;
    preview(bought.add_newitems(), 7, 40019, 3);
    // The status nested in a purchase reply is a complete offer list: it replaces both stored
    // offers, leaving index "9", and sets the feats to 5.
    bought.mutable_status()->set_nowfeats(5);
    bought.mutable_status()->add_shopitems()->set_index(9);
    deliver("DataBuySectItem", bought);
    EXPECT_EQ(me->getsectFeats(), 5);
    ASSERT_EQ(me->sectShopItems->count(), 1u);
    EXPECT_EQ(static_cast<SectaeianitemData*>(me->sectShopItems->objectAtIndex(0))->index, "9");
    EXPECT_EQ(h.count("UIGetAwardRemind"), 1);
    // Once for the list and once for the purchase, which share the same notification.
    EXPECT_EQ(h.count("UIGet_GetSectItemList"), 2);

    P::GetSectRankInfo rank;
    *rank.add_temples() = info(5, "掌门");
    *rank.add_temples() = info(6, "长老");
    // Stored in the same field that the job list uses for its refresh date.
    rank.set_nextrefreshdate(99);
    rank.mutable_status()->set_hastakenallawards(false);
    rank.mutable_status()->set_cantakenextaward(true);
    rank.mutable_status()->set_nextawardneedcredit(800);
    deliver("DataGetSectRankInfo", rank);
    EXPECT_EQ(ids(me->sectRankInfos), (std::vector<std::string>{"5", "6"}));
    // This status has no award preview, so the list exists but is empty.
    EXPECT_EQ(me->sectCreditAwards->count(), 0u);
    EXPECT_TRUE(me->getcanTakeNextAward());
    EXPECT_EQ(me->getnextAwardNeedCredit(), 800);

    P::TakeSectCreditAward taken;
    preview(taken.add_awardview(), 7, 40001, 1);
    taken.mutable_status()->set_hastakenallawards(true);
    taken.mutable_status()->set_cantakenextaward(false);
    taken.mutable_status()->set_nextawardneedcredit(1600);
    // Both previews are kept here, unlike in the shop, where just the first of an offer is read.
    preview(taken.mutable_status()->add_nextawardview(), 7, 40019, 3);
    preview(taken.mutable_status()->add_nextawardview(), 2, 30001, 1);
    deliver("DataTakeSectCreditAward", taken);
    ASSERT_EQ(me->sectCreditAwards->count(), 2u);
    auto* award = static_cast<sectrankawardData*>(me->sectCreditAwards->objectAtIndex(0));
    EXPECT_EQ(award->award, "7:40019:3");
    // The count is kept on its own as well as at the end of the award text.
    EXPECT_EQ(award->count, "3");
    EXPECT_TRUE(me->gethasTakenAllAwards());
    EXPECT_EQ(me->getnextAwardNeedCredit(), 1600);
    EXPECT_EQ(ids(me->sectRankInfos), (std::vector<std::string>{"5", "6"})) << "the rank list is left alone";
    // Still the date from the rank message; taking an award does not reset it.
    EXPECT_EQ(me->sectJobRefreshDate, 99);
    // The rank list and the taken award both refresh the same panel.
    EXPECT_EQ(h.count("UIGet_GetSectRankInfo"), 2);
}

TEST_F(SectPushes, ToastsFlagsAndTaoFaLing)
{
    Person* me = signIn();
    P::ClearChangeTempleMapTime cleared;
    struct Case {
        bool success;
        const char* toast;
    } cases[] = {{true, "ClearTransferTeCDS"}, {false, "ClearTransferTeCDF"}};
    for (const Case& c : cases) {
        // The message is reused, and both outcomes are given explicitly, so neither depends on the
        // field's default.
        cleared.set_issuccess(c.success);
        deliver("DataClearChangeTempleMapTime", cleared);
        EXPECT_EQ(h.toast(), word(c.toast));
    }

    // Delivered without a body: this message is just a signal, and its arrival is enough for the
    // toast and the notification.
    deliver("DataAttackTempleNeedRefresh");
    EXPECT_EQ(h.toast(), word("OtherTnotExistCano"));
    EXPECT_EQ(h.count("UIAttackTempleNeedRefresh"), 1);

    P::TakeSectTitleAward title;
    title.set_getmerit(1);
    deliver("DataTakeSectTitleAward", title);
    // The arrival of the reply marks the daily award as taken; the socket test below gets the same
    // result from an empty one.
    EXPECT_TRUE(me->getHasTakeSectTitleDailyAward());
    EXPECT_EQ(h.toast(), word("ReceiveSucc"));
    EXPECT_EQ(h.count("UITakeSectTitleAward"), 1);

    // Cleared so that the exact list of names below holds just what the purchase posts, in order.
    h.events.clear();
    P::BuyTaoFaLing bought;
    bought.set_taofalingcount(6);
    bought.set_todaybuytaofalingtimes(2);
    bought.set_costdollar(50);
    deliver("DataBuyTaoFaLing", bought);
    EXPECT_EQ(me->getSectTaoFaLing(), 6);
    EXPECT_EQ(me->gettodayBuyTaoFaLingTimes(), 2);
    EXPECT_EQ(h.toast(), word("PurchaseSuccess"));
    EXPECT_EQ(names(), (std::vector<std::string>{"UI_UpdateSectarianBaseInfo", "UIUpdateSectarianOenTempleInfo",
                                                 "UIUpdatePersonData"}));
}

// Every sect message as the server pushes it over the socket to a signed-in
// player: each reaches its handler and leaves its mark; then bodies that name
// nothing the store holds, empty lists and bytes that do not parse are logged
// and change nothing they should not.
TEST_F(SectPushes, EverySectMessagePushedByTheServer)
{
    using marmot::test::StandInSects;
    // The harness also listens to the message names themselves, so the push helper can wait for
    // each message to come through.
    for (const std::string& name : StandInSects::names()) h.observe(name);
    h.observe("uiCreateHelpPage");
    h.withUserController();
    // The login answer must be in place before the connection opens, or the sign-in would find no
    // reply.
    marmot::test::StandInPlayerState::answerLogin(h.server, playermodel::character(501, "侠客", 30), {});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    // Fatal, since the player read next exists just after a completed sign-in.
    ASSERT_TRUE(h.runUntil("uiCreateHelpPage"));
    Person* me = PersonManager::shareManager()->getMe();
    ASSERT_NE(me, nullptr);
    // Pushes over the socket are asynchronous. The count is taken first and the wait is for one
    // more, so an earlier message of the same name cannot end it; nearly every name is pushed at
    // least twice in this test.
    auto push = [&](const std::string& name, const google::protobuf::MessageLite& body) {
        const int before = h.count(name);
        EXPECT_TRUE(StandInSects::push(h.server, name, body)) << name;
        EXPECT_TRUE(h.runUntil(name, before + 1)) << name;
    };

    P::SelectSect select;
    select.set_newsecttype(2);
    P::ChangeSect change;
    change.set_newsecttype(3);
    change.set_nowmapindex(4);
    P::ChangeTempleMap move;
    move.set_newmap(1);
    P::MapTempleCount* moved = move.add_status();
    moved->set_mapindex(1);
    moved->set_templecount(6);
    P::ClearChangeTempleMapTime cleared;
    cleared.set_issuccess(true);
    P::OtherTempleListInfo map;
    *map.add_temples() = StandInSects::temple(9000000000001LL, "甲", 4, 7000000000LL);
    map.mutable_templeinfo()->set_mapindex(4);
    map.mutable_templeinfo()->set_templecount(1);
    P::GetSectShopItemList shop;
    shop.set_nowfeats(300);
    P::SectShopItem* offer = shop.add_shopitems();
    offer->set_index(1);
    preview(offer->add_awardview(), 7, 40019, 3);
    // The status names no offers, so the one offer stored by the row before it must disappear: the
    // row checks for a count of 0.
    P::BuySectShopItem bought;
    bought.mutable_status()->set_nowfeats(200);
    P::TakeSectTitleAward title;
    P::TakeSectCreditAward credit;
    credit.mutable_status()->set_nextawardneedcredit(1600);
    P::GetSectRankInfo rank;
    *rank.add_temples() = StandInSects::temple(5, "掌门", 1, 9);
    P::GetSectAllJobInfo jobs;
    *jobs.add_temples() = StandInSects::temple(6, "长老", 1, 9);
    P::AttackTemple attack;
    attack.set_nowtaofalingcount(4);
    *attack.mutable_defenderinfo() = StandInSects::temple(9000000000001LL, "甲乙", 4, 8);
    P::BuyTaoFaLing tokens;
    tokens.set_taofalingcount(9);
    P::GetMapTempleCount counts;
    P::MapTempleCount* counted = counts.add_maps();
    counted->set_mapindex(4);
    counted->set_templecount(12);
    P::SectAttackReportList reports;
    reports.add_reports()->set_id(8000000000LL);
    P::SectStrikeback back;
    back.set_reportid(8000000000LL);
    P::TeamInfo team;
    P::AttackTempleNeedRefresh refresh;
    P::SectStrikebackResult struck;
    struck.set_id(8000000000LL);
    struck.set_isstrikeback(true);
    P::SectTempleReturnToBase home;
    home.set_newmap(1);

    struct Row {
        const char* name;
        // Points at the messages declared above, which must stay alive until the loop is done. The
        // common base class lets one table hold bodies of different types.
        const google::protobuf::MessageLite* body;
        std::function<bool()> shown;
    };
    // The inner lambda is returned and called later, so it copies the key and the fixture pointer
    // instead of referring to the outer call's variables.
    auto toastIs = [this](const char* key) { return [this, key] { return h.toast() == word(key); }; };
    // The rows run in this order against one player and one store, and some need an earlier one:
    // the attack needs the temple from the map list, and the strike-back result needs the report
    // from the report list. Moving a row can leave its check with a null record.
    const Row rows[] = {
        {"DataSelectSect", &select, [&] { return me->getsectType() == 2; }},
        {"DataChangeSect", &change, [&] { return me->getsectType() == 3 && me->getmapOfTemple() == 4; }},
        {"DataChangeTempleMap", &move, [&] { return me->getmapOfTemple() == 1 && count("1") == "6"; }},
        {"DataClearChangeTempleMapTime", &cleared, toastIs("ClearTransferTeCDS")},
        {"DataGetTempleListOfMap", &map, [&] { return sects()->getOneInfoData("9000000000001") != nullptr; }},
        {"DataGetSectItemList", &shop, [&] { return me->getsectFeats() == 300 && me->sectShopItems->count() == 1; }},
        {"DataBuySectItem", &bought, [&] { return me->getsectFeats() == 200 && me->sectShopItems->count() == 0; }},
        {"DataTakeSectTitleAward", &title, [&] { return me->getHasTakeSectTitleDailyAward(); }},
        {"DataTakeSectCreditAward", &credit, [&] { return me->getnextAwardNeedCredit() == 1600; }},
        {"DataGetSectRankInfo", &rank, [&] { return ids(me->sectRankInfos) == std::vector<std::string>{"5"}; }},
        {"DataGetSectAllJobInfo", &jobs,
         [&] { return ids(sects()->getm_pOneJobInfoArr()) == std::vector<std::string>{"6"}; }},
        {"DataAttackTemple", &attack,
         [&] { return me->getSectTaoFaLing() == 4 && sects()->getOneInfoData("9000000000001")->name == "甲乙"; }},
        {"DataBuyTaoFaLing", &tokens, [&] { return me->getSectTaoFaLing() == 9 && h.toast() == word("PurchaseSuccess"); }},
        {"DataGetMapTempleCount", &counts, [&] { return count("4") == "12"; }},
        {"DataSectAttackReportList", &reports, [&] { return sects()->getAttackReportDataByID("8000000000") != nullptr; }},
        {"DataSectStrikeback", &back, [&] { return sects()->getReportID() == "8000000000"; }},
        // The character controller's; its lineup store is tested with it.
        {"DataSectViewTeam", &team, [] { return true; }},
        {"DataAttackTempleNeedRefresh", &refresh, toastIs("OtherTnotExistCano")},
        {"DataSectStrikebackResult", &struck,
         [&] { return sects()->getAttackReportDataByID("8000000000")->isstrikeback; }},
        {"DataSectTempleReturnToBase", &home, [&] { return h.hasBox(word("DestroyYTempleBMain")); }},
    };
    ASSERT_EQ(std::size(rows), StandInSects::names().size());
    for (const Row& row : rows) {
        push(row.name, *row.body);
        EXPECT_TRUE(row.shown()) << row.name;
    }

    // A map, defender and report the store does not hold, and empty lists.
    P::GetMapTempleCount unknownMap;
    P::MapTempleCount* nowhere = unknownMap.add_maps();
    nowhere->set_mapindex(77);
    nowhere->set_templecount(3);
    // Goes through the socket like the rows, so the handler is known to have seen the message
    // before the absence of a row is checked.
    push("DataGetMapTempleCount", unknownMap);
    EXPECT_EQ(sects()->getOneMapData("77"), nullptr);
    P::AttackTemple stranger;
    *stranger.mutable_defenderinfo() = StandInSects::temple(404, "丙", 4, 1);
    push("DataAttackTemple", stranger);
    EXPECT_EQ(sects()->getOneInfoData("404"), nullptr);
    P::SectStrikebackResult noReport;
    noReport.set_id(12345);
    push("DataSectStrikebackResult", noReport);
    // An empty list is still a list: it clears the temple stored by the table above instead of
    // being ignored.
    push("DataGetTempleListOfMap", P::OtherTempleListInfo());
    EXPECT_EQ(sects()->getOneMapInfoArr()->count(), 0u);
    push("DataSectAttackReportList", P::SectAttackReportList());
    EXPECT_EQ(sects()->getAttackReportArr()->count(), 0u);

    // Bytes that are no message: read as far as they parse (here: as empty
    // bodies, the defaults), and nothing crashes.
    for (const std::string& name : StandInSects::names()) {
        const int before = h.count(name);
        // The length is given explicitly, so the string is built from exactly four bytes and not
        // by looking for a terminator. The wait after it needs the notification to arrive even for
        // such a body.
        ASSERT_TRUE(StandInSects::push(h.server, name, std::string("\xff\xff\xff\x07", 4)));
        EXPECT_TRUE(h.runUntil(name, before + 1)) << name;
    }
    // The same object as at sign-in: the unreadable bodies neither signed the player out nor
    // replaced the record.
    EXPECT_EQ(PersonManager::shareManager()->getMe(), me);
    // The helper refuses a name outside its list, so the true results expected above mean that the
    // name was known.
    EXPECT_FALSE(StandInSects::push(h.server, "DataNoSuchSect"));
}

}  // namespace
