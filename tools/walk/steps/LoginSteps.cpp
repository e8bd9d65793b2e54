// The login road of a new player: the notices over the login screen, the
// login screen with the entered server, the server picker, the guest prompt,
// the sign-in and game connection and hero creation.

#include <string>

#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/GameLogin/HeroCreatePanel.h"
#include "Classes/ui/GameLogin/LoginPanel.h"
#include "Classes/ui/GameLogin/ServiceNewLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/tips/announcements/AnnounceOfLogin.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tools/walk/Walk.h"
#include "tools/walk/steps/StepHelpers.h"

namespace {

// Null until the main scene exists and holds a login panel under its tag, so the ready checks can
// call it from the first frame on.
LoginPanel* login(const WalkContext& walk)
{
    UIMain* main = walk.main();
    return main ? dynamic_cast<LoginPanel*>(main->getChildByTag(UIMain::kLoginTag)) : nullptr;
}

MessageBox* box()
{
    // Searches the whole running scene, not just the login panel, so a box counts wherever it is
    // attached. It does not tell one box from another; the steps below rely on their order for
    // that.
    return walkscreens::find<MessageBox>(marmot::MMDirector::sharedDirector()->getRunningScene());
}

// The test-mode box of a debug bundle, closed when it is there.
void closeTestModeBox(const WalkContext& walk)
{
    MessageBox* testMode = box();
    // The box is answered with "close", not "sure" as the guest prompt is. Without a box nothing
    // is tapped.
    if (testMode != nullptr) walk.tapNode(walk.item(testMode, testMode, testMode, "close"));
}

}  // namespace

WalkStep loginNoticesStep()
{
    WalkStep step;
    step.shot = "04-login-notices";
    step.description = "the login screen with its notices";
    step.ready = [](const WalkContext& walk) {
        LoginPanel* panel = login(walk);
        // Only the notice node's presence is asked for; its type is checked later, at the tap.
        return panel != nullptr && panel->getChildByTag(LoginPanel::kNoticeTag) != nullptr;
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        // The test-mode box and the notices are both dismissed in this step because
        // loginScreenStep waits until neither is left.
        closeTestModeBox(walk);
        auto* notices = dynamic_cast<AnnounceOfLogin*>(login(walk)->getChildByTag(LoginPanel::kNoticeTag));
        // If the node is not the expected notice panel or has no frame yet, nothing is tapped, and
        // the notices stay for the next step to wait on.
        if (notices != nullptr && notices->getInfo() != nullptr)
            walk.tapNode(notices->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    };
    return step;
}

WalkStep loginScreenStep()
{
    WalkStep step;
    step.shot = "05-login-screen";
    step.description = "the login screen with the server it enters";
    step.ready = [](const WalkContext& walk) {
        LoginPanel* panel = login(walk);
        // While no server is entered, the label still reads the "PChooseServer" text, so the step
        // waits until the two differ. The std::string makes this a comparison of contents, not of
        // pointers.
        return panel != nullptr && panel->getChildByTag(LoginPanel::kNoticeTag) == nullptr && box() == nullptr &&
               std::string(panel->getServerNameLabel()->getString()) !=
                   WordController::GetInstance()->GetWordByKey("PChooseServer");
    };
    step.next = [](const WalkContext& walk) {
        LoginPanel* panel = login(walk);
        walk.tapNode(walk.item(panel, panel, panel, "onService"));
    };
    return step;
}

WalkStep serverListStep()
{
    WalkStep step;
    step.shot = "06-server-list";
    step.description = "the server picker";
    step.ready = [](const WalkContext& walk) {
        LoginPanel* panel = login(walk);
        // The view can be switched before its rows are built, so at least one cell is required
        // too; the tap below needs one.
        return panel != nullptr && panel->getCurrentView() == LoginPanel::kServerView &&
               walkscreens::find<ServiceNewCell>(panel) != nullptr;
    };
    step.settleFrames = 5;
    // The second server of the first row (list number 1), then play as a guest.
    step.next = [](const WalkContext& walk) {
        LoginPanel* panel = login(walk);
        ServiceNewCell* row = walkscreens::find<ServiceNewCell>(panel);
        // The search starts at the slot, but the callback's target is the row. Starting at the row
        // instead could find another slot's button tied to the same callback. Slots count from 0,
        // so 1 is the second.
        if (row != nullptr) walk.tapNode(walk.item(row->getSlot(1), row, row, "callBackBtn"));
        // The server is tapped before the guest button, so the choice is made by the time the
        // guest sign-in is asked for. This tap goes out even when no row was found.
        walk.tapNode(walk.item(panel, panel, panel, "onGuest"));
    };
    return step;
}

WalkStep guestPromptStep()
{
    WalkStep step;
    step.shot = "07-guest-sign-in";
    step.description = "the guest prompt";
    // A plain box test is enough here: loginScreenStep passed only with no box on the scene, so
    // one appearing after the guest tap is taken as the prompt.
    step.ready = [](const WalkContext&) { return box() != nullptr; };
    step.next = [](const WalkContext& walk) {
        MessageBox* prompt = box();
        walk.tapNode(walk.item(prompt, prompt, prompt, "sure"));
    };
    return step;
}

WalkStep connectStep()
{
    WalkStep step;
    step.shot = "08-connect";
    step.description = "the guest account made, connecting to the game server";
    step.ready = [](const WalkContext&) {
        // Both signs are needed: the game's login flag and a guest entry in the stored user
        // defaults. The step has no action of its own; the walk just waits for hero creation to
        // follow.
        return GameInfo::getInstance()->getLogined() &&
               !marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA").empty();
    };
    return step;
}

WalkStep heroCreationStep()
{
    WalkStep step;
    step.shot = "09-hero-creation";
    step.description = "hero creation";
    step.ready = [](const WalkContext& walk) {
        UIMain* main = walk.main();
        // The cast pointer is turned into the bool result, so a node of another type under the tag
        // does not count as ready.
        return main != nullptr && dynamic_cast<HeroCreatePanel*>(main->getChildByTag(UIMain::kHeroCreateTag));
    };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        // The main scene is used without a null check because the ready check has already found
        // the panel in it.
        auto* panel = dynamic_cast<HeroCreatePanel*>(walk.main()->getChildByTag(UIMain::kHeroCreateTag));
        // The start button is tapped with whatever the panel holds at that moment; no name or hero
        // is picked by this step.
        walk.tapNode(walk.item(panel, panel, panel, "callBackStart"));
    };
    return step;
}
