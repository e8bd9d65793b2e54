#include "SessionTestHarness.h"

#include "Classes/main/MainScheduler.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "tests/support/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <atomic>

using sessiontest::Harness;

namespace {

Msg* named(const char* name, const std::string& body = std::string())
{
    auto* msg = new Msg();
    msg->setName(name);
    if (!body.empty()) {
        char* bytes = new char[body.size()];
        std::memcpy(bytes, body.data(), body.size());
        msg->setBody(bytes, static_cast<int>(body.size()));
    }
    return msg;
}

}  // namespace

TEST(MessageHandler, OneMessagePerFrameInArrivalOrder)
{
    Harness h({"ItemUse", "ItemGet"});
    MessageHandler* handler = MessageHandler::shareMessageHandler();
    handler->postAndRelease(named("ItemUse", "a"));
    handler->postAndRelease(named("ItemGet", "b"));
    handler->postAndRelease(named(nullptr));
    EXPECT_EQ(handler->pendingCount(), 2u) << "a message without a name is not queued";

    h.frame();
    ASSERT_EQ(h.names(), (std::vector<std::string>{"ItemUse"}));
    EXPECT_EQ(h.events[0].body, "a");
    h.frame();
    ASSERT_EQ(h.names(), (std::vector<std::string>{"ItemUse", "ItemGet"}));
    h.frame();
    EXPECT_EQ(h.events.size(), 2u);
}

TEST(MessageHandler, LoadingListHidesTheIndicatorAfterTheObservers)
{
    Harness h;
    MessageHandler* handler = MessageHandler::shareMessageHandler();
    EXPECT_EQ(handler->loadingList().size(), 185u);  // 184 and the sale purchase
    EXPECT_STREQ(handler->loadingList().front(), "CharacterLogin");
    EXPECT_STREQ(handler->loadingList().back(), "ShareGameResult");

    // The observer runs before the indicator is hidden.
    struct Observer : marmot::MMObject {
        Harness* h = nullptr;
        std::vector<bool> shownWhenObserved;
        void on(marmot::MMObject*) { shownWhenObserved.push_back(h->loadingShown()); }
    };
    auto* observer = new Observer();
    observer->h = &h;
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        observer, callfuncO_selector(Observer::on), "ItemUse", nullptr);

    struct Case {
        const char* name;
        bool hides;
    };
    // A sale purchase's reply ends its wait too, or a purchase that went
    // through would end in the unstable-network toast.
    const Case cases[] = {{"ItemUse", true},        {"generalError", true},    {"GeneralError", false},
                          {"DataUnkownType", false}, {"removeLoading", false}, {"ShareGameResult", true},
                          {"DataBuySaleItem", true}};
    UILoading* loading = Harness::loading();
    for (const Case& c : cases) {
        // One request time-out counted, then waiting again.
        loading->removeLoading();
        loading->resetTimeoutCount();
        loading->addLoading(true, false, false);
        h.frame();  // a new timer's first tick passes
        h.advance(UILoading::kRequestSeconds + 0.1f);
        ASSERT_EQ(loading->getTimeoutCount(), 1) << c.name;
        loading->addLoading(false, false, false);

        handler->postAndRelease(named(c.name));
        h.frame();
        EXPECT_EQ(h.loadingShown(), !c.hides) << c.name;
        EXPECT_EQ(loading->getTimeoutCount(), c.hides ? 0 : 1) << c.name;
    }
    EXPECT_EQ(observer->shownWhenObserved, std::vector<bool>{true});
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(observer);
    observer->release();
}

TEST(MessageHandler, PostingThreadsAndTheMainThreadShareTheQueue)
{
    Harness h({"ItemGet"});
    MessageHandler* handler = MessageHandler::shareMessageHandler();
    constexpr int kPerThread = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([handler] {
            for (int i = 0; i < kPerThread; ++i) handler->postEvent("ItemGet");
        });
    }
    int dispatched = 0;
    while (dispatched < 4 * kPerThread) {
        if (handler->pendingCount() > 0) {
            h.frame();
            ++dispatched;
        }
    }
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(h.count("ItemGet"), 4 * kPerThread);
    EXPECT_EQ(handler->pendingCount(), 0u);
}

