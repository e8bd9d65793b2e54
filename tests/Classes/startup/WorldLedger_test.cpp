// The stand-in world's books, command by command: for every command the world
// answers that takes or gives something, what the hero holds afterwards
// (silver, ingots, merit, stamina, arena points, level, bag, companions'
// figures and the lineup's power) as the bundle's tables and the screen that
// asked say, checked in the world's state and in the player model the real
// client built from the replies; and every award the client shows is an
// award held.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "standin/world/WorldStore.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/Socket.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/Award/AwardInfoOne.h"
#include "Classes/ui/panel/bag/BagCell.h"
#include "Classes/ui/panel/bag/BagOpen.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfoChangeName.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/jingjichang/RankAwardCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "tests/support/HeadlessHarness.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "WorldClientFixture.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/KitScreen.h"
#include "standin/world/WorldReplies.h"

namespace {

using namespace ledger;

// The client's clock in a time case: where the world's clock stands, so
// what the client counts down by itself runs with the world's time.
std::atomic<long long> g_clientClock{0};
int64_t followedClock()
{
    return g_clientClock.load();
}

// Every command of the world that takes or gives, with its cases.
std::vector<LedgerCase> ledgerCases()
{
    std::vector<LedgerCase> all;
    for (auto part : {baseCases, trialsCases, socialCases, itemCases, eventCases, refusalCases, timeCases, bookCases}) {
        std::vector<LedgerCase> cases = part();
        all.insert(all.end(), cases.begin(), cases.end());
    }
    // Every gated command once below its gate, made from its first case.
    std::vector<LedgerCase> gated = gateCases(all);
    all.insert(all.end(), gated.begin(), gated.end());
    return all;
}

// The names of the replies a log holds, in order, each once in a row.
std::string replyNames(const marmot::test::NotificationLog& log)
{
    std::string out;
    std::string last;
    for (const auto& entry : log.entries()) {
        if (entry.name == last) continue;
        out += (out.empty() ? "" : " ") + entry.name;
        last = entry.name;
    }
    return out;
}

class WorldLedger : public WorldClientFixture, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        WorldClientFixture::SetUp();
        if (HasFatalFailure()) return;
        TaskManager::resetForTests();
        ArenaManager::resetForTests();
        // The treasure bowl's page figures as a client holds them before its
        // first status.
        Singleton<ActivityManager>::getInstance()->setTreasureBowlCoin(0);
        Singleton<ActivityManager>::getInstance()->setTreasureBowlLevel(0);
        registerGameFeatures();
        GameManager::shareManager()->initManager();
        GameManager::shareManager()->initConfig();
    }
    void TearDown() override
    {
        ArenaManager::resetForTests();
        UIHelper::setClockForTests(nullptr);
        Person::setClockForTests(nullptr);
        WorldClientFixture::TearDown();
    }

    standin::WorldCharacter& hero(standin::WorldState& state) { return state.characters.begin()->second; }

    // Frames until every reply has been read (the client reads one a frame)
    // and the client's books agree with the world's.
    bool settle()
    {
        for (int i = 0; i < 400; ++i) {
            quiet();
            kit.frame();
            if (MessageHandler::shareMessageHandler()->pendingCount() == 0 &&
                differences(worldNow(), clientBooks()).empty())
                return true;
        }
        return false;
    }

    // The frames the world has written on the client's connection, once
    // the wire is quiet.
    uint64_t framesWritten()
    {
        quiet();
        return world->gameServer().carried(Socket::traffic().localPort).framesWritten;
    }

    Books worldNow()
    {
        return world->withState([this](standin::WorldState& state) { return worldBooks(state, hero(state)); });
    }

    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(signInWithNewHero());
        // The arena's ladder places the hero and tells the client his points.
        GameManager::shareManager()->sendMessage("GetRanks", false);
        ASSERT_TRUE(settle()) << differences(worldNow(), clientBooks());
    }

    void run(LedgerCase& c)
    {
        SCOPED_TRACE(c.name);
        // The case's starting state, told to the client as the world tells it:
        // a command the screens open only from a level is played at it.
        std::vector<standin::StandInGameServer::Step> pushes;
        world->withState([&](standin::WorldState& state) {
            if (!c.belowGate) openGates(verbOf(c), hero(state));
            if (c.prepare) c.prepare(state, hero(state), pushes);
        });
        // Once what a move of the clock in `prepare` brought has been told,
        // the whole of what the hero holds, as a login tells it: a case after
        // another one starts from the books the world keeps.
        world->withState([&](standin::WorldState& state) {
            for (standin::StandInGameServer::Step& step : standin::worldOwnedLists(state, hero(state)))
                pushes.push_back(std::move(step));
            pushes.push_back(standin::worldCharacterUpdate(state.tables(), hero(state)));
            pushes.push_back(standin::StandInGameServer::Step::makeReply(51, standin::worldLevelRecords(state, hero(state))));
        });
        if (c.elapse) {
            g_clientClock = world->withState([](standin::WorldState& state) { return state.now(); });
            UIHelper::setClockForTests(followedClock);
            Person::setClockForTests(followedClock);
        }
        for (const standin::StandInGameServer::Step& step : pushes) world->gameServer().push(step.reply.typeId, step.reply.body);
        ASSERT_TRUE(settle()) << "the case's state did not reach the client: "
                              << differences(worldNow(), clientBooks());
        const Books before = worldNow();
        if (c.elapse) {
            // Time passes with the client connected: what it brings, the
            // world tells the client by itself.
            world->withState([&](standin::WorldState& state) {
                const long long seconds = c.elapse(state);
                state.clock.advance(seconds);
                g_clientClock += seconds;
            });
            settle();
        }
        const standin::WorldCharacter heroBefore = world->withState([this](standin::WorldState& state) { return hero(state); });
        const long long price = c.price ? c.price() : 0;

        // The replies and notices a case's expectation may read.
        marmot::test::NotificationLog posts(
            {"UIGetAwardRemind", "UIReturnGiftTaken", "CompleteTempleTask", "DataBuyStamina", "ArenaDataAwardGet",
             "DataAttackLevel", "GetFenbaoResult", "GetAttackLiudao", "GetLiudaoStatus", "Buy_LiudaoReviveTime",
             "DataAttackLundao", "DataAdmireLundao", "XianWangBaoMing", "XianWangXiaZhu", "generalError",
             "ExecutionError", "DataChangeName", "SendMail", "AddFriendsToClient", "MailReceived", "Speak", "DataDeleteFriend", "UseActivationCode",
             "CreateCharacterResult", "UILoginResult", "DataFinishGuide", "UIUpdateNPC", "ItemUse",
             "GetNewcomerAwardList", "DataCaptureHorseResult", "DataCaptureHorseEvent", "SweepLevelRes",
             "ArenaDataPointsGet", "DataAttackArena", "TypeOneAttackArena", "UIUpdateMakeAlchemist", "DataRecruitNpc", "DataShilianchou", "DataRefreshHorseGenius",
             "EatDailyPeach", "DataBuyVIPShopItem", "DataTakeTreasureAwards", "DataLevelUpJubaopen", "KickGhost"});
        if (c.onClient) c.onClient();
        const std::string line = c.command ? c.command(heroBefore) : std::string("(time only)");
        const std::uint64_t readBefore = Socket::traffic().framesRead;
        // The replies of the loading list the command brought, for the table
        // of priced requests.
        marmot::test::NotificationLog replies({});
        for (const char* name : MessageHandler::shareMessageHandler()->loadingList()) replies.watch(name);
        for (int i = 0; i < c.times && c.command; ++i) {
            if (c.login) {
                GameManager::shareManager()->closeSocket();
                connect("demo", demoToken());
                for (int f = 0; f < 400 && posts.count("UILoginResult") == 0; ++f) {
                    quiet();
                    kit.frame();
                }
            } else {
                // Every command is answered, whatever the hero's state: a
                // silence would leave the indicator to its time-out and the
                // player told the network is unstable. (The guide's sandbox
                // answers on the client and sends nothing.)
                const bool sent = !GameInfo::getInstance()->getIsNew();
                Singleton<UILoading>::getInstance()->resetTimeoutCount();
                const uint64_t framesBefore = framesWritten();
                // A line repeating the last one is a later press, not a double click's second click.
                kit.frame(UILoading::kPressSeconds);
                GameManager::shareManager()->sendMessage(line, false);
                if (sent) {
                    EXPECT_GT(framesWritten(), framesBefore) << "the world answered nothing to \"" << line << "\"";
                }
                settle();
                if (sent) {
                    EXPECT_FALSE(Singleton<UILoading>::getInstance()->isShowing())
                        << "the indicator waits on after \"" << line << "\"";
                    EXPECT_EQ(Singleton<UILoading>::getInstance()->getTimeoutCount(), 0)
                        << "the client timed out on \"" << line << "\"";
                }
                continue;
            }
            settle();
        }
        const bool indicatorShown = Singleton<UILoading>::getInstance()->isShowing();
        const int timeouts = Singleton<UILoading>::getInstance()->getTimeoutCount();
        const std::string toast = kit.toastText();
        const bool answered = Socket::traffic().framesRead > readBefore;
        const bool held = !c.login && !MessageHandler::answersTo(line).empty();
        Context context{*world, heroBefore, {}, posts, price, {}};
        // A refusal's words are the ones the player reads.
        P::GeneralError refusal;
        if (!c.login && context.reply("generalError", refusal)) {
            EXPECT_EQ(Singleton<MMToast>::getInstance()->getText(), refusal.message())
                << "the refusal of \"" << line << "\" is not shown";
        }
        for (const auto& entry : posts.entries()) {
            auto* list = dynamic_cast<marmot::MMArray*>(entry.object);
            if ((entry.name != "UIGetAwardRemind" && entry.name != "UIReturnGiftTaken") || list == nullptr) continue;
            for (unsigned int i = 0; i < list->count(); ++i) {
                auto* award = static_cast<AwardData*>(list->objectAtIndex(i));
                context.shown.push_back(
                    {award->kind, number(award->typeId), static_cast<int>(number(award->count))});
            }
        }
        // The records a case expects are those it names: it starts from none.
        Books unnamed = before;
        unnamed.records.clear();
        Books expected = c.expect(unnamed, context);
        // A command that took or gave something was answered: with its
        // answer read the screen takes presses again.
        if (!differences(expected, before).empty()) {
            EXPECT_FALSE(indicatorShown) << "the indicator waits on after \"" << line << "\"";
        }
        // One press, one request: a request a screen sends for a price (the
        // price it showed, or what the command takes) holds the indicator
        // until the world has answered it.
        const std::string paid = taken(before, expected);
        const bool priced = !c.login && c.command && (price > 0 || !paid.empty());
        if (priced || held) {
            // The table of the client's priced requests: the request, the
            // case (its screen's), the price, the replies read, held or not.
            std::cout << (priced ? "priced request: " : "held request, nothing taken: ")
                      << line.substr(0, line.find(' ')) << " | " << c.id << " | "
                      << (paid.empty() ? "price " + std::to_string(price) : paid) << " | " << replyNames(replies)
                      << " | " << (held ? "held" : "NOT HELD") << std::endl;
        }
        if (priced) {
            EXPECT_TRUE(held) << "\"" << line << "\" takes " << (paid.empty() ? "the price shown" : paid)
                              << " and does not hold the indicator until its answer";
        }
        // Any answer the world gives a held request ends its wait: its own
        // reply, an error, the status its screen's refusal comes with.
        if (held && answered) {
            EXPECT_FALSE(indicatorShown) << "the indicator waits on after the world answered \"" << line << "\"";
            EXPECT_EQ(timeouts, 0) << "a time-out counted after the world answered \"" << line << "\"";
            EXPECT_NE(toast, "您当前的网络不稳定，请稍后重试操作") << "after \"" << line << "\"";
        }
        // What a case takes in ingots the spending event counts, unless the
        // case says what it counts.
        if (expected.spent == before.spent && expected.ingots < before.ingots)
            expected.spent += before.ingots - expected.ingots;
        const Books afterWorld = worldNow();
        const Books afterClient = clientBooks();
        EXPECT_EQ(differences(expected, afterWorld, true), "") << "the world after \"" << line << "\"";
        EXPECT_EQ(differences(expected, afterClient), "") << "the client after \"" << line << "\"";
        EXPECT_EQ(recordDifferences(afterWorld, afterClient), "") << "the records after \"" << line << "\"";
        // The world as its store would keep it comes back whole: a field the
        // store missed or misread shows here on the figures a command made.
        const std::string kept = world->withState([](standin::WorldState& state) { return standin::worldStoreText(state); });
        standin::WorldState read = standin::WorldState::demo();
        std::string why;
        EXPECT_TRUE(standin::readWorldStoreText(kept, read, &why)) << why << " after \"" << line << "\"";
        EXPECT_EQ(standin::worldStoreText(read), kept) << "the world's store after \"" << line << "\"";
        if (c.elapse) {
            // The world's counts as its next answer finds them: brought up to
            // its clock (on a copy: the check changes nothing).
            const DayCounts worldCounts = world->withState([this](standin::WorldState& state) {
                standin::WorldState copy = state;
                copy.keepTime(hero(copy));
                return worldDayCounts(copy, hero(copy));
            });
            EXPECT_EQ(differences(worldCounts, clientDayCounts(worldCounts)), "")
                << "the client's day counts after \"" << line << "\"";
        }
        if (c.screen) c.screen(context);
        for (const std::string& complaint : context.complaints) ADD_FAILURE() << complaint;
    }
};

