// The tap sweep's controls: every control a player can tap on the screen now
// (the screen check's tap targets, and the areas of the publisher's page over
// the game), each known by what it is, and found again when the sweep comes
// back for it (a list's row scrolled back into view).

#include <algorithm>
#include <cstdio>
#include <map>

#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"
#include "publisher-account/DaloroUI/DQViewNode.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tools/walk/SweepParts.h"

using marmot::extension::MMScreenCheck;
using marmot::extension::MMTapTarget;
using namespace sweep;

namespace {

// The table view whose path from the scene is `path`, or null.
marmot::extension::MMTableView* tableAt(MMNode* root, const std::string& path)
{
    if (root == nullptr) return nullptr;
    if (auto* table = dynamic_cast<marmot::extension::MMTableView*>(root))
        if (MMScreenCheck::path(table) == path) return table;
    for (MMNode* child : childrenOf(root))
        if (auto* found = tableAt(child, path)) return found;
    return nullptr;
}

// Scrolls the table whose path from the scene is `path` to show its row
// `row` in the middle of its view; false when the screen has no such table.
bool showRow(const std::string& path, int row)
{
    marmot::extension::MMTableView* table = tableAt(scene(), path);
    if (row < 0 || table == nullptr || table->getDataSource() == nullptr) return false;
    const unsigned int index = static_cast<unsigned int>(row);
    if (index >= table->getDataSource()->numberOfCellsInTableView(table)) return false;
    const marmot::MMPoint at = table->_offsetFromIndex(index);
    const marmot::MMSize cell = table->getDataSource()->tableCellSizeForIndex(table, index);
    const marmot::MMSize view = table->getViewSize();
    const marmot::MMPoint least = table->minContainerOffset();
    const marmot::MMPoint most = table->maxContainerOffset();
    marmot::MMPoint offset = table->getContentOffset();
    if (table->getDirection() == marmot::extension::kMMScrollViewDirectionHorizontal)
        offset.x = std::max(least.x, std::min(most.x, (view.width - cell.width) / 2 - at.x));
    else
        offset.y = std::max(least.y, std::min(most.y, (view.height - cell.height) / 2 - at.y));
    table->setContentOffset(offset, false);
    return true;
}

// What a list's row is: its first text (a name, a level), which stays with
// the row when the list sorts itself again or loses a row before it.
std::string rowIdentity(marmot::extension::MMTableViewCell* cell)
{
    return "row \"" + oneLine(firstText(cell)) + "\"";
}

}  // namespace

