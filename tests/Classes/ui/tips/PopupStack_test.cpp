// Popups: the base claims every touch, the stack renumbers priorities so only
// the top popup answers, the container opens the popups other features
// register, and the shared frame lays itself out and calls its owners back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "tools/screencheck/ScreenCheck.h"

using namespace marmot;

namespace {

// Counts taps on its items by name.
class Taps : public MMObject {
public:
    // Runs as the menu callback, so the sender is the item that was tapped, and its tag is what
    // tells one item from another. A sender that is no node is logged as -1, so that the call
    // still counts as a hit.
    void on(MMObject* sender)
    {
        auto* item = dynamic_cast<MMNode*>(sender);
        hits.push_back(item != nullptr ? item->getTag() : -1);
    }
    // Tags in the order of the taps. Nothing clears it within a test, so each later check lists
    // the earlier taps too.
    std::vector<int> hits;
};

// A menu with one 200 x 200 item centred at (x, y) of its parent.
MMMenu* menuAt(MMNode* parent, Taps* taps, int tag, float x, float y)
{
    MMMenuItem* item = MMMenuItem::create(taps, menu_selector(Taps::on));
    // The item is made without an image, so its touch area is set by hand. Centred at (320, 480)
    // it spans 220 to 420 across and 380 to 580 up.
    item->setContentSize(MMSize(200, 200));
    item->setPosition(MMPoint(x, y));
    item->setTag(tag);
    MMMenu* menu = MMMenu::create(item, nullptr);
    // With the menu at its parent's origin, the item's position is also its position in the
    // parent, which the tap coordinates rely on.
    menu->setPosition(MMPoint(0, 0));
    parent->addChild(menu);
    return menu;
}

// A popup as the features write them: its menus follow it one step ahead.
class MenuPopup : public TipLayer {
public:
    // The reference from new is handed to the autorelease pool, so the popup lives on only if
    // something else keeps it, such as the parent it is added to.
    static MenuPopup* create()
    {
        auto* popup = new MenuPopup();
        popup->init();
        popup->autorelease();
        return popup;
    }
    // The lower number is asked first. When the stack gives the popup -2048, its menus go to -2049
    // and see a touch before the popup, which claims every touch, can swallow it. Without the
    // second call the popup's own buttons would stay at their old priority and drop behind it.
    void setTipLayerTouchPriority(int priority) override
    {
        TipLayer::setTipLayerTouchPriority(priority);
        setTipTouchPriority(this, priority - 1);
    }
};

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.ok());
        taps = new Taps();
        // The manager owns the stack and addTip puts popups into this container, so it has to hang
        // in the scene before a popup can be drawn or touched.
        container = Singleton<TipManager>::getInstance()->getContainer();
        kit.scene()->addChild(container, 800);
    }
    void TearDown() override
    {
        // Works on the member, so a test that makes the manager build another container must store
        // the new one here.
        container->removeFromParentAndCleanup(true);
        taps->release();
    }

    // A popup at the screen origin holding a menu whose item covers (320, 480).
    MenuPopup* popupWithMenu(int tag)
    {
        // The tag goes to the menu's item, not to the popup. All these popups lie at the same
        // place with their items on top of each other, so the tag in the hits shows which of them
        // took the tap.
        MenuPopup* popup = MenuPopup::create();
        popup->setPosition(MMPoint(0, 0));
        menuAt(popup, taps, tag, 320, 480);
        return popup;
    }

    // Declared before the kit, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the files outlast the screen.
    test::GameResourceFixture files;
    uikit::KitScreen kit{files};
    Taps* taps = nullptr;
    AllInfoLayer* container = nullptr;
};

}  // namespace