TEST_P(WorldLedger, KeepsTheBooksAsTheTablesSay)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    LedgerCase c = ledgerCases()[GetParam()];
    run(c);
}

// The names come from one list made once: every process of the program
// names every case, whichever it runs, and making the list per name cost a
// second of each process's start.
INSTANTIATE_TEST_SUITE_P(Commands, WorldLedger, ::testing::Range<size_t>(0, ledgerCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             static const std::vector<LedgerCase> named = ledgerCases();
                             return named[info.param].id;
                         });

// The ledger over pairs: for every kind of record, every two commands that
// change it played one after the other on one hero through the real client
// (equip then swap, protect then release, swap then release, strengthen
// then dismantle, feed then dismantle, buy then the clock...), the world,
// the client and the tables agreeing after each. The pairs come from the
// commands' kinds (verbKinds()), so a new command joins them by its kinds.
class WorldLedgerPairs : public WorldLedger {};

const LedgerCase* caseNamed(const std::string& id)
{
    static const std::vector<LedgerCase> all = ledgerCases();
    for (const LedgerCase& c : all)
        if (id == c.id) return &c;
    return nullptr;
}

TEST_P(WorldLedgerPairs, KeepOneBookPerRecord)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    const std::pair<std::string, std::string> pair = ledgerPairs()[GetParam()];
    const LedgerCase* first = caseNamed(pair.first);
    const LedgerCase* second = caseNamed(pair.second);
    ASSERT_NE(first, nullptr) << pair.first;
    ASSERT_NE(second, nullptr) << pair.second;
    LedgerCase a = *first;
    LedgerCase b = *second;
    ASSERT_NO_FATAL_FAILURE(run(a));
    SCOPED_TRACE("then");
    run(b);
}

