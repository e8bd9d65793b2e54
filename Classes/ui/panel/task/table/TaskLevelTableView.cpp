/*
 * Extends the table view with a retained reference to the last finished touch, which stays
 * readable through getTouch until another one replaces it.
 */
#include "Classes/ui/panel/task/table/TaskLevelTableView.h"

#include "marmot/touch_dispatcher/MMTouch.h"

TaskLevelTableView::~TaskLevelTableView()
{
    MM_SAFE_RELEASE(m_touch);
}

TaskLevelTableView* TaskLevelTableView::create(marmot::extension::MMTableViewDataSource* source, marmot::MMSize size)
{
    return create(source, size, nullptr);
}

TaskLevelTableView* TaskLevelTableView::create(marmot::extension::MMTableViewDataSource* source, marmot::MMSize size,
                                               marmot::MMNode* container)
{
    auto* view = new TaskLevelTableView();
    if (!view->initWithViewSize(size, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    // The source must be set first, because the cell positions are worked out from its answers and
    // the content size from those positions.
    view->setDataSource(source);
    view->_updateCellPositions();
    view->_updateContentSize();
    return view;
}

void TaskLevelTableView::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    // Has to precede the base call, which reports the tapped cell to the delegate;
    // TaskLevelTable::tableCellTouched reads this touch there.
    setTouch(touch);
    marmot::extension::MMTableView::mmTouchEnded(touch, event);
}

marmot::MMTouch* TaskLevelTableView::getTouch()
{
    return m_touch;
}

void TaskLevelTableView::setTouch(marmot::MMTouch* touch)
{
    if (touch == m_touch) return;
    MM_SAFE_RETAIN(touch);
    MM_SAFE_RELEASE(m_touch);
    m_touch = touch;
}
