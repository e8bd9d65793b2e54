#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/main/SystemUrlOpener.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/Tool/URLEncode.h"
#include "tests/publisher-account/PublisherFixture.h"

using marmot::MMPoint;
using marmot::MMSize;
using standin::StandInPublisherService;

namespace {

// The screen is 320 x 480 points here.
class HelperTest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        helper = DQHelper::loadToView(DQWindow::applicationWindow());
    }

    DQHelperButton& button() { return helper->HelpButton(); }

    // A drag of the button from where the helper is to `to`, then the release.
    void dragTo(const MMPoint& to)
    {
        button().touchesMoved(helper->center(), true);
        button().touchesMoved(to, true);
        button().endDo();
    }

    void tap() { button().endDo(); }

    void openMenuAt(const MMPoint& centre)
    {
        helper->setCenter(centre);
        button().setSTATU(DQHelperButton::kFree);
        tap();
        ASSERT_EQ(helper->STATU(), DQHelperButton::kMenuOpen);
    }

    UserHtmlVC* openedPage()
    {
        auto* nav = dynamic_cast<DQBaseNav*>(DQOverlay::shared().topPage());
        return nav ? dynamic_cast<UserHtmlVC*>(nav->topViewController()) : nullptr;
    }

    DQHelper* helper = nullptr;
};

void expectPoint(const MMPoint& got, const MMPoint& want, const std::string& what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
}

} // namespace

