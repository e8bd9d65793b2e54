/*
 * Checks a table view by the cells it holds, the notices it sends and the place of its rows on
 * screen, then checks the id-sorted array on its own. A fake data source hands out blank cells and
 * logs what the table reports. The fixture puts a table over that fake into the scene, injected
 * touches or direct calls drive it, and the expectations read both the table and the log. Most
 * positions follow from rows 60 high in a view 300 high, so five rows fill it and a sixth touches
 * its edge.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "extensions/GUI/MMScrollView/MMSorting.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "tests/extensions/GUI/scrollview_test_support.h"

using namespace marmot;
using namespace marmot::extension;

namespace {

// Data source and delegate in one: rows of given heights, 100 wide, with a
// log of the delegate's cell notices and the cells it made.
class Rows : public MMTableViewDataSource, public MMTableViewDelegate {
public:
    // One entry per row: its size is the row count and each value that row's height.
    std::vector<float> heights;
    std::vector<std::string> log;
    // Plain pointers, not retained: they serve to count cells and to tell one from another by
    // address.
    std::vector<MMTableViewCell*> made;
    std::vector<MMTableViewCell*> recycled;
    int scrolls = 0;

    explicit Rows(unsigned int n = 100, float h = 60) : heights(n, h) {}

    // The index is not checked, so the table must ask only for rows below heights.size(); an empty
    // list allows no call at all.
    MMSize tableCellSizeForIndex(MMTableView*, unsigned int idx) override { return MMSize(100, heights[idx]); }
    MMTableViewCell* tableCellAtIndex(MMTableView* table, unsigned int) override
    {
        // A recycled cell is preferred and a new one made only when none waits, so the size of
        // made shows how well cells are reused. The row index is ignored: the table itself gives
        // the cell the idx that note() reads.
        MMTableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = MMTableViewCell::create();
            made.push_back(cell);
        }
        return cell;
    }
    unsigned int numberOfCellsInTableView(MMTableView*) override { return static_cast<unsigned int>(heights.size()); }

    void scrollViewDidScroll(MMScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(MMScrollView*) override {}
    void tableCellTouched(MMTableView*, MMTableViewCell* cell) override { note("touched", cell); }
    void tableCellHighlight(MMTableView*, MMTableViewCell* cell) override { note("hl", cell); }
    void tableCellUnhighlight(MMTableView*, MMTableViewCell* cell) override { note("unhl", cell); }
    void tableCellWillRecycle(MMTableView*, MMTableViewCell* cell) override { recycled.push_back(cell); }

    std::vector<std::string> take()
    {
        // Swapping empties the log, so each check sees only the notices since the last take().
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

private:
    // The index is turned into text at once, so an entry stays right after the cell is reused for
    // another row.
    void note(const char* what, MMTableViewCell* cell) { log.push_back(what + std::to_string(cell->getIdx())); }
};

using V = std::vector<std::string>;

class TableViewTest : public test::ScrollTestBase {
protected:
    // A 100 x 300 table at (10, 10) of the scene.
    MMTableView* table(Rows& rows, MMTableViewVerticalFillOrder order = kMMTableViewFillBottomUp)
    {
        MMTableView* t = MMTableView::create(&rows, MMSize(100, 300));
        // The delegate goes in before the fill order, because a change of order recycles the cells
        // built by create() and those notices must reach rows.
        t->setDelegate(&rows);
        t->setVerticalFillOrder(order);
        t->setPosition(10, 10);
        scene->addChild(t);
        frames(1);
        return t;
    }
    static std::vector<unsigned int> used(MMTableView* t, unsigned int n = 100)
    {
        // Asks for each index below n, so a cell at n or beyond goes unseen; shorter lists pass
        // their own row count.
        std::vector<unsigned int> out;
        for (unsigned int i = 0; i < n; ++i)
            if (t->cellAtIndex(i)) out.push_back(i);
        return out;
    }
    static std::vector<unsigned int> range(unsigned int from, unsigned int to)
    {
        // Both ends are included: range(0, 5) gives six indices.
        std::vector<unsigned int> out;
        for (unsigned int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
    // Screen y of a cell's lower edge.
    static float screenY(MMTableView* t, unsigned int idx)
    {
        // The row must be in use now: cellAtIndex gives null for others, and the result is
        // dereferenced here.
        return t->getContainer()->convertToWorldSpace(t->cellAtIndex(idx)->getPosition()).y;
    }
};

} // namespace

TEST_F(TableViewTest, CreationBuildsTheVisibleCellsAndReloadReusesThemInRecycleOrder)
{
    Rows rows;
    MMTableView* t = table(rows);
    // Content is 6000 high and the offset 300 - 6000 = -5700. Rows 95 to 99 fill the view; row 94
    // ends at 5700, exactly on the lower edge, and counts as visible too.
    EXPECT_EQ(used(t), range(94, 99));
    EXPECT_EQ(rows.made.size(), 6u);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 6u);
    EXPECT_EQ(screenY(t, 99), 10 + 240);  // bottom-up: the last row at the top of the view
    EXPECT_EQ(screenY(t, 95), 10);
    std::vector<MMTableViewCell*> before;
    for (unsigned int i = 94; i <= 99; ++i) before.push_back(t->cellAtIndex(i));

    t->setVerticalFillOrder(kMMTableViewFillTopDown);
    EXPECT_EQ(used(t), range(0, 5));
    EXPECT_EQ(rows.made.size(), 6u);  // nothing new: the recycled cells came back
    EXPECT_EQ(rows.recycled, before);
    // First in, first out: the cell of row 94, recycled first, now serves row 0.
    for (unsigned int i = 0; i <= 5; ++i)
        EXPECT_EQ(t->cellAtIndex(i), before[i]) << "cell " << i;
    EXPECT_EQ(screenY(t, 0), 10 + 240);  // top-down: row 0 at the top
    EXPECT_EQ(t->cellAtIndex(6), nullptr);
    // All six recycled cells were taken back, so none waits.
    EXPECT_EQ(t->dequeueCell(), nullptr);
}

TEST_F(TableViewTest, DraggingRecyclesRowsThatLeaveAndReusesTheFirstRecycledFirst)
{
    Rows rows;
    MMTableView* t = table(rows, kMMTableViewFillTopDown);
    MMTableViewCell* row0 = t->cellAtIndex(0);
    MMTableViewCell* row1 = t->cellAtIndex(1);
    // Switching to top-down inside table() has already logged recycled cells; only those of the
    // drag should count.
    rows.recycled.clear();

    touch(kBegin, 50, 100);
    // Seven points just reach the threshold, which marks the drag without moving the content, so
    // the next move counts in full: 237 - 107 = 130.
    touch(kMove, 50, 107);
    touch(kMove, 50, 237);  // content up by 130: rows 0 and 1 leave, 6 and 7 come in
    // Cancelled, not ended: a release would start a glide and shift the rows checked below.
    touch(kCancel, 50, 237);
    EXPECT_EQ(used(t), range(2, 7));
    EXPECT_EQ(rows.recycled, (std::vector<MMTableViewCell*>{row0, row1}));
    EXPECT_EQ(t->cellAtIndex(6), row0);
    EXPECT_EQ(t->cellAtIndex(7), row1);
    EXPECT_EQ(rows.made.size(), 6u);
    EXPECT_EQ(screenY(t, 2), 10 + 240 - 120 + 130);
    EXPECT_GT(rows.scrolls, 0);

    // A reload shows the start of the list again.
    t->reloadData();
    EXPECT_EQ(used(t), range(0, 5));
    EXPECT_EQ(screenY(t, 0), 10 + 240);
}

TEST_F(TableViewTest, ATapMarksTheCellTouchedAndADragDoesNot)
{
    Rows rows;
    table(rows, kMMTableViewFillTopDown);  // row 2 covers screen y 130..190
    touch(kBegin, 50, 160);
    touch(kMove, 50, 163);  // below the threshold: still a tap
    touch(kEnd, 50, 163);
    EXPECT_EQ(rows.take(), (V{"hl2", "unhl2", "touched2"}));

    touch(kBegin, 50, 160, 2);
    EXPECT_EQ(rows.take(), (V{"hl2"}));
    touch(kMove, 50, 170, 2);  // past the threshold
    EXPECT_EQ(rows.take(), (V{"unhl2"}));
    touch(kMove, 50, 160, 2);  // back over the row: no highlight again
    touch(kEnd, 50, 160, 2);
    // The drag left the content 10 points past its limit; half a second lets it spring back, and
    // no late cell notice may come of it.
    frames(30);
    EXPECT_EQ(rows.take(), V{});
}

TEST_F(TableViewTest, ASecondFingerEndsTheHighlightForGood)
{
    Rows rows;
    table(rows, kMMTableViewFillTopDown);
    touch(kBegin, 50, 160, 1);
    touch(kBegin, 60, 160, 2);
    touch(kEnd, 60, 160, 2);
    touch(kEnd, 50, 160, 1);
    // The first finger never moved, yet its release gives no touched2, and the highlight is taken
    // back just once.
    EXPECT_EQ(rows.take(), (V{"hl2", "unhl2"}));

    // A finger dragging and a second one put down meanwhile (refused by the
    // scroll view) give neither a highlight nor a touch.
    touch(kBegin, 50, 160, 3);
    touch(kMove, 50, 170, 3);
    touch(kBegin, 50, 100, 4);
    touch(kEnd, 50, 100, 4);
    touch(kEnd, 50, 170, 3);
    EXPECT_EQ(rows.take(), (V{"hl2", "unhl2"}));
}

TEST_F(TableViewTest, TouchesBeyondTheEndsOfAShortList)
{
    Rows rows(2);  // bottom-up: rows 0 and 1 fill the top 120 points of the view
    MMTableView* t = table(rows);
    // Two rows make 120 points, so the container rests at 300 - 120 = 180. The touch at screen y
    // 100 is then at 100 - 10 - 180 = -90 in the container, below its start.
    EXPECT_EQ(used(t, 2), range(0, 1));
    EXPECT_EQ(screenY(t, 0), 10 + 180);
    touch(kBegin, 50, 100);  // below row 0: counts as row 0
    touch(kEnd, 50, 100);
    EXPECT_EQ(rows.take(), (V{"hl0", "unhl0", "touched0"}));

    Rows top(2);
    MMTableView* t2 = table(top, kMMTableViewFillTopDown);
    // Moved aside so that the tables do not overlap and the touch at x 200 reaches this one alone.
    t2->setPosition(150, 10);
    EXPECT_EQ(screenY(t2, 0), 10 + 240);
    // Top-down turns the container's -90 into 120 + 90 = 210 from the top, past the end at 120.
    touch(kBegin, 200, 100, 2);  // below the last row: no cell
    touch(kEnd, 200, 100, 2);
    EXPECT_EQ(top.take(), V{});
}

TEST_F(TableViewTest, AnEmptyListHasNoCellsAndNoScrollNotices)
{
    Rows rows(0);
    MMTableView* t = table(rows);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(t->getContentSize().height, 0);
    touch(kBegin, 50, 100);
    touch(kMove, 50, 110);
    touch(kMove, 50, 150);
    touch(kEnd, 50, 150);
    frames(30);
    EXPECT_EQ(rows.scrolls, 0);
    // Neither index names a row, so no cell may be requested: Rows would make one for any index.
    t->updateCellAtIndex(0);
    t->updateCellAtIndex(MM_INVALID_INDEX);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, RowsOfDifferentHeightsAndTheirBorders)
{
    Rows rows(4);
    rows.heights = {10, 20, 30, 40};  // starts 0, 10, 30, 60; end 100
    MMTableView* t = table(rows);
    EXPECT_EQ(t->getContentSize().height, 100);
    // A border can go to either neighbour: 10 gives row 1, which starts there, and 30 gives row 1
    // as well, which ends there. Below zero the first row answers, past the end none.
    struct Case { float y; unsigned int idx; } cases[] = {
        {-5, 0}, {0, 0}, {5, 0}, {10, 1}, {30, 1}, {45, 2}, {60, 2}, {99, 3}, {100, 3}, {101, MM_INVALID_INDEX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t->_indexFromOffset(MMPoint(0, c.y)), c.idx) << "y " << c.y;
    EXPECT_EQ(t->_offsetFromIndex(2).y, 30);
    t->setVerticalFillOrder(kMMTableViewFillTopDown);
    // Content height less the row's start and its own height, since offsets still count from the
    // bottom.
    EXPECT_EQ(t->_offsetFromIndex(2).y, 100 - 30 - 30);
    EXPECT_EQ(t->_indexFromOffset(MMPoint(0, 95)), 0u);  // near the top: the first row
}

TEST_F(TableViewTest, AHorizontalListLaysRowsOutAlongX)
{
    // Only the row count of Rows matters here; the heights it stores are never read.
    struct Wide : Rows {
        Wide() : Rows(10) {}
        MMSize tableCellSizeForIndex(MMTableView*, unsigned int) override { return MMSize(50, 300); }
    } wide;
    MMTableView* t = MMTableView::create(&wide, MMSize(120, 300));
    t->setDirection(kMMScrollViewDirectionHorizontal);
    // The direction is set after create(), so the rows are laid out again along x.
    t->reloadData();
    t->setPosition(10, 10);
    scene->addChild(t);
    frames(1);
    EXPECT_EQ(t->getContentSize().width, 500);
    EXPECT_EQ(used(t, 10), range(0, 2));
    EXPECT_EQ(t->cellAtIndex(2)->getPosition().x, 100);

    touch(kBegin, 100, 100);
    touch(kMove, 90, 100);
    touch(kMove, 30, 100);  // content left by 60: row 0 leaves, row 3 comes in
    touch(kCancel, 30, 100);
    // The move to 90 only passes the threshold; the one to 30 shifts by 60. The view then shows x
    // 60 to 180, which rows 1 (50..100) to 3 (150..200) cover.
    EXPECT_EQ(t->getContentOffset().x, -60);
    EXPECT_EQ(used(t, 10), range(1, 3));
}

namespace {
// The name tells apart keys with equal ids, which the array cannot do by id.
class Key : public MMObject, public MMSortableObject {
public:
    explicit Key(unsigned int id, char name) : m_id(id), m_name(name) {}
    void setObjectID(unsigned int id) override { m_id = id; }
    unsigned int getObjectID() override { return m_id; }
    char name() const { return m_name; }

private:
    unsigned int m_id;
    char m_name;
};
} // namespace

TEST(SortedArrayTest, KeepsIdOrderAndFindsById)
{
    MMArrayForObjectSorting* a = new MMArrayForObjectSorting();
    std::vector<Key*> keys = {new Key(5, 'a'), new Key(1, 'b'), new Key(3, 'c'), new Key(3, 'd'), new Key(0, 'e')};
    for (Key* k : keys) {
        a->insertSortedObject(k);
        // The array holds its own reference, so the keys live on in it.
        k->release();
    }
    std::string order;
    for (unsigned int i = 0; i < a->count(); ++i) order += static_cast<Key*>(a->objectAtIndex(i))->name();
    EXPECT_EQ(order, "ebdca");  // an equal id goes before the one already there

    Key probe(4, '?');
    // No element has id 4; the result is where it would go, after ids 0, 1, 3, 3.
    EXPECT_EQ(a->indexOfSortedObject(&probe), 4u);
    EXPECT_EQ(a->indexOfSortedObject(nullptr), MM_INVALID_INDEX);
    EXPECT_EQ(static_cast<Key*>(a->objectWithObjectID(3))->name(), 'd');
    EXPECT_EQ(a->objectWithObjectID(2), nullptr);
    EXPECT_EQ(a->objectWithObjectID(9), nullptr);
    a->removeSortedObject(&probe);  // no element with id 4: nothing
    EXPECT_EQ(a->count(), 5u);
    Key three(3, '?');
    // Matched by id, not by address: the first of the two with id 3, 'd', goes and 'c' stays.
    a->removeSortedObject(&three);
    EXPECT_EQ(a->count(), 4u);
    EXPECT_EQ(static_cast<Key*>(a->objectWithObjectID(3))->name(), 'c');
    a->release();
}
