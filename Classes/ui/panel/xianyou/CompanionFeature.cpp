// Companions join start-up: the rank replies' controller, the list rows of
// the companion screen, its panels (12 the companion screen, 21 rank-up,
// 22 evolution, 23 release, 24 fusion), the companion detail the panel host opens on
// "UIShowNPCInfo" and the home screen's companion-set goal list.

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/TempleController.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/character/HuashenPanel.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/tianyuan/TianyuanLayer.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "Classes/ui/panel/xianyou/XianyouCell.h"
#include "Classes/ui/panel/xianyou/XianyouCombinePanel.h"
#include "Classes/ui/panel/xianyou/XianyouFitCell.h"
#include "Classes/ui/panel/xianyou/XianyouHuashenCell.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationCell.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"
#include "Classes/ui/panel/xianyou/XianyouSoulCell.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

namespace {

// From this type id on, a companion kind is a form of the player's hero: its
// template shows the hero's name and destiny links.
constexpr int kHeroFormFloor = 10934;

// Loads a panel from its layout with the host page passed as owner. A failed load is logged by
// name and null goes on to the host.
marmot::MMNode* layoutPanel(const char* name, marmot::extension::MMNodeLoader* loader, HelpPage* host)
{
    marmot::MMNode* panel = UIHelper::getCCBLayer("mmb/", name, loader, host);
    if (panel == nullptr) marmot::MMLog("Companions: the layout %s gave no panel", name);
    return panel;
}

// The detail layout contains a part of the custom class CommonInfo, so that class needs its own
// loader as well. The cast gives null both when the layout fails to load and when its root is not
// an NPCInfo.
NPCInfo* loadDetail()
{
    return dynamic_cast<NPCInfo*>(UIHelper::getCCBLayer("mmb/", "NPCInfo", NPCInfoLoader::loader(), nullptr,
                                                        "CommonInfo", CommonInfoLoader::loader()));
}

// Fills a new detail popup by the show type the opener stored.
marmot::MMNode* buildDetail()
{
    PersonManager* people = PersonManager::shareManager();
    Person* me = people->getMe();
    const int showType = people->getShowNPCInfoType();
    const std::string id = people->getShowNPCInfoID();
    // Only types 0 to 3 have a branch below. This and the next check come before the layout is
    // loaded, so a bad request builds no popup.
    if (showType < 0 || showType > 3) {
        marmot::MMLog("Companions: no detail for show type %d", showType);
        return nullptr;
    }
    // Type 1 shows a companion the player owns. Checking the player and the id here is what lets
    // the switch use me without another test.
    if (showType == 1 && (me == nullptr || me->getNpcByID(id) == nullptr)) {
        marmot::MMLog("Companions: no owned companion %s to show", id.c_str());
        return nullptr;
    }
    NPCInfo* popup = loadDetail();
    if (popup == nullptr) {
        marmot::MMLog("Companions: the layout NPCInfo gave no detail popup");
        return nullptr;
    }
    switch (showType) {
    // Type 0 goes by the stored index; the other types go by the stored id.
    case 0: popup->setData(people->getShowNPCInfoIndex(), nullptr); break;
    case 1: popup->setData(me->getNpcByID(id), 0); break;
    case 2:
    case 3: {
        // Types 2 and 3 show a kind rather than an owned companion, built from the character or
        // the soul template. This function holds a reference to the result and must release it.
        Character* shown = people->copyNpcByType(id, showType == 2 ? NPC_TYPE_CHARACTER : NPC_TYPE_SOUL);
        if (shown == nullptr) {
            marmot::MMLog("Companions: no template %s to show", id.c_str());
            return nullptr;
        }
        // Only character templates take over the hero's data: id 10934 and above do, 10933 keeps
        // its own name and links. Without a hero the template is shown unchanged.
        if (showType == 2 && strtoi(id) >= kHeroFormFloor) {
            if (NPC* hero = me ? me->getHeroNPC() : nullptr) {
                shown->name = hero->name;
                shown->relation = hero->relation;
                if (people->getIsShowNPCInfoNext()) {
                    // Doubling and adding one shifts the link bits left by one and sets the
                    // lowest: "5" (binary 101) becomes "11" (binary 1011). Text that holds no
                    // number parses as 0 and gives "1". The 64-bit arithmetic leaves room for long
                    // bit sets.
                    shown->relation = std::to_string(2LL * std::strtoll(hero->relation.c_str(), nullptr, 10) + 1);
                    // The request holds for one popup only, so it is used up here and the next
                    // hero form opens with the plain links.
                    people->setIsShowNPCInfoNext(false);
                }
            }
        }
        // The second argument is the popup's display mode: 3 for a character template, 1 for a
        // soul, against 0 for the owned companion above.
        popup->setData(shown, showType == 2 ? 3 : 1);
        // Gives up the reference only after the popup has been filled from it.
        shown->release();
        break;
    }
    default: break;
    }
    return popup;
}

// Member `index` of the lineup the viewed-player store holds, in its detail popup.
marmot::MMNode* viewedCompanion(int index)
{
    ViewedTeamStore* store = CharacterHooks::viewedTeam;
    marmot::MMArray* list = store ? store->getNpcList() : nullptr;
    // Negative values are ruled out before the cast to unsigned. With five members, indexes 0 to 4
    // pass; anything else is logged and opens nothing.
    if (list == nullptr || index < 0 || static_cast<unsigned int>(index) >= list->count()) {
        marmot::MMLog("Companions: no viewed companion %d", index);
        return nullptr;
    }
    NPCInfo* popup = loadDetail();
    if (popup) popup->setDataOfPlayerInfo(dynamic_cast<NPC*>(list->objectAtIndex(index)));
    return popup;
}

// What the detail reads of another player: the magic items their
// companions wear (by slot) and their experience.
void installViewedPlayer()
{
    // Each callback reads CharacterHooks::viewedTeam when it is called instead of capturing it, so
    // a store set or replaced after start-up is picked up.
    NPCInfo::ViewedPlayer viewed;
    viewed.magicByType = [](const std::string& typeId, const std::string& npcId) -> MagicWeapon* {
        ViewedTeamStore* store = CharacterHooks::viewedTeam;
        // Tries slots 1 to 3 of one companion and returns the first item of the wanted kind. A
        // missing store ends the loop at once and gives null.
        for (int part = 1; store && part <= 3; ++part) {
            MagicWeapon* worn = store->getMagicByType(std::to_string(part), npcId);
            if (worn && worn->id == typeId) return worn;
        }
        return nullptr;
    };
    // Here only the item's instance id is known, not its wearer, so every member's three slots are
    // searched: at most 15 lookups for a lineup of five.
    viewed.magicById = [](const std::string& id) -> MagicWeapon* {
        ViewedTeamStore* store = CharacterHooks::viewedTeam;
        marmot::MMArray* list = store ? store->getNpcList() : nullptr;
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(list->objectAtIndex(i));
            for (int part = 1; npc && part <= 3; ++part) {
                // The store finds worn items by slot and the wearer's instance id, not by the
                // companion's kind.
                MagicWeapon* worn = store->getMagicByType(std::to_string(part), npc->instanceId);
                if (worn && worn->instanceId == id) return worn;
            }
        }
        return nullptr;
    };
    // Without a store the experience reads as "0", so the detail still gets a number to show.
    viewed.exp = [] { return CharacterHooks::viewedTeam ? CharacterHooks::viewedTeam->getViewedExp() : "0"; };
    viewed.nextLevelExp = [] {
        return CharacterHooks::viewedTeam ? CharacterHooks::viewedTeam->getViewedNextLevelExp() : "0";
    };
    NPCInfo::setViewedPlayer(viewed);
}

}  // namespace

