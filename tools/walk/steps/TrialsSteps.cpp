// The trials hub: back on the home screen (whatever the step before left
// open), the world raises the hero to level 30, where the hub holds the
// demon lords; the bottom bar's trials button opens the hub on its first
// page, and the title strip turns to the demon-lord page, then to the first
// alchemy page.

#include <cstdlib>
#include <string>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/walk/Walk.h"
#include "tools/walk/steps/StepHelpers.h"

namespace {

// Used both in the message that raises the hero and in the check that waits for it, so the two
// can't drift apart.
const int kTrialsLevel = 30;

// The level is stored as text, so it is parsed here. With no hero yet the result is 0, which is
// below kTrialsLevel and keeps homeToTrialsStep waiting.
int heroLevel()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? std::atoi(me->level.c_str()) : 0;
}

// Gives null while the walk is unsettled, while the battle screen is open, or when the current
// panel is of another type. Callers look the hub up afresh in ready and again in next instead of
// keeping a pointer between them.
LilianPanel* hub(const WalkContext& walk)
{
    return walk.settled() && !UIMain::isBattleScreenOpen() ? dynamic_cast<LilianPanel*>(walk.panel()) : nullptr;
}

}  // namespace

WalkStep trialsHomeStep()
{
    WalkStep step;
    step.description = "home again, whatever the road left open; the world raises the hero";
    // Looser than the later checks: any panel may be open, since next replaces it.
    step.ready = [](const WalkContext& walk) { return walk.main() != nullptr && !UIMain::isBattleScreenOpen(); };
    step.settleFrames = 10;
    step.next = [](const WalkContext&) {
        Singleton<TipManager>::getInstance()->removeAllTips();
        // Asking for the home panel by notification needs no button, so it works from whichever
        // panel was left open.
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
        // Sends "WorldSetHeroLevel 30". Nothing here waits for the outcome; homeToTrialsStep does
        // that by reading the hero's level.
        GameManager::shareManager()->sendMessage("WorldSetHeroLevel " + std::to_string(kTrialsLevel), true);
    };
    return step;
}

WalkStep homeToTrialsStep()
{
    WalkStep step;
    step.startsAtHome = true;
    step.description = "the home screen at level 30, opening the trials";
    step.ready = [](const WalkContext& walk) {
        // The cast is null on any panel but home. A hero already above the level passes too: 29
        // waits, 30 and 35 go on.
        return dynamic_cast<MainInterface*>(walk.panel()) != nullptr && walk.settled() && heroLevel() >= kTrialsLevel;
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        Singleton<TipManager>::getInstance()->removeAllTips();
        walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_Lilian));
    };
    return step;
}

WalkStep trialsStep()
{
    WalkStep step;
    step.description = "the trials hub on its first page, turning to the demon lords";
    step.ready = [](const WalkContext& walk) {
        LilianPanel* trials = hub(walk);
        // Page 5's icon is what next taps, so the step holds until it exists.
        return trials != nullptr && trials->alchemyShown() && trials->iconOf(5) != nullptr;
    };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        walkscreens::tapPageIcon(walk, hub(walk), 5);
    };
    return step;
}

WalkStep demonLordsStep()
{
    WalkStep step;
    step.shot = "32-trials-demon-lords";
    step.description = "the trials hub on the demon-lord page, the world's lords listed";
    step.ready = [](const WalkContext& walk) {
        LilianPanel* trials = hub(walk);
        Person* me = PersonManager::shareManager()->getMe();
        // Kind 5 shows that the previous tap turned the page. The hero is tested before its data
        // is read, and the list need only exist; its length is not checked.
        return trials != nullptr && trials->alchemyShown() && trials->getCurrentKind() == 5 && me &&
               me->getZhumoData()->getLoardList() != nullptr;
    };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        // Page 2 is the kind alchemyStep waits for; change both together.
        walkscreens::tapPageIcon(walk, hub(walk), 2);
    };
    return step;
}

WalkStep alchemyStep()
{
    WalkStep step;
    step.shot = "33-trials-alchemy";
    step.description = "the first alchemy page: level, experience and the recipes";
    step.ready = [](const WalkContext& walk) {
        LilianPanel* trials = hub(walk);
        // Until the strip's turn takes effect the kind is still 5, so this stays false.
        return trials != nullptr && trials->getCurrentKind() == 2;
    };
    step.settleFrames = 20;
    // No next is set: the walk's trials part ends here with the hub still open.
    return step;
}