TEST_F(PopupTest, AnOpenPopupKeepsEveryTouchFromWhatIsBeneath)
{
    menuAt(kit.scene(), taps, 7, 320, 480);
    // A tap without a popup comes first, to prove that the item can be hit. Otherwise the silence
    // later on would prove nothing.
    kit.tap(320, 480);
    ASSERT_EQ(taps->hits, std::vector<int>{7});

    TipLayer* popup = TipLayer::create();
    popup->setContentSize(MMSize(10, 10));
    kit.scene()->addChild(popup, 1);
    // The popup went straight into the scene and not through the manager, so this is its priority
    // before any numbering by the stack.
    EXPECT_EQ(popup->getTouchPriority(), TipLayer::kEnterPriority);
    kit.tap(320, 480);  // inside the panel's item, far outside the popup's area
    kit.tap(5, 5);
    EXPECT_EQ(taps->hits, std::vector<int>{7});
    popup->removeFromParentAndCleanup(true);
    // The claim has to end with the popup: the same tap reaches the item again and adds a second
    // 7.
    kit.tap(320, 480);
    EXPECT_EQ(taps->hits, (std::vector<int>{7, 7}));
}

// A toast shown before a popup opens would lie over the popup's title: the
// popup takes it away; a toast shown while the popup is open stays.
TEST_F(PopupTest, AnOpeningPopupTakesTheToastAway)
{
    MMToast* toast = Singleton<MMToast>::getInstance();
    toast->showToast("捕捉成功");
    ASSERT_NE(toast->getParent(), nullptr);
    TipManager* tips = Singleton<TipManager>::getInstance();
    tips->addTip(popupWithMenu(1));
    EXPECT_EQ(toast->getParent(), nullptr);
    toast->showToast("输入不能为空");
    // A frame passes before the check, so the toast must outlive more than the call that showed
    // it.
    kit.frame();
    EXPECT_NE(toast->getParent(), nullptr);
    tips->removeAllTips();
}

// A toast raised while a popup is open (a sign-in's "登录成功" over the
// notices, a capture's "捕捉成功" over its award) would stand on the popup's
// title, where the frames have their titles: it rises above the frame instead,
// over the dimming, as long as it shows.
TEST_F(PopupTest, AToastOverAnOpenPopupRisesClearOfItsFrame)
{
    // The frame sizes that leave room above them for the toast's rise.
    for (int type : {0, 1, 3, 4, 5}) {
        // Type 6 is one of those left out: its background is 875 high, so centred at 480 it would
        // reach 917.5 and leave 42.5 below the top edge at 960.
        SCOPED_TRACE("frame type " + std::to_string(type));
        auto* frame =
            dynamic_cast<CommonInfo*>(UIHelper::getCCBLayer("mmb/", "CommonInfo", CommonInfoLoader::loader(), nullptr));
        ASSERT_NE(frame, nullptr);
        frame->setInfoUIType(type);
        frame->setInfoBtnType(1);
        frame->setTitle("奖励提示", true);
        frame->setPosition(MMPoint(320, 480));
        Singleton<TipManager>::getInstance()->addTip(frame);
        kit.frame();
        MMToast* toast = Singleton<MMToast>::getInstance();
        toast->showToast("捕捉成功");
        // Gives a node's box in screen coordinates. The toast, the title and the background have
        // different parents, so their own positions could not be compared.
        const auto boxOf = [](MMNode* node) {
            const MMSize& size = node->getContentSize();
            return MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
        };
        const MMRect title = boxOf(frame->getTitleLabel());
        const MMRect background = boxOf(frame->getBackground());
        // The steps add up to 0, 0.5, 1.0 and 1.4, so the toast is checked from its first frame on
        // and must be clear of the frame at each of these moments, not just at the end of a
        // movement.
        for (double step : {0.0, 0.5, 0.5, 0.4}) {
            kit.frame(step);
            ASSERT_NE(toast->getParent(), nullptr);
            const MMRect strip = boxOf(toast->getChildByTag(MMToast::kTagBackground));
            EXPECT_FALSE(strip.intersectsRect(title)) << "the toast at " << strip.getMinY() << " on the title";
            // Edges that touch are allowed: a strip starting exactly at the frame's top passes.
            EXPECT_GE(strip.getMinY(), background.getMaxY()) << "the toast on the frame";
            EXPECT_LE(strip.getMaxY(), 960) << "the toast off the screen";
        }
        for (const std::string& finding : screencheck::check("toast-over-popup", kit.scene())) {
            // Only findings that name one of this test's two texts can fail it, and those that say
            // "too faint" are let through. Findings about anything else on the screen are ignored.
            const bool ours = finding.find("奖励提示") != std::string::npos || finding.find("捕捉成功") != std::string::npos;
            EXPECT_FALSE(ours && finding.find("too faint") == std::string::npos) << finding;
        }
        // The toast is one shared object, so it is finished before the next frame type shows it
        // again.
        toast->complete();
        Singleton<TipManager>::getInstance()->removeAllTips();
    }
}

