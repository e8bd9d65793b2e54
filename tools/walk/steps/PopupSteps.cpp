// The popups the client can open that the guest road does not show as a
// screen of its own, each opened from the home screen as its feature opens
// it (an icon's detail by its template, a reply's popup by the command a
// screen sends): a road for the tap sweep only (marmot-walk --road popups
// --sweep ...). The guest road shows the others (the top-up, rename, mail
// composer, award, companion card and item detail popups). The mount
// talents' popup comes last: it needs a ridden mount and ingots, which its
// steps bring about through the screens a player takes.

#include <cstdlib>
#include <functional>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/panel/character/PlayerInfo.h"
#include "Classes/ui/panel/equip/EquipInfoPanel.h"
#include "Classes/ui/panel/horse/CardHorseInfo.h"
#include "Classes/ui/panel/horse/HorseInfo.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/jingjichang/PKMELian.h"
#include "Classes/ui/panel/task/TaskAttackInfo.h"
#include "Classes/ui/panel/wugongs/MagicInfoPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// Templates of the bundle's tables and the world's players the popups show.
const char* const kEquipment = "30001";
const char* const kMagicItem = "20001";
const char* const kMount = "60009";
const char* const kCompanion = "10003";
const char* const kChatPlayer = "7001";
const char* const kArenaRival = "7105";
const char* const kSweptLevel = "50001";
// A level the arena is open at: past 15, where it opens, so that the level
// brings no new-function prompt.
constexpr int kArenaLevel = 16;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// A popup of class `T` on the popup stack, or held by the panel host (a card).
template <typename T>
marmot::MMNode* popupOf(const WalkContext& walk)
{
    if (T* top = topPopup<T>()) return top;
    HelpPage* host = walk.main() ? walk.main()->getHelpPage() : nullptr;
    marmot::MMArray* children = host ? host->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (auto* held = dynamic_cast<T*>(children->objectAtIndex(i))) return held;
    return nullptr;
}

// The home screen with no popup over it.
bool homeFree(const WalkContext& walk)
{
    return shown<MainInterface>(walk) != nullptr && noPopup();
}

// The home screen's step that opens a popup by `open`, then the popup's
// (found by `shown`), left by taking every popup away.
void addPopup(std::vector<WalkStep>& road, const std::string& shot, const std::string& what,
              std::function<void(const WalkContext&)> open,
              std::function<marmot::MMNode*(const WalkContext&)> shown)
{
    WalkStep opener;
    opener.description = "the home screen, opening " + what;
    opener.startsAtHome = true;
    opener.ready = homeFree;
    opener.settleFrames = 5;
    opener.next = std::move(open);
    road.push_back(opener);

    WalkStep popup;
    popup.shot = shot;
    popup.description = what;
    popup.ready = [shown](const WalkContext& walk) { return walk.settled() && shown(walk) != nullptr; };
    popup.settleFrames = 20;
    popup.next = [shown](const WalkContext& walk) {
        if (marmot::MMNode* node = shown(walk)) node->removeFromParentAndCleanup(true);
        Singleton<TipManager>::getInstance()->removeAllTips();
    };
    road.push_back(popup);
}

// An icon's detail popup by entity kind and template id.
std::function<void(const WalkContext&)> detailOf(int kind, const char* id)
{
    return [kind, id](const WalkContext&) { UIHelper::showInfoByEntityType(kind, id, 2); };
}

// A command as the screen that opens the popup sends it.
std::function<void(const WalkContext&)> command(const std::string& line)
{
    return [line](const WalkContext&) { GameManager::shareManager()->sendMessage(line, false); };
}

}  // namespace

// The mount talents' popup, reached from the home screen as a player reaches
// it (MountTalentSteps.cpp).
void addMountTalentSteps(std::vector<WalkStep>& road);

std::vector<WalkStep> popupWalkSteps()
{
    // The guest road to the home screen, which the popups open from.
    std::vector<WalkStep> road = walkSteps();
    size_t home = 0;
    while (home < road.size() && road[home].shot != "11-home") ++home;
    road.resize(home + 1);
    road.back().next = nullptr;

    addPopup(road, "p01-equipment-template", "an equipment icon's detail", detailOf(5, kEquipment),
             popupOf<EquipInfoPanel>);
    addPopup(road, "p02-magic-item-template", "a magic item icon's detail", detailOf(3, kMagicItem),
             popupOf<MagicInfoPanel>);
    addPopup(road, "p03-mount-template", "a mount icon's detail", detailOf(8, kMount), popupOf<HorseInfo>);
    addPopup(road, "p04-companion-template", "a companion icon's detail", detailOf(10, kCompanion),
             popupOf<NPCInfo>);
    addPopup(road, "p05-mount-card", "the card of a mount won",
             [](const WalkContext&) {
                 HorseData* mount = HorseManager::shareManager()->getHorseByType(kMount, HORSE_TYPE_ONE);
                 centre()->postNotification("UIShowGetHorse", mount);
                 if (mount) mount->release();
             },
             popupOf<CardHorseInfo>);
    addPopup(road, "p06-player-lineup", "another player's lineup", command(std::string("ViewTeam ") + kChatPlayer),
             popupOf<PlayerInfo>);
    const char* pages[] = {"p07-collection-evolution", "p08-collection-sources", "p09-collection-companion",
                           "p10-collection-fusion"};
    for (int page = 36; page <= 39; ++page) {
        addPopup(road, pages[page - 36], "a page of the collection book",
                 [page](const WalkContext&) {
                     marmot::MMArray* pageAndId = marmot::MMArray::create();
                     pageAndId->addObject(marmot::MMInteger::create(page));
                     pageAndId->addObject(marmot::MMString::create(kCompanion));
                     centre()->postNotification("showTujian", pageAndId);
                 },
                 [](const WalkContext&) -> marmot::MMNode* { return topPopup<TipLayer>(); });
    }
    addPopup(road, "p11-sweep-result", "a level's sweep results", command(std::string("SweepLevel ") + kSweptLevel),
             popupOf<TaskAttackInfo>);
    // The arena opens at level 15: the stand-in world raises the hero past it
    // (its world-only command, as the trials' steps use it), and the level-up
    // panel that tells him is closed before the ten challenges open.
    WalkStep raise;
    raise.description = "the home screen, the world raising the hero past the arena's level";
    raise.startsAtHome = true;
    raise.ready = homeFree;
    raise.settleFrames = 5;
    raise.next = [](const WalkContext&) {
        GameManager::shareManager()->sendMessage("WorldSetHeroLevel " + std::to_string(kArenaLevel), true);
    };
    road.push_back(raise);
    WalkStep raised;
    raised.description = "the level-up panel of the arena's level, closed";
    raised.ready = [](const WalkContext& walk) {
        Person* me = PersonManager::shareManager()->getMe();
        return walk.settled() && me != nullptr && std::atoi(me->level.c_str()) >= kArenaLevel;
    };
    raised.settleFrames = 20;
    raised.next = [](const WalkContext&) { Singleton<TipManager>::getInstance()->removeAllTips(); };
    road.push_back(raised);
    addPopup(road, "p12-ten-challenges", "the arena's ten challenges", command(std::string("OneAttackArena ") + kArenaRival),
             popupOf<PKMELian>);
    addMountTalentSteps(road);
    return road;
}
