// The hand-over to the login screen after the app service answered, the
// tables loaded and the logo faded. Passed through: the login notices,
// asked for while the screen is built, are over it by then, and the next
// step photographs them (the number 03 stays free, so the later numbers
// keep their screens).

#include "Classes/ui/uiMain/UIMain.h"
#include "tools/walk/Walk.h"

WalkStep loginHandOverStep()
{
    WalkStep step;
    step.description = "the hand-over to the login screen";
    step.ready = [](const WalkContext& walk) {
        UIMain* main = walk.main();
        return main != nullptr && main->isHandedOverToLogin();
    };
    step.settleFrames = 10;
    return step;
}
