// The companions: home again, the home screen's companion button, the list
// with a companion's detail popup (its portrait tapped) and its rank-up
// screen (its rank button), then the spirit-stone, evolution and fusion tabs
// and the release screen of the fifth tab.

#include "Classes/ui/panel/character/NPCInfo.h"
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"
#include "Classes/ui/panel/xianyou/XianyouPanel.h"
#include "Classes/ui/panel/xianyou/XianyouSalvationPanel.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// Takes the companions panel through tabs 0 to 3 and out to the detail popup, the rank-up screen
// and the release screen. onTab() is the common guard: it gives the panel only when the asked tab
// is current and no popup is open, so waiting for tab 0 also means waiting until the detail popup
// or the rank-up screen has gone. Three steps use tab 0, tapping the portrait, the rank button and
// the button of tab 1 in turn. From there tabStep() chains the tabs, each step's tap opening what
// the next one waits for.
XianyouPanel* onTab(const WalkContext& walk, int tab)
{
    XianyouPanel* companions = shown<XianyouPanel>(walk);
    return companions != nullptr && companions->getCurrentTab() == tab && noPopup() ? companions : nullptr;
}

// The companion list's tab `tab`, photographed, then the next tab's button.
WalkStep tabStep(const char* shot, const char* description, int tab)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    // The tab number is captured by value, because the step and its lambdas outlive this call.
    step.ready = [tab](const WalkContext& walk) { return onTab(walk, tab) != nullptr; };
    step.settleFrames = 15;
    // The helper needs its full name, as the parameter tab hides it here. For tab 1 this taps
    // button 2; for tab 3 it taps button 4, which opens the release screen, a panel of another
    // type that onTab() would not accept.
    step.next = [tab](const WalkContext& walk) { walk.tapNode(walkscreens::tab(onTab(walk, tab), tab + 1)); };
    return step;
}

}  // namespace

WalkStep companionsHomeStep()
{
    return backHomeStep("home again for the companions");
}

WalkStep homeToCompanionsStep()
{
    return homeButtonStep("the home screen, opening the companions", "onDisciple");
}

WalkStep companionsStep()
{
    WalkStep step;
    step.shot = "36-companions";
    step.description = "the companion list, each with its rank button";
    step.ready = [](const WalkContext& walk) {
        XianyouPanel* companions = onTab(walk, 0);
        // Tests for the very button that the action taps, so the step waits until row 0 of the
        // table has been made.
        return companions != nullptr && rowButton(walk, companions->getTableView(), 0, "callBackIconBtn") != nullptr;
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        walk.tapNode(rowButton(walk, onTab(walk, 0)->getTableView(), 0, "callBackIconBtn"));
    };
    return step;
}

WalkStep companionDetailStep()
{
    WalkStep step;
    step.shot = "37-companion-detail";
    step.description = "the first companion's detail popup";
    step.ready = [](const WalkContext& walk) { return topPopup<NPCInfo>() != nullptr && walk.settled(); };
    step.settleFrames = 15;
    // Removing the tips closes the popup, which is what lets onTab() succeed in the next step.
    step.next = [](const WalkContext&) { Singleton<TipManager>::getInstance()->removeAllTips(); };
    return step;
}

WalkStep companionsToRankUpStep()
{
    WalkStep step;
    step.description = "the companion list again, opening the first companion's rank-up";
    step.ready = [](const WalkContext& walk) { return onTab(walk, 0) != nullptr; };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        walk.tapNode(rowButton(walk, onTab(walk, 0)->getTableView(), 0, "callBackBtn"));
    };
    return step;
}

WalkStep companionRankUpStep()
{
    WalkStep step;
    step.shot = "38-companion-rank-up";
    step.description = "the rank-up screen: the next rank and what it takes";
    step.ready = [](const WalkContext& walk) {
        XianyouAdvancePanel* rankUp = shown<XianyouAdvancePanel>(walk);
        // The screen must also hold its companion, since the shot is meant to show that
        // companion's next rank.
        return rankUp != nullptr && rankUp->getNpc() != nullptr;
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        XianyouAdvancePanel* rankUp = shown<XianyouAdvancePanel>(walk);
        walk.tapNode(button(walk, rankUp, "onClose"));
    };
    return step;
}

WalkStep companionsToSoulsStep()
{
    WalkStep step;
    step.description = "back on the companion list, turning to the spirit stones";
    // The rank-up screen is a panel of its own, so this holds only once its close button has
    // brought the list back.
    step.ready = [](const WalkContext& walk) { return onTab(walk, 0) != nullptr; };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) { walk.tapNode(tab(onTab(walk, 0), 1)); };
    return step;
}

WalkStep companionSoulsStep()
{
    return tabStep("39-companion-spirit-stones", "the spirit stones the hero holds", 1);
}

WalkStep companionEvolutionStep()
{
    return tabStep("40-companion-evolution", "the companions that can evolve now", 2);
}

WalkStep companionFusionStep()
{
    return tabStep("41-companion-fusion", "the fusion recipes", 3);
}

WalkStep companionReleaseStep()
{
    WalkStep step;
    step.shot = "42-companion-release";
    step.description = "the release screen: companions and spirit stones to release";
    step.ready = [](const WalkContext& walk) {
        XianyouSalvationPanel* release = shown<XianyouSalvationPanel>(walk);
        // Looked up by its own panel type, not through onTab(), and held back until its companion
        // list exists.
        return release != nullptr && release->getNpcList() != nullptr;
    };
    step.settleFrames = 15;
    return step;
}
