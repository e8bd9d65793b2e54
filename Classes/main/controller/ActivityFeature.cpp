// Events and daily welfare join start-up: the top-up award and fate tables,
// the activity controller and the adventure hub (panel 4).

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"
#include "Classes/ui/panel/adventure/VipLingCell.h"
#include "Classes/ui/uiMain/HelpPage.h"

void registerActivityFeature()
{
    GameManager::setConfigLoader("ActivityManager::initFateItem", [](ConfigHelper* helper) {
        Singleton<ActivityManager>::getInstance()->initFateItem(nullptr, helper);
    });
    GameManager::setConfigLoader("ActivityManager::initRechargeAward", [](ConfigHelper* helper) {
        Singleton<ActivityManager>::getInstance()->initRechargeAward(nullptr, helper);
    });
    GameManager::setControllerFactory("ActivityController", [] { return ActivityController::create(); });
    MMTableViewLayer::registerRowLoader(CellType_VipLingCell, [] { return VipLingCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_NoviceWelfareCell, [] { return NoviceWelfareCellLoader::loader(); });
    HelpPage::setPanelBuilder(4, [](HelpPage*) -> marmot::MMNode* { return AdventrueScrollPanel::create(); });
}
