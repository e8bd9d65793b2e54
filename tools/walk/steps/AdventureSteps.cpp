// The adventure hub from the bottom bar: the day's sign-in award that its
// first visit brings, then the stamina peach, worship, level award and
// newcomer award pages by their title icons.

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

WalkStep adventureHomeStep()
{
    return backHomeStep("home again for the adventure hub");
}

WalkStep homeToAdventureStep()
{
    return bottomBarStep("the home screen, opening the adventure hub from the bottom bar", PanelType_Adventrue);
}

WalkStep adventureSignInStep()
{
    WalkStep step;
    step.shot = "70-adventure-sign-in";
    step.description = "the adventure hub's first visit: the day's sign-in award";
    step.ready = [](const WalkContext& walk) { return shown<AdventrueScrollPanel>(walk) != nullptr && !noPopup(); };
    // The day's award is signed for once: later the hub opens without it.
    step.againReady = [](const WalkContext& walk) {
        return shown<AdventrueScrollPanel>(walk) != nullptr && walk.settled();
    };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        Singleton<TipManager>::getInstance()->removeAllTips();
        tapPageIcon(walk, shown<AdventrueScrollPanel>(walk), ScrollPanelType_Peach);
    };
    return step;
}

WalkStep peachStep()
{
    return pageStep<AdventrueScrollPanel>("71-adventure-peach", "the daily stamina peach", ScrollPanelType_Peach,
                                          ScrollPanelType_BaiShen);
}

WalkStep worshipStep()
{
    return pageStep<AdventrueScrollPanel>("72-adventure-worship", "the daily worship", ScrollPanelType_BaiShen,
                                          ScrollPanelType_VipLing);
}

WalkStep levelAwardsStep()
{
    return pageStep<AdventrueScrollPanel>("73-adventure-level-awards", "the level awards", ScrollPanelType_VipLing,
                                          ScrollPanelType_NoviceWelfare);
}

WalkStep newcomerAwardsStep()
{
    return pageStep<AdventrueScrollPanel>("74-adventure-newcomer-awards", "the newcomer awards by login day",
                                          ScrollPanelType_NoviceWelfare, -1);
}
