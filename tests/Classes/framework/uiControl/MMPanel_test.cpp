// The panel base: its header under the top menu, the registry while on
// stage, its own touch handler, the three bottom bars (replacement, tags,
// positions on 640 x 960 and 640 x 1136, caption colours) and the tap filter
// of panels inside a scroll view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;

namespace {

// Records the calls the base class makes on its overrides, so a test can compare their order and
// number.
class ProbePanel : public MMPanel {
public:
    static ProbePanel* create()
    {
        auto* panel = new ProbePanel();
        panel->init();
        // After autorelease the test owns nothing: the scene's reference keeps the panel alive,
        // and a test that removes it must retain it first.
        panel->autorelease();
        return panel;
    }
    bool init() override
    {
        MMPanel::init();
        setPanelType(7);
        return true;
    }
    void addListener() override { events.push_back("listen"); }
    void removeListener() override { events.push_back("unlisten"); }
    void callBackBottonButton(MMObject* sender) override
    {
        // The cast relies on the sender being the tapped menu item, whose tag says which button it
        // was.
        buttons.push_back(static_cast<MMNode*>(sender)->getTag());
    }

    std::vector<std::string> events;
    std::vector<int> buttons;
};

class MMPanelTest : public uicontrol::UiControlTest {
protected:
    // Puts the panel's origin at the screen centre and runs a frame, so positions inside it count
    // from the middle: on 640 x 960 the bottom edge is at -480.
    ProbePanel* place()
    {
        ProbePanel* panel = ProbePanel::create();
        panel->setPosition(centre());
        scene->addChild(panel);
        frame();
        return panel;
    }
    // A missing bar and a child that is not a menu both give null, because dynamic_cast passes
    // null through.
    static MMMenu* bar(MMPanel* panel) { return dynamic_cast<MMMenu*>(panel->getChildByTag(MMPanel::kBottomBarTag)); }
    static MMLabelTTF* captionOf(MMNode* button)
    {
        MMArray* children = button->getChildren();
        // The child array can be null when a node has no children, so it is tested before the
        // count is read. The first label found is taken as the caption.
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* label = dynamic_cast<MMLabelTTF*>(children->objectAtIndex(i))) return label;
        return nullptr;
    }
    static std::string rgb(const mmColor3B& c)
    {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
};

}  // namespace

TEST_F(MMPanelTest, HeaderSitsUnderTheTopMenuAndTheRegistryFollowsTheStage)
{
    open();
    // The height source is static and is read for the header's place, so it is set before the
    // panel exists. The header's 330 lies 150 below the top edge at 480, of which the menu takes
    // 120.
    MMPanel::setTopMenuHeightSource([] { return 120.0f; });
    ProbePanel* first = place();
    ASSERT_NE(first->getListHead(), nullptr);
    EXPECT_EQ(uicontrol::pt(first->getListHead()->getPosition()), "0,330");
    EXPECT_EQ(first->getListHead()->getZOrder(), 10);
    EXPECT_EQ(first->getIndex(), -1);
    EXPECT_EQ(first->getSecondIndex(), 0);
    EXPECT_EQ(first->getPanelType(), 7);

    ProbePanel* second = place();
    MMArray* panels = PanelManager::shareManager()->getPanels();
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->count(), 2u);
    EXPECT_EQ(panels->objectAtIndex(0), first);
    EXPECT_EQ(panels->objectAtIndex(1), second);
    EXPECT_EQ(first->events, (std::vector<std::string>{"listen"}));

    // Keeps the panel alive after the scene lets go, so its events and reference count can still
    // be read. The release at the end balances it.
    first->retain();
    first->removeFromParentAndCleanup(true);
    EXPECT_EQ(panels->count(), 1u);
    EXPECT_EQ(first->events, (std::vector<std::string>{"listen", "unlisten"}));
    EXPECT_EQ(first->retainCount(), 1u);  // the registry let go of it
    PanelManager::shareManager()->removePanel(first);  // not registered: nothing happens
    EXPECT_EQ(panels->count(), 1u);
    first->release();
}

TEST_F(MMPanelTest, APanelTakingAllTouchesSwallowsThemBeforeLaterHandlers)
{
    open();
    ProbePanel* panel = place();
    // The number is the handler's place in the order of asking. The panel's own handler comes
    // between this 5 and the -1 used further down.
    uicontrol::TouchProbe* beneath = uicontrol::TouchProbe::create(5);
    scene->addChild(beneath);
    frame();

    tap(100, 100);
    EXPECT_EQ(beneath->began, 1);

    panel->setTakesAllTouches(true);
    tap(100, 100);
    // Still 1 after the second tap: the count from the first tap is the baseline, so no increase
    // means the panel swallowed the touch.
    EXPECT_EQ(beneath->began, 1);

    // A handler with a lower number is asked first and still gets it.
    uicontrol::TouchProbe* above = uicontrol::TouchProbe::create(-1);
    scene->addChild(above);
    frame();
    tap(100, 100);
    EXPECT_EQ(above->began, 1);
    EXPECT_EQ(beneath->began, 1);
}

