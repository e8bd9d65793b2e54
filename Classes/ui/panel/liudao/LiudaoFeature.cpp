// The six-path tower joins start-up: its level table, the ranking rows (cell
// type 20) and the tower as panel 16, built from its layout.

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/ui/panel/liudao/LiudaoLayer.h"
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"
#include "Classes/ui/uiMain/HelpPage.h"

void registerLiudaoFeature()
{
    GameManager::setConfigLoader("LiudaoManager::initLiudao", [](ConfigHelper* helper) {
        LiudaoManager::shareManager()->initLiudao(nullptr, helper);
    });
    MMTableViewLayer::registerRowLoader(CellType_LiudaoRankCell, [] { return LiudaoRankCellLoader::loader(); });
    HelpPage::setPanelBuilder(16, [](HelpPage*) {
        return UIHelper::getCCBLayer("mmb/", "LiudaoLayer", LiudaoLayerLoader::loader(), nullptr);
    });
}
