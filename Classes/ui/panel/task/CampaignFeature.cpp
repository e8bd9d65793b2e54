// The campaign joins start-up: its tables, its panel (type 2), the sweep
// results the panel host opens, the guide's request for fresh level data and
// the stamina prices of the purchase prompts.

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/task/TaskAttackInfo.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/cocoa/MMString.h"

void registerCampaignFeature()
{
    GameManager::setConfigLoader("TaskManager::init",
                                 [](ConfigHelper* helper) { TaskManager::shareManager()->init(nullptr, helper); });
    HelpPage::setPanelBuilder(2, [](HelpPage*) -> marmot::MMNode* { return TaskPanel::create(); });
    HelpPage::setPopupBuilder(HelpPage::Popup::SweepResult,
                              [](HelpPage*, marmot::MMObject* results, int) -> marmot::MMNode* {
                                  TaskAttackInfo* popup = TaskAttackInfo::create();
                                  if (popup != nullptr) popup->setData(results);
                                  return popup;
                              });
    MainSceneHooks::setFirstGetLevelData = [] { TaskManager::shareManager()->setIsFirstGetLevelData(true); };
    CurrencyPromptSource::staminaCostByTimes = [](int times) {
        return TaskManager::shareManager()->getStaminaCostByTimes(times)->getString();
    };
}
