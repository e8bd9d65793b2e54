// Chat, friends and mail: from the bag home again and on to the chat panel
// with the lines the world told the hero on coming in, the player popup of
// another player's line, the mail composer it opens (the walk writes and
// sends a line), then the friend panel with its follows and the mailbox.

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/chat/ChatCell.h"
#include "Classes/ui/panel/chat/ChatPanel.h"
#include "Classes/ui/panel/chat/ChatSubInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "Classes/ui/panel/friends/FriendPanel.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/mail/MailPanel.h"
#include "Classes/ui/panel/mail/SendMailPanel.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/Walk.h"

namespace {

template <typename T>
bool shows(const WalkContext& walk)
{
    // A null panel also casts to null, so no separate check is needed. The signature is that of a
    // step's readiness test, which lets shows<BagPanel> be assigned to it directly.
    return dynamic_cast<T*>(walk.panel()) != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
}

// The newest popup on the popup stack, when it is a `T`.
template <typename T>
T* topPopup()
{
    AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
    marmot::MMArray* children = container ? container->getChildren() : nullptr;
    // An empty stack has to leave here, because count() - 1 below would not be a valid index.
    if (children == nullptr || children->count() == 0) return nullptr;
    // Only the last child is tried. A popup of type T that lies under another one gives null, just
    // as if it were closed.
    return dynamic_cast<T*>(children->objectAtIndex(children->count() - 1));
}

// The first line of another player that the chat panel shows.
ChatCell* othersLine(const WalkContext& walk)
{
    auto* chat = dynamic_cast<ChatPanel*>(walk.panel());
    marmot::extension::MMTableView* table = chat ? chat->getTableLayer()->getTableView() : nullptr;
    // Indexes 0 to 19 are probed, and an index without a made cell is passed over rather than
    // ending the search, because a scrolled table may hold cells only for later rows. With cells
    // for 5 to 9 alone, the loop runs idle five times and then looks at 5. With no chat panel the
    // table is null and the loop never starts.
    for (unsigned int i = 0; table && i < 20; ++i) {
        marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
        auto* row = cell ? dynamic_cast<ChatCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
        // A row counts only once it has a record and shows the group for other players' lines,
        // since chatStep goes on to tap the button of that side.
        if (row && row->getRecord() && row->othersGroup()->isVisible()) return row;
    }
    return nullptr;
}

// The message box on the running scene, if one shows.
MessageBox* findBox(marmot::MMNode* root)
{
    if (root == nullptr) return nullptr;
    // The node itself is tested before its children, so the search is depth first and the first
    // match ends it.
    if (auto* found = dynamic_cast<MessageBox*>(root)) return found;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (MessageBox* found = findBox(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
    return nullptr;
}

MessageBox* outcomeBox()
{
    // The box is looked up afresh on each call, over the whole scene and not just the popup stack,
    // so no step holds a pointer to a box that may have closed since.
    return findBox(marmot::MMDirector::sharedDirector()->getRunningScene());
}

void goHome(const WalkContext& walk)
{
    walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_Interface));
}

// Builds the step shared by the chat, friends and mail roads, which differ only in the selector of
// the button tapped. The lambda copies the pointer and not the text, so `button` must outlive the
// step; the callers pass string literals, which do.
WalkStep homeThen(const char* description, const char* button)
{
    WalkStep step;
    step.description = description;
    step.ready = shows<MainInterface>;
    step.startsAtHome = true;
    step.settleFrames = 5;
    step.next = [button](const WalkContext& walk) {
        auto* home = dynamic_cast<MainInterface*>(walk.panel());
        // The home screen fills all three places here. rowButton in StepHelpers.h shows them
        // apart: the node, its selector resolver, and the node again.
        walk.tapNode(walk.item(home, home, home, button));
    };
    return step;
}

}  // namespace

WalkStep bagLeftStep()
{
    WalkStep step;
    step.description = "the bag, going home";
    step.ready = shows<BagPanel>;
    // goHome has the signature of a step's action, so it is assigned as it stands.
    step.next = goHome;
    return step;
}

WalkStep homeToChatStep()
{
    return homeThen("the home screen, opening the chat", "onChat");
}

