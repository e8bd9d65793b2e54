#pragma once
// A scroll view listing cells from a data source. Only the cells that meet the
// view are nodes in the container; a cell that leaves the view goes to a queue
// of free cells that the data source takes back through dequeueCell. The table
// is its own scroll-view delegate: every scroll notice runs its fill step.
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"

#include <set>
#include <vector>

namespace marmot {
namespace extension {

class MMTableView;
class MMArrayForObjectSorting;

typedef enum {
    kMMTableViewFillTopDown,
    kMMTableViewFillBottomUp,
} MMTableViewVerticalFillOrder;

class MMTableViewDelegate : public MMScrollViewDelegate {
public:
    virtual void tableCellTouched(MMTableView* table, MMTableViewCell* cell) = 0;
    virtual void tableCellHighlight(MMTableView* table, MMTableViewCell* cell) { (void)table; (void)cell; }
    virtual void tableCellUnhighlight(MMTableView* table, MMTableViewCell* cell) { (void)table; (void)cell; }
    virtual void tableCellWillRecycle(MMTableView* table, MMTableViewCell* cell) { (void)table; (void)cell; }
};

class MMTableViewDataSource {
public:
    virtual ~MMTableViewDataSource() {}
    virtual MMSize tableCellSizeForIndex(MMTableView* table, unsigned int idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual MMSize cellSizeForTable(MMTableView* table)
    {
        (void)table;
        return MMSizeZero;
    }
    // Takes dequeueCell() or a new autoreleased cell, fills it for idx.
    virtual MMTableViewCell* tableCellAtIndex(MMTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(MMTableView* table) = 0;
};

class MMTableView : public MMScrollView, public MMScrollViewDelegate {
public:
    MMTableView();
    ~MMTableView() override;

    static MMTableView* create(MMTableViewDataSource* dataSource, MMSize size);
    static MMTableView* create(MMTableViewDataSource* dataSource, MMSize size, MMNode* container);

    MMTableViewDataSource* getDataSource() { return m_pDataSource; }
    // Not retained.
    void setDataSource(MMTableViewDataSource* source) { m_pDataSource = source; }
    MMTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    // The table's delegate; the scroll view's stays the table itself. Not retained.
    void setDelegate(MMTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }

    void setVerticalFillOrder(MMTableViewVerticalFillOrder order);
    MMTableViewVerticalFillOrder getVerticalFillOrder();

    bool initWithViewSize(MMSize size, MMNode* container = nullptr) override;
    // Rebuilds the cell for idx (through the data source).
    void updateCellAtIndex(unsigned int idx);
    // Recycles every cell, lays the list out again and shows its start.
    void reloadData();
    // The oldest free cell, autoreleased; null when none is free.
    MMTableViewCell* dequeueCell();
    // The cell in the container with that index, or null.
    MMTableViewCell* cellAtIndex(unsigned int idx);

    // The fill step.
    void scrollViewDidScroll(MMScrollView* view) override;
    void scrollViewDidZoom(MMScrollView* view) override;

    bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) override;

    // Layout steps open to derived tables.
    int __indexFromOffset(MMPoint offset);
    unsigned int _indexFromOffset(MMPoint offset);
    MMPoint __offsetFromIndex(unsigned int index);
    MMPoint _offsetFromIndex(unsigned int index);
    void _moveCellOutOfSight(MMTableViewCell* cell);
    void _setIndexForCell(unsigned int index, MMTableViewCell* cell);
    void _addCellIfNecessary(MMTableViewCell* cell);
    void _updateCellPositions();
    void _updateContentSize();

protected:
    MMTableViewCell* m_pTouchedCell;
    MMTableViewVerticalFillOrder m_eVordering;
    std::set<unsigned int>* m_pIndices;
    std::vector<float> m_vCellsPositions;
    MMArrayForObjectSorting* m_pCellsUsed;
    MMArrayForObjectSorting* m_pCellsFreed;
    MMTableViewDataSource* m_pDataSource;
    MMTableViewDelegate* m_pTableViewDelegate;
    MMScrollViewDirection m_eOldDirection;
};

} // namespace extension
} // namespace marmot
