// The cell factory and list component: where first fills start, scrolling to
// an index, the offset kept across reloads, the measured row height, the row
// contract (index before data, data before priority and panel, reuse), types
// without a row class and the geometry kept or fitted on a tall screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "tests/Classes/framework/uiControl/ProbeRows.h"
#include "tests/Classes/framework/uiControl/UiControlTest.h"

using namespace marmot;
using namespace marmot::extension;
using uicontrol::ProbeRow;
using uicontrol::rowLog;

namespace {

class ListPanel : public MMPanel {
public:
    static ListPanel* create()
    {
        auto* panel = new ListPanel();
        panel->init();
        panel->autorelease();
        return panel;
    }
};

class TableViewLayerTest : public uicontrol::UiControlTest {
protected:
    void TearDown() override
    {
        uicontrol::UiControlTest::TearDown();
        for (MMArray* array : m_arrays) array->release();
    }
    // Rows 100, 101, ...; kept alive for the test, as a screen keeps its list's array.
    MMArray* numbers(int count, int first = 100)
    {
        MMArray* array = MMArray::create();
        for (int i = 0; i < count; ++i) array->addObject(MMInteger::create(first + i));
        array->retain();
        m_arrays.push_back(array);
        return array;
    }

    // A list of rows 60 high in a view of 600 x 300 (five rows) whose lower
    // left corner is at (20, 100) on the screen, inside a panel.
    MMTableViewLayer* list(int type = CellType_MailCell, bool atMax = false, bool fixed = true)
    {
        if (!panel) {
            panel = ListPanel::create();
            panel->setPosition(centre());
            scene->addChild(panel);
        }
        MMTableViewLayer* layer = MMTableViewLayer::create();
        layer->setTouchPriority(-129);
        layer->setTablePar(MMSize(600, 300), MMPoint(20, 100), MMSize(600, 60), static_cast<CellType>(type), fixed);
        if (atMax) layer->setInitContenOffSetMax(true);
        layer->setPosition(MMPoint(-320, -480));
        panel->addChild(layer);
        return layer;
    }
    static ProbeRow* row(MMTableViewLayer* layer, unsigned int index)
    {
        MMTableViewCell* cell = layer->getTableView()->cellAtIndex(index);
        return cell ? static_cast<ProbeRow*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
    }
    // Screen y of a row's centre.
    static float rowY(MMTableViewLayer* layer, unsigned int index)
    {
        ProbeRow* r = row(layer, index);
        return r ? r->getParent()->convertToWorldSpace(r->getPosition()).y : NAN;
    }
    // The row whose upper edge is the view's upper edge.
    static int topRow(MMTableViewLayer* layer, int count)
    {
        const float top = layer->getViewSize().height - layer->getContentOffSet().y;
        return count - static_cast<int>(std::lround(top / layer->getCellSize().height));
    }

    MMPanel* panel = nullptr;

private:
    std::vector<MMArray*> m_arrays;
};

}  // namespace

TEST_F(TableViewLayerTest, AShortListStartsAtTheTopOrFillsTheBottomSlots)
{
    open();
    uicontrol::ProbeRowType probe(*files, CellType_MailCell);
    MMArray* three = numbers(3);
    MMTableViewLayer* top = list();
    top->reload(three, CellType_MailCell, false);
    EXPECT_FLOAT_EQ(rowY(top, 0), 400 - 30);
    EXPECT_FLOAT_EQ(rowY(top, 1), 400 - 90);
    EXPECT_FLOAT_EQ(rowY(top, 2), 400 - 150);

    MMTableViewLayer* bottom = list(CellType_MailCell, true);
    bottom->reload(three, CellType_MailCell, false);
    EXPECT_EQ(uicontrol::pt(bottom->getContentOffSet()), "0,0");
    EXPECT_FLOAT_EQ(rowY(bottom, 0), 100 + 150);
    EXPECT_FLOAT_EQ(rowY(bottom, 2), 100 + 30);
}

TEST_F(TableViewLayerTest, ScrollingToAnIndexPutsTheRowTwoAboveItAtTheTop)
{
    open();
    uicontrol::ProbeRowType probe(*files, CellType_MailCell);
    MMArray* thirty = numbers(30);
    MMTableViewLayer* layer = list();
    layer->reload(thirty, CellType_MailCell, false);
    const struct {
        int index;
        int top;
    } cases[] = {{7, 5}, {1, 1}, {0, 0}, {2, 0}, {-1, 0}, {-2, 0}, {31, 29 - 4}, {40, 25}};
    for (const auto& c : cases) {
        layer->setContainOffSetByIndex(c.index);
        EXPECT_EQ(topRow(layer, 30), c.top) << "index " << c.index;
    }
    // Past the end the offset stops at the maximum: rows 25 to 29 show.
    EXPECT_EQ(uicontrol::pt(layer->getContentOffSet()), "0,0");
    frame();
    EXPECT_NE(row(layer, 29), nullptr);
    EXPECT_EQ(row(layer, 29)->value(), 129);
}