std::vector<TapSweep::Target> TapSweep::targetsNow(bool describe) const
{
    std::vector<Target> out;
    // A control is known by what it is: its place in the tree (its row's
    // number in a list) and its rank among the controls there, not by where
    // it stands (a button that moves is found again) nor by its picture (a
    // sheet let go of leaves a picture without its name; a button's state
    // changes its picture).
    std::map<std::string, int> alike;
    auto rank = [&alike](const std::string& identity) { return identity + "#" + std::to_string(alike[identity]++); };
    // The publisher's pages over the game: their own tap areas, through the
    // overlay that takes every tap while one shows (before any control of
    // the game's). A point reaches the first area that holds it, in the
    // order the page asks them.
    auto* overlay = dynamic_cast<DQOverlayNode*>(DQOverlay::shared().root());
    if (DQViewNode* page = overlay ? overlay->tapNode() : nullptr) {
        std::vector<std::pair<MMNode*, bool>> areas;
        page->tapAreas(areas);
        for (const auto& entry : areas) {
            MMNode* area = entry.first;
            if (entry.second) continue;  // a view that takes blank taps
            const marmot::MMSize size = area->getContentSize();
            const marmot::MMPoint centre = area->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
            MMNode* first = nullptr;
            for (const auto& other : areas) {
                const marmot::MMPoint local = other.first->convertToNodeSpace(centre);
                const marmot::MMSize room = other.first->getContentSize();
                if (local.x >= 0 && local.y >= 0 && local.x <= room.width && local.y <= room.height) {
                    first = other.first;
                    break;
                }
            }
            if (first != area) continue;
            Target target;
            target.point = centre;
            target.node = area;
            const std::string path = MMScreenCheck::path(area);
            const std::string text = oneLine(firstText(area));
            target.key = rank("DQ|" + path + "|" + text);
            if (describe) {
                char at[48];
                std::snprintf(at, sizeof at, "@%.0f,%.0f", centre.x, centre.y);
                target.description = tailOf(path, 3) + (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
            out.push_back(target);
        }
    }
    for (const MMTapTarget& found : screencheck::tapTargets()) {
        Target target;
        target.point = found.point;
        target.node = found.node;
        char at[48];
        std::snprintf(at, sizeof at, "@%.0f,%.0f", found.point.x, found.point.y);
        if (found.kind == MMTapTarget::kTableRow) {
            auto* cell = static_cast<marmot::extension::MMTableViewCell*>(found.node);
            const std::string table = MMScreenCheck::path(found.table);
            target.key = rank(table + "|" + rowIdentity(cell));
            target.alternative = rank(table + "|row " + std::to_string(cell->getIdx()));
            target.table = table;
            target.row = static_cast<int>(cell->getIdx());
            if (describe) {
                const std::string text = oneLine(firstText(cell));
                target.description = "row " + std::to_string(cell->getIdx()) + " of " + tailOf(table, 3) +
                                     (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
        } else {
            const std::string path = MMScreenCheck::path(found.node);
            const std::string picture = pictureOf(found.node);
            // A row's button by its row and its place in the row, so it is
            // found again in a list that scrolled.
            std::string within = path;
            std::string byNumber;
            if (marmot::extension::MMTableViewCell* cell = cellOf(found.node)) {
                const std::string cellPath = MMScreenCheck::path(cell);
                within = cellPath + "|" + rowIdentity(cell) + path.substr(cellPath.size());
                byNumber = cellPath + "|row " + std::to_string(cell->getIdx()) + path.substr(cellPath.size());
                // The table is two up from the cell.
                MMNode* table = cell->getParent() ? cell->getParent()->getParent() : nullptr;
                target.table = table ? MMScreenCheck::path(table) : std::string();
                target.row = static_cast<int>(cell->getIdx());
            }
            target.key = rank(within);
            if (!byNumber.empty()) target.alternative = rank(byNumber);
            if (describe) {
                const std::string text = oneLine(firstText(found.node));
                target.description = tailOf(path, 3) + (picture.empty() ? "" : " " + picture) +
                                     (text.empty() ? "" : " \"" + text + "\"") + " " + at;
            }
        }
        out.push_back(target);
    }
    return out;
}

bool TapSweep::findTarget(const std::string& key, Target& found, bool& gone)
{
    gone = false;
    const std::vector<Target> now = targetsNow(false);
    for (const Target& target : now) {
        if (target.key != key) continue;
        found = target;
        m_scrolled = false;
        return true;
    }
    // A list's row whose first text changed (a count, an award taken) is
    // the row of the same number.
    const auto alternative = m_alternativeOf.find(key);
    for (const Target& target : now) {
        if (alternative == m_alternativeOf.end() || target.alternative != alternative->second) continue;
        found = target;
        m_scrolled = false;
        return true;
    }
    // A row the list scrolled away from (it opens where its data says):
    // scrolled to where the row stood, looked for again next frame.
    const auto where = m_rowOf.find(key);
    if (!m_scrolled && where != m_rowOf.end() && showRow(where->second.first, where->second.second)) {
        m_scrolled = true;
        return false;
    }
    m_scrolled = false;
    gone = true;
    return false;
}

marmot::MMNode* TapSweep::controlNow(const std::string& key) const
{
    const auto alternative = m_alternativeOf.find(key);
    for (const Target& target : targetsNow(false))
        if (target.key == key || (alternative != m_alternativeOf.end() && target.alternative == alternative->second))
            return target.node;
    return nullptr;
}
