// The start-up logo during its one-second hold.

#include "Classes/ui/uiMain/UIMain.h"
#include "tools/walk/Walk.h"

WalkStep logoStep()
{
    WalkStep step;
    step.shot = "01-logo";
    step.description = "the start-up logo";
    step.ready = [](const WalkContext& walk) {
        UIMain* main = walk.main();
        return main != nullptr && main->getChildByTag(UIMain::kLogoTag) != nullptr;
    };
    // Half-way through the hold.
    step.settleFrames = 15;
    return step;
}
