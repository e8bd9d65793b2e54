// What the screens count with time, kept true by the world's clock with the
// client connected: the timed sale and the events hub's countdowns (each
// event ends: the next period opens, or the event closes and its page
// goes), the arena's, the tower's and the temple ranking's yesterday (what
// the hero did the day before), the temple ranking's week, the debate's
// minutes held and insight, which grow as the clock runs, the daily
// awards, due again each day, worship and the daily peach by its hours and
// its day. Each case moves the world's clock past a
// period or a midnight and checks the world, the client's model and the
// screen's words.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMScrollPanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/object/Person.h"
#include "Classes/framework/Singleton.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/CollectHeroPanel.h"
#include "Classes/ui/panel/activitys/ShopXianbao.h"
#include "Classes/ui/panel/activitys/TierAwardPage.h"
#include "Classes/ui/panel/activitys/TreasureBowlPanel.h"
#include "Classes/ui/panel/adventure/BaiShenLayer.h"
#include "Classes/ui/panel/adventure/PeachPanel.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/jingjichang/RankAwardCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"
#include "Classes/ui/panel/liudao/LiudaoLayer.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rank.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "WorldClientFixture.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/NotificationLog.h"
#include "standin/world/WorldReplies.h"

namespace {

using namespace ledger;

constexpr long long kDay = 86400;

// The real client in front of the world, past the guide on the home screen,
// with the world's clock stopped where it stood: only the cases move it.
class WorldClockScreens : public WorldClientFixture {
protected:
    UIMain* main = nullptr;

    void SetUp() override
    {
        WorldClientFixture::SetUp();
        if (HasFatalFailure()) return;
        TaskManager::resetForTests();
        ArenaManager::resetForTests();
        LiudaoManager::resetForTests();
        registerGameFeatures();
        GameManager::shareManager()->initManager();
        GameManager::shareManager()->initConfig();
    }
    void TearDown() override
    {
        ArenaManager::resetForTests();
        LiudaoManager::resetForTests();
        WorldClientFixture::TearDown();
    }

    standin::WorldCharacter& hero(standin::WorldState& state) { return state.characters.begin()->second; }
    Books worldNow()
    {
        return world->withState([this](standin::WorldState& state) { return worldBooks(state, hero(state)); });
    }
    // Frames until every reply has been read and the client's books agree
    // with the world's.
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
    void waitFor(marmot::test::NotificationLog& posts, const char* name)
    {
        for (int i = 0; i < 400 && posts.count(name) == 0; ++i) {
            quiet();
            kit.frame();
        }
        ASSERT_GE(posts.count(name), 1u) << name;
    }
    void start()
    {
        MainSceneHooks::finishGuideIndex = [] { return 11; };
        main = UIMain::create();
        ASSERT_NE(main, nullptr);
        kit.scene()->addChild(main, 0, UIMain::kSceneTag);
        marmot::test::NotificationLog posts({"UILoginResult", "uiCreateHelpPage"});
        connect("demo", demoToken());
        ASSERT_NO_FATAL_FAILURE(waitFor(posts, "UILoginResult"));
        GameManager::shareManager()->creatAccount("青云", 1);
        ASSERT_NO_FATAL_FAILURE(waitFor(posts, "uiCreateHelpPage"));
        // Back in as a player past the guide, at the trials' levels.
        world->withState([](standin::WorldState& state) {
            state.clock.set(state.now());
            for (auto& h : state.characters) {
                h.second.guideStep = 11;
                h.second.level = 45;
            }
        });
        GameManager::shareManager()->closeSocket();
        marmot::test::NotificationLog again({"UILoginResult"});
        connect("demo", demoToken());
        ASSERT_NO_FATAL_FAILURE(waitFor(again, "UILoginResult"));
        GameInfo::getInstance()->setIsNew(false);
        GameManager::shareManager()->sendMessage("GetRanks", false);
        settle();
        GameManager::shareManager()->complete();
        marmot::MMArray* children = main->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child->getTag() != UIMain::kHelpPageTag) child->setVisible(false);
        }
    }
    HelpPage* host() { return dynamic_cast<HelpPage*>(main->getChildByTag(UIMain::kHelpPageTag)); }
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
    }
    // The world's clock moved, the client staying connected.
    void advance(long long seconds)
    {
        world->withState([seconds](standin::WorldState& state) { state.clock.advance(seconds); });
    }
    // To `seconds` past the world's next midnight.
    void pastMidnight(long long seconds = 30)
    {
        world->withState([seconds](standin::WorldState& state) {
            state.clock.set((state.now() / kDay + 1) * kDay + seconds);
        });
    }
    void tapNode(marmot::MMNode* node)
    {
        const marmot::MMSize size = node->getContentSize();
        const marmot::MMPoint at = node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        kit.tap(at.x, at.y);
        settle();
        for (int i = 0; i < 10; ++i) kit.frame();
    }
};