TEST_F(PopupTest, ThreeStackedPopupsOnlyTheTopAnswers)
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    MenuPopup* popups[3];
    for (int i = 0; i < 3; ++i) {
        popups[i] = popupWithMenu(i + 1);
        tips->addTip(popups[i]);
    }
    // Each popup goes 100 below the one under it: -2048, then -2148, then -2248. The gap leaves
    // room for a popup's own menus, here one step ahead at -2049, -2149 and -2249.
    EXPECT_EQ(popups[0]->getTouchPriority(), -2048);
    EXPECT_EQ(popups[1]->getTouchPriority(), -2148);
    EXPECT_EQ(popups[2]->getTouchPriority(), -2248);
    kit.tap(320, 480);
    EXPECT_EQ(taps->hits, std::vector<int>{3});

    // Taking the middle one away renumbers nothing; the next popup goes on top.
    tips->removeTipByTag(12345);
    // The popups have no tag of their own so far, and the removal before this one matched none of
    // them. The middle one is tagged now so that it can be found.
    popups[1]->setTag(2);
    tips->removeTipByTag(2);
    EXPECT_EQ(popups[0]->getTouchPriority(), -2048);
    EXPECT_EQ(popups[2]->getTouchPriority(), -2248);
    MenuPopup* next = popupWithMenu(4);
    tips->addTip(next);
    // The number follows from the lowest popup still open, -2248 - 100. Counting the popups
    // instead would give the third one -2248, level with the popup beneath it.
    EXPECT_EQ(next->getTouchPriority(), -2348);
    kit.tap(320, 480);
    EXPECT_EQ(taps->hits, (std::vector<int>{3, 4}));

    tips->removeAllTips();
    EXPECT_EQ(container->getChildrenCount(), 0u);
    // The tap after clearing shows that no menu of a removed popup still listens.
    kit.tap(320, 480);
    EXPECT_EQ(taps->hits, (std::vector<int>{3, 4}));
}

// By its place in the stack the second popup would get -2148, but it already has -2500 and keeps
// it, since a higher number would move it back. The last one then has to go below that, to -2600;
// the plain third number, -2248, would leave it behind the popup it covers.
TEST_F(PopupTest, RenumberingNeverRaisesAPriorityAndSkipsOtherChildren)
{
    TipManager* tips = Singleton<TipManager>::getInstance();
    TipLayer* first = TipLayer::create();
    tips->addTip(first);
    container->addChild(MMNode::create());  // not a popup: uses up no number
    TipLayer* low = TipLayer::create();
    tips->addTip(low);
    low->setTouchPriority(-2500);
    TipLayer* last = TipLayer::create();
    tips->addTip(last);
    EXPECT_EQ(first->getTouchPriority(), -2048);
    EXPECT_EQ(low->getTouchPriority(), -2500);
    EXPECT_EQ(last->getTouchPriority(), -2600);
}

