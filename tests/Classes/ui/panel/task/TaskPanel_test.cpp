// The campaign screens on a headless screen against the stand-in game server:
// the panel's fetch, attacks from the rows, the touch gate of the list, the
// paid reset prompt, the level detail's sweep button and the sweep popup,
// with screenshots of the expanded level and of the popup.

#include "tests/Classes/main/controller/CharacterControllerHarness.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <filesystem>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskAttackAwardData.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/task/TaskAttackCell.h"
#include "Classes/ui/panel/task/TaskAttackInfo.h"
#include "Classes/ui/panel/task/TaskAwardTable.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "Classes/ui/panel/task/data/TaskDataCenter.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/panel/task/table/TaskMenuTable.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/textures/MMTextureCache.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/CampaignFixtures.h"
#include "tests/support/game/KitScreen.h"

using charactertest::ControllerTest;
using marmot::MMNode;
using marmot::MMPoint;
using standin::StandInGameServer;

namespace {

namespace fs = std::filesystem;

// Reply ids given to `Step::makeReply` together with a message. The two are separate arguments, so
// a test has to pair each id with the message type that belongs to it.
enum : int { kGetLevelRecordsToClient = 51, kDataAttackLevel = 151, kBuyAttackLevelTimes = 152, kSweepLevelRes = 154 };

// The staged campaign resources (sheet, row backgrounds, tables) copied into
// the test's tree; the kit's layouts are copied by the screen already.
void copyCampaignResources(const marmot::test::ResourceFixture& files)
{
    // The test works on copies in its own tree, so the staged folder is only read from here.
    const fs::path from(uikit::stagedResourceFolder());
    const fs::path to(files.root() + "/res");
    for (const char* piece : {"image/ui/task", "image/ui/common", "config/XScene.csv", "config/XLevel.csv",
                              "config/XLevelTalk.csv", "config/XSpiritPrice.csv", "config/XLevelReset.csv",
                              "config/XRewardLogin.csv", "config/XRewardRelation.csv"}) {
        // With an error code passed in, neither call throws. A piece that cannot be copied is
        // passed over without a word, and the lack shows up later, in whichever test needs that
        // table or image.
        std::error_code error;
        // Copying a single file needs its folder to be there already. `recursive` matters for the
        // two image folders, and `overwrite_existing` lets a piece that is already in the tree be
        // replaced.
        fs::create_directories((to / piece).parent_path(), error);
        fs::copy(from / piece, to / piece, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    }
}

std::string text(MMNode* node)
{
    // The cast gives null both for a null node and for a node of another class, so a wrong lookup
    // fails a comparison with "?" instead of crashing the test.
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : std::string("?");
}

// The first item of the menu at tag 0 of a button group.
MMNode* firstItem(MMNode* group)
{
    // Nothing is checked on the way: the group needs a menu at tag 0 with at least one item,
    // otherwise this dereferences null. Both the row's buttons and the level detail's button are
    // reached through here.
    return static_cast<MMNode*>(group->getChildByTag(0)->getChildren()->objectAtIndex(0));
}

// The world centre of a node's box.
MMPoint centreOf(MMNode* node)
{
    // The centre is taken in the node's own space and then converted, so the position and scale of
    // its parents are included. The result can go straight to `tapAt`.
    const marmot::MMSize size = node->getContentSize();
    return node->convertToWorldSpace(MMPoint(size.width / 2, size.height / 2));
}

// Fixture for the panel tests. It signs a character in and connects to the scripted server, so a
// test body starts with the login command already received. A test then scripts the server's reply
// first and triggers the request second.
class CampaignScreen : public ControllerTest {
protected:
    // These are the notifications the harness records from the start. A test that waits for
    // another one has to register it with `h.observe` before the event can happen.
    CampaignScreen()
        : ControllerTest({"connected", "UIGetLevelRecord", "UISweepLevel", "UIUpdateFightResult",
                          "UI_Task_RefreshLevel"})
    {
        // Copied first, so the tables and images are in place before anything below, or in a test,
        // can read them.
        copyCampaignResources(files);
        // The manager is shared by the whole process. It is reset here as well as in the
        // destructor, so levels left by an earlier test cannot leak in.
        TaskManager::resetForTests();
        TaskManager::shareManager()->init(nullptr, nullptr);
        person = signIn(501, 10);
        // The person's numbers are kept as strings. VIP 2 is the lowest level at which the paid
        // reset is offered, and the 500 is the balance that the scripted replies later replace
        // with 480 or 440.
        person->vip = "2";
        person->stamina = "30";
        person->dollar = "500";
        // Both callbacks capture this fixture and read the person at each call, so a test can
        // change `vip` or `dollar` midway. They must not outlive the fixture, which is why the
        // destructor resets the source.
        CurrencyPromptSource::premiumCurrency = [this] { return person->dollar; };
        CurrencyPromptSource::vipLevel = [this] { return std::atoi(person->vip.c_str()); };
        h.withUserController();
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        EXPECT_TRUE(h.runUntil("connected"));
        // Waiting for the login command fixes its place as the first one recorded. `sent` and
        // `waitSent` both count on that.
        EXPECT_TRUE(h.server.waitForCommands(1));
    }
    ~CampaignScreen() override
    {
        // A test may end without having opened a panel, so null is allowed here and in the release
        // macro. The panel leaves the scene before the fixture's own reference is given up.
        if (panel) panel->removeFromParentAndCleanup(true);
        MM_SAFE_RELEASE(panel);
        CurrencyPromptSource::reset();
        TaskManager::resetForTests();
    }

    // Level records: each "id:star:attacks".
    static Vx::Protocol::GetLevelRecords records(std::initializer_list<Vx::Protocol::LevelRecord> list, int sweep = 0)
    {
        Vx::Protocol::GetLevelRecords reply;
        reply.set_currentsceneid(1);
        reply.set_currentlevelid(50001);
        for (const auto& r : list) *reply.add_recordlist() = r;
        // The default of 0 leaves no sweep cool-down running.
        reply.set_nextsweeptime(sweep);
        return reply;
    }

    // The panel on the screen, filled from the server's records.
    void open(const Vx::Protocol::GetLevelRecords& reply)
    {
        // Scripted before the panel joins the scene, because entering the scene is what sends the
        // request.
        h.server.onCommand("GetLevelRecords", {standin::StandInGameServer::Step::makeReply(kGetLevelRecordsToClient, reply)});
        panel = TaskPanel::create();
        // `create` hands back an autoreleased object. The extra reference keeps the panel alive
        // while a test takes it out of the scene and puts it back.
        panel->retain();
        panel->setPosition(MMPoint(320, 480));
        h.kit.scene()->addChild(panel);
        // A failed `ASSERT` leaves only this helper, not the calling test, which then goes on with
        // a panel that was never filled.
        ASSERT_TRUE(h.runUntil("UIGetLevelRecord"));
        h.kit.frame();
    }

    // The campaign commands sent after the login: every one written so far.
    std::vector<std::string> sent()
    {
        // Waits until traffic has settled, so that a test expecting no command does not pass
        // merely because it looked too early.
        h.waitQuiet();
        std::vector<std::string> out;
        const auto commands = h.server.commands();
        // Starts at 1 to skip the login and cuts each line after its first space, so a line "7
        // AttackLevel 50002" becomes "AttackLevel 50002". A line without a space stays whole,
        // since `npos + 1` wraps to 0.
        for (size_t i = 1; i < commands.size(); ++i) out.push_back(commands[i].line.substr(commands[i].line.find(' ') + 1));
        return out;
    }

    // The count leaves out the login, as in `sent`: `waitSent(2)` waits until the server holds
    // three commands, the login, the records request and one more.
    bool waitSent(size_t count) { return h.server.waitForCommands(count + 1); }

    marmot::extension::MMTableView* levelView() { return panel->getLevelTable()->getTableView(); }

    // The row showing cell index `index`, when the view has it.
    TaskCell* row(unsigned index)
    {
        // The view has cells only for rows it currently shows, so null is a normal answer for a
        // row scrolled away. Callers that dereference the result need the row in view.
        marmot::extension::MMTableViewCell* cell = levelView()->cellAtIndex(index);
        return cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
    }

    // The rows' level ids ("2"/"3"/"4" for the closing rows by kind).
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        DT_TaskLevel* list = panel->getDataCenter()->getMenuData()->getTaskLevel();
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(list->getData(), object)
        {
            auto* cell = static_cast<DT_TaskLevelCell*>(object);
            // The cast alone cannot pick out ordinary levels, because an explore row of type 3
            // carries a `TaskLevel` too. The type is therefore checked as well, and a closing row
            // gives its type number.
            auto* level = dynamic_cast<TaskLevel*>(cell->getData());
            out.push_back(cell->getDataType() == 1 && level ? level->id : std::to_string(cell->getDataType()));
        }
        return out;
    }

    void tapAt(const MMPoint& point)
    {
        // Takes world coordinates. The frame after the tap lets the screen act on it before the
        // test looks at the result.
        h.kit.tap(point.x, point.y);
        h.kit.frame();
    }
    // The row's attack button.
    void tapButton(TaskCell* cell) { tapAt(centreOf(firstItem(cell->getBtnNode()))); }
    // The row's body, away from its buttons.
    void tapBody(TaskCell* cell)
    {
        // The point lies at 30% of the background's width and half its height; on a background 600
        // by 100 that is (180, 50).
        MMNode* background = cell->getTaskExNode()->getChildByTag(3);
        const marmot::MMSize size = background->getContentSize();
        tapAt(background->convertToWorldSpace(MMPoint(size.width * 0.3f, size.height * 0.5f)));
    }

    // Null while the row is folded, because the detail is looked up as a child of the row by its
    // tag.
    TaskInfo* detail(TaskCell* cell) { return dynamic_cast<TaskInfo*>(cell->getChildByTag(TaskCell::kDetailTag)); }

    Person* person = nullptr;
    // Null until a test opens a panel. Whoever sets it must also retain it, since the destructor
    // releases it.
    TaskPanel* panel = nullptr;
};

TEST_F(CampaignScreen, EnteringFetchesOnceAndTheListGrowsAfterAWin)
{
    // The record reads id, stars, attacks today. The list reaches two levels past the last beaten
    // one: 50001 beaten shows up to 50003, and the win on 50002 further down extends it to 50004.
    open(records({campaign::record(50001, 3, 1)}));
    EXPECT_EQ(sent(), std::vector<std::string>{"GetLevelRecords"});
    EXPECT_EQ(panel->getMenuTable()->getData()->getSceneCount(), 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"50001", "50002", "50003"}));
    EXPECT_EQ(text(panel->getSceneDescLabel()), "初入江湖，小镇附近盗匪横行");

    // Entering again shows the stored records at once and sends nothing.
    panel->removeFromParentAndCleanup(false);
    // The panel survived the removal through the fixture's reference and was not cleaned up.
    // Adding it again runs its entry a second time, and the count of one command shows that the
    // stored records were used.
    h.kit.scene()->addChild(panel);
    h.kit.frame();
    EXPECT_EQ(sent().size(), 1u);

    // A tap on the second row's button attacks it; the reply adds its stars.
    Vx::Protocol::AttackLevel won;
    won.set_levelid(50002);
    won.set_star(2);
    won.set_attackcounttoday(1);
    won.set_sceneid(1);
    marmot::test::BattleScript battle;
    battle.level(50002).star(2);
    // One command gets two answers in order: first the battle, then the level's new data. Both
    // carry two stars for 50002, so the fight and the stored result agree.
    h.server.onCommand("AttackLevel", {battle.step(), standin::StandInGameServer::Step::makeReply(kDataAttackLevel, won)});
    ASSERT_NE(row(1), nullptr);
    tapButton(row(1));
    ASSERT_TRUE(waitSent(2));
    EXPECT_EQ(sent().back(), "AttackLevel 50002");
    EXPECT_EQ(GameInfo::getInstance()->CurLevelId, "50002");
    // The number is a running total, not a count from now on. The panel's first fill already
    // posted this event once, so 2 waits for the one caused by the win.
    ASSERT_TRUE(h.runUntil("UIGetLevelRecord", 2));
    h.kit.frame();
    EXPECT_EQ(TaskManager::shareManager()->getTaskLevelByID(50002)->star, "2");
    EXPECT_EQ(rows(), (std::vector<std::string>{"50001", "50002", "50003", "50004"}));
}

