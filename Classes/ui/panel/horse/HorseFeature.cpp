// Mounts join start-up: the mount table and its template finder, the mount
// list (panel type 15) and choice list (29) with their rows (cell types 18,
// 19 and 32), the detail popup for a mount kind, the reveal of a new mount,
// and the lineup's mount hooks.

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/CardHorseInfo.h"
#include "Classes/ui/panel/horse/HorseCell.h"
#include "Classes/ui/panel/horse/HorseChoiceCell.h"
#include "Classes/ui/panel/horse/HorseChoiceList.h"
#include "Classes/ui/panel/horse/HorseGoCell.h"
#include "Classes/ui/panel/horse/HorseInfo.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/horse/HorseTalentInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"

namespace {

// Builds the popup from its layout, with the loader for the shared "CommonInfo" frame that the
// layout embeds. The result is null when the layout gives no node or a root of another class, so
// callers test it before use.
HorseInfo* loadInfo(marmot::MMObject* owner)
{
    return dynamic_cast<HorseInfo*>(UIHelper::getCCBLayer("mmb/", "HorseInfo", HorseInfoLoader::loader(), owner,
                                                          "CommonInfo", CommonInfoLoader::loader()));
}

}  // namespace

// Hands factories and hooks to the managers, so that pages, tables and the lineup can open mount
// screens without including their classes. It has to run before the first of these screens, rows
// or popups is asked for.
void registerHorseFeature()
{
    GameManager::setConfigLoader("HorseManager::initHorse", [](ConfigHelper* helper) {
        HorseManager::shareManager()->initHorse(nullptr, helper);
    });
    HorseManager::installTemplateFinder();

    MMTableViewLayer::registerRowLoader(CellType_HorseCell, [] { return HorseCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_HorseGoCell, [] { return HorseGoCellLoader::loader(); });
    // A function is registered, not a loader object, so a loader can be obtained at the time it is
    // needed instead of being kept here.
    MMTableViewLayer::registerRowLoader(CellType_HorseChoiceCell, [] { return HorseChoiceCellLoader::loader(); });

    HelpPage::setPanelBuilder(15, [](HelpPage*) { return static_cast<marmot::MMNode*>(HorsePanel::create()); });
    HelpPage::setPanelBuilder(29, [](HelpPage*) { return static_cast<marmot::MMNode*>(HorseChoiceList::create()); });
    HelpPage::setPopupBuilder(HelpPage::Popup::MountCard, [](HelpPage*, marmot::MMObject* horse, int) {
        CardHorseInfo* card = CardHorseInfo::create();
        // A card that could not be created is passed on as null, without data.
        if (card) card->setData(horse);
        return static_cast<marmot::MMNode*>(card);
    });

    AllInfoLayer::registerPopup(AllInfoLayer::Popup::Horse, [](const std::string& typeId) -> TipLayer* {
        HorseInfo* popup = loadInfo(nullptr);
        if (popup == nullptr) return nullptr;
        HorseData* kind = HorseManager::shareManager()->getHorseByType(typeId, HORSE_TYPE_DATA);
        popup->setBtnType(1);
        // setDataOfTemplate retains the kind through HorseInfo::fill, so the reference held here
        // can be given up only after this call. For an unknown type id the kind is null and the
        // popup is returned with nothing filled in.
        popup->setDataOfTemplate(kind);
        // The popup keeps what it shows.
        if (kind) kind->release();
        return popup;
    });

    LineupHooks::horseInfo = [](HorseOne* mount, int buttonType, MMPanel* parent) -> marmot::MMNode* {
        HorseInfo* popup = loadInfo(nullptr);
        if (popup == nullptr) return nullptr;
        // Button type and parent go in before the data, because setData wires the frame's buttons
        // from the stored type. Set later, the type would not change the buttons already wired.
        popup->setBtnType(buttonType);
        popup->setParentPanel(parent);
        popup->setData(mount);
        return popup;
    };
    LineupHooks::horseTalentInfo = [](marmot::MMObject* owner) -> marmot::MMNode* {
        return UIHelper::getCCBLayer("mmb/", "HorseTalentInfo", HorseTalentInfoLoader::loader(), owner, "CommonInfo",
                                     CommonInfoLoader::loader());
    };
    LineupHooks::chooseMount = [](MMPanel* panel, const std::string& memberId, const std::string& mountId) {
        auto* list = dynamic_cast<HorseChoiceList*>(panel);
        // False tells the caller that the panel is not a choice list and that no ids were handed
        // over.
        if (list == nullptr) return false;
        list->setIDs(memberId, mountId);
        return true;
    };
}
