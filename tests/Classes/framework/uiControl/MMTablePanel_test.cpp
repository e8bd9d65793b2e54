// A table panel as the feature screens build one: tabs, a sort bar and a
// bottom bar around a list of 40 rows, driven by scripted touches: taps on
// rows and their buttons, drags that end on a button, touches begun outside
// the visible list; and the top and bottom parts fitted to a tall screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMTablePanel.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "tests/Classes/framework/uiControl/ProbeRows.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;
using namespace marmot::extension;
using uicontrol::ProbeRow;
using uicontrol::rowLog;

namespace {

class BagLikePanel : public MMTablePanel {
public:
    static BagLikePanel* create()
    {
        auto* panel = new BagLikePanel();
        panel->init();
        panel->autorelease();
        return panel;
    }
    bool init() override
    {
        MMTablePanel::init();
        setPanelTouchPriority(-512);
        static const char* tabs[] = {"全部", "装备", "道具"};
        getListHead()->initMenu(tabs, 3, this, (ListHeadLayer::TabSelector)(&BagLikePanel::onTab), false);
        getListHead()->setSortInfo(this, "品质", (ListHeadLayer::SortSelector)(&MMPanel::sortCallBack), true);
        initSpecialBottom();
        m_rows = MMArray::create();
        m_rows->retain();
        for (int i = 0; i < 40; ++i) m_rows->addObject(MMInteger::create(100 + i));
        m_table = MMTableViewLayer::create();
        m_table->setTouchPriority(-129);
        m_table->setTablePar(MMSize(600, 500), MMPoint(20, 250), MMSize(600, 60), CellType_BagCell, true);
        m_table->setPosition(MMPoint(-320, -480));
        addChild(m_table, 1);
        return true;
    }
    ~BagLikePanel() override { m_rows->release(); }
    void onEnter() override
    {
        MMTablePanel::onEnter();
        reLayout();
        if (!m_filled) m_table->reload(m_rows, CellType_BagCell, true);
        m_filled = true;
    }
    void onTab(MMObject* sender) { log.push_back("tab " + std::to_string(static_cast<MMNode*>(sender)->getTag())); }
    void sortCallBack(MMNode*, void* order) override
    {
        log.push_back(std::string("sort ") + static_cast<MMString*>(order)->getCString());
    }
    void callBackBottonButton(MMObject* sender) override
    {
        log.push_back("bar " + std::to_string(static_cast<MMNode*>(sender)->getTag()));
    }
    void callbackFromSubUI(int code, MMObject*) override { log.push_back("row " + std::to_string(code)); }

    std::vector<std::string> log;

private:
    MMArray* m_rows = nullptr;
    bool m_filled = false;
};

class TablePanelTest : public uicontrol::UiControlTest {
protected:
    void SetUp() override
    {
        open();
        probe.reset(new uicontrol::ProbeRowType(*files, CellType_BagCell));
        panel = BagLikePanel::create();
        panel->setPosition(centre());
        scene->addChild(panel);
        frame();
        table = panel->getTable()->getTableView();
    }
    void TearDown() override
    {
        uicontrol::UiControlTest::TearDown();
        probe.reset();
    }
    ProbeRow* row(unsigned int index)
    {
        MMTableViewCell* cell = table->cellAtIndex(index);
        return cell ? static_cast<ProbeRow*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
    }
    // Screen position of a row's button (tag 1: onButton, 2: "select") or of its middle.
    MMPoint at(unsigned int index, int buttonTag)
    {
        ProbeRow* r = row(index);
        if (buttonTag == 0) return r->getParent()->convertToWorldSpace(r->getPosition());
        MMNode* item = r->menu()->getChildByTag(buttonTag);
        return r->menu()->convertToWorldSpace(item->getPosition());
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        for (const std::string& e : rowLog().events)
            if (e.compare(0, 5, "data ") != 0 && e.compare(0, 9, "priority ") != 0 && e != "panel") out.push_back(e);
        rowLog().events.clear();
        return out;
    }

