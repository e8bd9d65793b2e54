// The shop joins start-up: its panel (type 6) and the rows of its item,
// gift-pack and sale tabs.

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/GiftsCell.h"
#include "Classes/ui/panel/Cards/SaleItemCell.h"
#include "Classes/ui/panel/Cards/ShopCell.h"
#include "Classes/ui/uiMain/HelpPage.h"

void registerShopFeature()
{
    MMTableViewLayer::registerRowLoader(CellType_ShopCell, [] { return ShopCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_GiftsCell, [] { return GiftsCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_SaleItemCell, [] { return SaleItemCellLoader::loader(); });
    HelpPage::setPanelBuilder(6, [](HelpPage*) -> marmot::MMNode* { return CardsPanel::create(); });
}
