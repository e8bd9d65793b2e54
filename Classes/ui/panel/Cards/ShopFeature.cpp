// The shop joins start-up: its panel (type 6), the rows of its companion
// draw, item, gift-pack and sale tabs, and the draw results the panel host
// shows: the single draw's card and the ten-draw reveal.

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/Cards/CardInfo.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/GiftsCell.h"
#include "Classes/ui/panel/Cards/SaleItemCell.h"
#include "Classes/ui/panel/Cards/ShilianchouActionInfo.h"
#include "Classes/ui/panel/Cards/ShopCell.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/platform/MMCommon.h"

void registerShopFeature()
{
    MMTableViewLayer::registerRowLoader(CellType_CardsCell, [] { return CardsCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_ShopCell, [] { return ShopCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_GiftsCell, [] { return GiftsCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_SaleItemCell, [] { return SaleItemCellLoader::loader(); });
    HelpPage::setPanelBuilder(6, [](HelpPage*) -> marmot::MMNode* { return CardsPanel::create(); });
    // A drawn companion, or the spirit stones of one owned already.
    HelpPage::setPopupBuilder(HelpPage::Popup::CompanionCard, [](HelpPage*, marmot::MMObject* data, int) {
        auto* companion = dynamic_cast<Character*>(data);
        if (companion == nullptr) {
            marmot::MMLog("CardInfo: no companion to show");
            return static_cast<marmot::MMNode*>(nullptr);
        }
        CardInfo* card = CardInfo::create();
        if (card == nullptr) return static_cast<marmot::MMNode*>(nullptr);
        if (auto* stones = dynamic_cast<SoulNPC*>(companion)) card->setData(*stones);
        else card->setData(*companion);
        return static_cast<marmot::MMNode*>(card);
    });
    HelpPage::setPopupBuilder(HelpPage::Popup::TenDrawReveal, [](HelpPage*, marmot::MMObject*, int) {
        return static_cast<marmot::MMNode*>(ShilianchouActionInfo::create());
    });
}
