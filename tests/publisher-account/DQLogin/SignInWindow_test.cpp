#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/main/SystemUrlOpener.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DQLogin/PnvNoticeView.h"
#include "publisher-account/DQLogin/PnvRealNameView.h"
#include "publisher-account/DQLogin/PnvSubNameVC.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/DlorSDK.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "tests/publisher-account/DQLogin/PixelText.h"
#include "tests/publisher-account/PublisherFixture.h"

using namespace marmot;

namespace {

using signintest::describe;

bool pixelNear(const std::array<std::uint8_t, 4>& px, int r, int g, int b, int tolerance = 14)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

// The label showing `text` under `node` (null when none does).
MMLabelTTF* labelShowing(MMNode* node, const std::string& text)
{
    if (node == nullptr) return nullptr;
    if (auto* label = dynamic_cast<MMLabelTTF*>(node); label && text == label->getString()) return label;
    MMArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); i++) {
        if (MMLabelTTF* found = labelShowing(static_cast<MMNode*>(children->objectAtIndex(i)), text)) return found;
    }
    return nullptr;
}

// The window is 640 x 960 pixels: two pixels a point, 320 x 480 points.
class SignInWindowTest : public publishertest::DrawnPublisherTest {
protected:
    void open()
    {
        DlorSDK::loadLoginViewResultSuccess(
            [this](const std::string&, const std::string& user, const std::string&) { successes.push_back(user); },
            [this](int code, const std::string&) { codes.push_back(code); });
    }

    DQLoginView* view() { return DQAlterLoginVC::shown()->loginView(); }

    // A point of the sign-in panel in points from its top left, once it has
    // dropped in (its top edge sits at 72 % of the screen's height).
    static MMPoint inLogin(float x, float y) { return MMPoint(20 + 2 * x, 960 * 0.72f - 2 * y); }

    // A click at a design point as the player sees it (lifted with the
    // content above the keyboard), queued as a person's and handed over by
    // the window's event pump, then a frame.
    void click(const MMPoint& at)
    {
        const float lift = harness->view()->getContentLift();
        harness->click(at.x, kHeight - at.y - lift);
        frames(1);
    }

    // A tap at a point of the window given in points from the top left.
    void tapPoints(float x, float y)
    {
        harness->mouseDown(static_cast<int>(2 * x), static_cast<int>(2 * y));
        harness->mouseUp(static_cast<int>(2 * x), static_cast<int>(2 * y));
        frames(1);
    }

    static std::array<std::uint8_t, 4> pixelPoints(SignInWindowTest* self, float x, float y)
    {
        return self->harness->pixel(static_cast<int>(2 * x), kHeight - static_cast<int>(2 * y));
    }

    // Signs in through the sign-in window and picks the first sub-account.
    void signInAndChoose()
    {
        service.addAccount("alice", "pw1");
        service.addSubAccount("alice", "大号");
        open();
        frames(20);
        view()->loginName().setText("alice");
        view()->loginPwd().setText("pw1");
        tap(inLogin(150, 218));
        settleDrawn(3);
        frames(50);
        settleDrawn(4);
        settleDrawn(4);
        auto* chooser = dynamic_cast<PnvSubNameVC*>(DQOverlay::shared().topPage());
        ASSERT_NE(chooser, nullptr);
        chooser->tableViewDidSelectRow(0);
        frames(40);  // the slide, then the window fades out
    }

    std::vector<std::string> successes;
    std::vector<int> codes;
};

} // namespace

TEST_F(SignInWindowTest, TheSignInWindowDimsTheRunningScene)
{
    open();
    frames(1);
    // The dimming fades in over 0.5 s while the panel drops in from above.
    const auto early = harness->pixel(10, 10);
    frames(20);
    screenshot("sign-in-window");
    const auto dimmed = harness->pixel(10, 10);
    EXPECT_GT(early[1], dimmed[1]) << describe(early) << " " << describe(dimmed);
    EXPECT_TRUE(pixelNear(dimmed, 20, 70, 30)) << describe(dimmed);
    EXPECT_TRUE(pixelNear(pixelAt(inLogin(150, 280)), 255, 255, 255)) << describe(pixelAt(inLogin(150, 280)));
    EXPECT_TRUE(pixelNear(pixelAt(inLogin(60, 218)), 204, 92, 10, 20)) << describe(pixelAt(inLogin(60, 218)));

    // A tap on the dimmed area reaches nothing of the game and closes nothing.
    tap(MMPoint(10, 10));
    EXPECT_NE(DQAlterLoginVC::shown(), nullptr);

    // The register link opens the phone page, whose switch opens the account page.
    tap(inLogin(242, 271));
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kPhoneRegistration);
    frames(2);
    screenshot("phone-registration");
    tap(inLogin(58, 293));
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kAccountRegistration);
    frames(2);
    screenshot("account-registration");
    tap(inLogin(242, 281));
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSignIn);
}