TEST_F(TableViewLayerTest, AReloadKeepsTheOffsetClampedButAFirstFillStartsAtItsEnd)
{
    open();
    uicontrol::ProbeRowType probe(*files, CellType_MailCell);
    MMArray* forty = numbers(40);
    MMTableViewLayer* layer = list();
    layer->reload(forty, CellType_MailCell, true);  // arms the mechanism
    layer->setContainOffSetByIndex(22);
    ASSERT_EQ(topRow(layer, 40), 20);
    const MMPoint kept = layer->getContentOffSet();

    layer->reload(forty, CellType_MailCell, true);
    EXPECT_EQ(uicontrol::pt(layer->getContentOffSet()), uicontrol::pt(kept));
    EXPECT_EQ(topRow(layer, 40), 20);
    EXPECT_EQ(row(layer, 20)->value(), 120);

    MMArray* ten = numbers(10);
    layer->reload(ten, CellType_MailCell, true);
    // Clamped into the new range: the old offset lies below its minimum.
    EXPECT_EQ(uicontrol::pt(layer->getContentOffSet()), "0,-300");
    EXPECT_EQ(topRow(layer, 10), 0);
    layer->setContentOffSet(MMPoint(0, 0));
    layer->reload(ten, CellType_MailCell, true);
    EXPECT_EQ(topRow(layer, 10), 5);

    layer->reload(nullptr, CellType_MailCell, true);
    layer->reload(forty, CellType_MailCell, true);
    EXPECT_EQ(topRow(layer, 40), 0);  // the initial end, not the old offset

    layer->reload(forty, CellType_MailCell, false);
    EXPECT_EQ(topRow(layer, 40), 0);
    layer->setContentOffSet(MMPoint(0, 5000));
    EXPECT_EQ(uicontrol::pt(layer->getContentOffSet()), "0,0");
    layer->setContentOffSet(MMPoint(0, -5000));
    EXPECT_EQ(topRow(layer, 40), 0);
}