// The campaign opened while the client reconnects (the connection broke and
// the server is away): its request for the level records cannot go out and
// is kept, with no network toast for a request that never left (the
// reconnecting note says why nothing comes). Once the server is back and the
// reconnect's login is answered, the screen asks again and fills with scenes
// and levels, without the player leaving it.
TEST_F(CampaignScreen, ACampaignOpenedDuringAnOutageFillsWhenTheClientIsBack)
{
    using Step = standin::StandInGameServer::Step;
    // Neither event is in the fixture's list, so both are registered before the connection is
    // broken.
    h.observe("reconnect");
    h.observe("CharacterLogin");
    // The handler keeps its own share of the flag, so the flag lives as long as the handler does.
    // Being atomic, it can be read on whichever thread the server uses while the test sets it.
    auto serverUp = std::make_shared<std::atomic<bool>>(false);
    // Until the flag is set, each login attempt is met by closing the connection, which keeps the
    // client in its reconnecting state for as long as the test needs.
    h.server.onCommand("PlatformLogin", [serverUp](const standin::StandInGameServer::Command&) {
        if (serverUp->load()) return std::vector<Step>{Step::makeReply(1, "", 0)};
        return std::vector<Step>{Step::makeClose()};
    });
    h.server.onCommand("GetLevelRecords",
                       {Step::makeReply(kGetLevelRecordsToClient, records({campaign::record(50001, 3, 1)}))});
    const double brokeAt = h.seconds();
    h.server.closeConnection();
    ASSERT_TRUE(h.runUntil("reconnect"));
    ASSERT_TRUE(GameManager::shareManager()->reconnecting());

    panel = TaskPanel::create();
    panel->retain();
    panel->setPosition(MMPoint(320, 480));
    h.kit.scene()->addChild(panel);
    h.kit.frame();
    EXPECT_EQ(h.toast(), "") << "a toast for a request that never went out";
    EXPECT_FALSE(h.loadingShown()) << "a ring for a request that never went out";
    // Either no menu yet or a menu without a list is accepted. The null test has to come first, as
    // the second half dereferences the menu.
    DT_TaskMenu* menu = panel->getDataCenter()->getMenuData();
    EXPECT_TRUE(menu == nullptr || menu->getTaskLevel() == nullptr) << "nothing to show yet";

    // Set only after the checks on the empty screen, so the client cannot get back in while they
    // run.
    serverUp->store(true);
    ASSERT_TRUE(h.runUntil("CharacterLogin"));
    // The kept ask goes out once the login's replies have been dispatched.
    for (int i = 0; i < 60 && !h.runUntil("UIGetLevelRecord"); ++i) h.frame();
    // The loop above may also end by using up its 60 rounds. An event already seen satisfies this
    // check at once, so it fails only if the records never came.
    ASSERT_TRUE(h.runUntil("UIGetLevelRecord"));
    h.kit.frame();
    const double filledAt = h.seconds() - brokeAt;
    // `sent` drops just the very first command, so the list can also hold logins from the
    // reconnect. That is why the requests are counted by name instead of comparing the whole list.
    const std::vector<std::string> lines = sent();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetLevelRecords"), 1) << "asked once, when back";
    EXPECT_EQ(panel->getMenuTable()->getData()->getSceneCount(), 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"50001", "50002", "50003"}));
    EXPECT_EQ(text(panel->getSceneDescLabel()), "初入江湖，小镇附近盗匪横行");
    std::printf("state: campaign opened during the outage: filled %.2f s (scripted) after the break, rows %zu\n",
                filledAt, rows().size());
    // The note of the request that did not go out has done its part.
    Singleton<MMToast>::getInstance()->complete();
    h.kit.frame();
    const std::string shots = uikit::stagedResourceFolder() + "/../screenshots";
    fs::create_directories(shots);
    h.kit.screenshot(shots + "/campaign_after_outage.png");

    // Left, the screen asks nothing more: another break and return sends no
    // request of its.
    panel->removeFromParentAndCleanup(false);
    // The panel is out of the scene but still alive through the fixture's reference, so a request
    // kept by mistake would go out after this second break.
    h.server.closeConnection();
    // The first `CharacterLogin` recorded came from the earlier return, so this waits for a second
    // one.
    ASSERT_TRUE(h.runUntil("CharacterLogin", 2));
    const std::vector<std::string> later = sent();
    EXPECT_EQ(std::count(later.begin(), later.end(), "GetLevelRecords"), 1);
}

