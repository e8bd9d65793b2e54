// The loading indicators: the request wheel's time-outs on a scripted clock
// (first a toast, then a reconnection; a connection attempt's time-out starts
// the count again), touches blocked while shown, and the local layer that
// lifts itself after five seconds.
#include <gtest/gtest.h>

#include "Classes/framework/Socket.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "Classes/ui/uiMain/UILoadingTouchLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "standin/StandInGameServer.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"

using namespace marmot;

namespace {

const char* const kUnstable = "您当前的网络不稳定，请稍后重试操作";
const char* const kRetrying = "暂时无法回到云岭，重试中";

struct Tapped : MMObject {
    int count = 0;
    void on(MMObject*) { ++count; }
};

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.ok());
        Socket::resetForTests();
        GameInfo* info = GameInfo::getInstance();
        info->setServerIP("127.0.0.1");
        // Nothing listens there: connection attempts stay unanswered.
        int closed = 0;
        {
            standin::StandInGameServer gone;
            closed = gone.port();
        }
        info->setServerPort(closed);
        tapped = new Tapped();
    }
    void TearDown() override
    {
        GameManager::resetForTests();
        uikit::KitScreen::resetKit();
        MessageHandler::resetForTests();
        Socket::resetForTests();
        GameInfo::destroyInstanceForTests();
        tapped->release();
    }

    UILoading* loading() { return Singleton<UILoading>::getInstance(); }

    // Runs tenth-of-a-second frames adding up to `seconds` (the director's
    // clock; a new timer lets its first frame pass, so times here carry a
    // margin of a frame).
    void run(double seconds)
    {
        for (double left = seconds; left > 1e-6; left -= 0.1) kit.frame(left < 0.1 ? left : 0.1);
    }

    // A menu item covering the whole screen.
    void screenButton()
    {
        MMMenuItem* item = MMMenuItem::create(tapped, menu_selector(Tapped::on));
        item->setContentSize(MMSize(640, 960));
        item->setPosition(MMPoint(320, 480));
        MMMenu* menu = MMMenu::create(item, nullptr);
        menu->setPosition(MMPoint(0, 0));
        kit.scene()->addChild(menu);
    }

    test::GameResourceFixture files;
    uikit::KitScreen kit{files};
    Tapped* tapped = nullptr;
};

}  // namespace

TEST_F(LoadingTest, FirstTimeOutWarnsTheSecondReconnectsAndAConnectionTimeOutStartsAgain)
{
    // Two showings in a row: one wheel, one time-out four seconds after the first.
    loading()->addLoading(true, false, false);
    run(2.0);
    loading()->addLoading(true, true, false);
    EXPECT_FALSE(loading()->isLongWait());
    EXPECT_EQ(kit.scene()->getChildByTag(UILoading::kTag), loading());
    run(1.8);
    EXPECT_TRUE(kit.loadingShown());
    run(0.4);
    EXPECT_FALSE(kit.loadingShown());
    EXPECT_EQ(kit.toastText(), kUnstable);
    EXPECT_EQ(loading()->getTimeoutCount(), 1);

    // The second request time-out in a row: no toast, a reconnection whose
    // attempt shows the wheel with the long wait.
    run(2.0);  // the toast has gone
    GameInfo::getInstance()->setIsOther(true);
    GameInfo::getInstance()->setSocketConnect(true);
    loading()->addLoading(true, false, false);
    run(4.2);
    EXPECT_EQ(kit.toastText(), "");
    EXPECT_TRUE(GameManager::shareManager()->isReconnect());
    EXPECT_FALSE(GameInfo::getInstance()->getIsOther());
    EXPECT_FALSE(GameInfo::getInstance()->getSocketConnect());
    EXPECT_TRUE(kit.loadingShown());
    EXPECT_TRUE(loading()->isLongWait());
    EXPECT_EQ(loading()->getTimeoutCount(), 1);

    // The attempt is never answered (the login line goes unanswered):
    // after eight seconds the retrying toast, and the count starts again.
    run(7.6);
    EXPECT_TRUE(kit.loadingShown());
    run(0.6);
    EXPECT_FALSE(kit.loadingShown());
    EXPECT_EQ(kit.toastText(), kRetrying);
    EXPECT_EQ(loading()->getTimeoutCount(), 0);
}

