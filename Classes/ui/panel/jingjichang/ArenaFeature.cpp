// The arena joins start-up: its two tables, the viewed-player store that the
// player model fills on "DataViewTeam", the arena panel (type 5), its rows
// (cell types 9, 17, 29 and 59) and the ten challenges' results popup the
// panel host opens on "UIOneAttackArena".

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/jingjichang/LingJiangLayer.h"
#include "Classes/ui/panel/jingjichang/PKMELian.h"
#include "Classes/ui/panel/jingjichang/PKMELianCell.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/jingjichang/RankAwardCell.h"
#include "Classes/ui/uiMain/HelpPage.h"

// Runs once for its effect on the registries: apart from the hook below, it stores lambdas and
// builds nothing itself. The lambdas capture nothing, so they can be called long after this
// function has returned.
void registerArenaFeature()
{
    GameManager::setConfigLoader("ArenaManager::initArenaPointsAward", [](ConfigHelper* helper) {
        ArenaManager::shareManager()->initArenaPointsAward(nullptr, helper);
    });
    GameManager::setConfigLoader("ArenaManager::initRewardRank", [](ConfigHelper* helper) {
        ArenaManager::shareManager()->initRewardRank(nullptr, helper);
    });
    // Unlike the two table loaders, which fetch the manager when they run, this calls
    // shareManager() during registration, and the hook keeps what it returned.
    CharacterHooks::viewedTeam = ArenaManager::shareManager();

    HelpPage::setPanelBuilder(5, [](HelpPage*) -> marmot::MMNode* { return PKPanel::create(); });
    MMTableViewLayer::registerRowLoader(CellType_PKMeCell, [] { return PKMeCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_LingJiangLayer, [] { return LingJiangLayerLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_RankAwardCell, [] { return RankAwardCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_PKMELianCell, [] { return PKMELianCellLoader::loader(); });
    // The builder uses the notification's object as the series to show and ignores the page and
    // the integer.
    HelpPage::setPopupBuilder(HelpPage::Popup::TenChallenge,
                              [](HelpPage*, marmot::MMObject* series, int) -> marmot::MMNode* {
                                  // The layout nests its own rows and frame, so their class names
                                  // are passed together with their loaders. The cast gives null
                                  // both for a layout that failed to load and for a root of
                                  // another class.
                                  auto* popup = dynamic_cast<PKMELian*>(UIHelper::getCCBLayer(
                                      "mmb/", "PKMELian", PKMELianLoader::loader(), nullptr, "PKMELianCell",
                                      PKMELianCellLoader::loader(), "CommonInfo", CommonInfoLoader::loader()));
                                  // The data goes in after the layout is loaded, because setData
                                  // writes to nodes bound during loading. An object that is no
                                  // series is logged there and the popup is still returned,
                                  // without figures.
                                  if (popup != nullptr) popup->setData(series);
                                  return popup;
                              });
}