TEST_F(CampaignScreen, ASceneAskedForWhileFetchingIsSelectedOnceTheMenuIsBuilt)
{
    // Set before the panel exists, so the wish is already pending while the records are on their
    // way. Building the menu uses it up, and it reads -1 afterwards.
    GameInfo::getInstance()->setTujianTaskLevel(2);
    open(records({campaign::record(50001, 3, 1)}));
    EXPECT_EQ(GameInfo::getInstance()->getTujianTaskLevel(), -1);
    DT_TaskMenu* menu = panel->getDataCenter()->getMenuData();
    // Scene ids start at 1 and the focus index at 0, so scene 2 is index 1. Nothing in it is
    // beaten yet, and its first two levels are listed.
    EXPECT_EQ(menu->getFocusIdx(), 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"50006", "50007"}));
    EXPECT_EQ(panel->getMenuTable()->getTableView()->cellAtIndex(2) != nullptr, true) << "the buttons were filled";

    // Scene 1 is open, scene 3 is locked and inert.
    auto tapScene = [this](unsigned index) {
        // The cell is not checked for null, so the scene's button has to be within the visible
        // part of the menu.
        marmot::extension::MMTableViewCell* cell = panel->getMenuTable()->getTableView()->cellAtIndex(index);
        tapAt(centreOf(cell->getChildByTag(TaskMenuTable::kButtonTag)));
    };
    // The locked scene is tapped first, while scene 2 is selected, so an unchanged index of 1
    // shows that the tap was ignored.
    tapScene(2);
    EXPECT_EQ(menu->getFocusIdx(), 1);
    tapScene(0);
    EXPECT_EQ(menu->getFocusIdx(), 0);
    EXPECT_EQ(rows().front(), "50001");
}