// One tree holds each kind of child the walk can meet. It passes through plain nodes and embedded
// popups to the menus inside them, but does not enter a menu or a scroll view: what lies within
// these keeps the default priority. Embedded popups and ordinary layers keep their own numbers.
TEST_F(PopupTest, PriorityGoesToMenusAndEngineScrollViewsOnly)
{
    MMNode* root = MMNode::create();
    MMNode* plain = MMNode::create();
    MMNode* inner = MMNode::create();
    root->addChild(plain);
    plain->addChild(inner);
    MMMenu* deep = menuAt(inner, taps, 1, 0, 0);
    MMMenu* outer = menuAt(root, taps, 2, 0, 0);
    MMMenu* nested = MMMenu::create();
    outer->addChild(nested);
    extension::MMScrollView* scroll = extension::MMScrollView::create(MMSize(100, 100));
    root->addChild(scroll);
    MMMenu* inScroll = menuAt(scroll->getContainer(), taps, 3, 0, 0);
    TipLayer* embedded = TipLayer::create();
    // This layer and the one below get values of their own, different from -999, so that a change
    // by the walk would show.
    embedded->setTouchPriority(-1);
    root->addChild(embedded);
    MMMenu* inEmbedded = menuAt(embedded, taps, 4, 0, 0);
    auto* layer = MMLayer::create();
    layer->setTouchPriority(-3);
    root->addChild(layer);

    TipLayer::setTipTouchPriority(root, -999);
    EXPECT_EQ(deep->getTouchPriority(), -999);
    EXPECT_EQ(outer->getTouchPriority(), -999);
    EXPECT_EQ(nested->getTouchPriority(), kMMMenuHandlerPriority);
    EXPECT_EQ(scroll->getTouchPriority(), -999);
    EXPECT_EQ(inScroll->getTouchPriority(), kMMMenuHandlerPriority);
    EXPECT_EQ(embedded->getTouchPriority(), -1);
    EXPECT_EQ(inEmbedded->getTouchPriority(), -999);
    EXPECT_EQ(layer->getTouchPriority(), -3);
    TipLayer::setTipTouchPriority(MMNode::create(), -5);  // no children: nothing
}

TEST_F(PopupTest, StackWithoutAContainerDoesNothing)
{
    container->removeFromParentAndCleanup(true);
    TipManager* tips = Singleton<TipManager>::getInstance();
    // From here until getContainer is called again the manager has no container. The calls that
    // follow must get through without one, and the lookups answer nullptr, which callers have to
    // expect.
    tips->removeContainer();
    EXPECT_FALSE(tips->hasContainer());
    tips->removeAllTips();
    tips->removeTipByTag(3);
    tips->addTip(TipLayer::create());
    EXPECT_EQ(tips->getTipByTag(3), nullptr);
    EXPECT_EQ(tips->getHelpPage(), nullptr);
    // Asking for the container builds a new one. It is stored in the member so that TearDown takes
    // this one off the scene and not the one already removed.
    container = tips->getContainer();
    kit.scene()->addChild(container, 800);
    EXPECT_EQ(tips->getHelpPage(), kit.scene());
}

// Does without the fixture because each case needs a screen of its own height. A popup placed at y
// 480, the middle of a 960 screen, moves to half the real height: 1136 / 2 = 568. Any other y
// counts as chosen on purpose, so 479 stays 479 on the same screen.
TEST(PopupPlacement, CentredPopupsFollowTheDesignHeight)
{
    struct Case {
        int height;
        float y;
        float expected;
    };
    for (const Case c : {Case{960, 480, 480}, Case{1136, 480, 568}, Case{1136, 479, 479}}) {
        test::GameResourceFixture files;
        uikit::KitScreen kit(files, 640, c.height, static_cast<float>(c.height));
        ASSERT_TRUE(kit.ok());
        TipManager* tips = Singleton<TipManager>::getInstance();
        kit.scene()->addChild(tips->getContainer());
        TipLayer* popup = TipLayer::create();
        popup->setPosition(MMPoint(320, c.y));
        tips->addTip(popup);
        EXPECT_FLOAT_EQ(popup->getPositionY(), c.expected) << c.height << " " << c.y;
        EXPECT_FLOAT_EQ(popup->getPositionX(), 320);
        // The container belongs to the manager and not to this round's screen. It leaves the scene
        // before the kit is destroyed, and the next round can then add it to its own scene.
        tips->getContainer()->removeFromParentAndCleanup(true);
    }
}

