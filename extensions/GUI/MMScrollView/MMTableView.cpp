/*
 * Lays rows end to end along the scroll axis as running start positions and turns a scroll offset
 * into a range of row indices by binary search. The fill step recycles used cells outside that
 * range and asks the data source for rows that lack one. Used cells are tracked twice, in an array
 * sorted by index and in a set of those indices, and the two must change together. The positions
 * must be rebuilt before the content size and before cells are placed. Touch handling keeps one
 * pressed cell, which a scroll, another finger or a cancel lets go.
 */
#include "extensions/GUI/MMScrollView/MMTableView.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace marmot {
namespace extension {

MMTableView::MMTableView()
    : m_pTouchedCell(nullptr)
    , m_eVordering(kMMTableViewFillBottomUp)
    , m_pIndices(nullptr)
    , m_pCellsUsed(nullptr)
    , m_pCellsFreed(nullptr)
    , m_pDataSource(nullptr)
    , m_pTableViewDelegate(nullptr)
    , m_eOldDirection(kMMScrollViewDirectionNone)
{
}

MMTableView::~MMTableView()
{
    delete m_pIndices;
    MM_SAFE_RELEASE(m_pCellsUsed);
    MM_SAFE_RELEASE(m_pCellsFreed);
}

MMTableView* MMTableView::create(MMTableViewDataSource* dataSource, MMSize size)
{
    return create(dataSource, size, nullptr);
}

MMTableView* MMTableView::create(MMTableViewDataSource* dataSource, MMSize size, MMNode* container)
{
    MMTableView* table = new MMTableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    // Positions come first, because the content size is read from their last entry. The data
    // source has to be set before both, or the list is laid out as empty.
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool MMTableView::initWithViewSize(MMSize size, MMNode* container)
{
    if (!MMScrollView::initWithViewSize(size, container))
        return false;
    MM_SAFE_RELEASE(m_pCellsUsed);
    MM_SAFE_RELEASE(m_pCellsFreed);
    m_pCellsUsed = new MMArrayForObjectSorting();
    m_pCellsFreed = new MMArrayForObjectSorting();
    delete m_pIndices;
    m_pIndices = new std::set<unsigned int>();
    m_eVordering = kMMTableViewFillBottomUp;
    setDirection(kMMScrollViewDirectionVertical);
    // Qualified because the table's own setDelegate hides this one and takes a table delegate.
    MMScrollView::setDelegate(this);
    return true;
}

void MMTableView::setVerticalFillOrder(MMTableViewVerticalFillOrder fillOrder)
{
    if (m_eVordering == fillOrder)
        return;
    m_eVordering = fillOrder;
    // The row positions are the same for both orders; only cells already placed have to move, so a
    // table without any skips the reload.
    if (m_pCellsUsed->count() > 0)
        reloadData();
}

MMTableViewVerticalFillOrder MMTableView::getVerticalFillOrder()
{
    return m_eVordering;
}

void MMTableView::reloadData()
{
    m_eOldDirection = kMMScrollViewDirectionNone;
    MMObject* pObj = nullptr;
    MMARRAY_FOREACH(m_pCellsUsed, pObj)
    {
        MMTableViewCell* cell = static_cast<MMTableViewCell*>(pObj);
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellWillRecycle(this, cell);
        m_pCellsFreed->addObject(cell);
        cell->reset();
        if (cell->getParent() == getContainer())
            getContainer()->removeChild(cell, true);
    }
    m_pIndices->clear();
    m_pCellsUsed->release();
    m_pCellsUsed = new MMArrayForObjectSorting();

    _updateCellPositions();
    _updateContentSize();
    if (m_pDataSource && m_pDataSource->numberOfCellsInTableView(this) > 0)
        scrollViewDidScroll(this);
}

MMTableViewCell* MMTableView::cellAtIndex(unsigned int idx)
{
    if (m_pIndices->find(idx) == m_pIndices->end())
        return nullptr;
    return dynamic_cast<MMTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

void MMTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == MM_INVALID_INDEX || !m_pDataSource)
        return;
    const unsigned int countOfItems = m_pDataSource->numberOfCellsInTableView(this);
    // The zero test comes first because countOfItems - 1 would wrap to the largest unsigned value.
    if (countOfItems == 0 || idx > countOfItems - 1)
        return;

    // The old cell is freed before the data source is asked, so dequeueCell can hand it straight
    // back when the queue was empty.
    MMTableViewCell* cell = cellAtIndex(idx);
    if (cell)
        _moveCellOutOfSight(cell);
    cell = m_pDataSource->tableCellAtIndex(this, idx);
    // A data source that gives no cell leaves the row empty instead of crashing the list.
    if (!cell)
        return;
    // The index must be set before the cell is added, since the used list sorts by it and the set
    // stores it.
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

MMTableViewCell* MMTableView::dequeueCell()
{
    if (m_pCellsFreed->count() == 0)
        return nullptr;
    MMTableViewCell* cell = static_cast<MMTableViewCell*>(m_pCellsFreed->objectAtIndex(0));
    // Held across the removal, as the array may own the last reference; the autorelease balances
    // this retain.
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

void MMTableView::_addCellIfNecessary(MMTableViewCell* cell)
{
    if (cell->getParent() != getContainer())
        getContainer()->addChild(cell);
    m_pCellsUsed->insertSortedObject(cell);
    m_pIndices->insert(cell->getIdx());
}

void MMTableView::_updateContentSize()
{
    MMSize size = MMSizeZero;
    const unsigned int cellsCount = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    if (cellsCount > 0) {
        const float maxPosition = m_vCellsPositions[cellsCount];
        if (getDirection() == kMMScrollViewDirectionHorizontal)
            size = MMSize(maxPosition, m_tViewSize.height);
        else
            size = MMSize(m_tViewSize.width, maxPosition);
    }
    setContentSize(size);

    // True on the first layout, after a change of direction and after reloadData has cleared the
    // old one; otherwise the scroll offset is not reset here.
    if (m_eOldDirection != m_eDirection) {
        if (m_eDirection == kMMScrollViewDirectionHorizontal)
            setContentOffset(MMPoint(0, 0));
        else
            setContentOffset(MMPoint(0, minContainerOffset().y));
        m_eOldDirection = m_eDirection;
    }
}

// Top-down rows are counted from the container's top while y grows upwards, so the start is
// mirrored and the row's own height taken off to reach its lower edge: in a container 300 high
// with rows of 100, row 0 lies at y 200.
MMPoint MMTableView::_offsetFromIndex(unsigned int index)
{
    MMPoint offset = __offsetFromIndex(index);
    if (m_eVordering == kMMTableViewFillTopDown) {
        const MMSize cellSize = m_pDataSource->tableCellSizeForIndex(this, index);
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

MMPoint MMTableView::__offsetFromIndex(unsigned int index)
{
    if (index >= m_vCellsPositions.size())
        return MMPointZero;
    if (getDirection() == kMMScrollViewDirectionHorizontal)
        return MMPoint(m_vCellsPositions[index], 0.0f);
    return MMPoint(0.0f, m_vCellsPositions[index]);
}

unsigned int MMTableView::_indexFromOffset(MMPoint offset)
{
    const int maxIdx = static_cast<int>(m_pDataSource->numberOfCellsInTableView(this)) - 1;
    if (m_eVordering == kMMTableViewFillTopDown)
        offset.y = getContainer()->getContentSize().height - offset.y;
    int index = __indexFromOffset(offset);
    if (index == -1)
        return MM_INVALID_INDEX;
    if (index < 0)
        index = 0;
    // Also catches the 0 that the search returns for an empty list, where maxIdx is -1.
    if (index > maxIdx)
        return MM_INVALID_INDEX;
    return static_cast<unsigned int>(index);
}

// Binary search over the row starts. With starts 0, 100, 200 and the end at 300, a search for 250
// tries row 1, then finds row 2. Before the first row low stays 0 and the result is row 0; at 350
// low ends at 3 and the result is -1.
int MMTableView::__indexFromOffset(MMPoint offset)
{
    int low = 0;
    int high = static_cast<int>(m_pDataSource->numberOfCellsInTableView(this)) - 1;
    // The positions may be older than the count (the layout is rebuilt on reload only).
    if (high > static_cast<int>(m_vCellsPositions.size()) - 2)
        high = static_cast<int>(m_vCellsPositions.size()) - 2;
    const float search = getDirection() == kMMScrollViewDirectionHorizontal ? offset.x : offset.y;

    while (high >= low) {
        const int index = low + (high - low) / 2;
        const float cellStart = m_vCellsPositions[index];
        const float cellEnd = m_vCellsPositions[index + 1];
        if (search >= cellStart && search <= cellEnd)
            return index;
        if (search < cellStart)
            high = index - 1;
        else
            low = index + 1;
    }
    if (low <= 0)
        return 0;
    return -1;
}

void MMTableView::_moveCellOutOfSight(MMTableViewCell* cell)
{
    if (m_pTableViewDelegate)
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    // The free queue holds it before the used list lets go of it.
    m_pCellsFreed->addObject(cell);
    // Both the list and the set find the cell by its index, so they come before reset.
    m_pCellsUsed->removeSortedObject(cell);
    m_pIndices->erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer())
        getContainer()->removeChild(cell, true);
}

void MMTableView::_setIndexForCell(unsigned int index, MMTableViewCell* cell)
{
    // With the anchor at the lower left, the cell's position is the very corner that
    // _offsetFromIndex computes.
    cell->setAnchorPoint(MMPoint(0.0f, 0.0f));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void MMTableView::_updateCellPositions()
{
    const unsigned int cellsCount = m_pDataSource ? m_pDataSource->numberOfCellsInTableView(this) : 0;
    // One entry more than there are rows, the last being the total length. Heights 40, 60 and 50
    // give 0, 40, 100, 150, so row i spans entries i to i + 1.
    m_vCellsPositions.resize(cellsCount + 1, 0.0f);
    if (cellsCount > 0) {
        float currentPos = 0;
        for (unsigned int i = 0; i < cellsCount; ++i) {
            m_vCellsPositions[i] = currentPos;
            const MMSize cellSize = m_pDataSource->tableCellSizeForIndex(this, i);
            currentPos += getDirection() == kMMScrollViewDirectionHorizontal ? cellSize.width : cellSize.height;
        }
        m_vCellsPositions[cellsCount] = currentPos;
    }
}

void MMTableView::scrollViewDidScroll(MMScrollView* view)
{
    (void)view;
    if (!m_pDataSource)
        return;
    const unsigned int countOfItems = m_pDataSource->numberOfCellsInTableView(this);
    if (countOfItems == 0)
        return;
    if (m_pTableViewDelegate)
        m_pTableViewDelegate->scrollViewDidScroll(this);

    const unsigned int maxIdx = countOfItems - 1;
    MMPoint offset = mmpMult(getContentOffset(), -1);
    MMNode* container = getContainer();

    // Top-down, the smallest index is at the view's top edge. With content 1000 high, a view of
    // 200, rows of 100, scale 1 and a content offset of -800, the top edge 1000 mirrors to 0 and
    // gives row 0; the bottom edge 800 mirrors to 200 and gives row 1.
    if (m_eVordering == kMMTableViewFillTopDown)
        offset.y = offset.y + m_tViewSize.height / container->getScaleY();
    unsigned int startIdx = _indexFromOffset(offset);
    // An edge past the last row, as when the list is pulled beyond its end, falls back on the last
    // row, so the range is not empty.
    if (startIdx == MM_INVALID_INDEX)
        startIdx = countOfItems - 1;

    if (m_eVordering == kMMTableViewFillTopDown)
        offset.y -= m_tViewSize.height / container->getScaleY();
    else
        offset.y += m_tViewSize.height / container->getScaleY();
    offset.x += m_tViewSize.width / container->getScaleX();

    unsigned int endIdx = _indexFromOffset(offset);
    if (endIdx == MM_INVALID_INDEX)
        endIdx = countOfItems - 1;

    // The used list is in index order, so each of the two loops can stop at the first cell that
    // stays.
    while (m_pCellsUsed->count() > 0) {
        MMTableViewCell* cell = static_cast<MMTableViewCell*>(m_pCellsUsed->objectAtIndex(0));
        if (cell->getIdx() < startIdx)
            _moveCellOutOfSight(cell);
        else
            break;
    }
    while (m_pCellsUsed->count() > 0) {
        MMTableViewCell* cell = static_cast<MMTableViewCell*>(m_pCellsUsed->lastObject());
        const unsigned int idx = cell->getIdx();
        if (idx <= maxIdx && idx > endIdx)
            _moveCellOutOfSight(cell);
        else
            break;
    }
    for (unsigned int i = startIdx; i <= endIdx; ++i) {
        if (m_pIndices->find(i) != m_pIndices->end())
            continue;
        // A row for which the data source gave no cell is missing from the set, so a later fill
        // step that covers it asks again.
        updateCellAtIndex(i);
    }
}

void MMTableView::scrollViewDidZoom(MMScrollView* view)
{
    (void)view;
}

bool MMTableView::mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent)
{
    if (!isVisible())
        return false;
    const bool touchResult = MMScrollView::mmTouchBegan(pTouch, pEvent);
    if (!touchResult)
        return false;
    // A lone finger presses the row under it; another finger takes the press back, so lifting no
    // longer counts as a tap.
    if (m_pTouches->count() == 1) {
        const MMPoint point = getContainer()->convertTouchToNodeSpace(pTouch);
        const unsigned int index = _indexFromOffset(point);
        m_pTouchedCell = index == MM_INVALID_INDEX ? nullptr : cellAtIndex(index);
        if (m_pTouchedCell && m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellHighlight(this, m_pTouchedCell);
    } else if (m_pTouchedCell) {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void MMTableView::mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent)
{
    if (!isVisible())
        return;
    MMScrollView::mmTouchMoved(pTouch, pEvent);
    // Once the touch counts as a scroll the press is dropped, so mmTouchEnded reports no tap.
    if (m_pTouchedCell && isTouchMoved()) {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
}

void MMTableView::mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent)
{
    if (!isVisible()) {
        // Hidden: no cell notices, but the scroll view still lets the touch go.
        m_pTouchedCell = nullptr;
        MMScrollView::mmTouchEnded(pTouch, pEvent);
        return;
    }
    if (m_pTouchedCell) {
        MMRect bb = boundingBox();
        if (m_pParent)
            bb.origin = m_pParent->convertToWorldSpace(bb.origin);
        // The finger has to lift inside the table's own box, though not on the pressed cell
        // itself, for the tap to count.
        if (bb.containsPoint(pTouch->getLocation()) && m_pTableViewDelegate) {
            MMTableViewCell* cell = m_pTouchedCell;
            m_pTableViewDelegate->tableCellUnhighlight(this, cell);
            m_pTableViewDelegate->tableCellTouched(this, cell);
        }
        m_pTouchedCell = nullptr;
    }
    MMScrollView::mmTouchEnded(pTouch, pEvent);
}

void MMTableView::mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent)
{
    if (!isVisible()) {
        m_pTouchedCell = nullptr;
        MMScrollView::mmTouchCancelled(pTouch, pEvent);
        return;
    }
    MMScrollView::mmTouchCancelled(pTouch, pEvent);
    // A cancelled press only loses its highlight; tableCellTouched is not called.
    if (m_pTouchedCell) {
        if (m_pTableViewDelegate)
            m_pTableViewDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
}

} // namespace extension
} // namespace marmot
