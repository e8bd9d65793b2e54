// The debate joins start-up: the position rows of its fight page (cell
// type 45). Its replies are the character controller's; its pages are
// shown by the trials pager.

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"

void registerLundaoFeature()
{
    MMTableViewLayer::registerRowLoader(CellType_PVPFightCell, [] { return PVPFightCellLoader::loader(); });
}
