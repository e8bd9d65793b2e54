// Events and daily welfare join start-up: the top-up award and fate tables,
// the activity controller, the events hub (panel 18) with its rows and the
// adventure hub (panel 4).

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/ChongzhiAwardPanel.h"
#include "Classes/ui/panel/activitys/CollectHeroAwardCell.h"
#include "Classes/ui/panel/activitys/LeijiPayLayer.h"
#include "Classes/ui/panel/activitys/ShopXianbaoCell.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/ui/panel/activitys/XiaohaoAwardCell.h"
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"
#include "Classes/ui/panel/adventure/VipLingCell.h"
#include "Classes/ui/uiMain/HelpPage.h"

// Only fills registries: the lambdas capture nothing, so no manager, controller, row or panel is
// requested until a registry calls its entry. A lookup made before this function has run cannot
// find these entries.
void registerActivityFeature()
{
    // The text is the key the loader is filed under and has to match the one used to ask for it.
    // The singleton is fetched inside the lambda, so registering does not touch ActivityManager.
    GameManager::setConfigLoader("ActivityManager::initFateItem", [](ConfigHelper* helper) {
        Singleton<ActivityManager>::getInstance()->initFateItem(nullptr, helper);
    });
    GameManager::setConfigLoader("ActivityManager::initRechargeAward", [](ConfigHelper* helper) {
        Singleton<ActivityManager>::getInstance()->initRechargeAward(nullptr, helper);
    });
    // The factory returns an autoreleased controller, so whoever calls it must retain the result
    // to keep it.
    GameManager::setControllerFactory("ActivityController", [] { return ActivityController::create(); });
    // Each cell type is paired with the loader of its own cell class; a crossed pair would give a
    // table rows of the wrong class.
    MMTableViewLayer::registerRowLoader(CellType_VipLingCell, [] { return VipLingCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_NoviceWelfareCell, [] { return NoviceWelfareCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_ChongzhiAwardCell, [] { return ChongzhiAwardCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_LeijiPayCell, [] { return LeijiPayCellLoader::loader(); });
    // This row goes through the generic loader template, the others through a loader class of
    // their own.
    MMTableViewLayer::registerRowLoader(CellType_XiaohaoAwardCell,
                                        [] { return marmot::extension::PubilcLoader<XiaohaoAwardCell>::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_VIPShopCell, [] { return VIPShopCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_ShopXianbaoCell, [] { return ShopXianbaoCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_CollectHeroAwardCell,
                                        [] { return CollectHeroAwardCellLoader::loader(); });
    // The page argument is ignored, and the explicit return type turns the panel into the base
    // node pointer.
    HelpPage::setPanelBuilder(18, [](HelpPage*) -> marmot::MMNode* { return ActivityPanel::create(); });
    HelpPage::setPanelBuilder(4, [](HelpPage*) -> marmot::MMNode* { return AdventrueScrollPanel::create(); });
}