namespace companionscreens {

// Ties each row type to the loader of its layout class. The table gets a function instead of a
// loader, so the loader is only made when that function runs.
void registerRows()
{
    MMTableViewLayer::registerRowLoader(CellType_XianyouCell, [] { return XianyouCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_XianyouSoulCell, [] { return XianyouSoulCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_XianyouHuashenCell,
                                        [] { return XianyouHuashenCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_XianyouFitCell, [] { return XianyouFitCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_XianyouSalvationCell,
                                        [] { return XianyouSalvationCellLoader::loader(); });
}

}  // namespace companionscreens

// Installs the factories and hooks through which other screens reach the companion code. It must
// run before any of those screens opens; nothing is built here, the lambdas do their work on
// request.
void registerCompanionFeature()
{
    GameManager::setControllerFactory("TempleController", [] { return TempleController::create(); });
    companionscreens::registerRows();
    // This panel is created directly in code; the four below come from layout files and receive
    // the host as owner.
    HelpPage::setPanelBuilder(PanelType_Xianyou, [](HelpPage*) -> marmot::MMNode* { return XianyouPanel::create(); });
    HelpPage::setPanelBuilder(PanelType_Advance, [](HelpPage* host) {
        return layoutPanel("XianyouAdvancePanel", XianyouAdvancePanelLoader::loader(), host);
    });
    HelpPage::setPanelBuilder(PanelType_Huashen, [](HelpPage* host) {
        return layoutPanel("HuashenPanel", HuashenPanelLoader::loader(), host);
    });
    HelpPage::setPanelBuilder(PanelType_Salvation, [](HelpPage* host) {
        return layoutPanel("XianyouSalvationPanel", XianyouSalvationPanelLoader::loader(), host);
    });
    HelpPage::setPanelBuilder(PanelType_CombinePanel, [](HelpPage* host) {
        return layoutPanel("XianyouCombinePanel", XianyouCombinePanelLoader::loader(), host);
    });
    // Uses the CommonInfo layout with TianyuanLayer as its root class, whereas loadDetail embeds
    // the same name as a part of the detail. A root of another class gives null and a log line.
    MainInterface::setKarmaPopupMaker([]() -> TipLayer* {
        auto* goals = dynamic_cast<TianyuanLayer*>(
            UIHelper::getCCBLayer("mmb/", "CommonInfo", TianyuanLayerLoader::loader(), nullptr));
        if (goals == nullptr) marmot::MMLog("Companions: the layout CommonInfo gave no goal list");
        return goals;
    });
    // The popup arguments are ignored: buildDetail reads the show type, id and index from
    // PersonManager, so the opener must store them before asking for the popup.
    HelpPage::setPopupBuilder(HelpPage::Popup::CompanionInfo,
                              [](HelpPage*, marmot::MMObject*, int) { return buildDetail(); });

    // The lineup screens: another player's member opens the detail; the
    // detail's replace button configures the formation screen; its magic-item
    // button opens the lineup's magic-item popup (view only) once the magic
    // items fill that hook.
    LineupHooks::viewedCompanionInfo = viewedCompanion;
    installViewedPlayer();
    // Answers false when the given panel is not the formation screen, and true once that screen is
    // in replace mode for the given position.
    NPCInfo::setReplaceChooser([](marmot::MMNode* panel, int index) {
        auto* team = dynamic_cast<TeamPanel*>(panel);
        if (team == nullptr) return false;
        team->setShowType(TeamPanel::Show_Replace);
        team->setReplacePositon(index);
        return true;
    });
    // The lineup hook is tested at the time of the call, so it may be filled after this
    // registration. While it is empty, the gap is reported and no popup opens.
    NPCInfo::setMagicInfoMaker([](MagicWeapon* item, bool) -> marmot::MMNode* {
        if (!LineupHooks::magicInfo) {
            LineupHooks::missing("magicInfo");
            return nullptr;
        }
        // The wearer and slot come from the item's own record; the slot is stored as text, so "2"
        // is passed on as 2.
        return LineupHooks::magicInfo(item, 0, item->equiptorid, strtoi(item->equippart));
    });
}