TEST_F(PopupTest, TheContainerOpensRegisteredPopupsOnRequest)
{
    std::vector<std::string> asked;
    TipLayer* built = nullptr;
    // Logs each id it is asked for, so the test can tell a request that never reached a builder
    // from one whose builder had nothing to show.
    auto builder = [&](const std::string& id) -> TipLayer* {
        asked.push_back(id);
        if (id == "0") return nullptr;  // no template: nothing shown
        built = TipLayer::create();
        return built;
    };
    AllInfoLayer::registerPopup(AllInfoLayer::Popup::Item, builder);
    AllInfoLayer::registerPopup(AllInfoLayer::Popup::Recharge, builder);
    auto* centre = MMNotificationCenter::sharedNotificationCenter();

    centre->postNotification("UIShowTemplateItemInfo", MMString::create("40001"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getParent(), container);
    EXPECT_EQ(built->getTouchPriority(), -2048);
    EXPECT_EQ(built->getPosition().x, 320);
    EXPECT_EQ(built->getPosition().y, 480);

    centre->postNotification("UIShowTemplateItemInfo", MMString::create("0"));
    centre->postNotification("UIShowTemplateItemInfo", MMArray::create());
    centre->postNotification("UIShowTemplateHorseInfo", MMString::create("50001"));  // none registered
    // Only two of the four requests got as far as the builder: the array is not a string, and the
    // horse popup has no builder. The "0" was asked for but gave nullptr, so the container still
    // holds one child.
    EXPECT_EQ(asked, (std::vector<std::string>{"40001", "0"}));
    EXPECT_EQ(container->getChildrenCount(), 1u);

    // Set to false first, so that finding it true afterwards shows that the request itself
    // switched it on.
    GameInfo::getInstance()->setRechargeOpen(false);
    centre->postNotification("UIShowRechargeInActivity");
    EXPECT_TRUE(GameInfo::getInstance()->getRechargeOpen());
    EXPECT_EQ(Singleton<TipManager>::getInstance()->getTipByTag(AllInfoLayer::kRechargeTag), built);
    // The item popup is still open beneath, so this one gets the second number.
    EXPECT_EQ(built->getTouchPriority(), -2148);

    // Off the scene the container asks for nothing.
    container->removeFromParentAndCleanup(false);
    centre->postNotification("UIShowTemplateItemInfo", MMString::create("40002"));
    // The three are 40001, 0 and the recharge request; 40002 would have been the fourth.
    EXPECT_EQ(asked.size(), 3u);
    kit.scene()->addChild(container, 800);
    // The recharge flag lives in a singleton, which is dropped so that the flag does not carry
    // over into other tests.
    GameInfo::destroyInstanceForTests();
}

TEST_F(PopupTest, TheSharedFrameLaysItselfOutAndCallsItsOwnersBack)
{
    auto* frame = dynamic_cast<CommonInfo*>(UIHelper::getCCBLayer("mmb/", "CommonInfo", CommonInfoLoader::loader(), nullptr));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getMenu(), nullptr);
    EXPECT_EQ(frame->getDimLayer()->getOpacity(), 155);
    EXPECT_EQ(frame->getMenu()->getTouchPriority(), -2059);
    EXPECT_FALSE(frame->getDownBg()->isVisible());

    // Out-of-range types are pulled to the nearest valid one: 9 becomes 6 and -1 becomes 0. Button
    // types are limited the same way below, where 5 becomes 2, the layout with left and right
    // buttons.
    frame->setInfoUIType(9);
    EXPECT_EQ(frame->getInfoUIType(), 6);
    EXPECT_FLOAT_EQ(frame->getBackground()->getContentSize().width, 550);
    EXPECT_FLOAT_EQ(frame->getBackground()->getContentSize().height, 875);
    frame->setInfoUIType(-1);
    EXPECT_EQ(frame->getInfoUIType(), 0);

    frame->setInfoBtnType(5);
    EXPECT_EQ(frame->getInfoBtnType(), 2);
    EXPECT_TRUE(frame->getBtnByType(CommonInfo_BtnLeft)->isVisible());
    EXPECT_TRUE(frame->getBtnByType(CommonInfo_BtnRight)->isVisible());
    EXPECT_FALSE(frame->getBtnByType(CommonInfo_BtnMiddle)->isVisible());
    // The expected height is worked out from the button's real size: -339 plus half its height
    // plus 18, cut to a whole number towards zero. A button 61 high would give -290.5 and so stand
    // at -290.
    const float height = frame->getBtnByType(CommonInfo_BtnLeft)->getContentSize().height;
    EXPECT_FLOAT_EQ(frame->getBtnByType(CommonInfo_BtnLeft)->getPositionX(), -163);
    EXPECT_FLOAT_EQ(frame->getBtnByType(CommonInfo_BtnLeft)->getPositionY(),
                    static_cast<float>(static_cast<int>(-339 + height / 2 + 18)));
    EXPECT_EQ(frame->getBtnByType(static_cast<CommonInfo_BtnType>(4)), nullptr);

    frame->setTitle("宝物", true);
    // A null title changes nothing: the text set before stays and remains visible.
    frame->setTitle(nullptr, true);
    EXPECT_STREQ(frame->getTitleLabel()->getString(), "宝物");
    EXPECT_TRUE(frame->getTitleLabel()->isVisible());
    // Copied into a string, because the label's own text pointer would follow any change and the
    // comparison would prove nothing. Setting a text for the close button must not spill over into
    // another button's caption.
    const std::string before = frame->getCaption(CommonInfo_BtnLeft)->getString();
    frame->setLabelString(CommonInfo_BtnClose, "x");
    EXPECT_EQ(frame->getCaption(CommonInfo_BtnLeft)->getString(), before);

    // On screen through the stack: the buttons' tags reach the owner's callbacks.
    frame->setPosition(MMPoint(320, 480));
    frame->setBtnCallBack(CommonInfo_BtnLeft, taps, menu_selector(Taps::on));
    frame->setCloseBtnCallBack(taps, menu_selector(Taps::on));
    Singleton<TipManager>::getInstance()->addTip(frame);
    EXPECT_EQ(frame->getTouchPriority(), -2048);
    // A button's position is relative to its parent, so it is converted to the screen before the
    // tap.
    auto tapOn = [&](CommonInfo_BtnType type) {
        MMNode* button = frame->getBtnByType(type);
        const MMPoint at = button->getParent()->convertToWorldSpace(button->getPosition());
        kit.tap(at.x, at.y);
    };
    tapOn(CommonInfo_BtnLeft);
    tapOn(CommonInfo_BtnRight);  // no callback: nothing
    tapOn(CommonInfo_BtnClose);
    EXPECT_EQ(taps->hits, (std::vector<int>{CommonInfo::kTagLeft, CommonInfo::kTagClose}));
    frame->setInfoBtnType(0);
    EXPECT_FALSE(frame->getBtnByType(CommonInfo_BtnLeft)->isVisible());
    EXPECT_FALSE(frame->getCaption(CommonInfo_BtnRight)->isVisible());
    EXPECT_FALSE(frame->getBtnByType(CommonInfo_BtnMiddle)->isVisible());

    // With true only the menu moves, to one step ahead of the given number, -2149 - 1 = -2150,
    // while the frame stays at -2048. With false the frame itself takes -2149.
    frame->setTipLayerTouchPriority(-2149, true);
    EXPECT_EQ(frame->getTouchPriority(), -2048);
    EXPECT_EQ(frame->getMenu()->getTouchPriority(), -2150);
    frame->setTipLayerTouchPriority(-2149, false);
    EXPECT_EQ(frame->getTouchPriority(), -2149);
}
