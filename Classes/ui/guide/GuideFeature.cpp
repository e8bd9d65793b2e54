// The new-player guide joins start-up: the login screen arms it, the player
// record's stage resumes it, the main scene and the screens drive it; the
// panel host shows the level-up congratulation, the new-function
// announcements and guide offers.

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/OpeningComicsStep/OpeningComicsStep.h"
#include "Classes/ui/guide/LvUpAwardPanel.h"
#include "Classes/ui/guide/NewFunPanel.h"
#include "Classes/ui/guide/NewGuideFunPanel.h"
#include "Classes/ui/guide/NewPlayerGuideManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"

namespace {

NewPlayerGuideManager* guide() { return Singleton<NewPlayerGuideManager>::getInstance(); }

}  // namespace

void registerGuideFeature()
{
    LoginHooks::setDealWithFinishGuideStep = [](bool deal) { guide()->setDealWithFinishGuideStep(deal); };
    // Only the first record after the login screen moves the guide.
    CharacterHooks::finishedGuideStage = [](int stage) {
        NewPlayerGuideManager* manager = guide();
        if (!manager->getDealWithFinishGuideStep()) return;
        manager->setDealWithFinishGuideStep(false);
        manager->setFinishGuideIndex(stage);
        manager->setGuideTouchEnable(false);
    };
    MainSceneHooks::finishGuideIndex = [] { return guide()->getFinishGuideIndex(); };
    MainSceneHooks::removeGuide = [] { guide()->removeGuide(); };
    MainSceneHooks::setGuideTouchEnable = [](bool enable) { guide()->setGuideTouchEnable(enable); };
    MainSceneHooks::setGuideVisible = [](bool visible) { guide()->setGuideVisible(visible); };
    MainSceneHooks::setGuideIndex = [](int index) { guide()->setGuideIndex(index); };
    MainSceneHooks::showGuideStep = [](int index) { guide()->showGuideStep(index); };
    MainSceneHooks::createOpeningComic = [] { return static_cast<marmot::MMNode*>(OpeningComicsStep::create()); };
    MainSceneHooks::setOpeningComicShowType = [](marmot::MMNode* comic, int showType) {
        if (auto* step = dynamic_cast<OpeningComicsStep*>(comic)) step->setShowType(showType);
    };

    // The announcements of functions opened at a level.
    HelpPage::setPopupBuilder(HelpPage::Popup::NewFunction, [](HelpPage*, marmot::MMObject*, int type) {
        auto* popup = dynamic_cast<NewFunPanel*>(UIHelper::getCCBLayer(
            "mmb/", "NewFunPanel", NewFunPanelLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (popup != nullptr) popup->setData(type, nullptr);
        return static_cast<marmot::MMNode*>(popup);
    });
    MainSceneHooks::addNewGuide = [](int guideType) { NewGuideFunPanel::addNewGuide(guideType); };
    // The congratulation on a new level.
    HelpPage::setPopupBuilder(HelpPage::Popup::LevelUpAward, [](HelpPage*, marmot::MMObject*, int type) {
        auto* panel = dynamic_cast<LvUpAwardPanel*>(
            UIHelper::getCCBLayer("mmb/", "LvUpAwardPanel", LvUpAwardPanelLoader::loader(), nullptr));
        if (panel != nullptr) panel->setData(type, nullptr);
        return static_cast<marmot::MMNode*>(panel);
    });
}
