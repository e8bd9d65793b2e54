#pragma once
// The rows a game table shows, in index order: the row node (cell factory
// tag MMTableViewLayer::kRowTag) of each cell the table has made, of type
// Row. Cells the table has not made (rows out of view) are not there.

#include <vector>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"

namespace marmot {
namespace test {

template <typename Row>
std::vector<Row*> tableRows(MMTableViewLayer* table, unsigned int most = 60)
{
    std::vector<Row*> out;
    marmot::extension::MMTableView* view = table ? table->getTableView() : nullptr;
    for (unsigned int i = 0; view && i < most; ++i) {
        marmot::extension::MMTableViewCell* cell = view->cellAtIndex(i);
        if (cell == nullptr) continue;
        if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
    }
    return out;
}

}  // namespace test
}  // namespace marmot
