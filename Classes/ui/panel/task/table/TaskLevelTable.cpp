/*
 * Shows the levels of one scene as a vertical table of rows and reports which row was tapped. The
 * list handed to setData is only stored; reloadTable must follow, and the table view then asks
 * back here for the row count, the heights and the cells before topOffset brings the focused row
 * up. Layout, scrolling and the tap test share the heights of tableCellSizeForIndex, so they stay
 * in step. A tap on a row's body changes nothing here: it is posted as "UI_Task_LevelSelect" with
 * the row's index.
 */
#include "Classes/ui/panel/task/table/TaskLevelTable.h"

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/table/TaskLevelTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouch.h"

using marmot::MMPoint;
using marmot::MMSize;
using marmot::extension::MMTableView;
using marmot::extension::MMTableViewCell;

TaskLevelTable::~TaskLevelTable()
{
    MM_SAFE_RELEASE(m_data);
}

TaskLevelTable* TaskLevelTable::create()
{
    auto* table = new TaskLevelTable();
    if (!table->init()) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TaskLevelTable::init()
{
    if (!marmot::MMLayer::init()) return false;
    const float g = AutoLayer::shared()->getGlobalOffset();
    // Creating the view already asks this object for its row count, while m_data is still null, so
    // the data source methods have to cope without a list.
    TaskLevelTableView* view = TaskLevelTableView::create(this, MMSize(640, 630 - 2 * g));
    if (view == nullptr) return false;
    view->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    view->setPosition(MMPoint(10, 0));
    view->setDelegate(this);
    // This order puts row 0 at the top; topOffset relies on it when it sums the heights from a row
    // down to the end.
    view->setVerticalFillOrder(marmot::extension::kMMTableViewFillTopDown);
    view->setTag(kTableTag);
    addChild(view);
    return true;
}

void TaskLevelTable::onEnter()
{
    marmot::MMLayer::onEnter();
}

void TaskLevelTable::onExit()
{
    marmot::MMLayer::onExit();
}

MMTableView* TaskLevelTable::getTableView()
{
    return dynamic_cast<MMTableView*>(getChildByTag(kTableTag));
}

DT_TaskLevel* TaskLevelTable::getData()
{
    return m_data;
}

void TaskLevelTable::setData(DT_TaskLevel* list)
{
    if (list == m_data) return;
    MM_SAFE_RETAIN(list);
    MM_SAFE_RELEASE(m_data);
    m_data = list;
}

void TaskLevelTable::scrollViewDidScroll(marmot::extension::MMScrollView*) {}

void TaskLevelTable::scrollViewDidZoom(marmot::extension::MMScrollView*) {}

unsigned int TaskLevelTable::numberOfCellsInTableView(MMTableView*)
{
    return m_data && m_data->getData() ? m_data->getData()->count() : 0;
}

MMSize TaskLevelTable::tableCellSizeForIndex(MMTableView*, unsigned int index)
{
    marmot::MMArray* cells = m_data ? m_data->getData() : nullptr;
    // The cast is unchecked, so each object in the list must be a DT_TaskLevelCell; an index past
    // the end gives null and the plain 150 height.
    auto* cell = cells && index < cells->count() ? static_cast<DT_TaskLevelCell*>(cells->objectAtIndex(index)) : nullptr;
    if (cell == nullptr) return MMSize(620, 150);
    switch (cell->getDataType()) {
    case 1:
    case 3: return cell->getNeedDetail() ? MMSize(620, 588) : MMSize(620, 150);
    case 2: return MMSize(620, 150);
    case 4: return MMSize(620, 100);
    default:
        marmot::MMLog("TaskLevelTable: row kind %d is unknown", cell->getDataType());
        return MMSize(620, 150);
    }
}

MMPoint TaskLevelTable::positionInCell(const MMSize& size, int index)
{
    const MMSize cell = tableCellSizeForIndex(getTableView(), static_cast<unsigned>(index));
    // The result is the row's centre, flush with the cell's top edge: a body of 620 by 150 in an
    // expanded cell of 620 by 588 gets (310, 513), which leaves 438 points below it for the
    // detail.
    return MMPoint(cell.width - size.width / 2, cell.height - size.height / 2);
}

MMTableViewCell* TaskLevelTable::tableCellAtIndex(MMTableView* table, unsigned int index)
{
    marmot::MMArray* cells = m_data ? m_data->getData() : nullptr;
    marmot::MMObject* record = cells && index < cells->count() ? cells->objectAtIndex(index) : nullptr;
    MMTableViewCell* cell = table->dequeueCell();
    TaskCell* row = nullptr;
    if (cell != nullptr) {
        row = dynamic_cast<TaskCell*>(cell->getChildByTag(kRowTag));
    } else {
        cell = new MMTableViewCell();
        cell->autorelease();
        row = dynamic_cast<TaskCell*>(UIHelper::getCCBLayer("mmb/", "TaskCell", TaskCellLoader::loader(), nullptr));
        if (row == nullptr) {
            marmot::MMLog("TaskLevelTable: the row layout cannot be read");
            return cell;
        }
        cell->addChild(row, 0, kRowTag);
    }
    // A cell whose layout failed to load has no row child and can come back through dequeueCell,
    // so it is returned bare again.
    if (row == nullptr) return cell;
    row->setData(record);
    row->setPosition(positionInCell(row->getContentSize(), static_cast<int>(index)));
    return cell;
}

void TaskLevelTable::tableCellTouched(MMTableView* table, MMTableViewCell* cell)
{
    auto* view = dynamic_cast<TaskLevelTableView*>(table);
    marmot::MMNode* row = cell->getChildByTag(kRowTag);
    if (view == nullptr || row == nullptr || view->getTouch() == nullptr) return;
    const int index = static_cast<int>(cell->getIdx());
    const MMSize size = row->getContentSize();
    const MMPoint centre = positionInCell(size, index);
    // Goes from the row's centre back to its lower left corner and takes that to world space,
    // where the touch location is given too.
    const MMPoint origin = cell->convertToWorldSpace(MMPoint(centre.x - size.width / 2, centre.y - size.height / 2));
    // A tap in the expanded detail selects nothing.
    if (!marmot::MMRect(origin.x, origin.y, size.width, size.height).containsPoint(view->getTouch()->getLocation())) {
        return;
    }
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_Task_LevelSelect",
                                                                              marmot::MMInteger::create(index));
}

void TaskLevelTable::reloadTable()
{
    MMTableView* view = getTableView();
    if (view == nullptr) return;
    view->reloadData();
    topOffset(view, m_data ? m_data->getFocusIdx() : 0);
}

// With y pointing up, the offset that puts a row at the top is the view height less the heights
// from that row to the end. In a view 630 high with ten rows of 150, index 3 gives 630 - 1050 =
// -420; index 8 gives 630 - 300 = 330, cut to 0 so that no gap opens under the last row. Three
// rows total 450, so the minimum is 180, and using it pins the short list to the top.
void TaskLevelTable::topOffset(MMTableView* view, int index)
{
    float below = 0;
    const unsigned count = numberOfCellsInTableView(view);
    for (unsigned i = index < 0 ? 0 : static_cast<unsigned>(index); i < count; ++i) {
        below += tableCellSizeForIndex(view, i).height;
    }
    float y = view->getViewSize().height - below;
    const float minimum = view->minContainerOffset().y;
    if (minimum > 0) {
        y = minimum;
    } else if (y > 0) {
        y = 0;
    }
    view->setContentOffset(MMPoint(0, y), false);
}