std::string pairName(const ::testing::TestParamInfo<size_t>& info)
{
    const auto pair = ledgerPairs()[info.param];
    return pair.first + "Then" + pair.second;
}

INSTANTIATE_TEST_SUITE_P(Pairs, WorldLedgerPairs, ::testing::Range<size_t>(0, ledgerPairs().size()), pairName);

// What the world answers that neither takes nor gives, each with why it has
// no case: HTTP request kinds and plain paths by "HTTP <kind>".
const std::map<std::string, std::string>& withoutCase()
{
    static const std::map<std::string, std::string> reasons = {
        // Pure queries: each answers what the hero holds or may do, and
        // changes nothing.
        {"BoughtVipGifts", "lists the VIP gift packs bought"},
        {"GetAlchemistStatus", "answers the alchemy level and experience"},
        {"GetCollectionAchievementStatus", "answers the collection goals' progress"},
        {"GetConsumptionAwardList", "answers the spending event's tiers and what was spent"},
        {"GetCurrentTempleTask", "answers the temple's current task"},
        {"GetFenbaoStatus", "answers the worship page's state and preview"},
        {"GetFriends", "lists the follows"},
        {"GetLevelAchievementStatus", "answers the level awards taken"},
        {"GetLevelRecords", "answers the campaign's records"},
        {"GetLiudaoRanks", "answers the tower's ranking"},
        {"GetLordList", "answers the demon lords, the summons left and the cool-down"},
        {"GetLundaoStatus", "answers the debate's state"},
        {"GetMonthVipStatus", "answers the month card's state"},
        {"GetMyFans", "lists the fans"},
        {"GetRanks", "answers the arena's ladder around the hero (his first places him below it)"},
        {"GetSaleList", "answers the timed sale"},
        {"GetTempleRanks", "answers the believer ranking"},
        {"GetTianYuanList", "answers the companion-set goals"},
        {"GetTopUpAwardList", "answers the accumulated top-up's tiers"},
        {"GetTreasureAwardsList", "answers the treasure exchange's rules"},
        {"GetVIPShopItemList", "answers the VIP shop's offers"},
        {"GetVipSalaryStatus", "answers the VIP salary's flag"},
        {"History", "answers the ranked event's past champions"},
        {"JubaopenStatus", "answers the treasure bowl's level and price"},
        {"Last", "answers the ranked event's last bracket"},
        {"LiudaoStatus", "answers the tower's summary"},
        {"ReadMail", "pushes the mailbox and marks the mails without attachment read"},
        {"TempleAssistants", "lists the temple's protectors"},
        {"TodayPeachStatus", "answers the daily peach's state"},
        {"ViewTeam", "answers another player's lineup"},
        {"XianWangStatus", "answers the ranked event's state"},
        // Not game commands: the walk's and the tests' levers of the world.
        {"WorldSetHeroLevel", "the walk's lever to a trials-level hero; no screen sends it"},
        {"WorldSetRankedPhase", "the walk's lever of the ranked event's phase; no screen sends it"},
        {"WorldMoveClock", "a local play's lever of the world's clock; no screen sends it (the time cases move it)"},
        // The app and account services: accounts and start-up, no books.
        {"HTTP bindPlatform", "the account binding: no hero's books"},
        {"HTTP client", "the client codes check"},
        {"HTTP isBind", "the binding check"},
        {"HTTP login", "an account sign-in: a token"},
        {"HTTP notice", "the login notices"},
        {"HTTP onegen", "a guest account made"},
        {"HTTP onekey", "a guest sign-in: a token"},
        {"HTTP pid", "the device report"},
        {"HTTP ping", "the review check"},
        {"HTTP real", "the review check"},
        {"HTTP register", "an account made"},
        {"HTTP server", "the server list"},
        {"HTTP upgrade", "the version check"},
        {"HTTP /achieve-kq-master/api/open/getGuildHardOpen", "the guide variant"},
        {"HTTP /achieve-kq-master/asset/cavlo/loginios", "a channel sign-in check: a token"},
    };
    return reasons;
}

class WorldLedgerTable : public WorldClientFixture {};

// The ledger is complete by construction: every command the world answers
// (its game server's verbs, the item, mount, companion and temple rules'
// among them, and its HTTP request kinds) has a case, or is listed with the
// reason it has none.
TEST_F(WorldLedgerTable, EveryCommandOfTheWorldHasACase)
{
    std::set<std::string> cased;
    for (const LedgerCase& c : ledgerCases())
        if (c.command) cased.insert(verbOf(c));
    std::vector<std::string> answered = world->gameServer().verbs();
    for (const std::string& kind : world->appService().answeredKinds()) answered.push_back("HTTP " + kind);
    for (const std::string& path : world->appService().answeredPaths()) answered.push_back("HTTP " + path);
    std::string uncovered;
    for (const std::string& verb : answered) {
        const bool listed = withoutCase().count(verb) > 0;
        if (cased.count(verb) == 0 && !listed) uncovered += " " + verb;
        EXPECT_FALSE(listed && cased.count(verb) > 0) << verb << " has cases and a reason to have none";
    }
    EXPECT_EQ(uncovered, "") << "commands of the world without a case";
    const std::set<std::string> known(answered.begin(), answered.end());
    for (const auto& entry : withoutCase()) EXPECT_EQ(known.count(entry.first), 1u) << entry.first << " is not answered";
    for (const std::string& verb : cased) EXPECT_EQ(known.count(verb), 1u) << "a case sends " << verb;
}

