// The trials join start-up: alchemy's two tables, the hub as panel 3 (the
// panel host keeps its level gates), the demon-lord rows (cell types 28 and
// 44), the recipe rows (cell type 43), and alchemy's level and level awards
// for the level-up panel.

#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/object/AlchemyData.h"
#include "Classes/ui/guide/LvUpAwardPanel.h"
#include "Classes/ui/panel/lilan/AlchemyCell.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/panel/zhumo/ZhumoCell.h"
#include "Classes/ui/uiMain/HelpPage.h"

void registerTrialsFeature()
{
    GameManager::setConfigLoader("AlchemyManager::initAlchemyRecipe", [](ConfigHelper* helper) {
        Singleton<AlchemyManager>::getInstance()->initAlchemyRecipe(nullptr, helper);
    });
    GameManager::setConfigLoader("AlchemyManager::initAlchemyExp", [](ConfigHelper* helper) {
        Singleton<AlchemyManager>::getInstance()->initAlchemyExp(nullptr, helper);
    });
    MMTableViewLayer::registerRowLoader(CellType_ZhumoCellUnused, [] { return ZhumoCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_ZhumoCell, [] { return ZhumoCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_AlchemyCell, [] { return AlchemyCellLoader::loader(); });
    HelpPage::setPanelBuilder(PanelType_Lilian, [](HelpPage*) -> marmot::MMNode* { return LilianPanel::create(); });
    LvUpAwardSources::alchemyLevel = [] { return Singleton<AlchemyManager>::getInstance()->getAlchemyLevel(); };
    LvUpAwardSources::alchemyRewards = [](int level) {
        AlchemyLevelData* row = Singleton<AlchemyManager>::getInstance()->getAlchemyExpByLevel(level);
        return row ? row->m_rewardStr : std::string();
    };
}