TEST_F(CampaignScreen, ATouchEndingOutsideTheVisibleListSendsNothing)
{
    open(records({campaign::record(50001, 3, 1)}));
    // Scroll the list so the first row lies below the visible area.
    marmot::extension::MMTableView* view = levelView();
    // Lowering the offset by one view height moves the content down by that much; with a height of
    // 500, an offset of -100 becomes -600. Without animation the move takes effect at once.
    view->setContentOffset(MMPoint(0, view->getContentOffset().y - view->getViewSize().height), false);
    h.kit.frame();
    TaskCell* first = row(0);
    ASSERT_NE(first, nullptr);
    const MMPoint button = centreOf(first->getBtnNode());
    const MMPoint viewOrigin = view->convertToWorldSpace(MMPoint(0, 0));
    // These two checks keep the test honest. The button must be below the list but still on the
    // screen, otherwise the tap would miss it for a reason that has nothing to do with the list's
    // touch gate.
    ASSERT_LT(button.y, viewOrigin.y) << "the row must lie below the list";
    ASSERT_GT(button.y, 0);
    tapButton(first);
    EXPECT_EQ(sent(), std::vector<std::string>{"GetLevelRecords"});

    // Back in view, the same tap attacks.
    view->setContentOffset(MMPoint(0, view->getContentOffset().y + view->getViewSize().height), false);
    h.kit.frame();
    // The row is looked up again after scrolling, as the view may have given the cell to another
    // index.
    tapButton(row(0));
    ASSERT_TRUE(waitSent(2));
    EXPECT_EQ(sent().back(), "AttackLevel 50001");
}

