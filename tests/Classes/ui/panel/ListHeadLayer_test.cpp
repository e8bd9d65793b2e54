// The list header as a panel loads it from its layout: hidden groups, the
// tab bars (choice of bar, hidden tabs, selection look and reports, notice
// dots, gaps), the sort bar and its toggle, the single title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/panel/ListHeadLayer.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/textures/MMFontDefinition.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;

namespace {

// Records what the header reports and does nothing else: `tabs` gets the tag of each reported tab,
// `orders` and `toggles` get one entry per sort report. Tests compare the whole sequences, so an
// extra or missing report fails just as a wrong one does.
class TabPanel : public MMPanel {
public:
    static TabPanel* create()
    {
        auto* panel = new TabPanel();
        panel->init();
        panel->autorelease();
        return panel;
    }
    // The sender's tag is the tab's index, the same tag by which the fixture's tab() finds the
    // item.
    void onTab(MMObject* sender) { tabs.push_back(static_cast<MMNode*>(sender)->getTag()); }
    void sortCallBack(MMNode* toggle, void* order) override
    {
        // The untyped order must point to an MMString. Its text is copied, so the record does not
        // depend on how long that string lives; the toggle is kept only as a pointer to compare.
        orders.push_back(static_cast<MMString*>(order)->getCString());
        toggles.push_back(toggle);
    }

    std::vector<int> tabs;
    std::vector<std::string> orders;
    std::vector<MMNode*> toggles;
};

// Puts a TabPanel into the scene and tests the header through it. showTabs() must run before
// part(), tab() or caption(), since these look inside the bar it chooses.
class ListHeadLayerTest : public uicontrol::UiControlTest {
protected:
    void SetUp() override
    {
        open();
        panel = TabPanel::create();
        panel->setPosition(centre());
        scene->addChild(panel);
        frame();
        head = panel->getListHead();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use `head`
        // without checking it again.
        ASSERT_NE(head, nullptr);
    }
    void showTabs(int count, bool useFive)
    {
        // Static, so the pointers stay valid after this call returns. There are five captions, so
        // `count` may be at most 5.
        static const char* captions[] = {"一", "二", "三", "四", "五"};
        // The cast turns a TabPanel method into the header's general selector type. It holds only
        // because the target passed beside it really is a TabPanel.
        head->initMenu(captions, count, panel, (ListHeadLayer::TabSelector)(&TabPanel::onTab), useFive);
    }
    // Under the chosen bar, tag 0 is the menu of tabs, 1 the captions and 2 the notice dots;
    // inside each, a child's tag is its tab index. The bar is looked up on every call because
    // another showTabs() can switch it.
    MMNode* part(int tag) { return head->getCheckNode()->getChildByTag(tag); }
    MMMenuItemImage* tab(int i) { return static_cast<MMMenuItemImage*>(part(0)->getChildByTag(i)); }
    MMLabelTTF* caption(int i) { return static_cast<MMLabelTTF*>(part(1)->getChildByTag(i)); }
    // Width of the caption's outline as it is drawn; 0 without one.
    static float stroke(MMLabelTTF* label)
    {
        // The stroke is read from the font definition the label prepares, and a disabled stroke
        // becomes 0, so one number tells both whether there is an outline and how wide it is.
        const mmFontDefinition def = label->_prepareTextDefinition(false);
        return def.m_stroke.m_strokeEnabled ? def.m_stroke.m_strokeSize : 0;
    }
    // A node's position is in its parent's space, so the parent converts it; the node must have
    // one.
    MMPoint world(MMNode* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Goes through touch handling, where the direct menuClick() calls in the tests do not.
    void press(MMNode* node)
    {
        const MMPoint p = world(node);
        tap(p.x, p.y);
    }

    TabPanel* panel = nullptr;
    ListHeadLayer* head = nullptr;
};

}  // namespace

TEST_F(ListHeadLayerTest, LoadsWithEveryGroupHiddenAndTheAscendingLabel)
{
    for (MMNode* group : {head->getFourNode(), head->getFiveNode(), head->getHeadNode(), head->getOneNode()}) {
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->isVisible());
    }
    EXPECT_STREQ(head->getSortLabel()->getString(), "升序排列");
    EXPECT_EQ(head->getCurrentTab(), -1);
    // Order 1 belongs to the ascending label; the first press in the toggle test below reports "0"
    // and changes the label to descending.
    EXPECT_EQ(head->getSortOrder(), 1);
    head->setOneNodeInfo("标题");
    EXPECT_TRUE(head->getOneNode()->isVisible());
    EXPECT_STREQ(head->getOneNodeTitle()->getString(), "标题");
    // Type 0 hides the header itself, even though its single title was just made visible.
    head->setShowTopType(0);
    EXPECT_FALSE(head->isVisible());
    EXPECT_EQ(head->getShowTopType(), 0);
}

