/*
 * Builds a table list as large as its place node's content area and adds it as that node's child.
 * Callers must handle null, which follows a log line when the place or the list is missing.
 */
#include "Classes/ui/TuJian/TuJianPageList.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/platform/MMCommon.h"

namespace tujian {

MMTableViewLayer* makePageList(marmot::MMNode* place, const marmot::MMSize& rowSize, CellType cellType, const char* page)
{
    MMTableViewLayer* list = place ? MMTableViewLayer::create() : nullptr;
    if (list == nullptr) {
        marmot::MMLog("%s: no place for its list", page);
        return nullptr;
    }
    place->addChild(list);
    list->setTouchPriority(-129);
    list->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    list->setTablePar(place->getContentSize(), marmot::MMPoint(0, 0), rowSize, cellType, false);
    return list;
}

}  // namespace tujian