WalkStep chatStep()
{
    WalkStep step;
    step.shot = "18-chat";
    step.description = "the chat panel with the lines the world told the hero";
    // Waiting for the panel alone is not enough: the action below uses the result of othersLine()
    // without a null check, so the step may not start before such a line is in the table.
    step.ready = [](const WalkContext& walk) { return shows<ChatPanel>(walk) && othersLine(walk) != nullptr; };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) { walk.tapNode(othersLine(walk)->othersButton()); };
    return step;
}

WalkStep chatPopupStep()
{
    WalkStep step;
    step.shot = "19-chat-player";
    step.description = "the player popup of another player's line";
    step.ready = [](const WalkContext&) { return topPopup<ChatSubInfo>() != nullptr; };
    step.settleFrames = 5;
    // The first button of the popup is the one that leads to the mail composer, which chatMailStep
    // waits for.
    step.next = [](const WalkContext& walk) { walk.tapNode(topPopup<ChatSubInfo>()->members().buttons[0]); };
    return step;
}

WalkStep chatMailStep()
{
    WalkStep step;
    step.shot = "20-mail-composer";
    step.description = "the mail composer addressed to the speaker, with a line written";
    // This readiness test also changes the screen: it fills in the mail's text. It does so only
    // while the input is empty, so running it again leaves the line as it is, and the text is in
    // place before the action taps the button.
    step.ready = [](const WalkContext&) {
        SendMailPanel* composer = topPopup<SendMailPanel>();
        if (composer == nullptr) return false;
        // The walk writes what a player would type.
        if (composer->getContentInput()->getText().empty()) composer->getContentInput()->setText("一起去后山吧");
        return true;
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        walk.tapNode(topPopup<SendMailPanel>()->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    };
    return step;
}

WalkStep mailSentStep()
{
    WalkStep step;
    step.description = "the mail sent: the outcome box, closed";
    // Both halves are needed: the composer must have left the top of the stack and the box must be
    // up, whichever happens first. The action then relies on the box being there.
    step.ready = [](const WalkContext& walk) { return topPopup<SendMailPanel>() == nullptr && outcomeBox() != nullptr; };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        MessageBox* outcome = outcomeBox();
        marmot::MMMenuItem* button = walk.item(outcome, outcome, outcome, "sure");
        // The box may offer either button, so "close" is looked up only when no item is tied to
        // "sure".
        walk.tapNode(button ? button : walk.item(outcome, outcome, outcome, "close"));
    };
    return step;
}

WalkStep chatLeftStep()
{
    WalkStep step;
    step.description = "the chat panel again, going home";
    // The chat panel can already be the host's panel while the outcome box still lies over it, so
    // the box must be gone before the tap on the home button.
    step.ready = [](const WalkContext& walk) { return shows<ChatPanel>(walk) && outcomeBox() == nullptr; };
    step.next = goHome;
    return step;
}

WalkStep homeToFriendsStep()
{
    return homeThen("the home screen, opening the friends", "onFriends");
}

WalkStep friendsStep()
{
    WalkStep step;
    step.shot = "21-friends";
    step.description = "the friend panel with the players the hero follows";
    step.ready = [](const WalkContext& walk) {
        auto* friends = dynamic_cast<FriendPanel*>(walk.panel());
        // shows<FriendPanel>() comes first because it also proves that `friends` is not null. An
        // empty list never becomes ready, so the hero must follow at least one player for the walk
        // to get past this step.
        return shows<FriendPanel>(walk) && friends->getTableLayer()->getRowsBuilt() > 0;
    };
    step.settleFrames = 20;
    step.next = goHome;
    return step;
}

WalkStep homeToMailStep()
{
    return homeThen("the home screen, opening the mailbox", "onMail");
}

WalkStep mailStep()
{
    WalkStep step;
    step.shot = "22-mail";
    step.description = "the mailbox, newest first";
    step.ready = [](const WalkContext& walk) {
        auto* box = dynamic_cast<MailPanel*>(walk.panel());
        // As with the friends, the type check guards `box`, and the mailbox needs at least one
        // built row, so an empty one holds the step back.
        return shows<MailPanel>(walk) && box->getMailTable()->getRowsBuilt() > 0;
    };
    step.settleFrames = 20;
    step.next = goHome;
    return step;
}
