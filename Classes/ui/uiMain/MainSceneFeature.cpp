// The main scene answers what the battle and the character controller ask of
// it, and the panel host plays its reveals through the UI effects.

#include "Classes/main/GameFeatures.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"

void registerMainSceneFeature()
{
    BattleController::setBattleScreenProbe([] { return UIMain::isBattleScreenOpen(); });
    CharacterHooks::upInfoToChannel = [](int kind) { return HelpPage::upInfoToChannel(kind); };

    HelpPage::setRevealEffectPlayer([](int effect, HelpPage* host) {
        UIEffectsManager* effects = UIEffectsManager::shareManager();
        effects->addGrayBg();
        // The reveals play on the host itself: one more child means it plays.
        const unsigned int before = host->getChildrenCount();
        effects->playEffect(effect, host, movementEvent_selector(HelpPage::onArmatureOver), false, false);
        if (host->getChildrenCount() > before) return true;
        effects->removeGrayBg();
        return false;
    });
    HelpPage::setRevealDimmingRemover([] { UIEffectsManager::shareManager()->removeGrayBg(); });
}
