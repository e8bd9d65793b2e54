// Battles on the road: the battle screen the main scene opens over the panels
// (left by its skip button, which the world's battles open at once, once the
// level's lines have closed by themselves: a speech bubble takes every touch)
// and the settlement that replaces it (left by one of its buttons). The guide's first
// battle, fought when the walk skips the guide, and a campaign level's battle
// use the same two steps; the guide's, the first level's first win at three
// stars, brings the level's clearance award, whose popup follows it.

#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/Walk.h"
#include "tools/walk/steps/StepHelpers.h"

namespace {

template <typename T>
T* battleScreen(const WalkContext& walk)
{
    UIMain* main = walk.main();
    return main ? dynamic_cast<T*>(main->getChildByTag(UIMain::kBattleTag)) : nullptr;
}

// The skip button, once it takes the player to the settlement (its tag is
// the skip rule; 2 is open).
marmot::MMNode* openSkip(const WalkContext& walk)
{
    FightLayer* battle = battleScreen<FightLayer>(walk);
    if (battle == nullptr || battle->getChildByTag(Typewriter::kTag) != nullptr) return nullptr;
    marmot::MMMenu* menu = battle->getSkipMenu();
    return menu ? menu->getChildByTag(2) : nullptr;
}

}  // namespace

WalkStep battleStep(const std::string& shot, const std::string& description)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    step.ready = [](const WalkContext& walk) { return openSkip(walk) != nullptr; };
    // The start banner; the fighters begin.
    step.settleFrames = 30;
    // A level's lines close 3 s after each is typed.
    step.maxFrames = 1200;
    step.next = [](const WalkContext& walk) { walk.tapNode(openSkip(walk)); };
    return step;
}

WalkStep settlementStep(const std::string& shot, const std::string& description, const char* button)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    step.ready = [](const WalkContext& walk) { return battleScreen<FightSettlementLayer>(walk) != nullptr; };
    step.settleFrames = 20;
    step.next = [button](const WalkContext& walk) {
        FightSettlementLayer* settlement = battleScreen<FightSettlementLayer>(walk);
        walk.tapNode(walk.item(settlement, settlement, settlement, button));
    };
    return step;
}

WalkStep guideBattleStep()
{
    return battleStep("", "the guide's first battle, skipped");
}

WalkStep guideSettlementStep()
{
    return settlementStep("", "the guide's first battle's settlement, closed", "onClose");
}

WalkStep guideAwardStep()
{
    WalkStep step;
    step.description = "the first level's clearance award, closed";
    step.ready = [](const WalkContext& walk) {
        return walkscreens::topPopup<AwardInfoAll>() != nullptr && walk.settled();
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        if (AwardInfoAll* popup = walkscreens::topPopup<AwardInfoAll>())
            walk.tapNode(popup->getBtnByType(CommonInfo_BtnMiddle));
    };
    return step;
}
