// The channel road: with the publisher's account client in front of the
// channel sign-in service, the login screen opens the client's dimmed
// sign-in window; the walk types the run's account, declines the real-name
// check, closes the new notice, picks the first sub-account and, once the
// window is gone and the game holds the channel sign-in, starts the game from
// the login screen. The player's typing goes through the view's text input
// as the keyboard's would.

#include <functional>
#include <string>

#include "Classes/main/GameInfo.h"
#include "Classes/ui/GameLogin/LoginPanel.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DQLogin/DQLoginView.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tools/walk/Walk.h"

namespace {

// The run's account at the stand-in publisher service (standin-server --publisher).
const char* const kAccount = "player";
const char* const kPassword = "123456";

// The first shown label under `root` that reads `text`.
marmot::MMLabelTTF* labelReading(marmot::MMNode* root, const std::string& text)
{
    if (root == nullptr || !root->isVisible()) return nullptr;
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(root);
    if (label != nullptr && text == label->getString()) return label;
    marmot::MMArray* children = root->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i)
        if (marmot::MMLabelTTF* found = labelReading(static_cast<marmot::MMNode*>(children->objectAtIndex(i)), text))
            return found;
    return nullptr;
}

// What the client shows that reads `text` (a title, a row, an empty field's placeholder).
marmot::MMLabelTTF* shown(const std::string& text)
{
    return labelReading(DQOverlay::shared().root(), text);
}

// A tap on the middle of a text, meant for the control it stands on: the
// text itself, or the nearest node above it that a tap there reaches (an
// empty field's placeholder is the field's).
void tapText(const WalkContext& walk, const std::string& text)
{
    marmot::MMLabelTTF* label = shown(text);
    if (label == nullptr) return;
    const marmot::MMSize size = label->getContentSize();
    const marmot::MMPoint middle = label->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    marmot::MMNode* control = label;
    while (control != nullptr && !screencheck::tapRefusal(control, middle).empty()) control = control->getParent();
    walk.tapAt(control != nullptr ? control : label, middle);
}

// A tap on the empty field, the text as the keyboard sends it, then its return key.
void typeInto(const WalkContext& walk, const std::string& placeholder, const std::string& text)
{
    tapText(walk, placeholder);
    walk.type(text);
    walk.pressReturn();
}

DQLoginView* signInView()
{
    return DQAlterLoginVC::shown() ? DQAlterLoginVC::shown()->loginView() : nullptr;
}

// A screen the walk passes through, acting once `ready` holds.
WalkStep passing(const std::string& description, std::function<bool(const WalkContext&)> ready,
                 std::function<void(const WalkContext&)> next)
{
    WalkStep step;
    step.description = description;
    step.ready = std::move(ready);
    step.next = std::move(next);
    step.settleFrames = 2;
    return step;
}

}  // namespace

WalkStep channelSignInStep()
{
    WalkStep step;
    step.shot = "02-channel-sign-in";
    step.description = "the publisher's sign-in window over the login screen";
    step.ready = [](const WalkContext&) {
        return signInView() != nullptr && signInView()->usingStyle() == DQLoginView::kSignIn &&
               shown("请输入账号") != nullptr;
    };
    // The dimming and the panel's drop take half a second each.
    step.settleFrames = 40;
    step.next = [](const WalkContext& walk) { typeInto(walk, "请输入账号", kAccount); };
    return step;
}

WalkStep channelPasswordStep()
{
    return passing(
        "the account typed",
        [](const WalkContext&) { return signInView() != nullptr && signInView()->loginName().text() == kAccount; },
        [](const WalkContext& walk) { typeInto(walk, "请输入密码", kPassword); });
}

WalkStep channelConfirmStep()
{
    return passing(
        "the password typed",
        [](const WalkContext&) { return signInView() != nullptr && signInView()->loginPwd().text() == kPassword; },
        [](const WalkContext& walk) { tapText(walk, "登 录"); });
}

WalkStep channelRealNamePromptStep()
{
    return passing(
        "the service asks for the real-name check",
        [](const WalkContext&) { return shown("确定") != nullptr && shown("暂不认证") == nullptr; },
        [](const WalkContext& walk) { tapText(walk, "确定"); });
}

WalkStep channelRealNameStep()
{
    WalkStep step;
    step.shot = "03-real-name";
    step.description = "the real-name check (declined)";
    step.ready = [](const WalkContext&) { return shown("暂不认证") != nullptr; };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) { tapText(walk, "暂不认证"); };
    return step;
}

WalkStep channelNoticeStep()
{
    WalkStep step;
    step.shot = "04-notice";
    step.description = "the publisher's new notice";
    step.ready = [](const WalkContext&) { return shown("关闭") != nullptr; };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) { tapText(walk, "关闭"); };
    return step;
}

WalkStep channelSubAccountStep()
{
    WalkStep step;
    step.shot = "05-sub-accounts";
    step.description = "the sub-accounts (the first one taken)";
    step.ready = [](const WalkContext&) { return shown("大号") != nullptr; };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) { tapText(walk, "大号"); };
    return step;
}

WalkStep channelSignedInStep()
{
    WalkStep step;
    step.shot = "06-channel-signed-in";
    step.description = "the channel sign-in checked, the helper over the login screen";
    step.ready = [](const WalkContext&) {
        DQView* helper = DQWindow::applicationWindow()->firstSubviewNamed("DQHelper");
        return GameInfo::getInstance()->getSDKLogined() && DQWindow::keyWindow() == DQWindow::applicationWindow() &&
               helper != nullptr && !helper->isHidden();
    };
    // The sign-in's toast fades from its first frame: photographed while
    // it still reads.
    step.settleFrames = 4;
    return step;
}

WalkStep loginScreenStep();

WalkStep channelStartStep()
{
    // The login screen as the guest road meets it, but the channel sign-in
    // is there: the start button connects.
    WalkStep step = loginScreenStep();
    step.shot = "08-channel-login-screen";
    step.description = "the login screen, signed in through the channel";
    step.next = [](const WalkContext& walk) {
        UIMain* main = walk.main();
        auto* panel = main ? dynamic_cast<LoginPanel*>(main->getChildByTag(UIMain::kLoginTag)) : nullptr;
        walk.tapNode(walk.item(panel, panel, panel, "onStartGame"));
    };
    return step;
}
