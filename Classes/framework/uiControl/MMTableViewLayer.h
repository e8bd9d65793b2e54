#ifndef CLASSES_FRAMEWORK_UICONTROL_MMTABLEVIEWLAYER_H
#define CLASSES_FRAMEWORK_UICONTROL_MMTABLEVIEWLAYER_H

#include <functional>

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/CheckBoxNotify.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
namespace extension {
class MMNodeLoader;
}
}  // namespace marmot

// The list component of the feature screens and the cell factory: it hosts
// an engine table view (tag 100), is its data source and delegate, and for
// each row the view asks for builds the row class of the list's cell type
// from its layout ("mmb/<layout>"), or refills a row the view no longer
// shows with the element of the new index. It keeps the scroll position
// across reloads on request, scrolls to a row by index and passes taps on
// rows to the row.
//
// Use: create, setTouchPriority, setTablePar, add to the panel (or to a node
// whose parent is the panel), reload on every change of content. The layer
// does not own the data array: the screen keeps it alive, with at least the
// elements counted at the last reload, until the next reload.
//
// Row classes belong to the feature subsystems; each registers its node
// loader for its cell type through registerRowLoader when it exists. A type
// without a registered row class shows an empty list.
class MMTableViewLayer : public marmot::MMLayer,
                         public marmot::extension::MMTableViewDataSource,
                         public marmot::extension::MMTableViewDelegate,
                         public CheckBoxNotify {
public:
    static const int kTableTag = 100;
    static const int kRowTag = 100;

    // Makes an autoreleased loader of a row class.
    using LoaderMaker = std::function<marmot::extension::MMNodeLoader*()>;
    // Registers the loader of a row class for a cell type (replacing an
    // earlier one); `nestedLoader` builds the "TuJianCell1" nodes inside the
    // layouts of types 54 and 55.
    static void registerRowLoader(int type, LoaderMaker loader, LoaderMaker nestedLoader = nullptr);
    static void unregisterRowLoader(int type);
    // Whether rows of the type can be built now.
    static bool hasRowClass(int type);
    // The layout of the type's rows ("" for the numbers without a row class).
    static const char* layoutOf(int type);

    MMTableViewLayer() = default;
    ~MMTableViewLayer() override = default;

    // Autoreleased; null when the layer cannot initialise.
    static MMTableViewLayer* create();
    bool init() override;
    // Touches are enabled on the table view before the layer enters.
    void onEnter() override;
    void onExit() override;
    // Passed to the current table view; the layer itself never takes touches.
    void setTouchEnabled(bool enabled) override;
    // Stored for every new table view and row, and passed on at once.
    void setTouchPriority(int priority) override;

    // Geometry and cell type of the next reload. Unless the type keeps its
    // geometry, the list moves down by |g| and grows by 2|g| on a screen
    // taller than the design area (g the global offset). Without
    // `cellSizeFixed` the cell height is measured from the first row built.
    void setTablePar(marmot::MMSize viewSize, marmot::MMPoint position, marmot::MMSize cellSize, CellType type,
                     bool cellSizeFixed);
    // Rebuilds the list from `data` (not retained; may be null). With
    // `keepOffset` the list reopens where the last reload left it, clamped to
    // the new content, except on the first fill after an empty list.
    void reload(marmot::MMArray* data, CellType type, bool keepOffset);
    // Where first fills start (true: the last rows); scrolls there now when a
    // table view exists.
    void setInitContenOffSetMax(bool atMaximum);
    // Require a table view (after a reload).
    marmot::MMPoint getContentOffSet();
    // Sets the offset, y limited to the view's offset range.
    void setContentOffSet(marmot::MMPoint offset);
    // Scrolls so that row index - 2 is at the top (indexes 0 and 1, and
    // those past the end plus two, go to the top themselves; a negative
    // index, or a list shorter than the view, shows the top of the list).
    void setContainOffSetByIndex(int index);
    void getPreContentOffSet();
    void setPreContentOffSet();
    void setNumbersOfCells(int count);
    // Whether rows of the type are handed their panel.
    bool isSetPanelInCell(int type);

    // Data source and delegate of the table view.
    marmot::MMSize cellSizeForTable(marmot::extension::MMTableView* table) override;
    marmot::extension::MMTableViewCell* tableCellAtIndex(marmot::extension::MMTableView* table,
                                                         unsigned int index) override;
    unsigned int numberOfCellsInTableView(marmot::extension::MMTableView* table) override;
    void scrollViewDidScroll(marmot::extension::MMScrollView* view) override;
    void scrollViewDidZoom(marmot::extension::MMScrollView* view) override;
    void tableCellTouched(marmot::extension::MMTableView* table, marmot::extension::MMTableViewCell* cell) override;
    // Ignored here; screens that own tab groups implement it.
    void checkAtIndex(int index) override;

    // Borrowed; null before the first reload.
    marmot::extension::MMTableView* getTableView() const { return m_tableView; }
    marmot::MMSize getCellSize() const { return m_cellSize; }
    marmot::MMSize getViewSize() const { return m_viewSize; }
    marmot::MMPoint getTablePosition() const { return m_position; }
    // Rows built from their layout since the layer was made.
    int getRowsBuilt() const { return m_rowsBuilt; }

private:
    // Builds a row of the stored type from its layout; null when it cannot.
    marmot::MMNode* buildRow();
    // The panel of the list: the parent or the grandparent, when one is a panel.
    marmot::MMNode* findPanel();

    marmot::extension::MMTableView* m_tableView = nullptr;  // a child
    bool m_cellSizeFixed = false;
    int m_numberOfCells = 0;
    CellType m_cellType = static_cast<CellType>(0);
    marmot::MMSize m_viewSize;
    marmot::MMSize m_cellSize;
    marmot::MMPoint m_position;
    marmot::MMArray* m_data = nullptr;  // not retained
    marmot::MMPoint m_rememberedOffset;
    bool m_rememberOffset = false;
    // The remembered list fitted its view (nothing to scroll): it showed its top.
    bool m_rememberedFits = false;
    int m_touchPriority = 0;
    bool m_initialOffsetAtMax = false;
    bool m_firstFillDone = false;
    int m_rowsBuilt = 0;
};

#endif
