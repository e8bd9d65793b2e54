// The temple: from the mailbox home again, the home screen's temple button
// and the temple screen the world's current task opens.

#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "tools/walk/Walk.h"

namespace {

template <typename T>
bool shows(const WalkContext& walk)
{
    return dynamic_cast<T*>(walk.panel()) != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
}

}  // namespace

WalkStep homeToTempleStep()
{
    WalkStep step;
    step.description = "the home screen, opening the temple";
    step.ready = shows<MainInterface>;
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
    return step;
}