TEST_F(MMPanelTest, ABarReplacesTheOneBeforeWithItsButtonsAndCaptions)
{
    open();
    ProbePanel* panel = place();
    // The single button's caption is a child of the panel and not of the button, so replacing the
    // bar has to remove it separately or the old text would stay on screen.
    panel->initBottom("领取");
    ASSERT_NE(panel->getChildByTag(MMPanel::kBottomCaptionTag), nullptr);
    panel->initSpecialBottom();
    MMMenu* special = bar(panel);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->getChildrenCount(), 3u);
    // This bar's number is lower than the -128 of the single button's bar, so it is asked for
    // touches earlier.
    EXPECT_EQ(special->getTouchPriority(), -140);
    EXPECT_EQ(panel->getChildByTag(MMPanel::kBottomCaptionTag), nullptr);

    panel->initBottom3("左", "右");
    MMMenu* three = bar(panel);
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three, special);
    EXPECT_EQ(three->getChildrenCount(), 2u);
    // Looking a child up by tag returns one match and would hide a leftover bar, so the children
    // are counted.
    int bars = 0;
    for (unsigned int i = 0; i < panel->getChildrenCount(); ++i)
        if (static_cast<MMNode*>(panel->getChildren()->objectAtIndex(i))->getTag() == MMPanel::kBottomBarTag) ++bars;
    EXPECT_EQ(bars, 1);
    EXPECT_STREQ(captionOf(three->getChildByTag(0))->getString(), "左");
    EXPECT_STREQ(captionOf(three->getChildByTag(1))->getString(), "右");
    EXPECT_FLOAT_EQ(three->getChildByTag(1)->getScale(), 0.9f);
    EXPECT_EQ(uicontrol::pt(three->getChildByTag(1)->getPosition()), "220,-342");

    panel->initBottom("一个");
    EXPECT_EQ(bar(panel)->getTouchPriority(), -128);
    // -342 from the centre is 138 points above the bottom edge, since 480 - 342 = 138. The caption
    // sits 3 points higher than the button.
    EXPECT_EQ(uicontrol::pt(bar(panel)->getChildByTag(0)->getPosition()), "0,-342");
    EXPECT_EQ(uicontrol::pt(panel->getChildByTag(MMPanel::kBottomCaptionTag)->getPosition()), "0,-339");
}

