// The temple: from the mailbox home again, the home screen's temple button
// and the temple screen the world's current task opens; its manifest button,
// the task dialogue's two taps, the battle of the task and its settlement,
// and the award popup a second after the won battle.

#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/shenmiao/TempleAwardTwo.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/Walk.h"

namespace {

template <typename T>
bool shows(const WalkContext& walk)
{
    // With no panel the cast gives null and the result is false, so callers need no check of their
    // own.
    return dynamic_cast<T*>(walk.panel()) != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
}

TempleRun_wish* dialogue()
{
    // The dialogue is found by its tag and not by its place in the stack, so it is found under
    // other popups too. The cast gives null when there is no such popup or it is of another type.
    return dynamic_cast<TempleRun_wish*>(Singleton<TipManager>::getInstance()->getTipByTag(TempleRun_wish::kTag));
}

}  // namespace

WalkStep homeToTempleStep()
{
    WalkStep step;
    step.description = "the home screen, opening the temple";
    step.ready = shows<MainInterface>;
    step.startsAtHome = true;
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        auto* home = dynamic_cast<MainInterface*>(walk.panel());
        walk.tapNode(walk.item(home, home, home, "onFane"));
    };
    return step;
}

WalkStep templeStep()
{
    WalkStep step;
    step.shot = "23-temple";
    step.description = "the temple screen with the current task's figure";
    step.ready = shows<TempleRun>;
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        // The unchecked cast rests on the readiness test, which has just proved the panel to be a
        // TempleRun.
        walk.tapNode(static_cast<TempleRun*>(walk.panel())->getXianLing());
    };
    return step;
}

WalkStep templeDialogueStep()
{
    WalkStep step;
    step.shot = "24-temple-dialogue";
    step.description = "the task dialogue: the task giver's request";
    step.ready = [](const WalkContext& walk) { return dialogue() != nullptr && walk.settled(); };
    step.settleFrames = 5;
    // The tap goes to a fixed point of the dialogue, not to a button. The same point serves again
    // for the second tap in templeAnswerStep().
    step.next = [](const WalkContext& walk) { walk.tapAt(dialogue(), marmot::MMPoint(320, 200)); };
    return step;
}

WalkStep templeAnswerStep()
{
    WalkStep step;
    step.description = "the task dialogue: the hero's answer, then the task";
    // The same dialogue stays up across both taps, so its presence alone would let this step start
    // right after the first one. isAnswered() tells the second stage from the first.
    step.ready = [](const WalkContext&) { return dialogue() != nullptr && dialogue()->isAnswered(); };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) { walk.tapAt(dialogue(), marmot::MMPoint(320, 200)); };
    return step;
}

WalkStep templeBattleStep()
{
    return battleStep("25-temple-battle", "the temple task's battle");
}

WalkStep templeSettlementStep()
{
    return settlementStep("26-temple-settlement", "the temple battle's settlement", "onClose");
}

WalkStep templeAwardStep()
{
    WalkStep step;
    step.shot = "27-temple-award";
    step.description = "the temple task's award: believers, merit and the item won";
    step.ready = [](const WalkContext& walk) {
        // Two things must hold: the temple is the panel again with the battle screen gone, and the
        // award popup, found by its tag, has come up. The popup follows the battle with a delay,
        // so the temple alone would be too early.
        return shows<TempleRun>(walk) &&
               dynamic_cast<TempleAwardTwo*>(
                   Singleton<TipManager>::getInstance()->getTipByTag(TempleScreens::kAwardTag)) != nullptr;
    };
    step.settleFrames = 10;
    // No action is set, so the award is left open. A step that follows has to clear it, as
    // backHomeForRankingStep() does by removing all popups.
    return step;
}
