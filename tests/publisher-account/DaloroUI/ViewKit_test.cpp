/*
 * Checks the account screens' view kit: pages in a navigation stack, alerts, timed messages, the
 * busy title, countdowns, delayed calls and small view helpers. A case puts something on the
 * shared DQOverlay or drives one widget directly, moves time on with advance, frame or frames, and
 * then reads the state back. The ViewKitTest cases compare recorded state; the DrawnViewKitTest
 * cases work with real nodes, some by pixel or by tap. Positions in the drawn cases count upwards
 * from the bottom, so distances from the top are worked out from kHeight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/textures/MMTexture2D.h"
#include "publisher-account/DaloroUI/DQAlertController.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQCountDownButton.h"
#include "publisher-account/DaloroUI/DQHUD.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQProgressDP.h"
#include "publisher-account/Tool/BarButtonItemExtension.h"
#include "publisher-account/Tool/DQDelayedCall.h"
#include "publisher-account/Tool/FillColor.h"
#include "publisher-account/Tool/LabelHeight.h"
#include "publisher-account/Tool/PnvMessage.h"
#include "publisher-account/Tool/ViewExtension.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/ImageWriter.h"

using namespace marmot;

namespace {

// Counts how often the stack makes it appear, and republishes addTextField so that a test body can
// call it.
class Page : public DQBaseVC {
public:
    // The page comes back autoreleased: the caller owns no reference, and the page lasts past the
    // pool only if something such as a navigation stack retains it.
    static Page* create()
    {
        auto* page = new Page();
        page->autorelease();
        return page;
    }
    DQTextField field;
    int appearances = 0;
    void viewWillAppear(bool animated) override
    {
        // The base call has to stay. Each appearance brings the title label, and without one
        // setTitle has nothing to write to, as the "too early" title below shows.
        DQBaseVC::viewWillAppear(animated);
        appearances++;
    }
    using DQBaseVC::addTextField;
};

using ViewKitTest = publishertest::PublisherTest;
using DrawnViewKitTest = publishertest::DrawnPublisherTest;

} // namespace

TEST_F(ViewKitTest, PagesTitleBackButtonAndKeyboardRules)
{
    Page* root = Page::create();
    root->setTitle("too early");  // no title label before the first appearance
    EXPECT_EQ(root->titleView(), DQBaseVC::kNoTitleView);
    // Made with new, so the test holds its own reference until the release below. The stack and
    // its root page can then still be looked at after popAction has taken them off the overlay.
    DQBaseNav* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    EXPECT_TRUE(nav->barItemsWhite());
    EXPECT_TRUE(root->isLeftItemShown());
    EXPECT_EQ(root->leftItemImage(), "dalo_baseNav");
    root->setTitle("用户中心");
    EXPECT_EQ(root->titleView(), DQBaseVC::kTitleLabel);
    EXPECT_EQ(root->titleText(), "用户中心");
    root->hiddenNavBar(true);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    // Pushing: the back gesture waits for the transition, and never on the only page.
    EXPECT_FALSE(nav->gestureRecognizerShouldBegin());
    Page* second = Page::create();
    nav->pushViewController(second, true);
    EXPECT_EQ(second->appearances, 1);
    EXPECT_FALSE(nav->gestureRecognizerShouldBegin());
    // Half a second outlasts the push. The gesture was refused twice before this for different
    // reasons: first there was no page to go back to, then the transition was still running.
    advance(0.5f);
    EXPECT_TRUE(nav->gestureRecognizerShouldBegin());
    second->SetBarTitleViewWithTitle("礼包", "dalo_gift");
    EXPECT_EQ(second->titleView(), DQBaseVC::kCustomTitleView);

    // Back from a deeper page pops one level; from the only page it closes the whole stack.
    second->popAction();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // One appearance from being presented and one from being uncovered by the pop.
    EXPECT_EQ(root->appearances, 2);
    EXPECT_EQ(root->titleView(), DQBaseVC::kNoTitleView);  // a fresh label, not yet titled
    EXPECT_EQ(DQOverlay::shared().topPage(), nav);
    root->popAction();
    EXPECT_FALSE(root->isLeftItemShown());
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);
    nav->release();

    // The return key hides the keyboard and inserts nothing; pasted line feeds are fine.
    Page* page = Page::create();
    page->field.setDelegate(page);
    page->addTextField(&page->field);
    page->field.becomeFirstResponder();
    EXPECT_FALSE(page->field.replaceCharacters(0, 0, "\n"));
    EXPECT_FALSE(page->field.isFirstResponder());
    EXPECT_TRUE(page->field.replaceCharacters(0, 0, "a\nb"));
    // The exact text also shows that the refused line feed left nothing behind in the field.
    EXPECT_EQ(page->field.text(), "a\nb");
    page->field.becomeFirstResponder();
    page->touchesBegan();
    EXPECT_FALSE(page->field.isFirstResponder());
}

TEST_F(ViewKitTest, ToastsAndHudMessagesGoAfterTheirTime)
{
    // A missing message is dropped, not shown as an empty toast.
    PnvMessage::showMessage(std::nullopt);
    EXPECT_TRUE(DQOverlay::shared().messages().empty());
    PnvMessage::showMessage(std::string("已复制"));
    DQHUD::showSuccessWithStr("成功");
    DQHUD::showErrorWithStr("失败");
    ASSERT_EQ(DQOverlay::shared().messages().size(), 3u);
    EXPECT_EQ(DQOverlay::shared().messages()[0].kind, DQOverlayMessage::kToast);
    // By 1.7 s both HUD messages are gone and the toast remains; by 3.5 s in total the toast has
    // gone too. The checks set bounds on the times, not exact durations.
    advance(1.7f);
    ASSERT_EQ(DQOverlay::shared().messages().size(), 1u);
    EXPECT_EQ(DQOverlay::shared().messages()[0].text, "已复制");
    advance(1.8f);
    EXPECT_TRUE(DQOverlay::shared().messages().empty());
}

TEST_F(ViewKitTest, TheBusyTitleRunsItsDots)
{
    DQProgressDP* dp = DQProgressDP::create(MMRect(0, 0, 144, 85));
    // Paired with the release below, so that dp outlives any pool drained while frames run.
    dp->retain();
    dp->dismiss();  // before any show: nothing to stop
    EXPECT_FALSE(dp->hasTimer());
    dp->release();

    dp = DQProgressDP::create(MMRect(0, 0, 144, 85));
    dp->retain();
    dp->showWithTitle("正在登陆");
    EXPECT_TRUE(dp->isAnimating());
    std::vector<std::string> seen = {dp->labelText()};
    frame(0.01f);  // the timer's first tick starts its clock
    // Each round moves the clock by one whole title step. The first step still shows three dots,
    // the next two take one away each, and after a single dot the title goes back to three; it
    // does not pass through a title without dots.
    for (int step = 0; step < 4; step++) {
        frame(DQProgressDP::kTitleStepSeconds);
        seen.push_back(dp->labelText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"正在登陆...", "正在登陆...", "正在登陆..", "正在登陆.", "正在登陆..."}));
    dp->dismiss();
    EXPECT_FALSE(dp->hasLabel());
    EXPECT_FALSE(dp->hasRing());
    EXPECT_FALSE(dp->hasTimer());
    // A second of further frames must not bring the title back, as a timer left running would.
    frame(1);
    EXPECT_EQ(dp->labelText(), "");
    dp->release();
}

TEST_F(ViewKitTest, CountDownsAndDelayedCalls)
{
    DQCountDownButton button;
    // The callback turns the seconds left into a title, and the last argument is the title once
    // the count is over. The waits stop 0.15 s and 0.25 s past a whole second, to stay clear of
    // the edge: 1.15 s gives 2 left, and 3.25 s in total is past the end.
    button.start(3, [](int left) { return std::to_string(left) + "秒"; }, "重新获取");
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.title(), "3秒");
    advance(1.15f);
    EXPECT_EQ(button.title(), "2秒");
    advance(2.1f);
    EXPECT_FALSE(button.isCounting());
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.title(), "重新获取");

    // Its address is what matters: it is the key under which calls are counted and cancelled. The
    // value is not read.
    int owner = 0;
    int ran = 0;
    DQDelayedCall::after(&owner, 0.5f, [&ran] { ran++; });
    // A second call for the same owner joins the first and does not replace it, hence the count of
    // 2.
    DQDelayedCall::after(&owner, 0.5f, [&ran] { ran++; });
    EXPECT_EQ(DQDelayedCall::pendingCount(&owner), 2);
    DQDelayedCall::cancelAll(&owner);
    // Twice the delay goes by, so a call that survived the cancel would have run.
    advance(1);
    EXPECT_EQ(ran, 0);
    // Cancelling does not bar the owner: a later call runs once and then leaves the count.
    DQDelayedCall::after(&owner, 0.5f, [&ran] { ran++; });
    advance(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(DQDelayedCall::pendingCount(&owner), 0);
}

TEST_F(DrawnViewKitTest, ToastSitsTwoThirdsDownAndHudInTheMiddle)
{
    PnvMessage::showMessage(std::string("网络连接失败，请稍后再试"));
    frames(2);
    auto* root = static_cast<DQOverlayNode*>(DQOverlay::shared().root());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    auto* toast = static_cast<MMNode*>(root->getChildren()->objectAtIndex(0));
    const MMSize box = toast->getContentSize();
    // Centred across; its top two thirds of the free height down.
    EXPECT_NEAR(toast->getPositionX(), (kWidth - box.width) / 2, 1);
    // The left side is the gap between the screen's top and the toast's top. On a 960-pixel
    // screen, a toast 60 high leaves 900 free, so the gap would be 600.
    EXPECT_NEAR(kHeight - toast->getPositionY() - box.height, (kHeight - box.height) / 3 * 2, 1);
    const MMPoint inside(toast->getPositionX() + DQViewNode::pt(5), toast->getPositionY() + box.height / 2);
    // A low green value means the dark box covers the scene here. The point lies near the box's
    // left end, away from the middle of the text.
    EXPECT_LT(pixelAt(inside)[1], 30);
    // Still opaque at 0.3 s, fading after.
    frames(30);
    EXPECT_GT(pixelAt(inside)[1], 25);  // a quarter of the way out: the scene shows through

    // A message wider than the screen still centres (its x goes negative).
    PnvMessage::showMessage(std::string(120, 'W'));
    frames(1);
    // The first toast is still fading at index 0, so the new one comes after it.
    auto* wide = static_cast<MMNode*>(root->getChildren()->objectAtIndex(1));
    EXPECT_LT(wide->getPositionX(), 0);
    // For example, a toast 1000 wide on a 640 screen starts at -180, and -180 + 500 is the middle,
    // 320. Clamping x to zero would break this.
    EXPECT_NEAR(wide->getPositionX() + wide->getContentSize().width / 2, kWidth / 2.0f, 1);

    DQHUD::showErrorWithStr("密码不能为空");
    frames(2);
    EXPECT_LT(harness->pixel(kWidth / 2, kHeight / 2 + 60)[0], 60);
}

TEST_F(DrawnViewKitTest, BoxesRoundAndClipTheirContent)
{
    MMScene* scene = harness->director()->getRunningScene();
    DQBoxNode* box = DQBoxNode::create(MMSize(200, 100), mmc4f(1, 1, 1, 1));
    box->setPosition(MMPoint(100, 100));
    // Larger than the box on purpose. The box covers 100 to 300 across and 100 to 200 up, while
    // this layer reaches 400 both ways, so clipping has something to cut.
    MMLayerColor* red = MMLayerColor::create(mmc4(255, 0, 0, 255), 300, 300);
    box->content()->addChild(red);
    scene->addChild(box);
    frames(1);
    EXPECT_EQ(harness->pixel(299, 150)[0], 255);  // red beyond the box: not clipped yet
    ViewExtension::setLayerCornerRadius(box, 30);
    ViewExtension::setLayerBorderWidth(box, 2, mmc4f(0, 0, 1, 1));
    // Clipping was not asked for by name: it comes with the layer calls above.
    EXPECT_TRUE(box->clipsToBounds());
    frames(1);
    EXPECT_EQ(harness->pixel(150, 150)[0], 255);  // red inside
    // x 320 lies within the red layer but outside the box, so a scene colour here proves the cut.
    EXPECT_EQ(harness->pixel(320, 150)[0], 40);   // the scene beyond the right edge
    // With a radius of 30 the corner's circle is centred on (130, 130). The point (102, 102) is
    // about 39.6 away from it, hence outside the rounding.
    EXPECT_EQ(harness->pixel(102, 102)[0], 40);   // the scene in the rounded corner

    // Frame helpers keep the parts they do not set.
    ViewExtension::setX(box, 10);
    EXPECT_FLOAT_EQ(ViewExtension::y(box), 100);
    // The height stays 100, so a centre at 300 puts y at 300 - 50 = 250.
    ViewExtension::setCenterY(box, 300);
    EXPECT_FLOAT_EQ(ViewExtension::y(box), 250);
    // x stays 10 and the width becomes 50, so the centre moves to 10 + 25 = 35.
    ViewExtension::setWidth(box, 50);
    EXPECT_FLOAT_EQ(ViewExtension::centerX(box), 35);
    EXPECT_FLOAT_EQ(ViewExtension::height(box), 100);
    box->removeFromParentAndCleanup(true);
}

TEST_F(DrawnViewKitTest, ColourImagesLabelHeightsAndBarButtons)
{
    MMTexture2D* texture = FillColor::imageWithColor(mmc4f(1, 0.5f, 0, 1));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 1u);
    auto* button = extension::MMControlButton::create();
    FillColor::setBackgroundColorForState(button, mmc4f(0, 1, 0, 1), extension::MMControlStateHighlighted);
    EXPECT_NE(button->getBackgroundSpriteForState(extension::MMControlStateHighlighted), nullptr);

    const float one = LabelHeight::getLabelHeightByWidth(200, "短", "Helvetica", 20);
    // Seventeen full-width characters at size 20 need about 340, which takes two lines in a width
    // of 200. The tolerance leaves room for spacing between lines.
    const float two = LabelHeight::getLabelHeightByWidth(200, "这是一段需要换行显示的比较长的文字", "Helvetica", 20);
    EXPECT_GT(one, 0);
    EXPECT_NEAR(two, 2 * one, one * 0.35f);

    files->writeResource("bar.png", marmot::test::encodePng(marmot::test::solidRGBA(24, 18, 0, 0, 255, 255), 24, 18, true));
    // With a width of 0 the item takes the image's own size, 24 by 18, and the height of 30 is
    // passed over too. A width above 0, as in the second item, is used as given.
    auto* item = BarButtonItemExtension::itemWithTarget(nullptr, nullptr, files->resourcePath("bar.png"),
                                                        files->resourcePath("bar.png"), MMSize(0, 30));
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->getContentSize().width, 24);
    EXPECT_FLOAT_EQ(item->getContentSize().height, 18);
    auto* sized = BarButtonItemExtension::itemWithTarget(nullptr, nullptr, files->resourcePath("bar.png"), "", MMSize(40, 30));
    ASSERT_NE(sized, nullptr);
    EXPECT_FLOAT_EQ(sized->getContentSize().width, 40);
}

TEST_F(DrawnViewKitTest, AlertsAndTheNavigationBarTakeTaps)
{
    std::vector<std::string> chosen;
    DQAlertController* alert = DQAlertController::create("添加新小号", "");
    alert->addTextField("名称");
    alert->addAction("取消", DQAlertController::kDestructive, [&chosen] { chosen.push_back("cancel"); });
    alert->addAction("确认", DQAlertController::kDefault, [&chosen] { chosen.push_back("confirm"); });
    DQOverlay::shared().present(alert);
    frames(2);
    // The buttons share the bottom row of a 270-point box in the middle.
    const float rowY = kHeight / 2.0f - DQViewNode::pt((20 + 24 + 40 + 10 + 44) / 2.0f - 22);
    // Each half of the box is 135 points wide, so 60 right of the middle lands on the action added
    // second.
    tap(MMPoint(kWidth / 2.0f + DQViewNode::pt(60), rowY));
    EXPECT_EQ(chosen, std::vector<std::string>{"confirm"});
    // Choosing an action also closes the alert.
    EXPECT_EQ(DQOverlay::shared().topPage(), nullptr);

    Page* root = Page::create();
    Page* second = Page::create();
    DQBaseNav* nav = new DQBaseNav(root);
    DQOverlay::shared().present(nav);
    // Pushed without animation, so no transition has to end before the tap on the back button.
    nav->pushViewController(second, false);
    second->setTitle("客服");
    frames(2);
    // The back button at the bar's left end.
    tap(MMPoint(DQViewNode::pt(30), kHeight - DQViewNode::pt(22)));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    nav->release();
}