std::string textOf(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : std::string("(no label)");
}

// The seconds a page's countdown shows: its four labels, tagged 0 to 3, hold
// the days, hours, minutes and seconds.
long long shownSeconds(marmot::MMNode* timeNode)
{
    if (timeNode == nullptr) return -1;
    const long long unit[] = {kDay, 3600, 60, 1};
    long long seconds = 0;
    for (int tag = 0; tag < 4; ++tag) seconds += number(textOf(timeNode->getChildByTag(tag))) * unit[tag];
    return seconds;
}

// One timed event of the events hub: its page, the status that tells what is
// left (and the notice the client posts once it holds it), where the client
// keeps the seconds, and whether at its end its next period opens.
struct TimedEvent {
    const char* name;
    ScrollPanelType page;
    const char* status;
    const char* told;
    std::function<long long()> modelSeconds;
    std::function<marmot::MMNode*(MMPanel*)> timeNode;
    bool repeats;
    int flag;
    // What the hero did in the event (a repeating event's amount so far,
    // counted afresh in its next period; what a claim takes), with the pushes
    // that tell the client, and a claim he could make while it ran.
    std::function<void(standin::WorldState&, standin::WorldCharacter&, std::vector<standin::StandInGameServer::Step>&)> prepare;
    const char* claim;
};

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

template <typename Page>
std::function<marmot::MMNode*(MMPanel*)> timeNodeOf()
{
    return [](MMPanel* page) {
        auto* typed = dynamic_cast<Page*>(page);
        return typed ? typed->getTimeNode() : nullptr;
    };
}

// In the order of their ends, which lie days apart on the one world's clock:
// each case starts while its event runs.
std::vector<TimedEvent> timedEvents()
{
    return {
        {"treasure exchange", ScrollPanelType_ShopXianbao, "GetTreasureAwardsList", "UIGet_GetTreasureAwardsList",
         [] { return static_cast<long long>(me()->treasureRemainingSeconds); }, timeNodeOf<ShopXianbao>(), false, 10,
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             pushes.push_back(standin::worldGiveItem(state, h, 40097, 4));
         },
         "TakeTreasureAwards 0"},
        {"treasure bowl", ScrollPanelType_TreasureBowl, "JubaopenStatus", "UIUpdateTreasureBowl",
         [] { return static_cast<long long>(Singleton<ActivityManager>::getInstance()->getTreasureTime()); },
         timeNodeOf<TreasureBowlPanel>(), false, 19, nullptr, "LevelUpJubaopen"},
        {"collection goals", ScrollPanelType_CollectHero, "GetCollectionAchievementStatus",
         "UICollectionAchievementStatus", [] { return static_cast<long long>(me()->collectRemainingSeconds); },
         timeNodeOf<CollectHeroPanel>(), false, 2, nullptr, nullptr},
        {"accumulated top-up", ScrollPanelType_ChongzhiAward, "GetTopUpAwardList", "UITopUpAwardList",
         [] { return static_cast<long long>(me()->topUpAwardRemainingSeconds); }, timeNodeOf<TierAwardPage>(), true,
         3,
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.eventToppedUp = 150;
             h.topUpTiersTaken = {true, false, false};
         },
         nullptr},
        {"accumulated spending", ScrollPanelType_LeijiPay, "GetConsumptionAwardList", "UICostAwardList",
         [] { return static_cast<long long>(me()->costAwardRemainingSeconds); }, timeNodeOf<TierAwardPage>(), true,
         12,
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.eventSpent = 150;
             h.spendingTiersTaken = {true, false, false};
         },
         nullptr},
    };
}