TEST_F(CampaignScreen, ATableIdThatIsNotAllDigitsGoesIntoNoCommand)
{
    open(records({campaign::record(50001, 3, 1)}));
    TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(50002);
    // Sent as it stands, this id would turn the command into "AttackLevel 50002 1", with the space
    // adding a second argument. The changed object is the one the shared manager holds, so the id
    // is put back at the end.
    level->id = "50002 1";
    // Capture begins right before the tap, so the log holds only what the tap prints. It must be
    // ended by `GetCapturedStdout`.
    testing::internal::CaptureStdout();
    tapButton(row(1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("level row \"50002 1\""), std::string::npos) << log;
    EXPECT_EQ(sent(), std::vector<std::string>{"GetLevelRecords"});
    level->id = "50002";
}

TEST_F(CampaignScreen, AUsedUpLevelOffersAPaidResetFromVipTwo)
{
    // Five attacks today use the level up, so its button leads to the reset instead of an attack.
    open(records({campaign::record(50001, 3, 5)}));
    Vx::Protocol::BuyAttackLevelTimes bought;
    bought.set_levelid(50001);
    // The balance is taken from the reply: 500 becomes 480. The same reply brings the level's
    // attack count back to 0.
    bought.set_newdollar(480);
    bought.set_boughttimes(1);
    h.server.onCommand("BuyAttackLevelTimes", {standin::StandInGameServer::Step::makeReply(kBuyAttackLevelTimes, bought)});
    tapButton(row(0));
    std::vector<MessageBox*> boxes = h.kit.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Confirms the prompt as its button would. No purchase is sent before this.
    boxes.back()->sure();
    ASSERT_TRUE(waitSent(2));
    EXPECT_EQ(sent().back(), "BuyAttackLevelTimes 50001");
    ASSERT_TRUE(h.runUntil("UIGetLevelRecord", 2));
    EXPECT_EQ(person->dollar, "480");
    EXPECT_EQ(TaskManager::shareManager()->getTaskLevelByID(50001)->attackCountToday, "0");

    // Below VIP 2 the row only explains.
    TaskManager::shareManager()->getTaskLevelByID(50001)->attackCountToday = "5";
    // Takes effect at once, because the VIP callback reads the person anew. The attack count had
    // to be put back to 5 first, since the purchase cleared it and the row would attack again.
    person->vip = "1";
    // Clears what the first half left on the screen, so the toast and the empty box list below
    // belong to this tap alone.
    clearScreen();
    tapButton(row(0));
    EXPECT_EQ(h.toast(), "该副本今天的挑战次数已用完！");
    EXPECT_EQ(h.kit.boxes().size(), 0u);
}

TEST_F(CampaignScreen, SweepButtonStatesAndTheSweepPopup)
{
    // The clock stands still, so a remaining time worked out from it does not shrink between two
    // calls and the countdown texts can be compared exactly.
    UIHelper::setClockForTests([] { return int64_t{1'700'000'000}; });
    open(records({campaign::record(50001, 3, 2)}));
    tapBody(row(0));
    h.kit.frame();
    TaskInfo* info = detail(row(0));
    ASSERT_NE(info, nullptr) << "a tap on the row expands it";
    MMNode* caption = info->getBtnNode()->getChildByTag(1);
    // 8 attempts left; the VIP cap is 5 below VIP 4, else 10.
    TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(50001);
    // A limit of 10 less the 2 attacks in the record gives the 8 attempts used in the cases below.
    level->dailyLimit = "10";
    struct Case {
        const char* vip;
        const char* stamina;
        const char* caption;  // "": no button
    };
    // The caption shows the smallest of attempts, VIP cap and stamina: VIP 3 gives min(8, 5, 20) =
    // 5, VIP 4 gives min(8, 10, 20) = 8, and stamina 3 gives 3. The last case repeats the second
    // to show that the button returns after being hidden, and it leaves VIP 4 and stamina 20 for
    // the sweep.
    for (const Case& c : {Case{"3", "20", "闯5次"}, Case{"4", "20", "闯8次"}, Case{"4", "3", "闯3次"},
                          Case{"4", "0", "体力不足"}, Case{"0", "20", ""}, Case{"4", "20", "闯8次"}}) {
        person->vip = c.vip;
        person->stamina = c.stamina;
        // The same level is bound again so that the button is worked out from the person's new
        // values.
        info->setData(level);
        // The first character of an empty string is the terminator, so "" asks for a hidden
        // button. The caption is compared only when the button is expected to show.
        EXPECT_EQ(info->getBtnNode()->isVisible(), *c.caption != '\0') << c.vip << " " << c.stamina;
        if (*c.caption) {
            EXPECT_EQ(text(caption), c.caption) << c.vip << " " << c.stamina;
        }
    }

    // The screenshot of the expanded level.
    const std::string shots = uikit::stagedResourceFolder() + "/../screenshots";
    fs::create_directories(shots);
    h.kit.frame();
    h.kit.screenshot(shots + "/campaign_panel.png");

    // A sweep of three runs opens a three-row popup.
    Vx::Protocol::SweepLevel swept;
    swept.set_levelid(50001);
    swept.set_updatedattackcount(5);
    swept.set_nextsweeptime(300);
    // One result stands for one run, so three of them make three rows in the popup.
    for (int run = 0; run < 3; ++run) {
        Vx::Protocol::SweepLevelResult* result = swept.add_resultlist();
        result->mutable_battleaward()->set_coin(100);
        Vx::Protocol::NpcExpAward* exp = result->mutable_battleaward()->add_npcawards();
        exp->set_id(9001);
        exp->set_exp(60);
        exp->set_newexp(0);
        exp->set_type(static_cast<Vx::Protocol::ExpType>(1));
    }
    h.server.onCommand("SweepLevel", {standin::StandInGameServer::Step::makeReply(kSweepLevelRes, swept)});
    tapAt(centreOf(firstItem(info->getBtnNode())));
    ASSERT_TRUE(waitSent(2));
    EXPECT_EQ(sent().back(), "SweepLevel 50001");
    ASSERT_TRUE(h.runUntil("UISweepLevel"));

    // The cool-down counts down; a tap offers to clear it for ingots.
    Vx::Protocol::CoolDownSweepLevel cooled;
    // The balance falls from 500 to 440. The 60 matches what `coolDownCost` asks for 299 seconds.
    cooled.set_newdollar(440);
    h.server.onCommand("CoolDownSweepLevel", {standin::StandInGameServer::Step::makeReply(156, cooled)});
    // Binding the level again makes the detail pick up the cool-down stored by the sweep's reply.
    info->setData(level);
    MMNode* countdown = info->getBtnNode()->getChildByTag(2);
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(text(countdown), "00:04:59");
    // The 45 frames take one second off the text although the clock stands still, so between two
    // bindings the countdown runs on frame time.
    for (int i = 0; i < 45; ++i) h.kit.frame();
    EXPECT_EQ(text(countdown), "00:04:58");
    // The timer ran out while the stored times (the clock stands still
    // here) still show time left: the countdown starts again.
    info->updateTimeLabel(400);
    // The text goes back to 00:04:59 instead of continuing from 00:04:58, which shows that the
    // restart took its value from the stored times.
    EXPECT_TRUE(info->isCountingDown());
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(text(countdown), "00:04:59");
    clearScreen();
    tapAt(centreOf(firstItem(info->getBtnNode())));
    std::vector<MessageBox*> boxes = h.kit.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    boxes.back()->sure();
    ASSERT_TRUE(waitSent(3));
    EXPECT_EQ(sent().back(), "CoolDownSweepLevel");
    ASSERT_TRUE(h.runUntil("UIGetLevelRecord", 2));
    EXPECT_EQ(person->dollar, "440");
    // With the clock still at the same moment, a zero can only mean that the stored time itself
    // was cleared by the reply.
    EXPECT_EQ(TaskManager::shareManager()->remainingSweepTime(), 0);
}

TEST_F(CampaignScreen, AReusedRowOfUnknownDifficultyShowsThePlainBackground)
{
    open(records({campaign::record(50001, 3, 1)}));
    TaskCell* cell = row(0);
    ASSERT_NE(cell, nullptr);
    // Textures can be compared by pointer, because the cache returns the same object for the same
    // path.
    auto background = [cell] {
        auto* sprite = dynamic_cast<marmot::extension::MMScale9Sprite*>(cell->getTaskNode()->getChildByTag(3));
        return sprite ? sprite->getBatchNode()->getTexture() : nullptr;
    };
    // Binds the given level to the one `TaskCell` fetched above, as the table does when it reuses
    // a row.
    auto bind = [cell](const char* id) {
        DT_TaskLevelCell* record = DT_TaskLevelCell::create();
        record->setData(TaskManager::shareManager()->getTaskLevelByID(id));
        record->setDataType(1);
        cell->setData(record);
    };
    marmot::MMTextureCache* textures = marmot::MMTextureCache::sharedTextureCache();
    bind("50005");  // difficulty 1
    EXPECT_EQ(background(), textures->addImage("image/ui/task/disable/bg_fuben_003.png"));
    // A value without a background of its own. The row was showing `bg_fuben_003.png` from the
    // binding before, so the order matters: a row that merely skipped unknown values would keep
    // that picture.
    TaskManager::shareManager()->getTaskLevelByID(50002)->difficulty = "7";
    bind("50002");
    EXPECT_EQ(background(), textures->addImage("image/ui/task/disable/bg_fuben_002.png"));
}

TEST(CampaignCoolDown, PricesCountBlocksOfThreeMinutesAndWholeHours)
{
    struct Case {
        long seconds;
        int cost;
    };
    // The prices follow 600 for each hour plus 30 for each started block of three whole minutes,
    // with odd seconds dropped. So 181 and 200 count as 3 minutes and cost 30, 299 counts as 4
    // minutes and costs 60, and 3661 costs 600 + 30. Less than a minute still costs one block, and
    // only 0 is free.
    for (const Case& c : {Case{0, 0}, Case{1, 30}, Case{45, 30}, Case{180, 30}, Case{181, 30}, Case{200, 30},
                          Case{299, 60}, Case{361, 60}, Case{3599, 600}, Case{3600, 600}, Case{3661, 630}}) {
        EXPECT_EQ(TaskInfo::coolDownCost(c.seconds), c.cost) << c.seconds;
    }
    EXPECT_EQ(TaskInfo::timeLeft(299), "00:04:59");
}

}  // namespace

namespace {

TEST_F(CampaignScreen, TheSweepPopupListsItsRunsAndRefreshesTheListOnClose)
{
    marmot::MMArray* runs = marmot::MMArray::create();
    for (int i = 1; i <= 3; ++i) {
        // `new` starts with one reference and the array takes its own, so the release after adding
        // leaves the array as the owner.
        auto* run = new TaskAttackAwardData();
        run->times = std::to_string(i);
        run->levelId = "50001";
        run->coin = "100";
        run->exp = "60";
        // Only the second run has an extra award, so the popup has to lay out rows with and
        // without one.
        run->otherAward = i == 2 ? CharacterController::optAwardToStr([] {
            Vx::Protocol::Award award;
            award.set_entitytype(static_cast<Vx::Protocol::EntityType>(7));
            award.mutable_shadowentity()->set_typeid_(40001);
            award.mutable_shadowentity()->set_count(2);
            award.set_preview(false);
            award.set_satisfied(true);
            return award;
        }())
                               : std::string();
        runs->addObject(run);
        run->release();
    }
    auto* container = Singleton<TipManager>::getInstance()->getContainer();
    // The tip container must be in the scene for the popup to be drawn; the high order puts it
    // above the rest.
    h.kit.scene()->addChild(container, 800);
    TaskAttackInfo* popup = TaskAttackInfo::create();
    ASSERT_NE(popup, nullptr);
    // Closing takes the popup out of its parent, and the test still asks it for `getParent`
    // afterwards. This reference is given back on the last line.
    popup->retain();
    popup->setData(runs);
    popup->setPosition(MMPoint(320, 480));
    Singleton<TipManager>::getInstance()->addTip(popup);
    h.kit.frame();
    h.kit.frame();

    marmot::extension::MMTableView* list = popup->getTable()->getTableView();
    std::vector<std::string> titles;
    for (unsigned i = 0; i < 3; ++i) {
        marmot::extension::MMTableViewCell* cell = list->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        auto* row = dynamic_cast<TaskAttackCell*>(cell->getChildren()->objectAtIndex(0));
        ASSERT_NE(row, nullptr);
        titles.push_back(row->getTitleLabel()->getString());
        EXPECT_EQ(text(row->getBasicAwardNode()->getChildByTag(0)), "+60");
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"第1次", "第2次", "第3次"}));
    // The y axis points up, so the first run has the larger y.
    EXPECT_EQ(list->cellAtIndex(0)->getPositionY() > list->cellAtIndex(2)->getPositionY(), true)
        << "the first run at the top";

    // The sweep's reply opens the popup and ends the waits: the connection's
    // first request, which no reply answers here, is taken as answered.
    Singleton<UILoadingOfLocal>::getInstance()->removeLoading();
    Singleton<UILoading>::getInstance()->removeLoading();
    h.kit.frame();
    const std::string shots = uikit::stagedResourceFolder() + "/../screenshots";
    fs::create_directories(shots);
    h.kit.screenshot(shots + "/campaign_sweep.png");

    // Drops the events recorded since the fixture connected, so the names below are those posted
    // by closing, in their order.
    h.events.clear();
    popup->callBackClose(nullptr);
    EXPECT_EQ(h.names(), (std::vector<std::string>{"UIUpdateFightResult", "UI_Task_RefreshLevel"}));
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();
}

}  // namespace

namespace {

// The campaign through the panel host, as start-up registers it.
TEST_F(CampaignScreen, TheHostOpensTheCampaignAndTheSweepResult)
{
    // Registrations are process-wide. They are cleared before the features register, so that
    // nothing from another test answers, and cleared again at the end.
    MainSceneHooks::reset();
    HelpPage::clearRegistrationsForTests();
    registerPlayerModelFeature();
    registerCampaignFeature();
    // Both replies are scripted before the host opens the panel, which sends its request as soon
    // as it enters.
    h.server.onCommand("GetLevelRecords", {standin::StandInGameServer::Step::makeReply(
                                              kGetLevelRecordsToClient, records({campaign::record(50001, 3, 2)}))});
    Vx::Protocol::SweepLevel swept;
    swept.set_levelid(50001);
    swept.set_updatedattackcount(5);
    swept.set_nextsweeptime(300);
    for (int run = 0; run < 3; ++run) swept.add_resultlist()->mutable_battleaward()->set_coin(100 + run);
    h.server.onCommand("SweepLevel", {standin::StandInGameServer::Step::makeReply(kSweepLevelRes, swept)});

    HelpPage* host = HelpPage::create();
    ASSERT_NE(host, nullptr);
    h.kit.scene()->addChild(host);
    h.kit.frame();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                              marmot::MMInteger::create(2));
    panel = dynamic_cast<TaskPanel*>(host->getCurPanel());
    ASSERT_NE(panel, nullptr) << "panel type 2 is the campaign";
    // The host created this panel. The fixture's destructor releases `panel` in any case, so a
    // reference has to be taken here to balance it.
    panel->retain();
    ASSERT_TRUE(h.runUntil("UIGetLevelRecord"));
    h.kit.frame();
    std::vector<std::string> lines = sent();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetLevelRecords"), 1);

    // At VIP 3 the detail shows its sweep button, which the tap below needs.
    person->vip = "3";
    tapBody(row(0));
    h.kit.frame();
    ASSERT_NE(detail(row(0)), nullptr);
    tapAt(centreOf(firstItem(detail(row(0))->getBtnNode())));
    // Counted from the commands already seen, as the host may have caused others besides the
    // records request.
    ASSERT_TRUE(waitSent(lines.size() + 1));
    EXPECT_EQ(sent().back(), "SweepLevel 50001");
    ASSERT_TRUE(h.runUntil("UISweepLevel"));
    h.kit.frame();
    TaskAttackInfo* popup = nullptr;
    marmot::MMObject* child = nullptr;
    MMARRAY_FOREACH(Singleton<TipManager>::getInstance()->getContainer()->getChildren(), child)
    {
        // The container can hold other tips, so the popup is picked out by its class.
        if (auto* found = dynamic_cast<TaskAttackInfo*>(child)) popup = found;
    }
    ASSERT_NE(popup, nullptr) << "the host opens the sweep result";
    EXPECT_EQ(popup->getTable()->getData()->count(), 3u);
    EXPECT_EQ(popup->getPosition().x, 320);

    // The host goes before the registrations it was built from are cleared. The panel outlives it
    // through the fixture's reference.
    host->removeFromParentAndCleanup(true);
    h.kit.frame();
    HelpPage::clearRegistrationsForTests();
    MainSceneHooks::reset();
    GameManager::clearStartupSlotsForTests();
}

}  // namespace
