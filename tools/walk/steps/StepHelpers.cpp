#include "tools/walk/steps/StepHelpers.h"

#include "Classes/framework/PanelType.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace walkscreens {

WalkStep backHomeStep(const std::string& description)
{
    WalkStep step;
    step.description = description;
    step.startsAtHome = true;
    step.ready = [](const WalkContext& walk) {
        return walk.panel() != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext&) {
        Singleton<TipManager>::getInstance()->removeAllTips();
        GameInfo::getInstance()->setTempleTaskActionRunning(false);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
    };
    return step;
}

WalkStep homeButtonStep(const std::string& description, const char* selector)
{
    WalkStep step;
    step.description = description;
    step.startsAtHome = true;
    step.ready = [](const WalkContext& walk) { return shown<MainInterface>(walk) != nullptr && noPopup(); };
    step.settleFrames = 5;
    step.next = [selector](const WalkContext& walk) {
        MainInterface* home = shown<MainInterface>(walk);
        walk.tapNode(walk.item(home, home, home, selector));
    };
    return step;
}

WalkStep bottomBarStep(const std::string& description, int type)
{
    WalkStep step;
    step.description = description;
    step.startsAtHome = true;
    step.ready = [](const WalkContext& walk) {
        return shown<MainInterface>(walk) != nullptr && noPopup() && BottomMenu::getInstance()->isVisible();
    };
    step.settleFrames = 5;
    step.next = [type](const WalkContext& walk) { walk.tapNode(BottomMenu::getInstance()->getButton(type)); };
    return step;
}

}  // namespace walkscreens