// Every countdown of the events hub runs on the world's clock and ends:
// moved by some minutes, the next status has as many seconds fewer, which
// the page shows; past the end the accumulated events open their next period
// (the amount and tiers counted afresh), the others close: their status
// tells no time left, their claims take and give nothing, the hero's
// activity switch is off and the hub made anew has no page for them.
TEST_F(WorldClockScreens, TheEventsCountdownsEndOnTheWorldsClock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (const TimedEvent& event : timedEvents()) {
        SCOPED_TRACE(event.name);
        if (event.prepare) {
            std::vector<standin::StandInGameServer::Step> pushes;
            world->withState([&](standin::WorldState& state) { event.prepare(state, hero(state), pushes); });
            for (const standin::StandInGameServer::Step& step : pushes)
                world->gameServer().push(step.reply.typeId, step.reply.body);
            settle();
        }
        // What each status told, read as it arrives (the page counts down from it).
        std::vector<long long> told;
        marmot::test::NotificationLog statuses({event.told});
        statuses.setHook([&](const std::string&, marmot::MMObject*) { told.push_back(event.modelSeconds()); });
        GameInfo::getInstance()->setActivitySubIndex(event.page);
        auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_OpenServiceActivities));
        ASSERT_NE(hub, nullptr);
        MMPanel* page = hub->getPanel(event.page);
        ASSERT_NE(page, nullptr) << "the hub shows no page for the event";
        send(event.status);
        ASSERT_FALSE(told.empty()) << "no status told the client";
        const long long left = told.back();
        ASSERT_GT(left, 3600) << "the event runs";

        const long long moved = 1800;
        advance(moved);
        send(event.status);
        EXPECT_EQ(told.back(), left - moved) << "the status after the world's clock moved " << moved << " s";
        // The page counts on from what the status told (its ticks run with the frames).
        const long long shown = shownSeconds(event.timeNode(page));
        EXPECT_LE(shown, told.back());
        EXPECT_GE(shown, told.back() - 20) << "the page shows " << shown << " s left";

        // A minute past the end.
        advance(told.back() + 60);
        send(event.status);
        if (event.repeats) {
            EXPECT_GT(told.back(), 0) << "the next period opens";
            world->withState([&](standin::WorldState& state) {
                const standin::WorldCharacter& h = hero(state);
                EXPECT_EQ(event.flag == 3 ? h.eventToppedUp : h.eventSpent, 0) << "the new period counts afresh";
                const std::vector<bool>& tiers = event.flag == 3 ? h.topUpTiersTaken : h.spendingTiersTaken;
                for (bool taken : tiers) EXPECT_FALSE(taken) << "a tier of the last period stays taken";
            });
            marmot::MMArray* tiers = event.flag == 3 ? me()->topUpAwards : me()->costAwards;
            EXPECT_EQ(event.flag == 3 ? me()->topUpAwardToppedUp : me()->costAwardConsumed, "0");
            for (unsigned int i = 0; tiers && i < tiers->count(); ++i)
                EXPECT_FALSE(static_cast<TopUpAwardData*>(tiers->objectAtIndex(i))->taken) << "tier " << i;
            const long long next = told.back();
            advance(moved);
            send(event.status);
            EXPECT_EQ(told.back(), next - moved) << "the next period runs on the world's clock";
        } else {
            EXPECT_EQ(told.back(), 0) << "the event has ended";
            const bool worldOpen = world->withState(
                [&](standin::WorldState& state) { return static_cast<bool>(hero(state).activityOpening[event.flag]); });
            EXPECT_FALSE(worldOpen) << "the world keeps the event's switch on";
            EXPECT_FALSE(me()->activityOpening[event.flag]) << "the client keeps the event's switch on";
            if (event.claim) {
                const Books held = worldNow();
                send(event.claim);
                EXPECT_EQ(differences(held, worldNow(), true), "") << "a claim of the ended event";
                EXPECT_EQ(differences(held, clientBooks()), "");
            }
            open(PanelType_Mail);
            GameInfo::getInstance()->setActivitySubIndex(event.page);
            auto* again = dynamic_cast<MMScrollPanel*>(open(PanelType_OpenServiceActivities));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->getPanel(event.page), nullptr) << "the hub still shows the ended event";
        }
        open(PanelType_Mail);
    }
}