// The pairs are complete by construction: every command the world answers
// (but the pure queries and levers withoutCase() names) says which kinds of
// record it changes and which case plays it, or why it changes none; a
// command without its kinds fails here, and one with them joins the pairs
// of its kinds.
TEST_F(WorldLedgerTable, EveryCommandOfTheWorldSaysTheRecordsItChanges)
{
    std::map<std::string, const VerbKinds*> kinds;
    std::map<std::string, const LedgerCase*> cases;
    static const std::vector<LedgerCase> all = ledgerCases();
    for (const LedgerCase& c : all) cases.emplace(c.id, &c);
    for (const VerbKinds& verb : verbKinds()) {
        EXPECT_TRUE(kinds.emplace(verb.verb, &verb).second) << "\"" << verb.verb << "\" twice";
        const bool moved = verb.kinds != 0 && verb.move != nullptr;
        const bool excused = verb.kinds == 0 && verb.reason != nullptr && *verb.reason != '\0';
        EXPECT_TRUE(moved != excused) << "\"" << verb.verb << "\": kinds with the case that plays them, or a reason";
        EXPECT_EQ(withoutCase().count(verb.verb), 0u) << verb.verb << " has kinds and a reason to have no case";
        if (!moved) continue;
        auto found = cases.find(verb.move);
        ASSERT_NE(found, cases.end()) << verb.verb << " is played by " << verb.move << ", which is no case";
        EXPECT_EQ(verbOf(*found->second), verb.verb) << verb.move << " does not send " << verb.verb;
        if (*verb.verb == '\0') {
            EXPECT_TRUE(found->second->elapse != nullptr) << verb.move << " passes no time";
        }
    }
    const std::vector<std::string> answered = world->gameServer().verbs();
    const std::set<std::string> known(answered.begin(), answered.end());
    for (const std::string& verb : answered)
        EXPECT_TRUE(kinds.count(verb) > 0 || withoutCase().count(verb) > 0)
            << verb << " says neither the kinds of record it changes nor why it changes none";
    for (const auto& entry : kinds) {
        if (entry.first.empty()) continue;
        EXPECT_EQ(known.count(entry.first), 1u) << entry.first << " is not answered";
    }

    // The table's size: by kind, its commands and the pairs that play them.
    const char* names[] = {"companion", "equipment", "magic item", "mount", "item", "lineup slot", "protector", "event"};
    const std::vector<std::pair<std::string, std::string>> pairs = ledgerPairs();
    for (unsigned bit = 0; bit < 8; ++bit) {
        std::set<std::string> moves;
        for (const VerbKinds& verb : verbKinds())
            if ((verb.kinds >> bit) & 1u) moves.insert(verb.move);
        size_t played = 0;
        for (const auto& pair : pairs) played += moves.count(pair.first) && moves.count(pair.second);
        EXPECT_GE(moves.size(), 1u) << names[bit] << " is changed by no command";
        std::cout << "kind " << names[bit] << ": " << moves.size() << " commands, " << played << " pairs" << std::endl;
    }
    std::cout << "pairs in all: " << pairs.size() << std::endl;
}

// The ledger's time is complete by construction as its commands are: every
// figure the game's screens show that moves with the clock or the day (a
// countdown formatted, a label ticked every second, a count of today or
// yesterday, the regeneration's words, time measured on the client's clock)
// is a site of the scan, and every site is a row of timeFigures() with the
// case that moves the world's clock past its period with the client
// connected, or the reason it shows nothing of the world's clock (a row
// that only awaits its case is refused). A new
// time-bound figure without its row fails here, by its file and what it is.
TEST_F(WorldLedgerTable, EveryTimeBoundFigureOfTheScreensHasACase)
{
    std::set<std::string> cases;
    for (const LedgerCase& c : ledgerCases()) cases.insert(c.id);
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            cases.insert(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
    const std::map<std::string, std::string> sites = timeFigureSites();
    ASSERT_FALSE(sites.empty()) << "the scan found no time-bound figure at all";
    std::map<std::string, const TimeFigure*> rows;
    for (const TimeFigure& row : timeFigures()) {
        EXPECT_TRUE(rows.emplace(row.site, &row).second) << "two rows for " << row.site;
        EXPECT_EQ(sites.count(row.site), 1u) << "the row of " << row.site << " (" << row.figure
                                             << ") names a site the screens no longer have";
        const bool cased = row.kase != nullptr && *row.kase != '\0';
        const bool excused = row.reason != nullptr && *row.reason != '\0';
        EXPECT_NE(cased, excused) << row.site << ": a row names its case or its reason, one of them";
        // A reason is for a site that shows nothing of the world's clock; a
        // figure that still waits for its case has none.
        if (excused) {
            EXPECT_NE(std::string(row.reason).rfind("awaits", 0), 0u)
                << row.site << " (" << row.figure << "): \"" << row.reason << "\" is no reason, the row needs its case";
        }
        if (cased) {
            EXPECT_EQ(cases.count(row.kase), 1u) << row.site << " (" << row.figure << "): no case or test named "
                                                 << row.kase;
        }
    }
    for (const auto& site : sites)
        EXPECT_EQ(rows.count(site.first), 1u) << "a time-bound figure without a case: " << site.first
                                              << ", first seen at \"" << site.second << "\"";
}

// Every action the bag offers on an item's row leads somewhere: opening and
// using (a ledger case each, made from the same rows), renaming, or a jump
// to a panel the client's start-up can build. An operation the bag shows
// with no panel to jump to ("合成", "兑换", "炼宝", "前往") does nothing.
TEST_F(WorldLedgerTable, EveryActionTheBagOffersLeadsSomewhere)
{
    registerGameFeatures();
    const standin::WorldTable& items = table("XItem");
    for (size_t row = 0; row < items.rows(); ++row) {
        const long long operation = number(items.text(row, "operation"));
        const long long panel = number(items.text(row, "panelType"));
        if (operation <= 0) continue;
        const std::string what = items.text(row, "id") + " " + items.text(row, "name");
        if (panel > 0)
            EXPECT_TRUE(HelpPage::hasPanelBuilder(static_cast<int>(panel))) << what << " jumps to panel " << panel;
        else
            EXPECT_LE(operation, 4) << what << ": the bag offers operation " << operation << " and it does nothing";
    }
}

// An arena rank award's row shows one award (its icon, name and count):
// a row that gave more would give what the player never saw.
TEST_F(WorldLedgerTable, EveryArenaRankAwardRowGivesTheOneAwardItShows)
{
    const standin::WorldTable& ranks = table("XRewardRank");
    for (size_t row = 0; row < ranks.rows(); ++row)
        EXPECT_EQ(standin::worldAwards(ranks.text(row, "awardStr")).size(), 1u)
            << "row " << ranks.text(row, "id") << ": " << ranks.text(row, "awardStr");
}

// What the player sees of the books: the mail's award popup, the temple's
// award and then the bag that holds it, the month card's award, with the
// world behind the real screens (under <build>/screenshots/ledger/).
// The talent popup redraws its "剩余N次" on the refine's answer
// ("UIUpdateActiveHorseGenius"), from the hero's record as it stands then:
// the record with the refines left must come before the answer.
class WorldLedgerOrder : public WorldLedger {};

class RefinesSeen : public marmot::MMObject {
public:
    ~RefinesSeen() override { marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void onRedraw(marmot::MMObject*)
    {
        Person* me = PersonManager::shareManager()->getMe();
        seen.push_back(me ? me->getTodayRefreshHorseGeniusCount() : -1);
    }
    std::vector<int> seen;
};

TEST_F(WorldLedgerOrder, TheTalentPopupRedrawsOnTheRefinesLeftAfterTheRefine)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    RefinesSeen redraws;
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        &redraws, callfuncO_selector(RefinesSeen::onRedraw), "UIUpdateActiveHorseGenius", nullptr);
    const std::string line = world->withState([this](standin::WorldState& state) {
        for (const auto& horse : hero(state).horses)
            if (horse.typeId == 60010) return "RefreshHorseGenius " + std::to_string(horse.id) + " 1 false";
        return std::string();
    });
    ASSERT_FALSE(line.empty());
    // A VIP level with free refines to spend, told to the client.
    world->withState([this](standin::WorldState& state) {
        standin::WorldCharacter& h = hero(state);
        while (h.vip < 15 && state.tables().horseRefineLimit(h.vip) < 2) ++h.vip;
        h.horseRefines = 0;
        world->gameServer().push(8, standin::worldCharacterUpdate(state.tables(), h).reply.body);
    });
    ASSERT_TRUE(settle());
    std::vector<int> left;
    for (int i = 0; i < 2; ++i) {
        kit.frame(UILoading::kPressSeconds);  // two presses, not a double click
        GameManager::shareManager()->sendMessage(line, false);
        settle();
        left.push_back(world->withState([this](standin::WorldState& state) {
            return state.tables().horseRefineLimit(hero(state).vip) - hero(state).horseRefines;
        }));
    }
    EXPECT_EQ(redraws.seen, left) << "the popup redrew on the refines left before each refine";
}

