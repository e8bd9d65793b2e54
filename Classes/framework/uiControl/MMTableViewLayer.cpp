/*
 * Shows an array of data as a vertical list whose row layout is chosen by a numeric cell type. Row
 * loaders are registered per type in a table shared by all lists; setTablePar then fixes the
 * geometry and reload builds a fresh table view, which asks this layer for its cell count, size
 * and cells. A new cell builds its row through the registered loader, and a recycled one only gets
 * a new index and new data. Because each reload replaces the table view, the scroll offset is
 * carried across in m_rememberedOffset. setTablePar has to come before reload, which creates the
 * view from the stored size and position.
 */
#include "Classes/framework/uiControl/MMTableViewLayer.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

using marmot::MMPoint;
using marmot::MMSize;
using marmot::extension::MMTableView;
using marmot::extension::MMTableViewCell;

namespace {

// The one table of cell types: layout, whether the list keeps the geometry
// it is given on a tall screen, and whether rows are handed their panel.
struct CellTypeRow {
    // An empty string marks an unknown type; registerRowLoader tests its first character.
    const char* layout;
    // When true, setTablePar uses the position and view size exactly as given.
    bool kept;
    bool panel;
};

// Returned for types without an entry, so callers can read the fields without a null check.
const CellTypeRow kNoRow = {"", false, false};

const std::map<int, CellTypeRow>& cellTypes()
{
    // Types may share a layout, as 28 and 44 do, yet each needs its own registered loader because
    // loaders are looked up by type. The numbering has gaps: 5, for one, has no entry and resolves
    // to kNoRow.
    static const std::map<int, CellTypeRow> rows = {
        {1, {"EquipCell", false, true}},
        {2, {"EquipCell", false, true}},
        {3, {"MagicCell", false, true}},
        {4, {"BagCell", false, true}},
        {6, {"CardsCell", true, true}},
        {7, {"GiftsCell", false, true}},
        {8, {"MailCell", false, true}},
        {9, {"PKMeCell", false, true}},
        {10, {"FriendsCell", false, true}},
        {12, {"TeamCell", false, true}},
        {14, {"XianyouCell", false, true}},
        {15, {"XianyouSoulCell", false, true}},
        {16, {"XianyouHuashenCell", false, true}},
        {17, {"LingJiangLayer", false, true}},
        {18, {"HorseCell", false, true}},
        {19, {"HorseCell", false, true}},
        {20, {"LiudaoRankCell", true, false}},
        {21, {"XianyouFitCell", false, true}},
        {22, {"RechargeCell", true, false}},
        {23, {"VIPCell", true, true}},
        {24, {"AwardCell", true, false}},
        {25, {"ShopCell", false, true}},
        {26, {"FriendsCell", false, true}},
        {27, {"RobbyInfoCell", false, false}},
        {28, {"ZhumoCell", false, false}},
        {29, {"LingJiangLayer", false, true}},
        {30, {"SaleItemCell", false, true}},
        {31, {"MagicTeamCell", false, true}},
        {32, {"HorseChoiceCell", false, true}},
        {33, {"EquipTeamCell", false, true}},
        {34, {"ChatCell", false, true}},
        {38, {"XiaohaoAwardCell", false, false}},
        {39, {"TempleUnActiveCell", true, false}},
        {40, {"MagicLevelUpCell", true, true}},
        {41, {"XianyouSalvationCell", true, true}},
        {42, {"ServiceNewCell", true, true}},
        {43, {"AlchemyCell", false, false}},
        {44, {"ZhumoCell", false, false}},
        {45, {"PVPFightCell", false, false}},
        {46, {"VIPShopCell", false, false}},
        {47, {"ShopXianbaoCell", false, false}},
        {48, {"CollectHeroAwardCell", false, false}},
        {49, {"ChongzhiAwardCell", false, false}},
        {50, {"LeijiPayCell", false, false}},
        {51, {"VipLingCell", false, false}},
        {52, {"NoviceWelfareCell", false, false}},
        {54, {"TuJianWjSuiPianCell", true, false}},
        {55, {"TuJianWjRongHeCell", true, false}},
        {57, {"xianwangCell", false, false}},
        {59, {"PKMELianCell", true, false}},
    };
    return rows;
}

const CellTypeRow& cellTypeRow(int type)
{
    auto it = cellTypes().find(type);
    return it == cellTypes().end() ? kNoRow : it->second;
}

// Nodes of this class sit inside the layouts of types 54 and 55.
const char* const kNestedClass = "TuJianCell1";

struct RowLoaders {
    MMTableViewLayer::LoaderMaker loader;
    MMTableViewLayer::LoaderMaker nested;
};

std::map<int, RowLoaders>& rowLoaders()
{
    // Being local to the function, the map is built on first use, so a registration made during
    // static initialisation finds it ready.
    static std::map<int, RowLoaders> loaders;
    return loaders;
}

// Half the height of a row laid out around its origin: the lowest extent of
// its sprites and labels below the origin.
float lowestExtent(marmot::MMNode* row)
{
    float lowest = 0;
    marmot::MMArray* children = row->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = dynamic_cast<marmot::MMNodeRGBA*>(static_cast<marmot::MMObject*>(children->objectAtIndex(i)));
        if (!child) continue;
        const float h = child->getContentSize().height;
        if (h <= 0) continue;
        // The distance from the origin down to the child's lower edge. A child 80 high with anchor
        // 0.5 at y -20 and scale 1 gives 80 x 0.5 + 20 = 60. Children that lie wholly above the
        // origin give a negative value and never replace the starting 0.
        const float v = (h * child->getAnchorPoint().y - child->getPositionY()) * child->getScaleY();
        if (v > lowest) lowest = v;
    }
    return lowest;
}

}  // namespace