// Five tabs take the five-tab bar without the flag, two take it because of the flag, and three
// without the flag take the four-tab bar.
TEST_F(ListHeadLayerTest, TheBarFollowsTheCountAndHidesTheTabsBeyondIt)
{
    showTabs(5, false);
    EXPECT_EQ(head->getCheckNode(), head->getFiveNode());
    EXPECT_TRUE(head->getFiveNode()->isVisible());
    EXPECT_STREQ(caption(4)->getString(), "五");
    EXPECT_EQ(static_cast<MMMenu*>(part(0))->getTouchPriority(), -130);

    // This reuses the bar that just showed five tabs, so tabs 2 to 4 have to be hidden again and
    // not merely left alone.
    showTabs(2, true);
    EXPECT_EQ(head->getCheckNode(), head->getFiveNode());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tab(i)->isVisible(), i < 2) << i;
        EXPECT_EQ(caption(i)->isVisible(), i < 2) << i;
    }
    showTabs(3, false);
    EXPECT_EQ(head->getCheckNode(), head->getFourNode());
    EXPECT_FALSE(tab(3)->isVisible());
    EXPECT_EQ(head->getCurrentTab(), -1);  // no tab looks selected before the first choice
}

TEST_F(ListHeadLayerTest, ATabTapSwapsTheLooksAndReportsOnlyANewChoice)
{
    showTabs(4, false);
    // Both pictures are remembered before any selection, because selecting a tab exchanges its
    // normal and disabled images. Comparing the pointers shows the swap and, later, the swap back.
    MMNode* normal0 = tab(0)->getNormalImage();
    MMNode* selected0 = tab(0)->getDisabledImage();
    ASSERT_NE(selected0, nullptr);
    head->menuClick(0, true);
    EXPECT_EQ(panel->tabs, (std::vector<int>{0}));
    EXPECT_EQ(tab(0)->getNormalImage(), selected0);
    EXPECT_EQ(tab(0)->getDisabledImage(), normal0);
    EXPECT_EQ(stroke(caption(0)), 3);

    frame();
    press(tab(0));  // the selected tab again: nothing
    EXPECT_EQ(panel->tabs, (std::vector<int>{0}));
    EXPECT_EQ(tab(0)->getNormalImage(), selected0);

    press(tab(2));
    EXPECT_EQ(panel->tabs, (std::vector<int>{0, 2}));
    EXPECT_EQ(head->getCurrentTab(), 2);
    EXPECT_EQ(tab(0)->getNormalImage(), normal0);  // back to its normal look
    EXPECT_EQ(stroke(caption(0)), 0);
    EXPECT_EQ(stroke(caption(2)), 3);

    head->menuClick(1, false);  // selected without telling the panel
    EXPECT_EQ(panel->tabs, (std::vector<int>{0, 2}));
    EXPECT_EQ(head->getCurrentTab(), 1);
    // The report carries 0, the tag of the item really chosen, and not the 9 that was asked for.
    head->menuClick(9, true);  // no tab 9: the first item
    EXPECT_EQ(panel->tabs, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(head->getCurrentTab(), 0);
}

TEST_F(ListHeadLayerTest, NoticeDotsAndGapsMoveWithTheirTabs)
{
    showTabs(4, false);
    head->setNoticeIconVisible(2, true);
    EXPECT_TRUE(part(2)->getChildByTag(2)->isVisible());
    // No tab has index -1, so this clears all dots, including the one just lit on tab 2.
    head->setNoticeIconVisible(-1, true);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(part(2)->getChildByTag(i)->isVisible()) << i;

    float before[3][4];
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 4; ++i) before[p][i] = part(p)->getChildByTag(i)->getPositionX();
    // The gap adds up along the bar: with 10, tabs 0 to 3 move by 0, 10, 20 and 30. Items,
    // captions and dots must move alike, or a caption or dot would drift off its tab.
    head->menuGapAdd(10);
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(part(p)->getChildByTag(i)->getPositionX(), before[p][i] + 10 * i) << p << "/" << i;
}

