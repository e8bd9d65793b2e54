// The events hub's other pages (the month card and the VIP shop come
// earlier on the road): home again, the events button, then the top-up
// awards, collection goals, accumulated top-up, treasure exchange,
// accumulated spending and treasure bowl pages by their title icons. At the
// road's end: home again for a level's award item (CampaignSteps.cpp), and
// that item's detail.


#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/bag/ItemInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// The top-up award page the hero has: the first, the second or the daily one.
int topUpAwardPage(ActivityPanel* hub)
{
    for (int kind : {ScrollPanelType_Recharge, ScrollPanelType_RechargeSecond, ScrollPanelType_RechargeDayFirst})
        if (hub->getPanel(kind) != nullptr) return kind;
    return ScrollPanelType_Recharge;
}

}  // namespace

WalkStep eventPagesHomeStep()
{
    return backHomeStep("home again for the events hub's other pages");
}

WalkStep homeToEventPagesStep()
{
    return homeButtonStep("the home screen, opening the events hub", "onActivity");
}

WalkStep eventsToTopUpAwardsStep()
{
    WalkStep step;
    step.description = "the events hub, turning to its top-up award page";
    step.ready = [](const WalkContext& walk) { return shown<ActivityPanel>(walk) != nullptr && noPopup(); };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        ActivityPanel* hub = shown<ActivityPanel>(walk);
        tapPageIcon(walk, hub, topUpAwardPage(hub));
    };
    return step;
}

WalkStep topUpAwardsStep()
{
    WalkStep step;
    step.shot = "64-events-top-up-awards";
    step.description = "the events hub's top-up award page";
    step.ready = [](const WalkContext& walk) {
        ActivityPanel* hub = shown<ActivityPanel>(walk);
        return hub != nullptr && hub->getCurrentKind() == topUpAwardPage(hub);
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        tapPageIcon(walk, shown<ActivityPanel>(walk), ScrollPanelType_CollectHero);
    };
    return step;
}

WalkStep collectionGoalsPageStep()
{
    return pageStep<ActivityPanel>("65-events-collection-goals", "the collection goals page",
                                   ScrollPanelType_CollectHero, ScrollPanelType_ChongzhiAward);
}

WalkStep accumulatedTopUpStep()
{
    return pageStep<ActivityPanel>("66-events-accumulated-top-up", "the accumulated top-up awards",
                                   ScrollPanelType_ChongzhiAward, ScrollPanelType_ShopXianbao);
}

WalkStep treasureExchangeStep()
{
    return pageStep<ActivityPanel>("67-events-treasure-exchange", "the treasure exchange",
                                   ScrollPanelType_ShopXianbao, ScrollPanelType_LeijiPay);
}

WalkStep accumulatedSpendingStep()
{
    return pageStep<ActivityPanel>("68-events-accumulated-spending", "the accumulated spending awards",
                                   ScrollPanelType_LeijiPay, ScrollPanelType_TreasureBowl);
}

WalkStep treasureBowlStep()
{
    return pageStep<ActivityPanel>("69-events-treasure-bowl", "the treasure bowl", ScrollPanelType_TreasureBowl, -1);
}

WalkStep awardItemHomeStep()
{
    return backHomeStep("home again for a level's award item");
}

WalkStep awardItemStep()
{
    WalkStep step;
    step.shot = "78-level-award-item";
    step.description = "the detail of an award's item, from its icon";
    step.ready = [](const WalkContext& walk) { return walk.settled() && topPopup<ItemInfo>() != nullptr; };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        ItemInfo* detail = topPopup<ItemInfo>();
        walk.tapNode(detail && detail->getInfo() ? detail->getInfo()->getBtnByType(CommonInfo_BtnMiddle) : nullptr);
    };
    return step;
}