// Where the publisher puts it: docked on the right edge, 100 points down.
TEST_F(HelperTest, ItStartsDockedOnTheRightEdgeAndShrinksToItsButton)
{
    const MMPoint start(320, 100);
    expectPoint(helper->center(), start, "centre");
    EXPECT_EQ(button().STATU(), DQHelperButton::kDocked);
    EXPECT_EQ(helper->STATU(), DQHelperButton::kDocked);
    EXPECT_EQ(helper->NEXTVC(), DQHelper::kNoEntry);
    EXPECT_EQ(button().backgroundImage(), "HelpBtn_stop");
    EXPECT_FLOAT_EQ(helper->BACKGROUD()->alpha(), 0);
    EXPECT_EQ(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"), helper);
    // The closing of the menu ends after 0.1 s: 60 x 60 around the same centre.
    EXPECT_FLOAT_EQ(helper->frame().size.width, 180);
    advance(0.2f);
    EXPECT_FLOAT_EQ(helper->frame().size.width, 60);
    expectPoint(helper->center(), start, "centre after closing");
}

TEST_F(HelperTest, ADropDocksByTheNearestEdgeRule)
{
    struct Case {
        MMPoint drop;
        MMPoint docked;
        int state;
    } cases[] = {
        {MMPoint(280, 200), MMPoint(320, 200), DQHelperButton::kDocked},  // 40 from the right
        {MMPoint(280, 460), MMPoint(280, 480), DQHelperButton::kDocked},  // ...and 20 from the bottom
        {MMPoint(20, 300), MMPoint(0, 300), DQHelperButton::kDocked},
        {MMPoint(160, 455), MMPoint(160, 480), DQHelperButton::kDocked},
        {MMPoint(160, 240), MMPoint(160, 240), DQHelperButton::kFree},  // the middle: stays
        {MMPoint(160, 30), MMPoint(160, 50), DQHelperButton::kFree},    // top of a portrait screen
        {MMPoint(30, 10), MMPoint(30, 50), DQHelperButton::kFree},
    };
    for (const Case& c : cases) {
        helper->setCenter(MMPoint(200, 200));
        button().setSTATU(DQHelperButton::kFree);
        dragTo(c.drop);
        const std::string what = std::to_string(c.drop.x) + "," + std::to_string(c.drop.y);
        expectPoint(helper->center(), c.docked, what);
        EXPECT_EQ(button().STATU(), c.state) << what;
        EXPECT_EQ(helper->STATU(), c.state) << what;
        EXPECT_FALSE(button().IsMoving()) << what;
    }
    // Docking takes 0.1 s.
    EXPECT_FLOAT_EQ(helper->lastAnimation().seconds, DQHelperButton::kDockSeconds);
}

TEST_F(HelperTest, ADragStartsThirtyPointsFromTheCentreAndFollowsAtSixHundredPointsASecond)
{
    helper->setCenter(MMPoint(160, 240));
    button().setSTATU(DQHelperButton::kFree);
    // The first move only arms; a move within 30 points does not drag.
    button().touchesMoved(MMPoint(200, 240), true);
    expectPoint(helper->center(), MMPoint(160, 240), "first move");
    button().touchesMoved(MMPoint(185, 240), true);
    EXPECT_FALSE(button().IsMoving());
    expectPoint(helper->center(), MMPoint(160, 240), "short move");
    button().touchesMoved(MMPoint(160, 300), true);
    EXPECT_TRUE(button().IsMoving());
    EXPECT_EQ(button().BtnAnimations(), DQHelperButton::kNone);
    expectPoint(helper->center(), MMPoint(160, 300), "drag");
    EXPECT_FLOAT_EQ(helper->lastAnimation().seconds, 60.0f / 600);
    // The mirror keeps its old value while the finger is down.
    button().setSTATU(DQHelperButton::kDocked);
    EXPECT_EQ(helper->STATU(), DQHelperButton::kFree);
    button().endDo();
    EXPECT_EQ(helper->STATU(), DQHelperButton::kFree);

    // A release without a drag is a tap; with the menu open moves are ignored.
    helper->setCenter(MMPoint(160, 240));
    button().touchesMoved(MMPoint(161, 240), true);
    button().touchesMoved(MMPoint(170, 240), true);
    tap();
    EXPECT_EQ(helper->STATU(), DQHelperButton::kMenuOpen);
    button().touchesMoved(MMPoint(160, 240), true);
    button().touchesMoved(MMPoint(300, 400), true);
    expectPoint(helper->center(), MMPoint(160, 240), "menu open");
}

TEST_F(HelperTest, TapsComeOutOfTheEdgeThenOpenAndCloseTheMenu)
{
    // Docked 100 points below the top, within the menu's reach of the top edge.
    helper->setCenter(MMPoint(320, 100));
    // 0 → 1: 50 points out of the right edge.
    tap();
    EXPECT_EQ(helper->STATU(), DQHelperButton::kFree);
    expectPoint(helper->center(), MMPoint(270, 100), "out of the edge");
    // 1 → 2: 110 points from every edge, the menu grows to 180 around the centre.
    tap();
    EXPECT_EQ(helper->STATU(), DQHelperButton::kMenuOpen);
    EXPECT_EQ(button().backgroundImage(), "HelpBtn_WaitStop");
    expectPoint(helper->center(), MMPoint(210, 110), "menu room");
    EXPECT_FLOAT_EQ(helper->frame().size.width, 180);
    EXPECT_FLOAT_EQ(helper->BACKGROUD()->alpha(), 1);
    EXPECT_FLOAT_EQ(helper->BACKGROUD()->lastAnimation().delay, 0.1f);
    // 2 → 1: the menu closes where it is.
    tap();
    EXPECT_EQ(helper->STATU(), DQHelperButton::kFree);
    expectPoint(helper->center(), MMPoint(210, 110), "closed");
    advance(0.2f);
    EXPECT_FLOAT_EQ(helper->frame().size.width, 60);
    EXPECT_FLOAT_EQ(helper->BACKGROUD()->alpha(), 0);

    // Opening 30 points from the left edge first moves it to x 110; a quick
    // reopen is not shrunk by the closing before it.
    openMenuAt(MMPoint(30, 240));
    expectPoint(helper->center(), MMPoint(110, 240), "left room");
    tap();
    tap();
    advance(0.2f);
    EXPECT_FLOAT_EQ(helper->frame().size.width, 180);
}

TEST_F(HelperTest, TouchesOnTheDiscChooseTheSectorUnderTheFinger)
{
    openMenuAt(MMPoint(160, 240));
    struct Case {
        MMPoint at;
        int entry;
        const char* image;
    } cases[] = {
        {MMPoint(90, 30), DQHelper::kGifts, "Help_Red"},
        {MMPoint(150, 90), DQHelper::kUserCenter, "Help_Green"},
        {MMPoint(90, 150), DQHelper::kLogOut, "Help_Yellow"},
        {MMPoint(30, 90), DQHelper::kCustomerService, "Help_Blue"},
        {MMPoint(130, 50), DQHelper::kGifts, "Help_Red"},        // top/right boundary: the first in order
        {MMPoint(130, 130), DQHelper::kUserCenter, "Help_Green"},  // right/bottom boundary
        {MMPoint(50, 130), DQHelper::kLogOut, "Help_Yellow"},      // bottom/left boundary
    };
    for (const Case& c : cases) {
        helper->touchesBegan(c.at);
        EXPECT_TRUE(helper->isSuccess());
        EXPECT_EQ(helper->NEXTVC(), c.entry) << c.at.x << "," << c.at.y;
        EXPECT_EQ(helper->discImage(), c.image) << c.at.x << "," << c.at.y;
    }

    // Leaving the chosen sector, reaching the button or leaving the square clears it.
    const MMPoint slides[] = {MMPoint(150, 90), MMPoint(90, 90), MMPoint(-5, 90)};
    for (const MMPoint& to : slides) {
        helper->touchesBegan(MMPoint(90, 30));
        helper->touchesMoved(MMPoint(95, 35));
        EXPECT_TRUE(helper->isSuccess());
        helper->touchesMoved(to);
        EXPECT_FALSE(helper->isSuccess()) << to.x << "," << to.y;
        EXPECT_EQ(helper->discImage(), "Help_NOchoose");
    }

    // The disc's corners lie in no sector: a tap there does nothing.
    helper->touchesBegan(MMPoint(5, 5));
    EXPECT_EQ(helper->NEXTVC(), DQHelper::kGifts);
    helper->GOTOUSERVC();
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_FALSE(helper->isHidden());
}

TEST_F(HelperTest, EachSectorOpensItsPageWithASignedAddress)
{
    ShareVale::sharedInstance()->setUserName(std::string("alice"));
    URLEncode::setClockForTests([] { return 1700000123.0; });
    const std::string key = standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir()).appKey;
    const std::string arguments = "?gameid=g42&username=alice&logintime=1700000123&sign=" +
                                  URLEncode::md5String("username=alice&appkey=" + key + "&logintime=1700000123");
    openMenuAt(MMPoint(160, 240));
    struct Case {
        MMPoint at;
        int style;
        const char* path;
    } cases[] = {
        {MMPoint(90, 30), UserHtmlVC::kGifts, "/Appview/Gift/sdkgift"},
        {MMPoint(150, 90), UserHtmlVC::kUserCenter, "/Appview/User/sdkuser"},
        {MMPoint(30, 90), UserHtmlVC::kCustomerService, "/Appview/Kefu/kefu"},
    };
    for (const Case& c : cases) {
        helper->touchesBegan(c.at);
        helper->GOTOUSERVC();
        UserHtmlVC* page = openedPage();
        ASSERT_NE(page, nullptr) << c.path;
        EXPECT_EQ(page->style(), c.style);
        EXPECT_TRUE(helper->isHidden());
        EXPECT_EQ(helper->discImage(), "Help_NOchoose");
        ASSERT_FALSE(SystemUrlOpener::openedUrls().empty());
        EXPECT_EQ(SystemUrlOpener::openedUrls().back(), service.webAddress() + c.path + arguments);
        // Back on the first page closes it and brings the helper back, menu open.
        page->popAction();
        EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
        EXPECT_FALSE(helper->isHidden());
        EXPECT_EQ(helper->STATU(), DQHelperButton::kMenuOpen);
    }
}

TEST_F(HelperTest, TheCentreFollowsATurnOfTheScreen)
{
    helper->setCenter(MMPoint(100, 240));
    button().setSTATU(DQHelperButton::kFree);
    DQWindow::setMainScreenSizeForTests(MMSize(480, 320));
    helper->layoutSubviews();
    expectPoint(helper->center(), MMPoint(150, 160), "to landscape");
    EXPECT_EQ(button().screenflag(), 0);
    // Docked at the top of the landscape screen, then turned back: 50 below
    // the top, free.
    dragTo(MMPoint(240, 20));
    expectPoint(helper->center(), MMPoint(240, 0), "landscape top");
    EXPECT_EQ(button().STATU(), DQHelperButton::kDocked);
    DQWindow::setMainScreenSizeForTests(MMSize(320, 480));
    helper->layoutSubviews();
    expectPoint(helper->center(), MMPoint(160, 50), "back to portrait");
    EXPECT_EQ(button().STATU(), DQHelperButton::kFree);
    EXPECT_EQ(button().screenflag(), 1);
}
