// The trials hub's other pages: home again, the world raises the hero to
// level 45 (the debate's level) and moves its ranked event to the bracket; the
// bottom bar's trials button, then the six-path tower, the debate and the
// ranked event by their title icons.

#include <cstdlib>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// Used both in the message that raises the hero and in the test that waits for the result, so the
// two cannot drift apart.
const int kDebateLevel = 45;

int heroLevel()
{
    Person* me = PersonManager::shareManager()->getMe();
    // The level is kept as text. No hero, or text that does not start with a number, gives 0 and
    // so counts as below the debate's level.
    return me ? std::atoi(me->level.c_str()) : 0;
}

// The debate's page: the fight while the debate runs, the worship while it is closed.
int debatePage(LilianPanel* hub)
{
    // The worship page is also the answer when neither page exists yet, which is why
    // trialsToTowerStep() first waits for one of the two.
    return hub->getPanel(ScrollPanelType_PVPFight) != nullptr ? ScrollPanelType_PVPFight : ScrollPanelType_PVPCanbai;
}

}  // namespace

WalkStep trialsPagesHomeStep()
{
    WalkStep step = backHomeStep("home again; the world raises the hero to the debate's level and opens its ranked event");
    // The stock action is copied out before it is replaced, so that the new one can run it first
    // and then send its two messages.
    const auto home = step.next;
    step.next = [home](const WalkContext& walk) {
        home(walk);
        GameManager::shareManager()->sendMessage("WorldSetHeroLevel " + std::to_string(kDebateLevel), true);
        GameManager::shareManager()->sendMessage("WorldSetRankedPhase 3", true);
    };
    return step;
}

WalkStep homeToTrialsPagesStep()
{
    WalkStep step = bottomBarStep("the home screen at the debate's level, opening the trials", PanelType_Lilian);
    const auto ready = step.ready;
    // The raised level may reach the client later than the home screen does, so the stock test is
    // joined by one on the level.
    step.ready = [ready](const WalkContext& walk) { return ready(walk) && heroLevel() >= kDebateLevel; };
    return step;
}

WalkStep trialsToTowerStep()
{
    WalkStep step;
    step.description = "the trials hub with all its pages, turning to the six-path tower";
    step.ready = [](const WalkContext& walk) {
        LilianPanel* hub = shown<LilianPanel>(walk);
        return hub != nullptr && hub->alchemyShown() && hub->getPanel(ScrollPanelType_Xianwang) != nullptr &&
               (hub->getPanel(ScrollPanelType_PVPFight) != nullptr || hub->getPanel(ScrollPanelType_PVPCanbai) != nullptr);
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) { tapPageIcon(walk, shown<LilianPanel>(walk), ScrollPanelType_Liudao); };
    return step;
}

WalkStep towerStep()
{
    // With -1 as the next page the built-in action would tap nothing. It is replaced below because
    // the debate's page is known only when the tap is made.
    WalkStep step = pageStep<LilianPanel>("75-trials-tower", "the six-path tower: yesterday's result and the start",
                                          ScrollPanelType_Liudao, -1);
    step.next = [](const WalkContext& walk) {
        LilianPanel* hub = shown<LilianPanel>(walk);
        tapPageIcon(walk, hub, debatePage(hub));
    };
    return step;
}

WalkStep debateStep()
{
    WalkStep step;
    step.shot = "76-trials-debate";
    step.description = "the debate: its four positions, or its worship while it is closed";
    step.ready = [](const WalkContext& walk) {
        LilianPanel* hub = shown<LilianPanel>(walk);
        // The expected page is worked out on each call, so the test follows the debate if it opens
        // or closes meanwhile.
        return hub != nullptr && hub->getCurrentKind() == debatePage(hub);
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        tapPageIcon(walk, shown<LilianPanel>(walk), ScrollPanelType_Xianwang);
    };
    return step;
}

WalkStep rankedEventStep()
{
    // The -1 leaves the hub on this page: no icon is tapped afterwards.
    return pageStep<LilianPanel>("77-trials-ranked-event", "the ranked event's bracket", ScrollPanelType_Xianwang, -1);
}
