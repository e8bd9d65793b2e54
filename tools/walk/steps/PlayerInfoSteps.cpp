// The home screen's popups: the top-up screen (its goods, then the VIP
// levels and their privileges) from the top-up button, and from the player
// bar the player info, the rename dialog, the settings and, from them, the
// gift code, which the walk redeems ("WELCOME", the world's code) for the
// award it brings.

#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/panel/Settings/CDKeyPanel.h"
#include "Classes/ui/panel/Settings/SystemSetting.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/panel/homePage/BaseInfoChangeName.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

void tapFrameButton(const WalkContext& walk, CommonInfo* frame, CommonInfo_BtnType type)
{
    // A popup without a frame gets no tap. The type names a place on the shared frame, not a
    // meaning: the right button opens the settings on the player info but redeems the code in the
    // gift code dialog.
    if (frame != nullptr) walk.tapNode(frame->getBtnByType(type));
}

}  // namespace

WalkStep topUpHomeStep()
{
    return backHomeStep("home again for the top-up screen");
}

WalkStep homeToTopUpStep()
{
    return homeButtonStep("the home screen, opening the top-up screen", "onTopUp");
}

WalkStep topUpStep()
{
    return popupStep<RechargeInfo>(
        "49-top-up", "the top-up screen: the hero's VIP level and the goods",
        [](RechargeInfo* topUp) { return topUp->getRechargeNode() != nullptr && topUp->getRechargeNode()->isVisible(); },
        [](const WalkContext& walk, RechargeInfo* topUp) { walk.tapNode(button(walk, topUp, "onNormal")); });
}

WalkStep vipPrivilegesStep()
{
    return popupStep<RechargeInfo>(
        "50-vip-privileges", "the VIP levels and their privileges",
        [](RechargeInfo* topUp) { return topUp->getVipNode() != nullptr && topUp->getVipNode()->isVisible(); },
        [](const WalkContext& walk, RechargeInfo* topUp) {
            // The frame is searched for among the popup's nodes here, where the other popups of
            // this walk hand theirs out through getFrame.
            tapFrameButton(walk, find<CommonInfo>(topUp), CommonInfo_BtnClose);
        });
}

WalkStep homeToPlayerInfoStep()
{
    return homeButtonStep("the home screen again, opening the player info", "callBackBaseInfo");
}

WalkStep playerInfoStep()
{
    // No condition of its own is passed for the player info, the rename dialog or the settings:
    // being the popup on top is enough for them.
    return popupStep<BaseInfo>("51-player-info", "the player info: stamina, energy and their refills", nullptr,
                               [](const WalkContext& walk, BaseInfo* info) {
                                   walk.tapNode(button(walk, info, "onTurnName"));
                               });
}

WalkStep renameStep()
{
    return popupStep<BaseInfoChangeName>(
        "52-rename", "the rename dialog", nullptr,
        [](const WalkContext& walk, BaseInfoChangeName* dialog) {
            // The left button cancels, so the hero keeps his name and the player info beneath
            // comes back on top.
            tapFrameButton(walk, dialog->getFrame(), CommonInfo_BtnLeft);
        });
}

WalkStep renameClosedStep()
{
    WalkStep step;
    step.description = "the rename dialog cancelled, back on the player info: the settings";
    // The player info stayed open under the rename dialog, so the test is that it is the top popup
    // again. While the dialog still covers it, topPopup does not return it and the settings button
    // is not tapped too early.
    step.ready = [](const WalkContext& walk) { return topPopup<BaseInfo>() != nullptr && walk.settled(); };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        tapFrameButton(walk, topPopup<BaseInfo>()->getFrame(), CommonInfo_BtnRight);
    };
    return step;
}

WalkStep settingsStep()
{
    return popupStep<SystemSetting>("53-settings", "the settings: music, sound effects, notices and the gift code",
                                    nullptr, [](const WalkContext& walk, SystemSetting* settings) {
                                        walk.tapNode(button(walk, settings, "onCDKey"));
                                    });
}

WalkStep giftCodeTypingStep()
{
    WalkStep step;
    step.description = "the gift code dialog: the walk clicks its field and types the world's code";
    step.ready = [](const WalkContext& walk) {
        CDKeyPanel* dialog = topPopup<CDKeyPanel>();
        return dialog != nullptr && dialog->getField() != nullptr && walk.settled();
    };
    step.settleFrames = 15;
    step.next = [](const WalkContext& walk) {
        marmot::extension::MMEditBox* field = topPopup<CDKeyPanel>()->getField();
        const marmot::MMSize size = field->getContentSize();
        // The tap has to come before the typing, since it is what puts the field into editing. The
        // field's middle is turned into world coordinates first: a field of 200 by 40 is tapped at
        // its local (100, 20).
        walk.tapAt(field, field->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2)));
        walk.type("WELCOME");
    };
    return step;
}

WalkStep giftCodeStep()
{
    // Redeemed while the field still types: one click on "兑换" ends the
    // typing and redeems.
    WalkStep step = popupStep<CDKeyPanel>(
        "54-gift-code", "the gift code dialog with the world's code typed",
        [](CDKeyPanel* dialog) {
            marmot::extension::MMEditBox* field = dialog->getField();
            // The text is wrapped in a string so that its characters are compared, not two
            // pointers. The match is exact: with "WELCOM" in the field the step still waits, so
            // neither the picture nor the redeeming happens on a half-typed code.
            return field != nullptr && std::string(field->getText()) == "WELCOME";
        },
        [](const WalkContext& walk, CDKeyPanel* dialog) {
            tapFrameButton(walk, dialog->getFrame(), CommonInfo_BtnRight);
        });
    return step;
}

WalkStep giftCodeAwardStep()
{
    return popupStep<AwardInfoAll>("55-gift-code-award", "what the gift code brought", nullptr,
                                   [](const WalkContext&, AwardInfoAll*) {
                                       // Clears every popup at once, so whatever is still open
                                       // beneath the award needs no closing steps of its own.
                                       Singleton<TipManager>::getInstance()->removeAllTips();
                                   });
}
