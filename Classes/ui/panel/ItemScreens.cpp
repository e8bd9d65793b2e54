#include "Classes/ui/panel/ItemScreens.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/panel/bag/BagCell.h"

namespace ItemScreens {

void registerRows()
{
    MMTableViewLayer::registerRowLoader(CellType_BagCell, [] { return BagCellLoader::loader(); });
}

}  // namespace ItemScreens
