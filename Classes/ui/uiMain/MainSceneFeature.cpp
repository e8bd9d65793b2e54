// The main scene answers what the battle asks of it; the panel host plays its
// reveals through the UI effects and opens the UI kit's award popups.

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/ui/panel/Award/AwardInfoOne.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"

void registerMainSceneFeature()
{
    BattleController::setBattleScreenProbe([] { return UIMain::isBattleScreenOpen(); });

    // The award reminders and the gift preview open the UI kit's award popups.
    HelpPage::setPopupBuilder(HelpPage::Popup::AwardList, [](HelpPage*, marmot::MMObject* awards, int) {
        auto* popup = dynamic_cast<AwardInfoAll*>(
            UIHelper::getCCBLayer("mmb/", "CommonInfo", AwardInfoAllLoader::loader(), nullptr));
        if (popup != nullptr) popup->setData(awards);
        return static_cast<marmot::MMNode*>(popup);
    });
    HelpPage::setPopupBuilder(HelpPage::Popup::AwardOne, [](HelpPage*, marmot::MMObject* award, int) {
        auto* popup = dynamic_cast<AwardInfoOne*>(UIHelper::getCCBLayer(
            "mmb/", "AwardInfoOne", AwardInfoOneLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (popup != nullptr) popup->setData(dynamic_cast<AwardData*>(award), 0);
        return static_cast<marmot::MMNode*>(popup);
    });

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