// An event that closes on the world's clock reaches the screens before any
// of them asks: with no midnight and no point of regeneration to tell, the
// world tells the hero's switches itself, and the events hub reopened first
// after the end has no page for the treasure exchange.
TEST_F(WorldClockScreens, AClosedEventLeavesTheHubBeforeItAsks)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Noon, full pools, and the treasure exchange a minute from its end.
    world->withState([this](standin::WorldState& state) {
        state.clock.set((state.now() / kDay + 1) * kDay + 12 * 3600);
        standin::WorldCharacter& h = state.characters.begin()->second;
        h.stamina = 60;
        h.qi = 30;
        h.godStamina = 30;
        h.staminaSince = h.qiSince = h.godStaminaSince = h.timeSeenAt = state.now();
        h.day = state.now() / kDay;
        state.treasureEvent.endsAt = state.now() + 60;
        world->gameServer().push(8, standin::worldCharacterUpdate(state.tables(), h).reply.body);
    });
    settle();
    send("GetTreasureAwardsList");
    GameInfo::getInstance()->setActivitySubIndex(ScrollPanelType_ShopXianbao);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_OpenServiceActivities));
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->getPanel(ScrollPanelType_ShopXianbao), nullptr) << "the hub shows no page for the running event";

    open(PanelType_Mail);
    advance(120);
    settle();
    EXPECT_FALSE(me()->activityOpening[10]) << "the client keeps the closed event's switch on";
    GameInfo::getInstance()->setActivitySubIndex(ScrollPanelType_ShopXianbao);
    auto* again = dynamic_cast<MMScrollPanel*>(open(PanelType_OpenServiceActivities));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPanel(ScrollPanelType_ShopXianbao), nullptr)
        << "the first reopening of the hub shows the closed event";
}

// The arena's daily award goes by yesterday's place on the world's clock:
// the hero's place when the day turned is the place the arena tells, the top
// hundred's daily points are due again each new day (their row on the award
// tab can be taken), and a hero first at midnight may take the first
// place's award.
TEST_F(WorldClockScreens, TheArenasDailyAwardGoesByYesterdaysPlace)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int place = world->withState([this](standin::WorldState& state) { return hero(state).arenaRank; });
    ASSERT_GT(place, 0) << "the hero has no place on the ladder";
    ArenaManager* arena = ArenaManager::shareManager();
    EXPECT_EQ(arena->m_yesterdayArenaRank, 0) << "a new hero had no place yesterday";

    auto dailyRow = [this]() -> RankAwardCell* {
        auto* panel = dynamic_cast<PKPanel*>(open(PanelType_PK));
        if (panel == nullptr || panel->getListHead() == nullptr) return nullptr;
        marmot::MMNode* tabs = panel->getListHead()->getCheckNode();
        marmot::MMNode* awardTab = nullptr;
        for (unsigned int i = 0; tabs && tabs->getChildren() && i < tabs->getChildren()->count() && !awardTab; ++i)
            if (auto* menu = dynamic_cast<marmot::MMMenu*>(tabs->getChildren()->objectAtIndex(i)))
                awardTab = menu->getChildByTag(2);
        if (awardTab == nullptr) return nullptr;
        tapNode(awardTab);
        marmot::extension::MMTableView* view = panel->getTableLayer()->getTableView();
        for (unsigned int i = 0; view && i < 6; ++i)
            if (marmot::extension::MMTableViewCell* cell = view->cellAtIndex(i))
                if (auto* row = dynamic_cast<RankAwardCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                    if (row->getKind() == 1) return row;
        return nullptr;
    };

    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        pastMidnight();
        send("GetRanks");
        EXPECT_EQ(world->withState([this](standin::WorldState& state) { return hero(state).yesterdayArenaRank; }), place);
        EXPECT_EQ(arena->m_yesterdayArenaRank, place) << "the place the arena tells for yesterday";
        EXPECT_TRUE(arena->isAwardClaimable(27)) << "the top hundred's daily points";
        RankAwardCell* row = dailyRow();
        ASSERT_NE(row, nullptr) << "the award tab has no daily row";
        EXPECT_TRUE(row->isClaimable()) << "the daily row cannot be taken";
        const Books before = worldNow();
        send("RetrieveFirstAchievedArenaAward 27");
        Books expected = before;
        expected.points += 100;
        EXPECT_EQ(differences(expected, worldNow(), true), "") << "the daily points taken";
        EXPECT_EQ(differences(expected, clientBooks()), "");
        open(PanelType_Mail);
    }

    // First on the ladder when the day turns: the first place's award is due.
    world->withState([this](standin::WorldState& state) { hero(state).arenaRank = 1; });
    pastMidnight();
    send("GetRanks");
    EXPECT_TRUE(world->withState([this](standin::WorldState& state) { return hero(state).canTakeTopArenaAward; }));
}

