// The lineup screens join start-up: the own lineup (panel type 1), the
// formation screen (25), another player's lineup as the panel host's popup,
// and the formation screen's way back to the panel before it.

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/panel/character/PlayerInfo.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/support/MMNotificationCenter.h"

void registerLineupFeature()
{
    HelpPage::setPanelBuilder(1, [](HelpPage* host) {
        return UIHelper::getCCBLayer("mmb/", "diziListLayer", RenwusPanelLoader::loader(), host);
    });
    HelpPage::setPanelBuilder(25, [](HelpPage*) { return static_cast<marmot::MMNode*>(TeamPanel::create()); });
    HelpPage::setPopupBuilder(HelpPage::Popup::PlayerInfo, [](HelpPage*, marmot::MMObject*, int) {
        return UIHelper::getCCBLayer("mmb/", "PlayerInfo", PlayerInfoLoader::loader(), nullptr, "CommonInfo",
                                     CommonInfoLoader::loader());
    });
    TeamPanel::setBackHandler([](marmot::MMNode* host) {
        if (auto* page = dynamic_cast<HelpPage*>(host))
            page->backToPanel(nullptr);
        else
            marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiBackPanel");
    });
}