// Typed with the keyboard into the fields, then one click on 登 录: the
// password field lies low enough to lift the window's content above the
// keyboard, and the click that ends its typing still lands on the button.
TEST_F(SignInWindowTest, TheFirstClickOnTheButtonAfterTypingThePasswordSignsIn)
{
    service.addAccount("alice", "pw1");
    open();
    frames(20);
    click(inLogin(100, 84));
    ASSERT_TRUE(view()->loginName().isFirstResponder());
    harness->textInput("alice");
    frames(1);
    click(inLogin(100, 144));
    ASSERT_TRUE(view()->loginPwd().isFirstResponder());
    harness->textInput("pw1");
    frames(1);
    ASSERT_GT(harness->view()->getContentLift(), 0) << "the password field sits low enough to lift the content";

    click(inLogin(150, 218));
    EXPECT_EQ(view()->usingStyle(), DQLoginView::kSigningIn) << "the first click signs in";
    EXPECT_FALSE(view()->loginPwd().isFirstResponder());
    EXPECT_FALSE(harness->view()->isKeyboardShown());
    EXPECT_FLOAT_EQ(harness->view()->getContentLift(), 0);
    EXPECT_EQ(view()->loginName().text(), "alice");
    EXPECT_EQ(view()->loginPwd().text(), "pw1");
}

TEST_F(SignInWindowTest, TheRealNameAndNoticeViewsLieOverThePanel)
{
    service.addAccount("alice", "pw1", true);
    const std::string text = "本周六 02:00 至 06:00 停服维护，维护期间无法登录。";
    service.setNotice("21", "1", &text);
    open();
    frames(20);
    view()->loginName().setText("alice");
    view()->loginPwd().setText("pw1");
    tap(inLogin(150, 218));
    settleDrawn(3);
    frames(50);
    auto* prompt = dynamic_cast<DQAlertController*>(DQOverlay::shared().topPage());
    ASSERT_NE(prompt, nullptr);
    screenshot("real-name-prompt");
    // The prompt's message wraps inside its box, clear of both sides.
    MMLabelTTF* message = labelShowing(DQOverlay::shared().root(), prompt->message());
    ASSERT_NE(message, nullptr);
    MMNode* box = message->getParent();
    while (box != nullptr && dynamic_cast<DQBoxNode*>(box) == nullptr) box = box->getParent();
    ASSERT_NE(box, nullptr);
    const MMRect inBox = message->boundingBox();
    EXPECT_GE(inBox.getMinX(), DQViewNode::pt(8));
    EXPECT_LE(inBox.getMaxX(), box->getContentSize().width - DQViewNode::pt(8));
    prompt->tapAction(0);
    frames(3);
    screenshot("real-name");
    ASSERT_NE(view()->viewWithTag(PnvRealNameView::kTag), nullptr);
    // The decline button, bottom left of the 300 x 310 view centred on the panel.
    auto* realName = dynamic_cast<PnvRealNameView*>(view()->viewWithTag(PnvRealNameView::kTag));
    realName->cancelBtnClick();
    settleDrawn(4);
    ASSERT_NE(view()->viewWithTag(PnvNoticeView::kTag), nullptr);
    frames(3);
    screenshot("notice");
}