// The tower's start page tells yesterday's climb: after a climb to floor 8
// of the first tier with 20 stars, the next day's summary (past midnight on
// the world's clock) says 20 stars, that floor, the place the day's ranking
// gave it and the start buff it leaves, and today's climb starts on floor 1;
// a day without a climb leaves no result.
TEST_F(WorldClockScreens, TheTowersYesterdayIsTheDayBeforesClimb)
{
    ASSERT_NO_FATAL_FAILURE(start());
    world->withState([this](standin::WorldState& state) {
        standin::WorldTower& tower = hero(state).tower;
        tower.started = true;
        tower.floor = 8;
        tower.allStars = 20;
        tower.remainingStars = 20;
    });
    pastMidnight();
    GameInfo::getInstance()->setLilianSubIndex(ScrollPanelType_Liudao);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Lilian));
    ASSERT_NE(hub, nullptr);
    auto* page = dynamic_cast<LiudaoLayer*>(hub->getPanel(ScrollPanelType_Liudao));
    ASSERT_NE(page, nullptr);
    send("LiudaoStatus");
    for (int i = 0; i < 10; ++i) kit.frame();
    LiudaoManager* tower = LiudaoManager::shareManager();
    EXPECT_EQ(tower->m_yesterdayStars, 20);
    EXPECT_EQ(tower->m_yesterdaySceneId, 101);
    EXPECT_EQ(tower->m_yesterdayLevelId, 2021) << "floor 8 of the first tier";
    EXPECT_EQ(tower->m_rank, 3) << "below the world's two climbers on floors 30 and 12";
    EXPECT_EQ(tower->m_inheritedBuff, 10) << "5% for every ten stars";
    EXPECT_EQ(tower->m_levelId, 1001) << "today's climb starts on floor 1";
    marmot::MMNode* info = page->getStartNode() ? page->getStartNode()->getChildByTag(0) : nullptr;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(textOf(info->getChildByTag(1)), "20") << "yesterday's stars on the start page";
    EXPECT_EQ(textOf(info->getChildByTag(2)), "3") << "yesterday's place on the start page";

    // A day on which the hero did not climb.
    pastMidnight();
    send("LiudaoStatus");
    EXPECT_EQ(tower->m_yesterdayStars, 0);
    EXPECT_EQ(tower->m_inheritedBuff, 0);
    EXPECT_EQ(textOf(info->getChildByTag(2)), "20开外");
}

// The debate's positions count the minutes held and the insight gained
// there as the world's clock runs: ten minutes on, a position held for 40
// minutes says 50 and three insight a minute more, on its row too; a
// position the hero takes gains him insight minute by minute.
TEST_F(WorldClockScreens, TheDebatesMinutesHeldAndInsightGrowOnTheWorldsClock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    LundaoStatusData* status = Singleton<LundaoManager>::getInstance()->getLundaoStatusData();
    LundaoFightStatusData* fight = status->getLundaoFightStatusData();
    GameInfo::getInstance()->setLilianSubIndex(ScrollPanelType_PVPFight);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Lilian));
    ASSERT_NE(hub, nullptr);
    auto* page = dynamic_cast<PVPFightPanel*>(hub->getPanel(ScrollPanelType_PVPFight));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(status->getCanFight());
    LundaoPositionStatusData* first = fight->getPositonData(0);
    const long long minutes = first->getOccupiedMinutes();
    const int insight = first->getGanwu();
    ASSERT_TRUE(first->getHasPlayer());

    advance(10 * 60);
    send("GetLundaoStatus");
    for (int i = 0; i < 10; ++i) kit.frame();
    EXPECT_EQ(first->getOccupiedMinutes(), minutes + 10);
    EXPECT_EQ(first->getGanwu(), insight + 30);
    PVPFightCell* row = nullptr;
    marmot::extension::MMTableView* rows = page->getTable()->getTableView();
    for (unsigned int i = 0; rows && i < 4 && !row; ++i)
        if (marmot::extension::MMTableViewCell* cell = rows->cellAtIndex(i))
            if (auto* found = dynamic_cast<PVPFightCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                if (found->getPosition() == 0) row = found;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textOf(row->m_lTimeLabel), "已占领" + std::to_string(minutes + 10) + "分钟");
    EXPECT_EQ(textOf(row->m_lAwardLabel), "已获得" + std::to_string(insight + 30) + "因果");

    // The free position taken with a scroll: the hero's insight grows with it.
    const standin::StandInGameServer::Step scroll = world->withState(
        [this](standin::WorldState& state) { return standin::worldGiveItem(state, hero(state), 40125, 1); });
    world->gameServer().push(scroll.reply.typeId, scroll.reply.body);
    settle();
    send("AttackLundao 1 0");
    EXPECT_EQ(fight->getGanwuToday(), 0);
    advance(5 * 60);
    send("GetLundaoStatus");
    EXPECT_EQ(fight->getGanwuToday(), 15) << "five minutes at a position";
    EXPECT_EQ(fight->getPositonData(1)->getOccupiedMinutes(), 5);
}