TEST_F(ListHeadLayerTest, TheSortToggleAlternatesItsOrderAndReportsIt)
{
    // A null title hides the title label and the last argument hides the background. The selector
    // names MMPanel's virtual method, so the call still reaches TabPanel's override.
    head->setSortInfo(panel, nullptr, (ListHeadLayer::SortSelector)(&MMPanel::sortCallBack), false);
    EXPECT_TRUE(head->getHeadNode()->isVisible());
    EXPECT_FALSE(head->getTitleLabel()->isVisible());
    EXPECT_FALSE(head->getHeadNodeBg()->isVisible());
    EXPECT_TRUE(head->getHeadMenu()->isVisible());
    EXPECT_EQ(head->getHeadMenu()->getTouchPriority(), -130);
    frame();

    MMNode* toggle = static_cast<MMNode*>(head->getHeadMenu()->getChildren()->objectAtIndex(0));
    press(toggle);
    EXPECT_STREQ(head->getSortLabel()->getString(), "降序排列");
    press(toggle);
    EXPECT_STREQ(head->getSortLabel()->getString(), "升序排列");
    // The order starts at 1, so the first press reports "0" and the second "1"; each report comes
    // with the label already checked above.
    EXPECT_EQ(panel->orders, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(panel->toggles, (std::vector<MMNode*>{toggle, toggle}));

    head->setSortInfo(panel, "品质", (ListHeadLayer::SortSelector)(&MMPanel::sortCallBack), true);
    EXPECT_TRUE(head->getTitleLabel()->isVisible());
    EXPECT_STREQ(head->getTitleLabel()->getString(), "品质");
    // Centred between the screen's left edge and the toggle's left edge.
    const float left = head->getHeadMenu()->getPositionX() - toggle->getContentSize().width / 2;
    // Here x counts from the middle of a 640-point wide screen, so its left edge is -320. If
    // `left` were 200, the title would sit at (200 - 320) / 2 = -60.
    EXPECT_FLOAT_EQ(head->getTitleLabel()->getPositionX(), (left - 320) / 2);
}

// Screens show the sort bar together with a tab bar (equipment, magic items)
// or with the single title (mounts): none of its parts may cover theirs.
TEST_F(ListHeadLayerTest, TheSortBarSitsClearOfTheTabsAndTheSingleTitle)
{
    // Both corners are converted to world space, not just the origin, so that a scaled parent
    // changes the size of the box as well. This makes boxes from different parents comparable.
    auto worldBox = [](MMNode* node) {
        const MMRect box = node->boundingBox();
        const MMPoint low = node->getParent()->convertToWorldSpace(box.origin);
        const MMPoint high = node->getParent()->convertToWorldSpace(
            MMPoint(box.origin.x + box.size.width, box.origin.y + box.size.height));
        return MMRect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    // Tabs, sort bar and single title are all shown at once, so one layout covers both
    // combinations.
    showTabs(4, false);
    head->setSortInfo(panel, "强化装备可提升战斗力", (ListHeadLayer::SortSelector)(&MMPanel::sortCallBack), false);
    head->setOneNodeInfo("坐骑列表");
    frame();
    MMNode* toggle = static_cast<MMNode*>(head->getHeadMenu()->getChildren()->objectAtIndex(0));
    const std::vector<MMNode*> sortParts = {head->getTitleLabel(), head->getHeadNodeBg(), toggle, head->getSortLabel()};
    std::vector<MMNode*> others = {head->getOneNodeTitle()};
    for (int i = 0; i < 4; ++i) {
        others.push_back(tab(i));
        others.push_back(caption(i));
    }
    // Four sort parts against nine others give 36 pairs. EXPECT lets the loops go on after a
    // failure, so one run lists every overlap.
    for (MMNode* sortPart : sortParts) {
        for (MMNode* other : others) {
            const MMRect a = worldBox(sortPart);
            const MMRect b = worldBox(other);
            EXPECT_FALSE(a.intersectsRect(b)) << "sort part at (" << a.origin.x << ", " << a.origin.y << ") "
                                              << a.size.width << "x" << a.size.height << " covers ("
                                              << b.origin.x << ", " << b.origin.y << ") " << b.size.width << "x"
                                              << b.size.height;
        }
    }
}
