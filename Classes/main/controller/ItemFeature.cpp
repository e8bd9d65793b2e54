// Items join start-up: their tables, their controller, the template finders
// the UI kit and the battle read, and the guide's gift of an item.

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/bag/ItemInfo.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/equip/EquipChoicePanel.h"
#include "Classes/ui/panel/equip/EquipInfoPanel.h"
#include "Classes/ui/panel/equip/EquipPanels.h"
#include "Classes/ui/panel/wugongs/MagicInfoPanel.h"
#include "Classes/ui/panel/wugongs/MagicNewLvUpPanel.h"
#include "Classes/ui/panel/wugongs/MagicPanel.h"
#include "Classes/ui/panel/wugongs/MagicSelectPanel.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/platform/MMCommon.h"

namespace {

using Loader = void (ItemManager::*)(CSVFile*, ConfigHelper*);

// Binds one table slot to an init method of ItemManager. The manager is fetched when the loader
// runs, not while it is registered, and the CSVFile argument is null each time, so a method passed
// in here has just the ConfigHelper to read its rows from.
void item(const char* slot, Loader load)
{
    GameManager::setConfigLoader(slot, [load](ConfigHelper* helper) {
        (ItemManager::shareManager()->*load)(nullptr, helper);
    });
}

// Files the popup container's builder of a detail popup: the layout read with
// the popup's loader, filled from a copy of the template (nothing shows
// without one); the popup keeps what it shows, the copy is let go at once.
template <typename Popup, typename Made, typename Record>
void templatePopup(AllInfoLayer::Popup kind, const char* layout, Made* (*loader)(),
                   Record* (ItemManager::*copyOf)(const std::string&) const)
{
    // The layout name is captured as a bare pointer, not copied into a string, so it must stay
    // valid as long as the registration does. The string literals passed below meet that.
    AllInfoLayer::registerPopup(kind, [layout, loader, copyOf](const std::string& typeId) -> TipLayer* {
        // The cast gives null both when no layout comes back and when its root is another class
        // than the one expected.
        auto* popup = dynamic_cast<Popup*>(AllInfoLayer::loadPopupLayout(layout, loader()));
        // The copy is asked for only once there is a popup, so a failed layout leaves no copy to
        // release. It also means that a non-null copy implies a non-null popup, which is why the
        // one test below covers both.
        Record* copy = popup ? (ItemManager::shareManager()->*copyOf)(typeId) : nullptr;
        if (copy == nullptr) return nullptr;
        popup->setDataOfTemplate(copy);
        copy->release();
        return popup;
    });
}

}  // namespace

