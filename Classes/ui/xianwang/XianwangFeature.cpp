// The ranked event joins start-up: the history rows (cell type 57) and the
// panel host's panels 30 (the home page) and 31 (the bracket), built
// without data. The trials pager shows the same pages with the status.

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/xianwang/xianwang.h"
#include "Classes/ui/xianwang/xianwangCell.h"
#include "Classes/ui/xianwang/xianwangfight.h"

void registerXianwangFeature()
{
    MMTableViewLayer::registerRowLoader(CellType_xianwangCell, [] { return xianwangCellLoader::loader(); });
    HelpPage::setPanelBuilder(PanelType_XIANWANG_HOME, [](HelpPage*) {
        return UIHelper::getCCBLayer("mmb/", "xianwang", xianwangLoader::loader(), nullptr);
    });
    HelpPage::setPanelBuilder(PanelType_XIANWANG_COMBAT, [](HelpPage*) {
        return UIHelper::getCCBLayer("mmb/", "xianwangfight", xianwangfightLoader::loader(), nullptr);
    });
}
