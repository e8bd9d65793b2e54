// The events hub: home again from wherever the road stands (the popups
// closed, the home panel chosen), the home screen's events button, the hub
// on its first page, the month card page from its title icon once the
// world's card status has come, and the VIP shop page from its title icon
// once the world's offers have come.

#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/YuekaData.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/walk/Walk.h"
#include "tools/walk/steps/StepHelpers.h"

namespace {

// Leads from whatever panel is shown to the events panel and through two of its pages. Each step
// pairs a ready test with a next action, and each action brings about what the following test
// looks for: the posted panel change shows home, onActivity opens the hub, and a page icon turns
// to the page whose kind is then compared. hub() is the gate shared by the last three steps. It
// returns the panel only when the walk is settled, no battle screen is open and the panel is an
// ActivityPanel, so one null test covers all three conditions.
ActivityPanel* hub(const WalkContext& walk)
{
    return walk.settled() && !UIMain::isBattleScreenOpen() ? dynamic_cast<ActivityPanel*>(walk.panel()) : nullptr;
}

}  // namespace

WalkStep activityHomeStep()
{
    WalkStep step;
    step.description = "home again for the events hub";
    // Looser than the later tests: neither settled() nor a certain panel is asked for, because the
    // action clears the tips and changes the panel itself.
    step.ready = [](const WalkContext& walk) { return walk.main() != nullptr && !UIMain::isBattleScreenOpen(); };
    step.settleFrames = 5;
    step.next = [](const WalkContext&) {
        // Tips go first, so that none is left over the home screen when the next step tests
        // settled().
        Singleton<TipManager>::getInstance()->removeAllTips();
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                                 marmot::MMInteger::create(0));
    };
    return step;
}

WalkStep homeToActivityStep()
{
    WalkStep step;
    step.startsAtHome = true;
    step.description = "the home screen, opening the events hub";
    step.ready = [](const WalkContext& walk) {
        return dynamic_cast<MainInterface*>(walk.panel()) != nullptr && walk.settled();
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        // The panel is fetched anew here instead of being kept from the ready test, so no pointer
        // is held between the two lambdas.
        auto* home = dynamic_cast<MainInterface*>(walk.panel());
        walk.tapNode(walk.item(home, home, home, "onActivity"));
    };
    return step;
}

WalkStep activityHubStep()
{
    WalkStep step;
    step.description = "the events hub, turning to the month card by its title icon";
    step.ready = [](const WalkContext& walk) { return hub(walk) != nullptr; };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) { walkscreens::tapPageIcon(walk, hub(walk), ScrollPanelType_VipYueka); };
    return step;
}

WalkStep monthCardStep()
{
    WalkStep step;
    step.shot = "30-month-card";
    step.description = "the month card page with the world's card";
    step.ready = [](const WalkContext& walk) {
        ActivityPanel* panel = hub(walk);
        Person* me = PersonManager::shareManager()->getMe();
        // The null tests come before the reads they guard. The amount is compared as text: while
        // it is "0" the card status counts as not yet come and the step waits, and another amount
        // such as "30" lets it go on.
        return panel != nullptr && panel->getCurrentKind() == ScrollPanelType_VipYueka && me != nullptr &&
               me->yuekaData != nullptr && me->yuekaData->vipDollarNeeded != "0";
    };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) { walkscreens::tapPageIcon(walk, hub(walk), ScrollPanelType_VIPShop); };
    return step;
}

WalkStep vipShopStep()
{
    WalkStep step;
    step.shot = "31-vip-shop";
    step.description = "the VIP shop page with the world's offers";
    step.ready = [](const WalkContext& walk) {
        ActivityPanel* panel = hub(walk);
        marmot::MMArray* offers = Singleton<ActivityManager>::getInstance()->getVIPShopItemList();
        // An existing but empty list still counts as not come: the shot needs at least one offer
        // to show.
        return panel != nullptr && panel->getCurrentKind() == ScrollPanelType_VIPShop && offers != nullptr &&
               offers->count() > 0;
    };
    step.settleFrames = 20;
    // No next action is set, so the hub stays open on this page and whatever step follows has to
    // leave it by itself.
    return step;
}
