// The hand-over to the login screen after the app service answered, the
// tables loaded and the logo faded: what shows of the login screen is its
// feature's (with "Mode" = "debug" the test-mode box sits on top).

#include "Classes/ui/uiMain/UIMain.h"
#include "tools/walk/Walk.h"

WalkStep loginHandOverStep()
{
    WalkStep step;
    step.shot = "03-login";
    step.description = "the hand-over to the login screen";
    step.ready = [](const WalkContext& walk) {
        UIMain* main = walk.main();
        return main != nullptr && main->isHandedOverToLogin();
    };
    step.settleFrames = 10;
    return step;
}