class WorldLedgerScreens : public WorldLedger {
protected:
    UIMain* main = nullptr;
    std::string folder;

    void startScreens()
    {
        MainSceneHooks::finishGuideIndex = [] { return 11; };
        main = UIMain::create();
        ASSERT_NE(main, nullptr);
        kit.scene()->addChild(main, 0, UIMain::kSceneTag);
        ASSERT_NO_FATAL_FAILURE(signIn());
        // Back in as a player past the guide, to the home screen.
        world->withState([](standin::WorldState& state) {
            for (auto& hero : state.characters) hero.second.guideStep = 11;
        });
        GameManager::shareManager()->closeSocket();
        marmot::test::NotificationLog posts({"UILoginResult"});
        connect("demo", demoToken());
        for (int i = 0; i < 400 && posts.count("UILoginResult") == 0; ++i) {
            quiet();
            kit.frame();
        }
        ASSERT_EQ(posts.count("UILoginResult"), 1u);
        GameInfo::getInstance()->setIsNew(false);
        settle();
        // The start-up's last step: the head and item icons.
        GameManager::shareManager()->complete();
        // The sign-in screen this test's scene began with is behind the
        // home screen now, as it is once a player has come in.
        marmot::MMArray* children = main->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child->getTag() != UIMain::kHelpPageTag) child->setVisible(false);
        }
        folder = uikit::stagedResourceFolder() + "/../screenshots/ledger";
    }
    HelpPage* host() { return dynamic_cast<HelpPage*>(main->getChildByTag(UIMain::kHelpPageTag)); }
    // The screen as it stands, without the screen check: this scene's panel
    // host stands where another test's screen size left the global offset.
    void picture(const std::string& name)
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        EXPECT_TRUE(marmot::MMScreenshot::writePNG(folder + "/" + name, kit.harness().lastFrame(), 640, 960));
    }
    // Closes the award popups as their confirm button does.
    void closeAwardPopups()
    {
        marmot::MMArray* tips = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
        std::vector<AwardInfoOne*> popups;
        for (unsigned int i = 0; tips && i < tips->count(); ++i)
            if (auto* popup = dynamic_cast<AwardInfoOne*>(tips->objectAtIndex(i))) popups.push_back(popup);
        for (AwardInfoOne* popup : popups) popup->callBackBtn(nullptr);
        for (int i = 0; i < 10; ++i) kit.frame();
    }
    // The hero's record as the world holds it, told to the client.
    void pushHeroRecord()
    {
        const standin::StandInGameServer::Step update = world->withState(
            [this](standin::WorldState& state) { return standin::worldCharacterUpdate(state.tables(), hero(state)); });
        world->gameServer().push(update.reply.typeId, update.reply.body);
        settle();
    }
    MMPanel* open(int panel)
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                                  marmot::MMInteger::create(panel));
        settle();
        for (int i = 0; i < 20; ++i) kit.frame();
        return host() ? host()->getCurPanel() : nullptr;
    }
    void send(const std::string& command)
    {
        GameManager::shareManager()->sendMessage(command, false);
        settle();
        for (int i = 0; i < 30; ++i) kit.frame();
    }
};

TEST_F(WorldLedgerScreens, TheAwardsShownAreHeld)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    Person* me = PersonManager::shareManager()->getMe();
    auto held = [me](const char* type) {
        sClient::Item* item = me->getItemByType(type);
        return item ? number(item->count) : 0;
    };

    // The mail's attachment: its award popup, and the silver it held.
    ASSERT_NE(open(PanelType_Mail), nullptr);
    const long long silver = number(me->coin);
    send("GetAttach 8002");
    EXPECT_EQ(number(me->coin), silver + 500);
    EXPECT_FALSE(Singleton<TipManager>::getInstance()->getContainer()->getChildren() == nullptr);
    kit.screenshot(folder + "/mail-award.png");
    Singleton<TipManager>::getInstance()->removeAllTips();

    // A task of the temple's automatic run (from VIP 3): its award, then the
    // bag holding it.
    world->withState([](standin::WorldState& state) {
        for (auto& hero : state.characters) {
            hero.second.godStamina = 5;
            hero.second.templeTask = 2;
            hero.second.vip = std::max(hero.second.vip, 3);
        }
    });
    pushHeroRecord();
    ASSERT_NE(open(PanelType_TempleRun), nullptr);
    const long long pills = held("40007");
    send("CompleteAutoTempleTask");
    EXPECT_EQ(held("40007"), pills + 1);
    kit.screenshot(folder + "/temple-award.png");
    Singleton<TipManager>::getInstance()->removeAllTips();
    ASSERT_NE(open(PanelType_Package), nullptr);
    kit.screenshot(folder + "/bag-after-temple-award.png");

    // The month card's page: its award from the top-up table.
    auto* hub = dynamic_cast<ActivityPanel*>(open(PanelType_OpenServiceActivities));
    ASSERT_NE(hub, nullptr);
    extool::MMSpriteEx* icon = hub->iconOf(ScrollPanelType_VipYueka);
    ASSERT_NE(icon, nullptr);
    const marmot::MMSize size = icon->getContentSize();
    const marmot::MMPoint at = icon->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    kit.tap(at.x, at.y);
    settle();
    for (int i = 0; i < 40; ++i) kit.frame();
    EXPECT_EQ(hub->getCurrentKind(), ScrollPanelType_VipYueka);
    kit.screenshot(folder + "/month-card.png");
}

