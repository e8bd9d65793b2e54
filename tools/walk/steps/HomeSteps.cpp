// After hero creation: the offer to skip the new-player guide (taken), the
// home screen, the lineup screen opened from the bottom bar, the formation
// screen opened from the lineup's head strip (left by its cancel button)
// and the lineup again, left for the campaign by the bottom bar.

#include "Classes/framework/PanelType.h"
#include "Classes/ui/panel/character/DiziListLayer.h"
#include "Classes/ui/panel/character/RenwuPanel.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/zhenrong/TeamPanel.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tools/walk/Walk.h"

namespace {

// Searches depth first: the node itself, then each child's whole subtree in child order. The first
// box met wins, which need not be the one drawn on top. A null root gives null, so the callers can
// pass the running scene without checking it.
MessageBox* box(marmot::MMNode* root)
{
    if (root == nullptr) return nullptr;
    if (auto* found = dynamic_cast<MessageBox*>(root)) return found;
    marmot::MMArray* children = root->getChildren();
    // The child array may be null for a node without children, so it is tested before its count is
    // read.
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (MessageBox* found = box(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

template <typename T>
T* current(const WalkContext& walk)
{
    // A cast of a null panel is null again, so callers test only this one result for both "no
    // panel" and "another panel".
    return dynamic_cast<T*>(walk.panel());
}

}  // namespace

WalkStep guideSkipStep()
{
    WalkStep step;
    step.shot = "10-guide-skip";
    step.description = "the offer to skip the new-player guide";
    step.ready = [](const WalkContext&) {
        // A box anywhere in the scene counts, whatever its text, so this step belongs at a point
        // of the road where the skip offer is the box to expect.
        return box(marmot::MMDirector::sharedDirector()->getRunningScene()) != nullptr;
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        MessageBox* offer = box(marmot::MMDirector::sharedDirector()->getRunningScene());
        // Accepting goes through the box's "sure" callback. The guide road in GuideSteps.cpp is
        // for a world without this offer.
        walk.tapNode(walk.item(offer, offer, offer, "sure"));
    };
    return step;
}

WalkStep homeStep()
{
    WalkStep step;
    step.startsAtHome = true;
    step.shot = "11-home";
    step.description = "the home screen";
    step.ready = [](const WalkContext& walk) {
        // The panel alone is not enough: the scene must also have settled and no battle screen may
        // be open, or the picture and the tap could come too early.
        return current<MainInterface>(walk) != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
    };
    step.settleFrames = 20;
    // This step sets its own frame limit; the other steps here keep WalkStep's default.
    step.maxFrames = 600;
    step.next = [](const WalkContext& walk) { walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_RenWu)); };
    return step;
}

WalkStep lineupStep()
{
    WalkStep step;
    step.shot = "12-lineup";
    step.description = "the lineup screen";
    step.ready = [](const WalkContext& walk) { return current<RenwuPanel>(walk) != nullptr && walk.settled(); };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        DiziListLayer* strip = current<RenwuPanel>(walk)->getStrip();
        // The strip's last head is the one that leads to the formation screen. Heads count from 0,
        // so a strip of six is tapped at index 5.
        walk.tapNode(strip->getHead(strip->getHeadCount() - 1));
    };
    return step;
}

WalkStep formationStep()
{
    WalkStep step;
    step.shot = "13-formation";
    step.description = "the formation screen, arranging the lineup";
    step.ready = [](const WalkContext& walk) {
        TeamPanel* team = current<TeamPanel>(walk);
        // TeamPanel has a show type, so the class alone does not prove that the arranging view is
        // up.
        return team != nullptr && team->getShowType() == TeamPanel::Show_Arrange;
    };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        TeamPanel* team = current<TeamPanel>(walk);
        // Leaving by cancelChange instead of a confirming button ends the visit without asking for
        // a new arrangement; lineupAgainStep then expects the lineup panel.
        walk.tapNode(walk.item(team, team, menu_selector(TeamPanel::cancelChange)));
    };
    return step;
}

WalkStep lineupAgainStep()
{
    WalkStep step;
    step.description = "back on the lineup screen, going to the campaign";
    step.ready = [](const WalkContext& walk) {
        // The same panel as in lineupStep, but here the bottom bar must be visible too, since the
        // tap goes to its campaign button and not to the head strip.
        return current<RenwuPanel>(walk) != nullptr && walk.settled() && BottomMenu::getInstance()->isVisible();
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) { walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_Task)); };
    return step;
}