// ---------------------------------------------------------------- registry

void MMTableViewLayer::registerRowLoader(int type, LoaderMaker loader, LoaderMaker nestedLoader)
{
    // A loader without a layout could never build a row, so it is refused here. Registering a
    // known type again replaces its earlier loaders.
    if (!cellTypeRow(type).layout[0]) {
        marmot::MMLog("MMTableViewLayer: cell type %d has no row layout; loader not registered", type);
        return;
    }
    rowLoaders()[type] = RowLoaders{std::move(loader), std::move(nestedLoader)};
}

void MMTableViewLayer::unregisterRowLoader(int type)
{
    // Lists already on stage are affected too: buildRow looks the loader up for each new row, so
    // cells made after this stay empty, while recycled cells keep their rows.
    rowLoaders().erase(type);
}

bool MMTableViewLayer::hasRowClass(int type)
{
    auto it = rowLoaders().find(type);
    return it != rowLoaders().end() && it->second.loader;
}

const char* MMTableViewLayer::layoutOf(int type)
{
    return cellTypeRow(type).layout;
}

// ---------------------------------------------------------------- layer

MMTableViewLayer* MMTableViewLayer::create()
{
    auto* layer = new MMTableViewLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MMTableViewLayer::init()
{
    if (!marmot::MMLayer::init()) return false;
    m_cellSizeFixed = false;
    m_rememberOffset = false;
    m_initialOffsetAtMax = false;
    m_firstFillDone = false;
    m_touchPriority = 0;
    return true;
}

void MMTableViewLayer::onEnter()
{
    setTouchEnabled(true);
    marmot::MMLayer::onEnter();
}

void MMTableViewLayer::onExit()
{
    marmot::MMLayer::onExit();
}

void MMTableViewLayer::setTouchEnabled(bool enabled)
{
    // The value is not stored. Before the first reload there is no table view and the call does
    // nothing.
    if (m_tableView) m_tableView->setTouchEnabled(enabled);
}

void MMTableViewLayer::setTouchPriority(int priority)
{
    // Stored so that reload can give it to each new table view and new rows can receive it for
    // their menus. Rows already built keep the priority they were given.
    m_touchPriority = priority;
    // Kept on the layer too so getTouchPriority answers it; the layer's own
    // touch stays off, so nothing registers here.
    marmot::MMLayer::setTouchPriority(priority);
    if (m_tableView) m_tableView->setTouchPriority(priority);
}

bool MMTableViewLayer::isSetPanelInCell(int type)
{
    return cellTypeRow(type).panel;
}

void MMTableViewLayer::setTablePar(MMSize viewSize, MMPoint position, MMSize cellSize, CellType type,
                                   bool cellSizeFixed)
{
    m_cellSizeFixed = cellSizeFixed;
    // The offset is negative on a tall screen, so the list grows at both ends. With g = -88, a
    // list at y 100 and 600 high moves to y 12 and becomes 776 high; its top edge goes from 700 to
    // 788. An unknown type is adjusted as well, since kNoRow is not kept.
    if (!cellTypeRow(type).kept) {
        const float g = AutoLayer::shared()->getGlobalOffset();
        position.y += g;
        viewSize.height -= 2 * g;
    }
    m_viewSize = viewSize;
    m_position = position;
    m_cellSize = cellSize;
    m_cellType = type;
}

void MMTableViewLayer::setNumbersOfCells(int count)
{
    m_numberOfCells = count;
}

void MMTableViewLayer::reload(marmot::MMArray* data, CellType type, bool keepOffset)
{
    // Must come first: the offset is read from the old table view, which is removed below.
    getPreContentOffSet();
    m_cellType = type;
    m_data = data;
    int count = data ? static_cast<int>(data->count()) : 0;
    // Without a loader every cell would come out empty, so the list reports no rows at all.
    if (count > 0 && !hasRowClass(type)) {
        marmot::MMLog("MMTableViewLayer: no row class registered for cell type %d; the list stays empty", type);
        count = 0;
    }
    setNumbersOfCells(count);

    // The recycled cells go with the old view, so a row of the previous type cannot be dequeued
    // for the new one. The pointer is cleared at once so that a failed create leaves null behind
    // and not a removed view.
    if (m_tableView) {
        m_tableView->removeFromParentAndCleanup(true);
        m_tableView = nullptr;
    }
    MMTableView* table = MMTableView::create(this, m_viewSize);
    if (!table) {
        marmot::MMLog("MMTableViewLayer: the table view cannot be made");
        return;
    }
    m_tableView = table;
    table->setTouchPriority(m_touchPriority);
    table->setDirection(marmot::extension::kMMScrollViewDirectionVertical);
    table->setDelegate(this);
    table->setTag(kTableTag);
    table->setVerticalFillOrder(marmot::extension::kMMTableViewFillTopDown);
    table->setPosition(m_position);
    addChild(table);

    // An empty list forgets its first fill, so the next data starts at the initial offset again
    // and not at an old scroll position.
    if (m_numberOfCells == 0) {
        m_firstFillDone = false;
    } else if (!m_firstFillDone) {
        m_firstFillDone = true;
        setInitContenOffSetMax(m_initialOffsetAtMax);
        // Overwrites what getPreContentOffSet took from the earlier, possibly empty, view. Were
        // m_rememberedFits left true from an empty list, the restore below would force the top
        // even when the list is meant to start at its maximum.
        m_rememberedOffset = table->getContentOffset();
        m_rememberedFits = false;
    }
    if (keepOffset) setPreContentOffSet();
}

void MMTableViewLayer::getPreContentOffSet()
{
    // Nothing is saved until setPreContentOffSet has run once, as that call raises
    // m_rememberOffset.
    if (!m_rememberOffset || !m_tableView) return;
    m_rememberedOffset = m_tableView->getContentOffset();
    m_rememberedFits = m_tableView->maxContainerOffset().y <= m_tableView->minContainerOffset().y;
}

void MMTableViewLayer::setPreContentOffSet()
{
    if (m_rememberOffset && m_tableView) {
        // Within the offsets that keep the rows in the view: a list grown
        // or shrunk since would otherwise leave rows outside it, hidden by
        // the clip yet taking the taps meant for what lies there. A list no
        // taller than the view has nothing to scroll: it shows from the top,
        // as its first fill does, never with an empty band above its rows;
        // and one that showed its top that way still does once it grows.
        const float minimum = m_tableView->minContainerOffset().y;
        const float maximum = m_tableView->maxContainerOffset().y;
        if (maximum <= minimum || m_rememberedFits)
            m_rememberedOffset.y = minimum;
        else
            m_rememberedOffset.y = std::max(minimum, std::min(maximum, m_rememberedOffset.y));
        m_tableView->setContentOffset(m_rememberedOffset, false);
    }
    // The first call only raises the flag and leaves the offset from the first fill alone;
    // restoring begins with the next reload that keeps the offset.
    m_rememberOffset = true;
}

void MMTableViewLayer::setInitContenOffSetMax(bool atMaximum)
{
    // Kept for later first fills as well, so this may be called before a table view exists.
    m_initialOffsetAtMax = atMaximum;
    if (!m_tableView) return;
    m_tableView->setContentOffset(atMaximum ? m_tableView->maxContainerOffset() : m_tableView->minContainerOffset(),
                                  false);
}

MMPoint MMTableViewLayer::getContentOffSet()
{
    return m_tableView ? m_tableView->getContentOffset() : MMPoint(0, 0);
}

void MMTableViewLayer::setContentOffSet(MMPoint offset)
{
    if (!m_tableView) return;
    const MMPoint minimum = m_tableView->minContainerOffset();
    const MMPoint maximum = m_tableView->maxContainerOffset();
    // The minimum is applied last and wins when the list is shorter than the view. With minimum
    // 100 and maximum 0, an offset of 50 becomes 0 and then 100, which shows the top.
    if (offset.y > maximum.y) offset.y = maximum.y;
    if (offset.y < minimum.y) offset.y = minimum.y;
    m_tableView->setContentOffset(offset, false);
}

void MMTableViewLayer::setContainOffSetByIndex(int index)
{
    if (!m_data || !m_tableView) return;
    const int count = static_cast<int>(m_data->count());
    // Aims two rows higher so the wanted row has some rows above it; when that would leave the
    // list, the index itself is used. With 10 rows of height 100, minimum -600 and maximum 0,
    // index 5 gives row 3 and y -300, index 1 gives row 1 and y -500, and index 9 gives row 7 and
    // y 100, cut to 0.
    const int above = index - 2;
    const int row = ((above >= 0 && above <= count - 1) || count == 0) ? above : index;
    const MMPoint maximum = m_tableView->maxContainerOffset();
    const MMPoint minimum = m_tableView->minContainerOffset();
    float y = minimum.y + row * m_cellSize.height;
    if (y > maximum.y) y = maximum.y;
    // A negative index (a row that is not in the list) stays at the top, and
    // so does a list shorter than the view, as setContentOffSet keeps it.
    if (y < minimum.y || minimum.y > maximum.y) y = minimum.y;
    m_tableView->setContentOffset(MMPoint(m_tableView->getContentOffset().x, y), false);
}

// ---------------------------------------------------------------- data source

MMSize MMTableViewLayer::cellSizeForTable(MMTableView* table)
{
    // One size serves all rows. Its height may be replaced when tableCellAtIndex measures the
    // first row.
    return m_cellSize;
}

unsigned int MMTableViewLayer::numberOfCellsInTableView(MMTableView* table)
{
    return static_cast<unsigned int>(m_numberOfCells);
}

marmot::MMNode* MMTableViewLayer::buildRow()
{
    auto it = rowLoaders().find(m_cellType);
    if (it == rowLoaders().end() || !it->second.loader) return nullptr;
    // The nested class name is passed only together with its loader; without one the name stays
    // empty.
    const bool nested = it->second.nested != nullptr;
    return UIHelper::getCCBLayer("mmb/", layoutOf(m_cellType), it->second.loader(), nullptr,
                                 nested ? kNestedClass : "", nested ? it->second.nested() : nullptr);
}

marmot::MMNode* MMTableViewLayer::findPanel()
{
    marmot::MMNode* parent = getParent();
    if (!parent) return nullptr;
    // Looks at most two levels up, so a list nested deeper than a panel's grandchild gets no
    // panel.
    if (dynamic_cast<MMPanel*>(parent)) return parent;
    marmot::MMNode* grandparent = parent->getParent();
    if (grandparent && dynamic_cast<MMPanel*>(grandparent)) return grandparent;
    return nullptr;
}

MMTableViewCell* MMTableViewLayer::tableCellAtIndex(MMTableView* table, unsigned int index)
{
    const bool haveData = m_data && m_data->count() > 0;
    // A recycled cell already holds its row with position, scroll view, touch priority and panel,
    // so only the tag, index and data change. If its layout failed when it was built, it stays
    // empty.
    if (MMTableViewCell* cell = table->dequeueCell()) {
        cell->setTag(static_cast<int>(index));
        auto* row = dynamic_cast<TableCell*>(cell->getChildByTag(kRowTag));
        // The cell count was fixed at reload but the array is read live, so the index is checked
        // again in case the array has shrunk since.
        if (row && haveData && index < m_data->count()) {
            row->setIndex(static_cast<int>(index));
            row->setData(m_data->objectAtIndex(index));
        }
        return cell;
    }

    MMTableViewCell* cell = new MMTableViewCell();
    cell->autorelease();
    cell->setTag(static_cast<int>(index));
    marmot::MMNode* built = buildRow();
    auto* row = dynamic_cast<TableCell*>(built);
    if (!row) {
        // A layout that is missing or has another root leaves this row empty.
        marmot::MMLog("MMTableViewLayer: layout %s gave no row of cell type %d", layoutOf(m_cellType), m_cellType);
        return cell;
    }
    ++m_rowsBuilt;
    row->setParentScrollView(table);

    // Measured once, on the first row built, unless the caller declared the size fixed. A lowest
    // extent of 60 gives a height of 2 x 60 + 10 = 130; an extent of 0 keeps the given height. The
    // flag stays set across reloads until setTablePar sets it anew.
    if (!m_cellSizeFixed) {
        m_cellSizeFixed = true;
        const float lowest = lowestExtent(row);
        if (lowest > 0) m_cellSize.height = 2 * lowest + 10;
    }
    // Rows are laid out around their origin, so the origin goes to the middle of the cell.
    row->setPosition(MMPoint(m_cellSize.width / 2, m_cellSize.height / 2));
    cell->addChild(row, 10, kRowTag);

    if (haveData && index < m_data->count()) {
        // The index comes before the data, so a row can use it while filling itself. The panel is
        // handed over after this first setData, which therefore cannot count on having it.
        row->setIndex(static_cast<int>(index));
        row->setData(m_data->objectAtIndex(index));
        row->setMenuTouchPriority(m_touchPriority);
        if (isSetPanelInCell(m_cellType)) {
            if (auto* panel = dynamic_cast<MMPanel*>(findPanel())) row->setParentPanel(panel);
        }
    }
    return cell;
}

void MMTableViewLayer::tableCellTouched(MMTableView* table, MMTableViewCell* cell)
{
    // The cell may have no row when its layout failed, and the tap is then ignored.
    if (auto* row = dynamic_cast<TableCell*>(cell->getChildByTag(kRowTag))) row->onClicked();
}

void MMTableViewLayer::scrollViewDidScroll(marmot::extension::MMScrollView* view) {}

void MMTableViewLayer::scrollViewDidZoom(marmot::extension::MMScrollView* view) {}

void MMTableViewLayer::checkAtIndex(int index) {}