// The temple's believer ranking runs by the week on the world's clock: the
// popup counts the believers gained in the week, whose award is taken once a
// week; past midnight it names the place the ranking gave the hero
// yesterday; past the next Monday the new week counts afresh and its award
// is due again.
TEST_F(WorldClockScreens, TheTempleRankingsWeekAndYesterdayRunOnTheWorldsClock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const standin::StandInGameServer::Step update = world->withState([this](standin::WorldState& state) {
        hero(state).believers = 120;
        return standin::worldCharacterUpdate(state.tables(), hero(state));
    });
    world->gameServer().push(update.reply.typeId, update.reply.body);
    settle();
    auto popup = [] {
        marmot::MMArray* tips = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
        for (unsigned int i = 0; tips && i < tips->count(); ++i)
            if (auto* found = dynamic_cast<TempleRun_rank*>(tips->objectAtIndex(i))) return found;
        return static_cast<TempleRun_rank*>(nullptr);
    };
    auto reopen = [&] {
        Singleton<TipManager>::getInstance()->removeAllTips();
        ASSERT_TRUE(TempleRunHooks::openRanking) << "the start-up opens no ranking";
        TempleRunHooks::openRanking(nullptr);
        settle();
        for (int i = 0; i < 10; ++i) kit.frame();
        ASSERT_NE(popup(), nullptr);
    };
    auto takenInWorld = [this] {
        return world->withState([this](standin::WorldState& state) { return hero(state).believerRankAwardTaken; });
    };

    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(textOf(popup()->getBelieverLabel()), "120");
    EXPECT_EQ(textOf(popup()->getRankLabel()), "20名开外") << "a new hero had no place yesterday";
    send("TakeBelieverRankAward");
    ASSERT_TRUE(takenInWorld()) << "the week's award";

    pastMidnight();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(textOf(popup()->getRankLabel()), "4") << "below the world's three players of 900, 600 and 400";
    EXPECT_TRUE(takenInWorld()) << "the week's award is taken once a week";

    // Past the next Monday's midnight.
    world->withState([](standin::WorldState& state) {
        const long long week = 7 * kDay;
        const long long sinceMonday = ((state.now() - 4 * kDay) % week + week) % week;
        state.clock.set(state.now() - sinceMonday + week + 30);
    });
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(textOf(popup()->getBelieverLabel()), "0") << "believers gained in the new week";
    EXPECT_FALSE(takenInWorld()) << "the new week's award is due again";
    EXPECT_FALSE(popup()->getTakenStamp()->isVisible());
    EXPECT_EQ(popup()->getSecondsLeft(), 7 * kDay - 30);
    const long long pills = worldNow().bag[40006];
    send("TakeBelieverRankAward");
    EXPECT_FALSE(takenInWorld()) << "no believers gained in the new week";
    EXPECT_EQ(worldNow().bag[40006], pills);
}

// The shop's timed sale runs on the world's clock and ends: moved by half an
// hour, the next list has as many seconds fewer, which the sale tab's
// countdown shows; past its end the list is empty with no time left, the
// sale tab goes and a purchase of an entry takes and gives nothing.
TEST_F(WorldClockScreens, TheTimedSaleEndsOnTheWorldsClock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<long long> told;
    marmot::test::NotificationLog lists({"UIUpdateSaleList"});
    lists.setHook([&](const std::string&, marmot::MMObject*) { told.push_back(ItemManager::shareManager()->getSaleTime()); });
    auto* shop = dynamic_cast<CardsPanel*>(open(PanelType_Macket));
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(told.empty()) << "the shop asked for no sale list";
    const long long left = told.back();
    ASSERT_GT(left, 3600) << "the sale runs";
    // The sale tab, by its tab button.
    marmot::MMNode* tabs = shop->getListHead() ? shop->getListHead()->getCheckNode() : nullptr;
    marmot::MMNode* saleTab = nullptr;
    for (unsigned int i = 0; tabs && tabs->getChildren() && i < tabs->getChildren()->count() && !saleTab; ++i)
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(tabs->getChildren()->objectAtIndex(i)))
            saleTab = menu->getChildByTag(3);
    ASSERT_NE(saleTab, nullptr) << "the shop has no sale tab";
    tapNode(saleTab);
    ASSERT_EQ(shop->getCurrentTab(), 3);

    const long long moved = 1800;
    advance(moved);
    send("GetSaleList");
    EXPECT_EQ(told.back(), left - moved) << "the list after the world's clock moved " << moved << " s";
    kit.frame(1.0);  // the tab's next tick writes what the list told
    std::string shown = "(no countdown)";
    marmot::MMArray* children = shop->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(children->objectAtIndex(i));
        if (label && label->getTag() == CardsPanel::kCountdownTag) shown = label->getString();
    }
    bool agrees = false;
    for (long long t = told.back(); t >= told.back() - 20 && !agrees; --t) agrees = shown == CardsPanel::saleTimeText(t);
    EXPECT_TRUE(agrees) << "the sale tab shows " << shown << " with " << told.back() << " s left";

    advance(told.back() + 60);
    send("GetSaleList");
    EXPECT_EQ(told.back(), 0) << "the sale has ended";
    EXPECT_EQ(shop->getSaleArray()->count(), 0u);
    EXPECT_EQ(shop->getTabNames().size(), 3u) << "the sale tab stays";
    const Books held = worldNow();
    send("BuySaleItem 701 1");
    EXPECT_EQ(differences(held, worldNow(), true), "") << "a purchase of the ended sale";
}