// Has to run before the tables load and before a panel, popup or lineup slot is opened, because
// the lambdas are only stored here and do their work when called.
void registerItemFeature()
{
    // The string is the key the loader is filed under and the second argument is the method
    // itself. The compiler cannot tell when the two disagree, so change them together.
    item("ItemManager::initMagic", &ItemManager::initMagic);
    item("ItemManager::initEquip", &ItemManager::initEquip);
    item("ItemManager::initItems", &ItemManager::initItems);
    item("ItemManager::initMagicExp", &ItemManager::initMagicExp);
    item("ItemManager::initEquipLvUpCost", &ItemManager::initEquipLvUpCost);
    item("ItemManager::initMifa", &ItemManager::initMifa);
    GameManager::setControllerFactory("ItemController", [] { return ItemController::create(); });
    ItemManager::installTemplateFinders();
    // The number is the panel's key on the help page. The written return type is needed because
    // create() gives a concrete panel while the builder must return an MMNode*.
    HelpPage::setPanelBuilder(7, [](HelpPage*) -> marmot::MMNode* { return BagPanel::create(); });
    HelpPage::setPanelBuilder(13, [](HelpPage*) -> marmot::MMNode* { return EquipPanels::create(); });
    HelpPage::setPanelBuilder(27, [](HelpPage*) -> marmot::MMNode* { return EquipChoicePanel::create(); });
    HelpPage::setPanelBuilder(14, [](HelpPage*) -> marmot::MMNode* { return MagicPanel::create(); });
    HelpPage::setPanelBuilder(28, [](HelpPage*) -> marmot::MMNode* { return MagicSelectPanel::create(); });
    // The feeding screen is a layout of its own (root class MagicNewLvUpPanel).
    HelpPage::setPanelBuilder(20, [](HelpPage* host) -> marmot::MMNode* {
        // The host is handed on to the layout here, while the builders above ignore it.
        return UIHelper::getCCBLayer("mmb/", "MagicLevelUpPanel", nullptr, host, "MagicNewLvUpPanel",
                                     MagicNewLvUpPanelLoader::loader());
    });
    // The detail popups of an award or entity icon, filled from a template.
    templatePopup<MagicInfoPanel>(AllInfoLayer::Popup::Magic, "MagicInfoPanel", &MagicInfoPanelLoader::loader,
                                  &ItemManager::copyMagicByType);
    // Only the popup class is spelled out: it appears in no parameter, whereas the other two types
    // are deduced from the loader and the copy method.
    templatePopup<EquipInfoPanel>(AllInfoLayer::Popup::Equipe, "EquipInfoPanel", &EquipInfoPanelLoader::loader,
                                  &ItemManager::copyEquipByType);
    templatePopup<ItemInfo>(AllInfoLayer::Popup::Item, "ItemInfo", &ItemInfoLoader::loader,
                            &ItemManager::copyItemByType);

    // The lineup's equipment and magic item slots.
    LineupHooks::equipInfo = [](Equipe* piece, int type, const std::string& memberId, bool viewOnly) {
        // The flag comes last in the hook but second in the call, and as both it and the type are
        // ints there, a swap would still compile. Type 3 with viewOnly true becomes
        // makeEquipInfo(piece, 1, 3, memberId).
        return ItemScreens::makeEquipInfo(piece, viewOnly ? 1 : 0, type, memberId);
    };
    LineupHooks::magicInfo = [](MagicWeapon* item, int showType, const std::string& memberId, int part) {
        return ItemScreens::makeMagicInfo(item, showType, memberId, part);
    };
    LineupHooks::chooseEquip = [](MMPanel* panel, int type, const std::string& memberId) {
        // A null panel or one of another kind fails the cast, so the hook changes nothing and
        // answers false. True means the panel has been told which slot it chooses for.
        auto* choice = dynamic_cast<EquipChoicePanel*>(panel);
        if (choice) choice->setEquipType(type, memberId);
        return choice != nullptr;
    };
    LineupHooks::chooseMagic = [](MMPanel* panel, const std::string& memberId, int part) {
        auto* choice = dynamic_cast<MagicSelectPanel*>(panel);
        // The member comes first and the part second here, the reverse of setEquipType above.
        if (choice) choice->setNpcID(memberId, part);
        return choice != nullptr;
    };
    LineupHooks::makeEquipChoice = [](int type, const std::string& memberId) -> MMPanel* {
        EquipChoicePanel* choice = EquipChoicePanel::create();
        // Sets the same slot data as chooseEquip, but on a new panel, so the caller gets one that
        // is ready to show, or null if it could not be created.
        if (choice) choice->setEquipType(type, memberId);
        return choice;
    };

    MainSceneHooks::addItemCopy = [](const std::string& templateId, const std::string& count) {
        Person* me = PersonManager::shareManager()->getMe();
        // Tested before the copy is made: without a player there would be nobody to own it.
        if (me == nullptr) return;
        sClient::Item* copy = ItemManager::shareManager()->copyItemByType(templateId);
        if (copy == nullptr) {
            marmot::MMLog("ItemManager: no item template %s", templateId.c_str());
            return;
        }
        // Replaces the template's own count, and does so before the item joins the bag, so the bag
        // is handed the gift's amount. A count of "5" gives an item holding 5, whatever the table
        // says.
        copy->count = count;
        me->addItem(copy);
        // The player's bag holds the only reference from here on.
        copy->release();
    };
}