TEST_F(SignInWindowTest, TheHelperAndItsMenuFloatOverTheScene)
{
    signInAndChoose();
    ASSERT_EQ(successes, std::vector<std::string>{"alice_1"});
    EXPECT_EQ(DQAlterLoginVC::shown(), nullptr);
    EXPECT_TRUE(pixelNear(harness->pixel(10, 10), 40, 140, 60)) << describe(harness->pixel(10, 10));
    auto* helper = dynamic_cast<DQHelper*>(DQWindow::applicationWindow()->firstSubviewNamed("DQHelper"));
    ASSERT_NE(helper, nullptr);
    // Docked half off the right edge (kStartY points down), its caption in
    // the half that shows.
    const float top = DQHelper::kStartY;
    EXPECT_TRUE(pixelNear(pixelPoints(this, 314, top + 16), 204, 92, 10, 30))
        << describe(pixelPoints(this, 314, top + 16));
    // The caption's first letter stands well inside the half that shows.
    int white = 0;
    for (float x = 300; x <= 306; x += 1)
        for (float y = top - 6; y <= top + 6; y += 1) white += pixelPoints(this, x, y)[2] > 150;
    EXPECT_GT(white, 10) << "no caption in the visible half";

    // A tap brings it out, a second opens the menu, which makes room for
    // itself below the top edge.
    tapPoints(314, top);
    frames(6);
    EXPECT_EQ(helper->STATU(), DQHelperButton::kFree);
    tapPoints(270, top);
    frames(20);
    ASSERT_EQ(helper->STATU(), DQHelperButton::kMenuOpen);
    const MMPoint centre = helper->center();
    EXPECT_FLOAT_EQ(centre.y, DQHelperButton::kMenuMarginPoints);
    screenshot("helper-menu");
    // The longest caption keeps clear of the disc's rim.
    MMLabelTTF* userCentre = labelShowing(DQOverlay::shared().root(), "用户中心");
    if (userCentre == nullptr)
        userCentre = labelShowing(MMDirector::sharedDirector()->getRunningScene(), "用户中心");
    ASSERT_NE(userCentre, nullptr);
    EXPECT_LE(userCentre->boundingBox().getMaxX(), DQViewNode::pt(DQHelper::kRadius - 4));
    // The gifts sector above the centre, the user centre to the right (under
    // its caption's line).
    const auto above = pixelPoints(this, centre.x, centre.y - 70);
    EXPECT_GT(above[0], 100) << describe(above);
    EXPECT_LT(above[2], 100) << describe(above);
    const auto right = pixelPoints(this, centre.x + 70, centre.y + 20);
    EXPECT_GT(right[1], right[0] + 30) << describe(right);
    EXPECT_GT(right[1], right[2] + 30) << describe(right);

    // A tap on the gifts sector opens its page over the game; back brings the helper back.
    tapPoints(centre.x, centre.y - 65);
    frames(3);
    auto* nav = dynamic_cast<DQBaseNav*>(DQOverlay::shared().topPage());
    ASSERT_NE(nav, nullptr);
    auto* page = dynamic_cast<UserHtmlVC*>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->style(), UserHtmlVC::kGifts);
    EXPECT_EQ(SystemUrlOpener::openedUrls().back().rfind(service.webAddress() + "/Appview/Gift/sdkgift?gameid=", 0),
              0u);
    EXPECT_TRUE(helper->isHidden());
    frames(3);
    screenshot("user-page");
    // The back button of the bar (30 x 25 points, 15 in from the left).
    tapPoints(30, 22);
    frames(2);
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    EXPECT_FALSE(helper->isHidden());

    // The log-out sector below the button.
    tapPoints(centre.x, centre.y + 70);
    frames(2);
    EXPECT_EQ(codes, std::vector<int>{-9});
    EXPECT_TRUE(helper->isHidden());
}

TEST_F(SignInWindowTest, DraggingTheHelperDocksItWhereItIsDropped)
{
    DQHelper* helper = DQHelper::loadToView(DQWindow::applicationWindow());
    frames(5);
    // It starts docked kStartY points down the right edge (twice as many
    // pixels); dragged 100 points down and 42 from the right edge.
    const float top = DQHelper::kStartY;
    const int y = static_cast<int>(2 * top);
    harness->mouseDown(628, y);
    frames(1);
    for (int step = 1; step <= 10; step++) {
        harness->mouseMove(628 - 7 * step, y + 20 * step);
        frames(1);
    }
    harness->mouseUp(558, y + 200);
    frames(10);
    // 42 points from the right edge: docked on it, half off the screen.
    EXPECT_FLOAT_EQ(helper->center().x, 320);
    EXPECT_NEAR(helper->center().y, y / 2.0f + 100, 0.5f);
    EXPECT_EQ(helper->STATU(), DQHelperButton::kDocked);
    EXPECT_TRUE(pixelNear(pixelPoints(this, 314, y / 2.0f + 116), 204, 92, 10, 30))
        << describe(pixelPoints(this, 314, y / 2.0f + 116));
    EXPECT_TRUE(pixelNear(pixelPoints(this, 314, top), 40, 140, 60)) << describe(pixelPoints(this, 314, top));
}