// What a page offers once a day is due again past the world's midnight,
// with the client connected: the VIP shop's offer bought today, the daily
// top-up award taken today, the debate's worship made today.
TEST_F(WorldClockScreens, TheDailyAwardsAreDueAgainPastMidnight)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<standin::StandInGameServer::Step> pushes = world->withState([this](standin::WorldState& state) {
        // Noon of a new day, whatever the hour the test runs: the debate's
        // worship lasts the 23 hours after its day's one-hour fight, so
        // from the first hour after midnight none reaches the next midnight.
        state.clock.set((state.now() / kDay + 1) * kDay + 12 * 3600);
        state.keepTime(hero(state));
        state.debate.running = false;
        state.debate.endsAt = state.now() + 3 * kDay;
        return standin::worldTopUp(state.tables(), hero(state), 60);
    });
    for (const standin::StandInGameServer::Step& step : pushes) world->gameServer().push(step.reply.typeId, step.reply.body);
    settle();
    auto offerBought = [] {
        marmot::MMArray* offers = Singleton<ActivityManager>::getInstance()->getVIPShopItemList();
        auto* first = offers && offers->count() > 0 ? dynamic_cast<VIPShopItemData*>(offers->objectAtIndex(0)) : nullptr;
        return first == nullptr ? -1 : first->isbought ? 1 : 0;
    };
    LundaoStatusData* debate = Singleton<LundaoManager>::getInstance()->getLundaoStatusData();

    send("GetVIPShopItemList");
    send("BuyVIPShopItem 0");
    EXPECT_EQ(offerBought(), 1);
    send("GetDailyTopUpAward");
    EXPECT_TRUE(me()->getHasTakenDailyTopUpAward());
    send("AdmireLundao");
    send("GetLundaoStatus");
    EXPECT_FALSE(debate->getCanAdmire());

    pastMidnight();
    send("GetVIPShopItemList");
    EXPECT_EQ(offerBought(), 0) << "the VIP shop's offer of a new day";
    send("GetLundaoStatus");
    EXPECT_TRUE(debate->getCanAdmire()) << "the debate's worship of a new day";
    EXPECT_FALSE(me()->getHasTakenDailyTopUpAward()) << "the daily top-up award of a new day";
    world->withState([this](standin::WorldState& state) {
        EXPECT_FALSE(hero(state).events.vipShopBought[0]);
        EXPECT_FALSE(hero(state).dailyTopUpTaken);
    });
}

