// The temple screen's merit ranking and protector slots: its two hooks, the
// relation rows of the protector list (cell type 39) and the team choice
// (panel type 26) for the panel host.

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"
#include "Classes/ui/panel/shenmiao/TempleRun_protect.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rank.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/panel/shenmiao/TempleTeamPanel.h"
#include "Classes/ui/panel/shenmiao/TempleUnActiveCell.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/platform/MMCommon.h"

void TempleScreens::registerRankingAndProtectors()
{
    TempleRunHooks::openRanking = [](TempleRun*) {
        auto* popup = dynamic_cast<TempleRun_rank*>(UIHelper::getCCBLayer(
            "mmb/", "TempleRun_rank", TempleRun_rankLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
        if (popup == nullptr) {
            marmot::MMLog("Temple: the ranking popup does not load");
            return;
        }
        popup->setPosition(SmartRes::sharedRes()->getCenter());
        Singleton<TipManager>::getInstance()->addTip(popup);
        GameManager::shareManager()->sendMessage("GetTempleRanks", false);
    };
    TempleRunHooks::openProtectors = [](TempleRun* screen) {
        auto* layer = dynamic_cast<TempleRun_protect*>(
            UIHelper::getCCBLayer("mmb/", "TempleRun_protect", TempleRun_protectLoader::loader(), nullptr));
        if (layer == nullptr || screen == nullptr) {
            marmot::MMLog("Temple: the protector layer does not load");
            return;
        }
        screen->addChild(layer, 550);
        // The screen's centre in the temple screen's own space (the host moves its panels).
        layer->setPosition(screen->convertToNodeSpace(SmartRes::sharedRes()->getCenter()));
        GameManager::shareManager()->sendMessage("TempleAssistants", false);
    };
    MMTableViewLayer::registerRowLoader(CellType_TempleUnActiveCell, [] { return TempleUnActiveCellLoader::loader(); });
    // Opened by itself (not over the protector layer) it has no slot to fill:
    // a confirmed choice is logged and dropped.
    HelpPage::setPanelBuilder(PanelType_TempleTeam, [](HelpPage*) -> marmot::MMNode* {
        TempleTeamPanel* panel = TempleTeamPanel::create();
        if (panel) panel->setShowType();
        return panel;
    });
}