// A chest that takes a key, opened from the bag without one as a player
// does: the row's button, the ingots its popup shows under "开启1次", a tap
// on it. The world takes those ingots and gives what the chest's row shows
// (the screens under <build>/screenshots/ledger/).
TEST_F(WorldLedgerScreens, AKeyedChestOpensFromTheBagForTheIngotsItsPopupAsks)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    const std::string chest = std::to_string(keyedChest());
    std::vector<standin::StandInGameServer::Step> pushes;
    // Beside it the bag's highest pill, whose row says what it restores.
    const std::string pill = table("XItem").text(rowWhere("XItem", "description",
                                                          [](const std::string& text) {
                                                              return text.find("恢复海量体力") != std::string::npos;
                                                          }),
                                                 "id");
    world->withState([&](standin::WorldState& state) {
        give(state, hero(state), number(chest), 1, pushes);
        give(state, hero(state), number(pill), 1, pushes);
    });
    for (const standin::StandInGameServer::Step& step : pushes) world->gameServer().push(step.reply.typeId, step.reply.body);
    settle();
    GameInfo::getInstance()->setBagSubIndex(0);
    auto* bag = dynamic_cast<BagPanel*>(open(PanelType_Package));
    ASSERT_NE(bag, nullptr);
    auto center = [](marmot::MMNode* node) {
        const marmot::MMSize size = node->getContentSize();
        return node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    };

    // The chest's row, scrolled into view, and its button at the right.
    marmot::MMArray* list = bag->listOf(bag->getCurrentTab());
    for (unsigned int i = 0; list && i < list->count(); ++i)
        if (static_cast<sClient::Item*>(list->objectAtIndex(i))->id == chest)
            bag->getTableView()->setContainOffSetByIndex(static_cast<int>(i));
    kit.frame();
    marmot::MMMenuItemImage* use = nullptr;
    marmot::extension::MMTableView* rows = bag->getTableView()->getTableView();
    for (unsigned int i = 0; rows && i < 30 && use == nullptr; ++i) {
        auto* cell = rows->cellAtIndex(i);
        auto* row = cell ? dynamic_cast<BagCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
        if (row == nullptr || row->getItem() == nullptr || row->getItem()->id != chest) continue;
        std::function<void(marmot::MMNode*)> walk = [&](marmot::MMNode* node) {
            marmot::MMArray* children = node->getChildren();
            for (unsigned int k = 0; children && k < children->count(); ++k) {
                auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(k));
                auto* button = dynamic_cast<marmot::MMMenuItemImage*>(child);
                if (button && button->getPositionX() > 0) use = button;
                walk(child);
            }
        };
        walk(row);
    }
    ASSERT_NE(use, nullptr) << "no row of the chest " << chest << " with a button";
    kit.screenshot(folder + "/bag-chest-and-pill.png");
    const marmot::MMPoint at = center(use);
    kit.tap(at.x, at.y);
    for (int i = 0; i < 10; ++i) kit.frame();
    BagOpen* popup = nullptr;
    marmot::MMArray* tips = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
    for (unsigned int i = 0; tips && i < tips->count(); ++i)
        if (auto* found = dynamic_cast<BagOpen*>(tips->objectAtIndex(i))) popup = found;
    ASSERT_NE(popup, nullptr) << "the row's button opened no chest popup";
    auto* cost = dynamic_cast<marmot::MMLabelTTF*>(popup->getBtnNode()->getChildByTag(0)->getChildByTag(0)->getChildByTag(1));
    ASSERT_NE(cost, nullptr);
    const long long price = number(cost->getString());
    EXPECT_GT(price, 0) << "the popup asks \"" << cost->getString() << "\" for the missing key";
    kit.screenshot(folder + "/keyed-chest-popup.png");

    Books expected = worldNow();
    expected.ingots -= price;
    expected.spent += price;
    expected.add(number(chest), -1);
    expected = gained(expected, standin::worldAwards(cell("XItem", "id", chest, "awardShowString")));
    const marmot::MMPoint once = center(popup->getInfo()->getBtnByType(CommonInfo_BtnLeft));
    kit.tap(once.x, once.y);
    settle();
    for (int i = 0; i < 30; ++i) kit.frame();
    EXPECT_EQ(differences(expected, worldNow(), true), "") << "the world after the popup's tap";
    EXPECT_EQ(differences(expected, clientBooks()), "") << "the client after the popup's tap";
    kit.screenshot(folder + "/keyed-chest-award.png");
}

// The demon lords' cool-down runs on the world's clock: a summon from the
// page starts it, the page counts it down to 00:00:00 while the world's
// clock moves as far, and the next summon is free again (the screens under
// <build>/screenshots/ledger/).
TEST_F(WorldLedgerScreens, TheDemonLordsCoolDownRunsOutOnTheWorldsClock)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    // The trials hub has the demon lords' page from level 30.
    world->withState([](standin::WorldState& state) {
        state.clock.set(state.now());
        for (auto& hero : state.characters) hero.second.level = 30;
    });
    pushHeroRecord();
    GameInfo::getInstance()->setLilianSubIndex(ScrollPanelType_Zhumo);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Lilian));
    ASSERT_NE(hub, nullptr);
    auto* page = dynamic_cast<ZhumoLayer*>(hub->getPanel(ScrollPanelType_Zhumo));
    ASSERT_NE(page, nullptr);
    auto* head = dynamic_cast<ZhumoHeadLayer*>(page->getChildByTag(ZhumoLayer::kHeadTag));
    ASSERT_NE(head, nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    auto herbs = [me] {
        sClient::Item* item = me->getItemByType("40030");
        return item ? number(item->count) : 0;
    };
    auto summon = [&] {
        marmot::MMNode* button = head->getSummonButton();
        const marmot::MMSize size = button->getContentSize();
        const marmot::MMPoint at = button->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        kit.tap(at.x, at.y);
        settle();
        for (int i = 0; i < 10; ++i) kit.frame();
    };
    const long long ingots = number(me->dollar);
    summon();
    EXPECT_EQ(herbs(), 2) << "the first summon's award";
    EXPECT_EQ(head->getCoolDown(), 125) << "the cool-down the page counts";
    picture("demon-lords-cool-down.png");
    closeAwardPopups();

    // The page counts a second a second; the world's clock moves as far.
    for (int second = 0; second < 126; ++second) {
        kit.frame(1.0);
        world->withState([](standin::WorldState& state) { state.clock.advance(1); });
    }
    EXPECT_EQ(std::string(head->getCoolDownLabel()->getString()), "00:00:00");
    EXPECT_EQ(GameInfo::getInstance()->ZhumoCoolDown, 0);

    summon();
    EXPECT_EQ(herbs(), 4) << "the second summon, free once the cool-down ran out";
    EXPECT_EQ(number(me->dollar), ingots) << "no summon was paid for";
    EXPECT_EQ(me->getZhumoData()->m_todaySummonRemaining, "1");
    picture("demon-lords-summoned-again.png");
}

