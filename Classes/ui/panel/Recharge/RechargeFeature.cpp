// The top-up screen joins start-up: its rows (cell types 22 and 23) and the
// two roads that open it (the popup container and the panel host).

#include "Classes/campaign/Campaign.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/panel/Recharge/RechargeCell.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/panel/Recharge/VIPCell.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"

void registerRechargeFeature()
{
    MMTableViewLayer::registerRowLoader(CellType_RechargeCell, [] { return RechargeCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_VIPCell, [] { return VIPCellLoader::loader(); });
    AllInfoLayer::registerPopup(AllInfoLayer::Popup::Recharge,
                                [](const std::string&) -> TipLayer* { return RechargeInfo::make(); });
    RechargeInfo::setPromotionEntry([](marmot::MMNode* owner, const char* screen) {
        if (auto* layer = dynamic_cast<marmot::MMLayer*>(owner)) Campaign::enterLayer(layer, screen);
    });
    HelpPage::setPopupBuilder(HelpPage::Popup::Recharge,
                              [](HelpPage*, marmot::MMObject*, int) -> marmot::MMNode* { return RechargeInfo::make(); });
}