TEST_F(MMPanelTest, SelectAllReportsTagThreeAndLeavesItsCheckMarkToThePanel)
{
    open();
    ProbePanel* panel = place();
    panel->initSpecialBottom();
    frame();
    MMNode* all = bar(panel)->getChildByTag(3);
    ASSERT_NE(all, nullptr);
    // Size times scale is the area that takes the tap: 100 x 100, whatever the size of the
    // picture.
    EXPECT_FLOAT_EQ(all->getContentSize().width * all->getScaleX(), 100);
    EXPECT_FLOAT_EQ(all->getContentSize().height * all->getScaleY(), 100);
    MMNode* check = all->getChildByTag(MMPanel::kCheckMarkTag);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isVisible());
    // A child inherits its parent's scale, so the check mark carries the inverse and is drawn at
    // its own size.
    EXPECT_FLOAT_EQ(check->getScaleX() * all->getScaleX(), 1);

    // Taps use world coordinates, so the centre (320, 480) is added to each button's place: (576,
    // 138), (205, 138) and (435, 138) hit tags 3, 1 and 2 in that order.
    tap(320 + 256, 480 - 342);
    tap(320 - 115, 480 - 342);
    tap(320 + 115, 480 - 342);
    EXPECT_EQ(panel->buttons, (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(check->isVisible());
    EXPECT_STREQ(captionOf(bar(panel)->getChildByTag(1))->getString(), "返回");
    EXPECT_STREQ(captionOf(bar(panel)->getChildByTag(2))->getString(), "确定");
}

TEST_F(MMPanelTest, ButtonsKeepTheirDistanceFromTheBottomOnATallScreen)
{
    open(1136);
    // The screen is 176 points taller, and half of that is 88. The centre rises by 88, so the
    // buttons go down by as much: -342 - 88 = -430, and 568 - 430 = 138 again.
    ASSERT_FLOAT_EQ(AutoLayer::shared()->getGlobalOffset(), -88);
    ProbePanel* panel = place();
    panel->initBottom3("a", "b");
    EXPECT_FLOAT_EQ(bar(panel)->getChildByTag(0)->getPositionY(), -430);
    // 138 points above the bottom edge, as on 640 x 960.
    EXPECT_FLOAT_EQ(panel->convertToWorldSpace(bar(panel)->getChildByTag(0)->getPosition()).y, 138);
    tap(320, 138);
    EXPECT_EQ(panel->buttons, (std::vector<int>{0}));
}

TEST_F(MMPanelTest, CaptionColoursFollowTheEditionAndTheABMode)
{
    open();
    // The edition whose brown buttons carry darker captions is the one built here.
    files->writeResource("game.over.cfg", "brownCaptionAppleid=" + ConfigTXT().readString("appleid") + "\n");
    // Drops the settings read so far, the appleid lookup just above included, so that the file
    // written here takes effect.
    ConfigTXT::resetForTests();
    ProbePanel* panel = place();

    panel->initSpecialBottom();
    // Only the brown buttons take the edition's colour: tags 1 and 2 in this bar and tag 1 in the
    // two-button bar. The others stay white.
    EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(1))->getColor()), "132,50,21");
    EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(2))->getColor()), "132,50,21");
    EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(3))->getColor()), "255,255,255");
    panel->initBottom3("a", "b");
    EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(0))->getColor()), "255,255,255");
    EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(1))->getColor()), "132,50,21");

    // The AB mode outranks the edition and colours every caption of both multi-button bars. The
    // single button's caption ignores it and stays white.
    GameInfo::getInstance()->AbMode = 1;
    GameInfo::getInstance()->AbBtnColor = {10, 20, 30};
    panel->initSpecialBottom();
    for (int tag : {1, 2, 3}) EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(tag))->getColor()), "10,20,30");
    panel->initBottom3("a", "b");
    for (int tag : {0, 1}) EXPECT_EQ(rgb(captionOf(bar(panel)->getChildByTag(tag))->getColor()), "10,20,30");
    panel->initBottom("c");
    auto* single = dynamic_cast<MMLabelTTF*>(panel->getChildByTag(MMPanel::kBottomCaptionTag));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(rgb(single->getColor()), "255,255,255");
}

TEST_F(MMPanelTest, TapFilterCountsWholePointsOfScrollAndTheVisibleRectangle)
{
    open();
    ProbePanel* panel = place();
    // Never given a scroll view: its rectangle is empty, so only (0, 0) is inside.
    EXPECT_FALSE(panel->isScrollViewChanged());
    panel->setTouchPoint(MMPoint(5, 5));
    // True means the tap is to be dropped: the point lies outside the visible rectangle. An empty
    // rectangle still contains its own corner.
    EXPECT_TRUE(panel->isConditionTrue());
    panel->setTouchPoint(MMPoint(0, 0));
    EXPECT_FALSE(panel->isConditionTrue());

    auto* view = extension::MMScrollView::create(MMSize(640, 800));
    view->setContentSize(MMSize(2000, 800));
    scene->addChild(view);
    panel->setParentScrollView(view, MMRect(0, 100, 640, 800));
    MMTouch* finger = new MMTouch();
    // Touch positions count y from the top, so 960 - 300 becomes the point (200, 300) in world
    // coordinates.
    finger->setTouchInfo(1, 200, 960 - 300);
    panel->recordTouchBegin(finger);
    finger->release();
    EXPECT_EQ(panel->getVisibleRect().origin.y, 100);

    // The steps are 9.5 in x, then 9.5 by 9.9, then 10 in x, then 10 in y, then none. Fractions
    // are cut from the difference, so 9.9 does not count as a scroll and 10 does.
    const struct {
        MMPoint to;
        bool moved;
    } cases[] = {
        {{-9.5f, 0}, false}, {{-19, -9.9f}, false}, {{-29, -9.9f}, true}, {{-29, 0.1f}, true}, {{-29, 0.1f}, false},
    };
    // Each check compares with the offset of the check before.
    for (const auto& c : cases) {
        view->setContentOffset(c.to);
        EXPECT_EQ(panel->isScrollViewChanged(), c.moved) << c.to.x << "," << c.to.y;
    }
    EXPECT_FALSE(panel->isConditionTrue());  // (200, 300) lies in the rectangle
    // One point below the rectangle's lower edge at 100. The last check above found no scroll, so
    // only the rectangle decides here.
    panel->setTouchPoint(MMPoint(200, 99));
    EXPECT_TRUE(panel->isConditionTrue());
}