// A wait with a time-out that joins a showing without one (the account
// service's answer under the wheel, then the connection attempt it starts)
// takes the showing over: the wheel goes when that wait runs out.
TEST_F(LoadingTest, AWaitWithATimeOutJoiningAShowingWithoutOneEndsIt)
{
    const struct {
        bool longWait;
        double seconds;
        const char* toast;
    } cases[] = {{true, UILoading::kConnectionSeconds, kRetrying}, {false, UILoading::kRequestSeconds, kUnstable}};
    for (const auto& c : cases) {
        loading()->addLoading(false, false, false);
        run(3.0);
        loading()->addLoading(true, c.longWait, false);
        EXPECT_EQ(loading()->isLongWait(), c.longWait);
        run(c.seconds - 0.2);
        EXPECT_TRUE(kit.loadingShown()) << c.seconds;
        run(0.4);
        EXPECT_FALSE(kit.loadingShown()) << c.seconds;
        EXPECT_EQ(kit.toastText(), c.toast);
        run(2.0);  // the toast has gone
    }
}

TEST_F(LoadingTest, AnAnsweredWaitChangesNothingAndAnEndedSessionNeverReconnects)
{
    loading()->addLoading(true, true, false);
    run(5.0);
    loading()->removeLoading();
    run(5.0);
    EXPECT_EQ(kit.toastText(), "");
    EXPECT_EQ(loading()->getTimeoutCount(), 0);

    // Without a time-out the wheel stays until someone removes it.
    loading()->addLoading(false, false, false);
    run(30.0);
    EXPECT_TRUE(kit.loadingShown());
    loading()->removeLoading();
    loading()->removeLoading();

    // After a session-ending notice a time-out only lifts the wheel.
    GameManager::shareManager()->endSession();
    for (int i = 0; i < 2; ++i) {
        loading()->addLoading(true, false, false);
        run(4.2);
        EXPECT_FALSE(kit.loadingShown());
    }
    EXPECT_EQ(kit.toastText(), "");
    EXPECT_FALSE(GameManager::shareManager()->isReconnect());
}

TEST_F(LoadingTest, WhileShownNothingElseIsTouched)
{
    screenButton();
    Singleton<MessageBoxManager>::getInstance()->setMsg("在加载", 0, nullptr, true, false);
    loading()->addLoading(false, false, false);
    kit.tap(320, 360);  // where the box's button is
    kit.tap(10, 10);
    EXPECT_EQ(kit.boxTexts().size(), 1u);
    EXPECT_EQ(tapped->count, 0);
    Singleton<MessageBoxManager>::getInstance()->removeMsg();
    loading()->removeLoading();
    kit.tap(10, 10);
    EXPECT_EQ(tapped->count, 1);
}

TEST_F(LoadingTest, TheLocalLayerLiftsItselfAfterFiveSeconds)
{
    UILoadingOfLocal* local = Singleton<UILoadingOfLocal>::getInstance();
    local->removeLoading();  // before the first showing: nothing
    EXPECT_EQ(local->getTouchLayer(), nullptr);
    screenButton();

    local->setLoading(true, false);
    run(0.1);
    kit.tap(10, 10);
    EXPECT_EQ(tapped->count, 0);
    run(4.5);
    EXPECT_TRUE(kit.localLoadingShown());
    run(1.5);
    EXPECT_FALSE(kit.localLoadingShown());
    kit.tap(10, 10);
    EXPECT_EQ(tapped->count, 1);

    // Hidden with the timer kept, the timer runs on; shown again with it
    // kept, the layer does not start a new one.
    local->setLoading(true, false);
    run(3.1);
    local->setLoading(false, true);
    EXPECT_FALSE(kit.localLoadingShown());
    local->removeLoading();
    local->setLoading(true, true);
    EXPECT_TRUE(kit.localLoadingShown());
    run(3.0);
    EXPECT_FALSE(kit.localLoadingShown());
    EXPECT_FLOAT_EQ(local->getTouchLayer()->getWaited(), 0);

    // Shown with the timer kept and no timer running: it stays.
    local->setLoading(true, true);
    run(10.0);
    EXPECT_TRUE(kit.localLoadingShown());
}
