#pragma once

namespace marmot {
class MMNode;
class MMSize;
}  // namespace marmot
class MMTableViewLayer;
enum CellType : int;

namespace tujian {

// The list of a collection-book detail page, filling its layout's list
// place; null (with a log line naming the page) when the layout has none.
MMTableViewLayer* makePageList(marmot::MMNode* place, const marmot::MMSize& rowSize, CellType cellType,
                               const char* page);

}  // namespace tujian
