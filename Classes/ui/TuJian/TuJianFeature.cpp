// The collection book joins start-up: the book (panel 19), its entry pages
// on "showTujian" (36 evolution, 37 fragment sources, 38 companion, 39
// fusion) and the rows of the source and recipe lists (types 54 and 55).

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/TuJian/TuJianNormal.h"
#include "Classes/ui/TuJian/TuJianPanel.h"
#include "Classes/ui/TuJian/TuJianWjJinHua.h"
#include "Classes/ui/TuJian/TuJianWjRongHe.h"
#include "Classes/ui/TuJian/TuJianWjSuiPian.h"
#include "Classes/ui/TuJian/TuJianWjWuJiang.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

namespace {

// Loads one page layout. The frame and portrait cell loaders go along on each call because the
// page layouts embed both classes; the optional fourth pair serves a layout with one more class of
// its own, as the evolution page has. A missing page is logged and passed on as null, which the
// casts in buildPage turn into "open nothing".
marmot::MMNode* loadPage(const char* name, marmot::extension::MMNodeLoader* loader,
                         const std::string& name4 = "", marmot::extension::MMNodeLoader* loader4 = nullptr)
{
    marmot::MMNode* page = UIHelper::getCCBLayer("mmb/", name, loader, nullptr, "TuJianNormal",
                                                 TuJianNormalLoader::loader(), "TuJianCell1",
                                                 TuJianCell1Loader::loader(), name4, loader4);
    if (page == nullptr) marmot::MMLog("Collection book: the layout %s gave no page", name);
    return page;
}

// The page of a "showTujian" kind, filled for the companion; null opens nothing.
marmot::MMNode* buildPage(marmot::MMObject* data, int kind)
{
    // The id must arrive as an MMString. The cast gives null for a null pointer as well as for
    // another type, so both cases end here.
    auto* text = dynamic_cast<marmot::MMString*>(data);
    if (text == nullptr) return nullptr;
    const std::string id = text->getString();
    // These kinds match the tab table of TuJianNormal.cpp: its tab 2 carries kind 36 and so leads
    // to the evolution page. A kind added there needs a case here, or it falls to the default and
    // gives no page.
    switch (kind) {
    case 36: {
        auto* page = dynamic_cast<TuJianWjJinHua*>(loadPage("TuJianWjJinHua", TuJianWjJinHuaLoader::loader(),
                                                            "TuJianWjJinHuaContainer",
                                                            TuJianWjJinHuaContainerLoader::loader()));
        // The page is handed out only when loadNPC accepts the id; a failed cast or a refused id
        // both give null.
        return page && page->loadNPC(id) ? page : nullptr;
    }
    case 37: {
        auto* page = dynamic_cast<TuJianWjSuiPian*>(loadPage("TuJianWjSuiPian", TuJianWjSuiPianLoader::loader()));
        return page && page->loadNPC(id) ? page : nullptr;
    }
    case 38: {
        auto* page = dynamic_cast<TuJianWjWuJiang*>(loadPage("TuJianWjWuJiang", TuJianWjWuJiangLoader::loader()));
        return page && page->loadNPC(id) ? page : nullptr;
    }
    case 39: {
        auto* page = dynamic_cast<TuJianWjRongHe*>(loadPage("TuJianWjRongHe", TuJianWjRongHeLoader::loader()));
        return page && page->loadNPC(id) ? page : nullptr;
    }
    default: return nullptr;
    }
}

}  // namespace

// Only stores builders; no layout is read until one of them runs. The row loaders are passed as
// functions because loader() returns an autoreleased object, so each use makes a fresh one instead
// of keeping a pointer from start-up.
void registerCollectionFeature()
{
    MMTableViewLayer::registerRowLoader(
        CellType_TuJianWjSuiPianCell, [] { return TuJianWjSuiPianCellLoader::loader(); },
        [] { return TuJianCell1Loader::loader(); });
    MMTableViewLayer::registerRowLoader(
        CellType_TuJianWjRongHeCell, [] { return TuJianWjRongHeCellLoader::loader(); },
        [] { return TuJianCell1Loader::loader(); });
    HelpPage::setPanelBuilder(PanelType_Tujian, [](HelpPage* host) -> marmot::MMNode* {
        auto* panel = dynamic_cast<TuJianPanel*>(UIHelper::getCCBLayer(
            "mmb/", "TuJianPanel", TuJianPanelLoader::loader(), host, "TuJianCellOriginal",
            TuJianCellOriginalLoader::loader()));
        if (panel == nullptr) {
            marmot::MMLog("Collection book: the layout TuJianPanel gave no panel");
            return nullptr;
        }
        // Without a host the offset is 0 and the panel keeps its own default for where it was
        // opened from.
        panel->setContainerPosY(host ? host->takeTujianOffset() : 0);
        if (host) panel->setOpenedFrom(host->getPreviousPanelType());
        return panel;
    });
    HelpPage::setPopupBuilder(HelpPage::Popup::CollectionPage,
                              [](HelpPage*, marmot::MMObject* data, int kind) { return buildPage(data, kind); });
}
