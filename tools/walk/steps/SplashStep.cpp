// The splash of a first start: the "进  入" button under the logo, tapped to
// go on (the walk runs with a fresh data folder, so it is always a first
// start).

#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "tools/walk/Walk.h"

namespace {

marmot::MMNode* startMenu(const WalkContext& walk)
{
    UIMain* main = walk.main();
    marmot::MMNode* logo = main ? main->getChildByTag(UIMain::kLogoTag) : nullptr;
    return logo ? logo->getChildByTag(UIMain::kStartMenuTag) : nullptr;
}

}  // namespace

WalkStep splashStep()
{
    WalkStep step;
    step.shot = "02-splash";
    step.description = "the splash with the start button";
    step.ready = [](const WalkContext& walk) { return startMenu(walk) != nullptr; };
    step.next = [](const WalkContext& walk) {
        marmot::MMNode* menu = startMenu(walk);
        if (menu != nullptr && menu->getChildrenCount() > 0)
            walk.tapNode(static_cast<marmot::MMNode*>(menu->getChildren()->objectAtIndex(0)));
    };
    return step;
}