// A list reloaded at its old position after it grew or shrank, as the
// screens that keep their place do (lords, awards, temple lists, chat): a
// list no taller than its view shows from the top, with no empty band above
// its first row, and a list that showed its top keeps showing it.
TEST_F(TableViewLayerTest, AReloadedListThatFitsItsViewShowsItsTop)
{
    open();
    uicontrol::ProbeRowType probe(*files, CellType_MailCell);
    const struct {
        const char* what;
        int before;
        int shownTop;  // the row scrolled to the top before the reload; -1: scrolled to the end
        int after;
        int top;  // the row at the top of the view after the reload
    } cases[] = {
        {"scrolled to the end, shrinks below the view", 40, -1, 3, 0},
        {"scrolled halfway, shrinks below the view", 40, 20, 2, 0},
        {"scrolled to the end, shrinks to the view's height", 40, -1, 5, 0},
        {"one row, grows within the view", 1, 0, 4, 0},
        {"fits the view, grows past it", 3, 0, 40, 0},
        {"scrolled halfway, shrinks but still scrolls", 40, 20, 30, 10},
    };
    for (const auto& c : cases) {
        MMTableViewLayer* layer = list();
        layer->reload(numbers(c.before), CellType_MailCell, true);
        if (c.shownTop < 0)
            layer->setContentOffSet(MMPoint(0, 0));
        else
            layer->setContainOffSetByIndex(c.shownTop + 2);
        layer->reload(numbers(c.before), CellType_MailCell, true);  // the offset now kept
        layer->reload(numbers(c.after), CellType_MailCell, true);
        EXPECT_EQ(topRow(layer, c.after), c.top) << c.what;
        if (c.top == 0) EXPECT_FLOAT_EQ(rowY(layer, 0), 400 - 30) << c.what << ": the first row's centre";
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(TableViewLayerTest, RowsGetIndexDataPriorityAndPanelAndAreRefilledWhenReused)
{
    open();
    uicontrol::ProbeRowType probe(*files, CellType_MailCell);
    MMArray* forty = numbers(40);
    MMTableViewLayer* layer = list();
    layer->reload(forty, CellType_MailCell, false);
    frame();
    const int built = rowLog().built;
    EXPECT_LE(built, 7);
    ASSERT_GE(rowLog().events.size(), 3u);
    // The rows made while the table view is created show its other end
    // first; each new row gets its data, then the priority, then the panel.
    EXPECT_EQ(rowLog().events[0].compare(0, 5, "data "), 0);
    EXPECT_EQ(rowLog().events[1], "priority -129");
    EXPECT_EQ(rowLog().events[2], "panel");
    EXPECT_EQ(row(layer, 0)->panel(), panel);
    EXPECT_EQ(row(layer, 0)->getParentScrollView(), layer->getTableView());
    EXPECT_EQ(row(layer, 0)->menu()->getTouchPriority(), -128);

    rowLog().events.clear();
    layer->setContainOffSetByIndex(22);
    frame();
    EXPECT_EQ(rowLog().built, built);  // only reused rows
    for (const std::string& e : rowLog().events) EXPECT_EQ(e.compare(0, 5, "data "), 0) << e;
    EXPECT_EQ(row(layer, 22)->getIndex(), 22);
    EXPECT_EQ(row(layer, 22)->value(), 122);
    EXPECT_EQ(layer->getRowsBuilt(), built);

    // A type without a panel in its rows: the row keeps none.
    uicontrol::ProbeRowType rank(*files, CellType_RobbyInfoCell);
    MMTableViewLayer* other = list(CellType_RobbyInfoCell);
    other->reload(forty, CellType_RobbyInfoCell, false);
    EXPECT_EQ(row(other, 0)->panel(), nullptr);
    EXPECT_FALSE(other->isSetPanelInCell(CellType_RobbyInfoCell));
    EXPECT_TRUE(other->isSetPanelInCell(CellType_MailCell));
}

TEST_F(TableViewLayerTest, TheFirstRowBuiltMeasuresTheHeightUnlessItIsFixed)
{
    open();
    uicontrol::ProbeRowType probe(*files, CellType_MailCell);
    MMArray* forty = numbers(40);
    MMTableViewLayer* measured = list(CellType_MailCell, false, false);
    measured->reload(forty, CellType_MailCell, false);
    // The sprite reaches 30 points below the row's origin: 2 x 30 + 10.
    EXPECT_FLOAT_EQ(measured->getCellSize().height, 70);
    EXPECT_FLOAT_EQ(rowY(measured, 0), 400 - 35);
    EXPECT_FLOAT_EQ(rowY(measured, 1), 400 - 105);
    measured->reload(forty, CellType_MailCell, false);  // no new setTablePar: the height stays
    EXPECT_FLOAT_EQ(measured->getCellSize().height, 70);

    MMTableViewLayer* fixed = list(CellType_MailCell, false, true);
    fixed->reload(forty, CellType_MailCell, false);
    EXPECT_FLOAT_EQ(fixed->getCellSize().height, 60);
}

TEST_F(TableViewLayerTest, ATypeWithoutARowClassShowsAnEmptyList)
{
    open();
    MMTableViewLayer* layer = list(5);
    layer->reload(numbers(10), static_cast<CellType>(5), false);
    EXPECT_EQ(layer->numberOfCellsInTableView(layer->getTableView()), 0u);
    EXPECT_FALSE(MMTableViewLayer::hasRowClass(CellType_FriendsCell));
    layer->reload(numbers(10), CellType_FriendsCell, false);  // a row class no feature registered yet
    EXPECT_EQ(layer->numberOfCellsInTableView(layer->getTableView()), 0u);
    EXPECT_EQ(layer->getRowsBuilt(), 0);
}

TEST_F(TableViewLayerTest, OnATallScreenListsGrowUnlessTheirTypeKeepsItsGeometry)
{
    open(1136);
    MMTableViewLayer* kept = MMTableViewLayer::create();
    kept->setTablePar(MMSize(600, 300), MMPoint(20, 100), MMSize(600, 60), CellType_RechargeCell, true);
    EXPECT_EQ(uicontrol::pt(kept->getTablePosition()), "20,100");
    EXPECT_FLOAT_EQ(kept->getViewSize().height, 300);
    MMTableViewLayer* fitted = MMTableViewLayer::create();
    fitted->setTablePar(MMSize(600, 300), MMPoint(20, 100), MMSize(600, 60), CellType_MailCell, true);
    EXPECT_EQ(uicontrol::pt(fitted->getTablePosition()), "20,12");
    EXPECT_FLOAT_EQ(fitted->getViewSize().height, 476);
    for (int type : {6, 20, 22, 23, 24, 39, 40, 41, 42, 54, 55, 59}) {
        fitted->setTablePar(MMSize(600, 300), MMPoint(20, 100), MMSize(600, 60), static_cast<CellType>(type), true);
        EXPECT_FLOAT_EQ(fitted->getViewSize().height, 300) << type;
    }
}