// A rename to a name another player of the world bears: the world's error
// reply, whose message the client shows while the rename dialog stays open
// for another try; a free name then renames the hero for the card.
TEST_F(WorldLedgerScreens, ATakenNameIsRefusedWhileTheRenameDialogStaysOpen)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    // A rename card in the bag.
    const standin::StandInGameServer::Step card = world->withState([](standin::WorldState& state) {
        return standin::worldGiveItem(state, state.characters.begin()->second, 40043, 1);
    });
    world->gameServer().push(card.reply.typeId, card.reply.body);
    settle();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowChangeNameInfo");
    for (int i = 0; i < 10; ++i) kit.frame();
    auto dialog = [] {
        marmot::MMArray* tips = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
        for (unsigned int i = 0; tips && i < tips->count(); ++i)
            if (auto* found = dynamic_cast<BaseInfoChangeName*>(tips->objectAtIndex(i))) return found;
        return static_cast<BaseInfoChangeName*>(nullptr);
    };
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getRenameCards(), 1);
    auto confirm = [&](const char* name) {
        // Typing the name takes the player longer than a double click.
        kit.frame(UILoading::kPressSeconds);
        dialog()->getField()->setText(name);
        marmot::MMNode* button = dialog()->getFrame()->getBtnByType(CommonInfo_BtnRight);
        const marmot::MMSize size = button->getContentSize();
        const marmot::MMPoint at = button->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        kit.tap(at.x, at.y);
        settle();
        for (int i = 0; i < 5; ++i) kit.frame();
    };

    confirm("江临风");
    EXPECT_EQ(kit.toastText(), "该名字已被使用，请换一个");
    ASSERT_NE(dialog(), nullptr) << "the dialog stays open after the refusal";
    picture("rename-taken.png");
    EXPECT_EQ(PersonManager::shareManager()->getMe()->name, "青云");

    confirm("云中鹤");
    EXPECT_EQ(dialog(), nullptr) << "a rename that succeeds closes the dialog";
    EXPECT_EQ(PersonManager::shareManager()->getMe()->name, "云中鹤");
    EXPECT_EQ(worldNow().bag.count(40043), 0u) << "the rename card was taken";
}

namespace {

void collectVipRows(marmot::MMNode* node, std::vector<VIPShopCell*>& out)
{
    if (auto* row = dynamic_cast<VIPShopCell*>(node)) out.push_back(row);
    if (marmot::MMArray* children = node->getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            collectVipRows(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), out);
}

}  // namespace

// A button that costs something sends one request per press until its answer
// is in, however fast the presses come: the VIP shop's 购买, clicked through
// the window on every frame from the first click until the purchase's answer
// has been read, buys once. (The world sends the hero's new figures before
// the answer, and their arrival alone must not let a second purchase out.)
TEST_F(WorldLedgerScreens, APaidButtonSendsOneRequestUntilItsAnswerIsIn)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    GameInfo::getInstance()->setActivitySubIndex(ScrollPanelType_VIPShop);
    auto* hub = dynamic_cast<ActivityPanel*>(open(PanelType_OpenServiceActivities));
    ASSERT_NE(hub, nullptr);
    settle();
    ASSERT_EQ(hub->getCurrentKind(), ScrollPanelType_VIPShop);
    std::vector<VIPShopCell*> rows;
    collectVipRows(hub, rows);
    VIPShopCell* offer = nullptr;
    for (VIPShopCell* row : rows)
        if (offer == nullptr && row->getOffer() != nullptr && row->getOffer()->canbuy) offer = row;
    ASSERT_NE(offer, nullptr) << "no offer the hero can buy";
    marmot::MMNode* button = offer->getBuyButton();
    const marmot::MMSize size = button->getContentSize();
    const marmot::MMPoint at = button->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    const long long ingots = worldNow().ingots;
    world->gameServer().record();
    auto purchases = [this] {
        size_t count = 0;
        for (const auto& command : world->gameServer().commands()) count += command.verb == "BuyVIPShopItem";
        return count;
    };

    marmot::test::NotificationLog answers({"DataBuyVIPShopItem"});
    kit.harness().click(at.x, 960 - at.y);
    for (int i = 0; i < 400 && answers.count("DataBuyVIPShopItem") == 0; ++i) {
        quiet();
        kit.frame();
        kit.harness().click(at.x, 960 - at.y);
    }
    ASSERT_EQ(answers.count("DataBuyVIPShopItem"), 1u);
    EXPECT_TRUE(settle());
    EXPECT_EQ(purchases(), 1u) << "requests sent for one intended purchase";
    EXPECT_LT(worldNow().ingots, ingots);
}

