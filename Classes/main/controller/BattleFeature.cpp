// The battle replay joins start-up with its controller.

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/BattleController.h"

void registerBattleReplayFeature()
{
    GameManager::setControllerFactory("BattleController", [] { return BattleController::create(); });
}
