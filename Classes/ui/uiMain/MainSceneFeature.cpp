// The main scene answers what the battle and the character controller ask of it.

#include "Classes/main/GameFeatures.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"

void registerMainSceneFeature()
{
    BattleController::setBattleScreenProbe([] { return UIMain::isBattleScreenOpen(); });
    CharacterHooks::upInfoToChannel = [](int kind) { return HelpPage::upInfoToChannel(kind); };
}