// The debate's scrolls come as a player gets them: the arena's first rank
// award, whose row shows the scroll (its name and icon from the item table,
// its count from the award table), is taken by its button; the debate's page
// then shows the count the bag holds, and an attack by a position's button
// is answered and takes one scroll (the screens under
// <build>/screenshots/ledger/).
TEST_F(WorldLedgerScreens, TheArenasAwardBringsTheScrollsTheDebateTakes)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    world->withState([](standin::WorldState& state) {
        for (auto& hero : state.characters) hero.second.level = 45;
    });
    pushHeroRecord();
    const char* const scroll = "40125";
    Person* me = PersonManager::shareManager()->getMe();
    auto held = [me, scroll] {
        sClient::Item* item = me->getItemByType(scroll);
        return item ? number(item->count) : 0;
    };
    auto inWorld = [this, scroll] {
        const auto bag = worldNow().bag;
        const auto found = bag.find(number(scroll));
        return found == bag.end() ? 0 : found->second;
    };
    long long awarded = 0;
    for (const standin::WorldAward& award : standin::worldAwards(table("XRewardRank").text(0, "awardStr")))
        if (award.typeId == number(scroll)) awarded += award.count;
    ASSERT_GT(awarded, 0) << "the arena's first rank award gives no scroll";
    ASSERT_EQ(held(), 0);
    auto tapNode = [this](marmot::MMNode* node) {
        const marmot::MMSize size = node->getContentSize();
        const marmot::MMPoint at = node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        kit.tap(at.x, at.y);
        settle();
        for (int i = 0; i < 10; ++i) kit.frame();
    };

    // The arena's award tab, by its tab button; the first rank row shows the scroll.
    auto* arena = dynamic_cast<PKPanel*>(open(PanelType_PK));
    ASSERT_NE(arena, nullptr);
    marmot::MMNode* tabs = arena->getListHead() ? arena->getListHead()->getCheckNode() : nullptr;
    ASSERT_NE(tabs, nullptr);
    marmot::MMNode* awardTab = nullptr;
    for (unsigned int i = 0; tabs->getChildren() && i < tabs->getChildren()->count() && !awardTab; ++i)
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(tabs->getChildren()->objectAtIndex(i)))
            awardTab = menu->getChildByTag(2);
    ASSERT_NE(awardTab, nullptr);
    tapNode(awardTab);
    RankAwardCell* first = nullptr;
    marmot::extension::MMTableView* view = arena->getTableLayer()->getTableView();
    for (unsigned int i = 0; view && i < 6 && !first; ++i)
        if (marmot::extension::MMTableViewCell* cell = view->cellAtIndex(i))
            if (auto* row = dynamic_cast<RankAwardCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                if (row->getKind() == 3) first = row;
    ASSERT_NE(first, nullptr) << "the first rank row is not among the first rows";
    EXPECT_TRUE(first->isClaimable()) << "a new hero enters the arena within the first thousand";
    EXPECT_EQ(std::string(first->members().name->getString()),
              cell("XItem", "id", scroll, "name") + "X" + std::to_string(awarded));
    marmot::MMSpriteFrame* icon = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
        (cell("XItem", "id", scroll, "code") + "_b.png").c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(first->members().head->isFrameDisplayed(icon)) << "the row shows the scroll's icon";
    picture("arena-award-scrolls.png");
    tapNode(first->members().m_pBtn);
    closeAwardPopups();
    EXPECT_EQ(held(), awarded) << "the award shown is the award held";
    EXPECT_EQ(inWorld(), awarded);

    // The debate's page shows what the bag holds; a position's button attacks.
    GameInfo::getInstance()->setLilianSubIndex(ScrollPanelType_PVPFight);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Lilian));
    ASSERT_NE(hub, nullptr);
    settle();
    for (int i = 0; i < 20; ++i) kit.frame();
    auto* page = dynamic_cast<PVPFightPanel*>(hub->getPanel(ScrollPanelType_PVPFight));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::string(page->m_lItemValue->getString()), std::to_string(awarded));
    picture("debate-with-scrolls.png");
    PVPFightCell* position = nullptr;
    marmot::extension::MMTableView* rows = page->getTable()->getTableView();
    for (unsigned int i = 0; rows && i < 4 && !position; ++i)
        if (marmot::extension::MMTableViewCell* cell = rows->cellAtIndex(i))
            position = dynamic_cast<PVPFightCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag));
    ASSERT_NE(position, nullptr);
    marmot::test::NotificationLog answers({"DataAttackLundao"});
    tapNode(position->m_pFightBtn);
    for (int i = 0; i < 400 && answers.count("DataAttackLundao") == 0; ++i) {
        quiet();
        kit.frame();
    }
    ASSERT_EQ(answers.count("DataAttackLundao"), 1u) << "the attack was not answered";
    settle();
    for (int i = 0; i < 20; ++i) kit.frame();
    EXPECT_EQ(held(), awarded - 1) << "the attack takes one scroll";
    EXPECT_EQ(inWorld(), awarded - 1);
    EXPECT_EQ(std::string(page->m_lItemValue->getString()), std::to_string(awarded - 1));
    picture("debate-after-attack.png");
}

// The debate's countdown runs on the world's clock: moved by some seconds,
// the next status has as many fewer left; when the page's countdown reaches
// zero at the end, the page asks again and the fight is over: the hub turns
// to the worship page, counting to the next opening (the screens under
// <build>/screenshots/ledger/).
TEST_F(WorldLedgerScreens, TheDebatesCountdownRunsOutOnTheWorldsClock)
{
    ASSERT_NO_FATAL_FAILURE(startScreens());
    world->withState([](standin::WorldState& state) {
        state.clock.set(state.now());
        for (auto& hero : state.characters) hero.second.level = 45;
    });
    pushHeroRecord();
    // What each status said, read as it arrives (the page counts down from it).
    LundaoStatusData* status = Singleton<LundaoManager>::getInstance()->getLundaoStatusData();
    std::vector<std::pair<bool, long long>> told;
    marmot::test::NotificationLog statuses({"UIUpdateLundao"});
    statuses.setHook([&](const std::string&, marmot::MMObject*) { told.emplace_back(status->getCanFight(), status->getEndTime()); });
    GameInfo::getInstance()->setLilianSubIndex(ScrollPanelType_PVPFight);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Lilian));
    ASSERT_NE(hub, nullptr);
    ASSERT_FALSE(told.empty()) << "the hub asked for no status";
    ASSERT_TRUE(told.back().first) << "the debate runs";
    const long long left = told.back().second;
    ASSERT_GT(left, 600);

    const long long moved = 600;
    world->withState([moved](standin::WorldState& state) { state.clock.advance(moved); });
    send("GetLundaoStatus");
    ASSERT_TRUE(told.back().first);
    EXPECT_EQ(told.back().second, left - moved) << "the next status after the world's clock moved " << moved << " s";
    picture("debate-countdown.png");

    // To two seconds before the end; the page counts the rest a second a
    // second with the world's clock, and asks again at zero itself.
    world->withState([&](standin::WorldState& state) { state.clock.advance(left - moved - 2); });
    send("GetLundaoStatus");
    ASSERT_TRUE(told.back().first);
    ASSERT_LE(told.back().second, 2);
    told.clear();
    // (The page's own frames may run a second ahead of the world's clock: it
    // then hears of a second more and asks again.)
    for (int second = 0; second < 6 && (told.empty() || told.back().first); ++second) {
        world->withState([](standin::WorldState& state) { state.clock.advance(1); });
        kit.frame(1.0);
        settle();
    }
    ASSERT_FALSE(told.empty()) << "the page asked for no status at zero";
    EXPECT_FALSE(told.back().first) << "the fight is over at its end";
    EXPECT_GT(told.back().second, 0) << "the worship page counts to the next opening";
    for (int i = 0; i < 20; ++i) kit.frame();
    EXPECT_NE(hub->getPanel(ScrollPanelType_PVPCanbai), nullptr) << "the hub shows the worship page";
    EXPECT_TRUE(status->getCanAdmire()) << "the day's worship is open";
    kit.frame(1.0);  // the worship page writes its countdown at its first tick
    picture("debate-over-worship.png");
}

}  // namespace