// Worship is due again past the world's midnight with the client connected:
// the page that said "worshipped" offers it again without being opened anew,
// and the world takes the new day's worship with its award.
TEST_F(WorldClockScreens, TheWorshipIsDueAgainPastMidnight)
{
    ASSERT_NO_FATAL_FAILURE(start());
    GameInfo::getInstance()->setAdventrueSubIndex(ScrollPanelType_BaiShen);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Adventrue));
    ASSERT_NE(hub, nullptr);
    auto* page = dynamic_cast<BaiShenLayer*>(hub->getPanel(ScrollPanelType_BaiShen));
    ASSERT_NE(page, nullptr);
    GameInfo* game = GameInfo::getInstance();
    auto agrees = [&](bool due, int days) {
        world->withState([&](standin::WorldState& state) {
            EXPECT_EQ(hero(state).canWorship, due) << "the world";
            EXPECT_EQ(hero(state).worshipDays, days) << "the world's days of worship";
        });
        EXPECT_EQ(game->CanFenbao, due) << "the client's model";
        EXPECT_EQ(game->FenbaoAccDays, days) << "the client's days of worship";
        EXPECT_EQ(page->getMobaiNode()->isVisible(), due) << "the worship button";
        EXPECT_EQ(page->getYimobaiNode()->isVisible(), !due) << "the \"worshipped\" sign";
    };
    ASSERT_NO_FATAL_FAILURE(agrees(true, 0));
    auto worship = [&] {
        Books before = worldNow();
        send("TryFenbao");
        Books after = worldNow();
        EXPECT_EQ(after.bag[40006], before.bag[40006] + 2) << "the award the page previews";
        EXPECT_EQ(differences(after, clientBooks()), "");
    };
    worship();
    agrees(false, 1);

    pastMidnight();
    settle();
    for (int i = 0; i < 10; ++i) kit.frame();
    agrees(true, 1);
    worship();
    agrees(false, 2);
}

// The daily peach's page keeps the world's hours and day with the client
// connected: its clock is the world's, the evening window opens at 18:00 on
// the world's clock with the page as it stands, the next day both windows are
// to come again and the noon peach is eaten anew, its 30 stamina given each
// time.
TEST_F(WorldClockScreens, TheDailyPeachFollowsTheWorldsHoursAndDay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Half a minute past noon of the world's next day.
    world->withState([](standin::WorldState& state) { state.clock.set((state.now() / kDay + 1) * kDay + 12 * 3600 + 30); });
    GameInfo::getInstance()->setAdventrueSubIndex(ScrollPanelType_Peach);
    auto* hub = dynamic_cast<MMScrollPanel*>(open(PanelType_Adventrue));
    ASSERT_NE(hub, nullptr);
    auto* page = dynamic_cast<PeachPanel*>(hub->getPanel(ScrollPanelType_Peach));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getInfoNode(), nullptr);
    ASSERT_NE(page->getButtonNode(), nullptr);
    const char* open = PeachPanel::stateText(PeachPanel::kOpen);
    const char* eaten = PeachPanel::stateText(PeachPanel::kEaten);
    const char* notYet = PeachPanel::stateText(PeachPanel::kNotYet);
    // The world, the client's model and the page's words and button.
    auto agrees = [&](const std::string& cells, bool button) {
        for (int i = 0; i < 10; ++i) kit.frame();
        long long now = 0;
        world->withState([&](standin::WorldState& state) {
            now = state.now();
            EXPECT_EQ(me()->getPeachEatNoon(), hero(state).peachNoon) << "the noon peach in the client's model";
            EXPECT_EQ(me()->getPeachEatNight(), hero(state).peachNight) << "the evening peach in the client's model";
        });
        EXPECT_LE(page->getClock(), now + 20);
        EXPECT_GE(page->getClock(), now) << "the page's clock is behind the world's by " << now - page->getClock()
                                         << " s";
        const std::string shown = textOf(page->getInfoNode()->getChildByTag(0)->getChildByTag(0)) + "/" +
                                  textOf(page->getInfoNode()->getChildByTag(1)->getChildByTag(0));
        EXPECT_EQ(shown, cells);
        EXPECT_EQ(page->getButtonNode()->isVisible(), button) << "the eat button";
    };
    auto eat = [&] {
        Books expected = worldNow();
        expected.stamina += 30;
        send("EatDailyPeach");
        EXPECT_EQ(differences(expected, worldNow(), true), "") << "a peach's stamina";
        EXPECT_EQ(differences(expected, clientBooks()), "");
    };
    {
        SCOPED_TRACE("noon");
        agrees(std::string(open) + "/" + notYet, true);
        eat();
        agrees(std::string(eaten) + "/" + notYet, false);
    }
    {
        SCOPED_TRACE("the evening, the page left open");
        advance(6 * 3600);
        settle();
        agrees(std::string(eaten) + "/" + open, true);
        eat();
        agrees(std::string(eaten) + "/" + eaten, false);
    }
    {
        SCOPED_TRACE("past midnight");
        pastMidnight();
        settle();
        agrees(std::string(notYet) + "/" + notYet, false);
    }
    {
        SCOPED_TRACE("the next noon");
        advance(12 * 3600);
        settle();
        agrees(std::string(open) + "/" + notYet, true);
        eat();
        agrees(std::string(eaten) + "/" + notYet, false);
    }
}

}  // namespace
