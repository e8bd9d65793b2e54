// The home screen and what the main scene shows around every panel join
// start-up: the home panel, the two menus and the effect layer of the panel
// host, the rename popup of the popup container, the top menu's height under
// which the panels' headers sit, and the promotion overlay over the home
// screen.

#include "Classes/campaign/Campaign.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfoChangeName.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/uiMain/AllEffectLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

void registerHomeFeature()
{
    HelpPage::setPanelBuilder(0, [](HelpPage* host) {
        return UIHelper::getCCBLayer("mmb/", "MainInterface", MainInterfaceLoader::loader(), host);
    });
    MainSceneHooks::topMenu = [] { return static_cast<marmot::MMNode*>(TopMenu::getInstance()); };
    MainSceneHooks::bottomMenu = [] { return static_cast<marmot::MMNode*>(BottomMenu::getInstance()); };
    MainSceneHooks::makeEffectLayer = [] { return static_cast<marmot::MMNode*>(AllEffectLayer::create()); };
    MMPanel::setTopMenuHeightSource([] { return TopMenu::getInstance()->getContentSize().height; });
    AllInfoLayer::registerPopup(AllInfoLayer::Popup::ChangeName, [](const std::string&) -> TipLayer* {
        return dynamic_cast<BaseInfoChangeName*>(UIHelper::getCCBLayer(
            "mmb/", "BaseInfoChangeName", BaseInfoChangeNameLoader::loader(), nullptr, "CommonInfo",
            CommonInfoLoader::loader()));
    });
    MainInterface::setPromotionEntry([](marmot::MMNode* owner, const char* screen) {
        if (auto* layer = dynamic_cast<marmot::MMLayer*>(owner)) Campaign::enterLayer(layer, screen);
    });
}