    std::unique_ptr<uicontrol::ProbeRowType> probe;
    BagLikePanel* panel = nullptr;
    MMTableView* table = nullptr;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(TablePanelTest, TabsSortAndBarsAnswerAroundTheList)
{
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->value(), 100);
    ListHeadLayer* head = panel->getListHead();
    head->menuClick(0, true);
    auto tapNode = [this](MMNode* node) {
        const MMPoint p = node->getParent()->convertToWorldSpace(node->getPosition());
        tap(p.x, p.y);
    };
    tapNode(head->getCheckNode()->getChildByTag(0)->getChildByTag(2));
    tapNode(static_cast<MMNode*>(head->getHeadMenu()->getChildren()->objectAtIndex(0)));
    tap(320 + 115, 480 - 342);
    EXPECT_EQ(panel->log, (V{"tab 0", "tab 2", "sort 0", "bar 2"}));
}

TEST_F(TablePanelTest, ATapActsButADragOfTwelvePointsEndingOnAButtonDoesNot)
{
    take();
    // The list takes the touch first (it does not swallow), so a tap on a
    // button is also a tap on its row.
    MMPoint b = at(2, 1);
    tap(b.x, b.y);
    EXPECT_EQ(take(), (V{"clicked 102", "button 102"}));
    EXPECT_EQ(panel->log, (V{"row 2"}));

    MMPoint middle = at(3, 0);
    tap(middle.x, middle.y);
    EXPECT_EQ(take(), (V{"clicked 103"}));

    MMPoint s = at(1, 2);  // bound to the base's "select": does nothing
    tap(s.x, s.y);
    EXPECT_EQ(take(), (V{"clicked 101"}));

    // The finger passes the list's 7-point threshold, then moves the list by 12.
    b = at(2, 1);
    const MMPoint before = table->getContentOffset();
    touch(kBegin, b.x, b.y);
    touch(kMove, b.x, b.y + 8);
    touch(kMove, b.x, b.y + 14);
    touch(kMove, b.x, b.y + 20);
    EXPECT_FLOAT_EQ(table->getContentOffset().y - before.y, 12);
    touch(kEnd, b.x, b.y + 20);
    EXPECT_EQ(take(), (V{"ignored 102"}));

    // Nine points of list movement still make a tap of the button (the list
    // itself saw a drag, so the row is not tapped).
    frame(30);
    b = at(4, 1);
    const MMPoint rest = table->getContentOffset();
    touch(kBegin, b.x, b.y);
    touch(kMove, b.x, b.y + 8);
    touch(kMove, b.x, b.y + 17);
    EXPECT_FLOAT_EQ(table->getContentOffset().y - rest.y, 9);
    touch(kEnd, b.x, b.y + 17);
    EXPECT_EQ(take(), (V{"button 104"}));
}

TEST_F(TablePanelTest, ATouchBegunOutsideTheVisibleListIsNoTap)
{
    // Row 0 scrolled half beyond the list's upper edge (screen y 750).
    table->setContentOffset(MMPoint(0, table->getContentOffset().y + 30));
    frame();
    const MMPoint b = at(0, 1);
    ASSERT_GT(b.y + 20, 750);
    take();
    uicontrol::TouchProbe* beyond = uicontrol::TouchProbe::create(10);  // what lies above the list
    scene->addChild(beyond);
    frame();
    tap(b.x, b.y + 20);  // where the list cuts the button away: the button is not there
    EXPECT_EQ(take(), V{});
    EXPECT_EQ(beyond->began, 1);
    tap(b.x, b.y - 20);  // on the part inside
    EXPECT_EQ(take(), (V{"clicked 100", "button 100"}));
}

TEST_F(TablePanelTest, ReLayoutMovesTheTopAndBottomPartsOnceOnATallScreen)
{
    TearDown();
    open(1136);
    auto* tall = BagLikePanel::create();
    MMNode* top = MMNode::create();
    top->setPositionY(400);
    tall->addChild(top, 0, MMTablePanel::kTopTag);
    MMNode* bottom = MMNode::create();
    bottom->setPositionY(-400);
    tall->addChild(bottom, 0, MMTablePanel::kBottomTag);
    MMNode* hidden = MMNode::create();
    tall->addChild(hidden, 0, MMTablePanel::kHiddenTag);
    tall->setPosition(centre());
    scene->addChild(tall);
    frame();
    EXPECT_FLOAT_EQ(top->getPositionY(), 488);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), -488);
    EXPECT_FALSE(hidden->isVisible());
    tall->retain();
    tall->removeFromParentAndCleanup(false);
    scene->addChild(tall);
    tall->release();
    frame();
    EXPECT_FLOAT_EQ(top->getPositionY(), 488);

    // Without the tagged parts nothing moves.
    auto* plain = BagLikePanel::create();
    scene->addChild(plain);
    frame();
    EXPECT_EQ(plain->getTopNode(), nullptr);
    EXPECT_EQ(plain->getBottomNode(), nullptr);
}