// A request that costs something holds the indicator until the server
// answers it, and any answer the server gives to it ends the wait: its own
// reply, an error reply, or the status its screen's refusal comes with
// (alchemy without its materials, a summon the cool-down holds back). The
// hero's figures and holdings pushed before the answer, and the listed
// replies of other screens, do not end it. Once the wait has ended, no
// time-out follows: no network toast, none counted.
TEST(MessageHandler, APaidRequestWaitsForAnAnswerToItself)
{
    using standin::StandInGameServer;
    Harness h({"CharacterLogin"});
    h.withUserController();
    h.server.onCommand("PlatformLogin", std::vector<standin::StandInGameServer::Step>{standin::StandInGameServer::Step::makeReply(1, "", 0)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("CharacterLogin"));
    ASSERT_TRUE(h.deliverAll());
    // The player's record and state came with it, as the character controller notes:
    // the login named him, and the session stays.
    GameInfo::getInstance()->setPlayerNamed(true);
    GameInfo::getInstance()->setPlayerStateCame(true);
    UILoading* loading = Harness::loading();
    loading->removeLoading();

    struct Case {
        const char* command;
        std::vector<const char*> notAnswers;  // pushed first: the wait goes on
        const char* answer;
    };
    const std::vector<const char*> pushes = {"CharacterUpProperty", "ItemGet", "UpdateHorse"};
    const Case cases[] = {
        {"MakeAlchemist 3", {"CharacterUpProperty", "ItemGet", "GetGhostLordList"}, "DataMakeAlchimest"},
        {"MakeAlchemist 3", {"GetGhostLordList", "TempleRanks"}, "DataGetAlchimestStatus"},
        {"SummonGhostLord false", {"DataGetAlchimestStatus", "ItemGet"}, "SummonGhostLord"},
        {"SummonGhostLord true", {"CharacterUpProperty", "DataGetAlchimestStatus"}, "GetGhostLordList"},
        {"RefreshHorseGenius 91 1 true", pushes, "DataRefreshHorseGenius"},
        {"RefreshHorseGenius 91 2 false", pushes, "DataRefreshHorseGenius"},
        {"ActivateHorseGenius 91 2", pushes, "DataActivateHorseGenius"},
        {"ActivateHorseGenius 91 2", pushes, "ExecutionError"},
        {"RefreshHorseGenius 91 1 true", pushes, "generalError"},
        {"BuyVIPShopItem 4", pushes, "DataBuyVIPShopItem"},
        // Feeding magic items takes the items fed.
        {"LvUpMagic 8002 8004,8005", {"CharacterUpProperty", "MagicGet", "NpcUpProperty"}, "DataLevelUpMagic"},
        {"LvUpMagicAll 8002 1", {"CharacterUpProperty", "MagicGet", "NpcUpProperty"}, "DataLevelUpMagic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string verb = std::string(c.command).substr(0, std::string(c.command).find(' '));
        h.server.onCommand(verb, std::vector<standin::StandInGameServer::Step>{});
        loading->resetTimeoutCount();
        // A case repeating the last one's request is a later press, not a double click's second click.
        h.kit.frame(UILoading::kPressSeconds);
        GameManager::shareManager()->sendMessage(c.command, false);
        ASSERT_TRUE(h.loadingShown());
        for (const char* push : c.notAnswers) {
            h.deliver(push);
            EXPECT_TRUE(h.loadingShown()) << "\"" << push << "\" ended the wait";
        }
        h.deliver(c.answer);
        EXPECT_FALSE(h.loadingShown()) << "\"" << c.answer << "\" did not end the wait";
        h.advance(UILoading::kRequestSeconds + 0.5f);
        EXPECT_EQ(loading->getTimeoutCount(), 0);
        EXPECT_NE(h.toast(), "您当前的网络不稳定，请稍后重试操作");
        // What the error replies opened goes, for the next case.
        loading->removeLoading();
        Singleton<MessageBoxManager>::getInstance()->dismissAll();
    }
}

// One press, one purchase, however fast the server: a double click on a paid
// button whose answer came before the second click (the wheel already gone)
// sends one request, also when a long frame came just before the first click
// (the double click's time is the clock's, from the tap); a double click on
// a free button that asks the server (a mail's 领取) sends one request too;
// a press after a double click's time, another button, or a free request no
// tap sent are sent as ever.
TEST(MessageHandler, ADoubleClickOnAPaidButtonBuysOnceHoweverFastTheAnswer)
{
    using standin::StandInGameServer;
    Harness h({"CharacterLogin"});
    h.withUserController();
    h.server.onCommand("PlatformLogin", std::vector<standin::StandInGameServer::Step>{standin::StandInGameServer::Step::makeReply(1, "", 0)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("CharacterLogin"));
    ASSERT_TRUE(h.deliverAll());
    GameInfo::getInstance()->setPlayerNamed(true);
    GameInfo::getInstance()->setPlayerStateCame(true);
    UILoading* loading = Harness::loading();
    loading->removeLoading();
    std::atomic<int> refines{0};
    std::atomic<int> friends{0};
    std::atomic<int> attachments{0};
    h.server.setCommandListener([&](const standin::StandInGameServer::Command& command) {
        if (command.verb == "RefreshHorseGenius") ++refines;
        if (command.verb == "GetFriends") ++friends;
        if (command.verb == "GetAttach") ++attachments;
    });
    h.server.onCommand("RefreshHorseGenius", std::vector<standin::StandInGameServer::Step>{});
    h.server.onCommand("GetFriends", std::vector<standin::StandInGameServer::Step>{});
    h.server.onCommand("GetAttach", std::vector<standin::StandInGameServer::Step>{});

    // The talents' paid refine and silver refine, and a mail's free 领取, as
    // their buttons send them.
    struct Buttons : marmot::MMObject {
        void paid(marmot::MMObject*) { GameManager::shareManager()->sendMessage("RefreshHorseGenius 91 1 true", false); }
        void silver(marmot::MMObject*) { GameManager::shareManager()->sendMessage("RefreshHorseGenius 91 1 false", false); }
        void claim(marmot::MMObject*) { GameManager::shareManager()->sendMessage("GetAttach 7", false); }
    };
    auto* buttons = new Buttons();
    marmot::MMMenuItem* paid = marmot::MMMenuItem::create(buttons, menu_selector(Buttons::paid));
    paid->setContentSize(marmot::MMSize(200, 80));
    paid->setPosition(marmot::MMPoint(320, 300));
    marmot::MMMenuItem* silver = marmot::MMMenuItem::create(buttons, menu_selector(Buttons::silver));
    silver->setContentSize(marmot::MMSize(200, 80));
    silver->setPosition(marmot::MMPoint(320, 500));
    marmot::MMMenuItem* claim = marmot::MMMenuItem::create(buttons, menu_selector(Buttons::claim));
    claim->setContentSize(marmot::MMSize(200, 80));
    claim->setPosition(marmot::MMPoint(320, 700));
    marmot::MMMenu* menu = marmot::MMMenu::create(paid, silver, claim, nullptr);
    menu->setPosition(marmot::MMPoint(0, 0));
    h.kit.scene()->addChild(menu);
    // Time passes on the director's scheduler, as in a real run, where the
    // indicator's own timers pause while it is off the scene.
    MainScheduler::setForTests(nullptr);
    const auto pass = [&](float seconds) {
        EXPECT_TRUE(h.waitQuiet());
        for (float left = seconds; left > 0.0f; left -= 1.0f / 60) h.kit.frame(std::min(left, 1.0f / 60));
    };
    pass(0.0f);

    const auto sent = [&](const std::atomic<int>& counter) {
        EXPECT_TRUE(h.waitQuiet());
        return counter.load();
    };
    h.kit.tap(320, 300);
    EXPECT_EQ(sent(refines), 1);
    ASSERT_TRUE(h.loadingShown());
    // The answer is read before the second click: the wheel is gone.
    h.deliver("DataRefreshHorseGenius");
    ASSERT_FALSE(h.loadingShown());
    pass(0.06f);
    h.kit.tap(320, 300);
    EXPECT_EQ(sent(refines), 1) << "the double click's second click bought again";
    EXPECT_FALSE(h.loadingShown()) << "a click that sends nothing waits for nothing";
    // Another paid button within the same time is a press of its own.
    h.kit.tap(320, 500);
    EXPECT_EQ(sent(refines), 2);
    h.deliver("DataRefreshHorseGenius");
    // A press once a double click's time has passed buys again.
    pass(UILoading::kPressSeconds);
    h.kit.tap(320, 300);
    EXPECT_EQ(sent(refines), 3) << "a press after the double click's time is a press";
    h.deliver("DataRefreshHorseGenius");
    pass(1.0f);
    h.kit.tap(320, 300);
    EXPECT_EQ(sent(refines), 4) << "a press a second later is a press";
    h.deliver("DataRefreshHorseGenius");

    // The client busy for 0.4 s just before the paying tap: the click waits
    // in the window's queue and is handed over as the next frame begins,
    // and that frame's time counts the 0.4 s that passed before it. The
    // second click, 0.3 s after the first by the clock, is the double click's.
    pass(1.0f);
    marmot::test::HeadlessHarness& window = h.kit.harness();
    window.advanceClock(0.4);
    window.click(320, 960 - 300);  // window points, origin top left
    EXPECT_EQ(sent(refines), 5);
    h.kit.frame(1.0 / 60);
    h.deliver("DataRefreshHorseGenius");
    ASSERT_FALSE(h.loadingShown());
    pass(0.3f - 1.0f / 60);
    window.click(320, 960 - 300);
    EXPECT_EQ(sent(refines), 5) << "a long frame before the first click let its double click buy again";
    h.kit.frame(1.0 / 60);
    pass(UILoading::kPressSeconds);

    // A mail's 领取 costs nothing, and a double click on it still claims once;
    // a press later claims again.
    h.kit.tap(320, 700);
    EXPECT_EQ(sent(attachments), 1);
    h.deliver("DataGetAttach");
    ASSERT_FALSE(h.loadingShown());
    pass(0.06f);
    h.kit.tap(320, 700);
    EXPECT_EQ(sent(attachments), 1) << "the double click's second click claimed again";
    pass(UILoading::kPressSeconds);
    h.kit.tap(320, 700);
    EXPECT_EQ(sent(attachments), 2) << "a press after the double click's time is a press";
    h.deliver("DataGetAttach");

    // A free request asked twice at once goes out twice.
    GameManager::shareManager()->sendMessage("GetFriends", false);
    GameManager::shareManager()->sendMessage("GetFriends", false);
    EXPECT_EQ(sent(friends), 2);
    loading->removeLoading();

    h.server.setCommandListener(nullptr);
    menu->removeFromParentAndCleanup(true);
    buttons->release();
}
