// Equipment, magic items and mounts, each from its home screen button: the
// list and the first row's detail popup (its icon tapped), closed again.

#include "Classes/ui/panel/equip/EquipInfoPanel.h"
#include "Classes/ui/panel/equip/EquipPanels.h"
#include "Classes/ui/panel/horse/HorseInfo.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/wugongs/MagicInfoPanel.h"
#include "Classes/ui/panel/wugongs/MagicPanel.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// The list screen `Screen`, its first row in place, photographed; then that
// row's button tied to `selector`.
template <typename Screen>
WalkStep listStep(const char* shot, const char* description, MMTableViewLayer* (Screen::*table)() const,
                  const char* selector)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    // Both lambdas outlive this call, so the accessor and the selector are captured by value. The
    // selector is a bare pointer and its text must live as long as the step, which the string
    // literals passed below do.
    step.ready = [table, selector](const WalkContext& walk) {
        Screen* screen = shown<Screen>(walk);
        // The order matters: the screen is tested before the accessor is called on it. A list
        // without a first row, or a row without this button, keeps the step waiting.
        return screen != nullptr && noPopup() && rowButton(walk, (screen->*table)(), 0, selector) != nullptr;
    };
    step.settleFrames = 15;
    step.next = [table, selector](const WalkContext& walk) {
        // Screen and button are fetched anew for the tap. There is no null check on the screen
        // here, so this relies on the ready check having passed.
        walk.tapNode(rowButton(walk, (shown<Screen>(walk)->*table)(), 0, selector));
    };
    return step;
}

// The detail popup `Popup` of a row, photographed, then closed.
template <typename Popup>
WalkStep detailStep(const char* shot, const char* description)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    step.ready = [](const WalkContext& walk) { return onScene<Popup>() != nullptr && walk.settled(); };
    step.settleFrames = 15;
    step.next = [](const WalkContext&) {
        // Tips are cleared first and the popup is looked up only afterwards. One that went with
        // the tips is no longer found and not removed twice; one still on the scene is taken off
        // directly.
        Singleton<TipManager>::getInstance()->removeAllTips();
        if (Popup* popup = onScene<Popup>()) popup->removeFromParentAndCleanup(true);
    };
    return step;
}

}  // namespace

WalkStep equipmentHomeStep()
{
    // The three groups here share one shape: home, the home screen's button, the list, the detail.
    // Closing a detail does not change the panel, so each group begins by going home.
    return backHomeStep("home again for the equipment");
}

WalkStep homeToEquipmentStep()
{
    return homeButtonStep("the home screen, opening the equipment", "onEquip");
}

WalkStep equipmentStep()
{
    // The accessor's class must match the template argument, as it is called on the panel cast to
    // that type.
    return listStep<EquipPanels>("43-equipment", "the equipment list", &EquipPanels::getTableViewLayer,
                                 "callBackIconBtn");
}

WalkStep equipmentDetailStep()
{
    return detailStep<EquipInfoPanel>("44-equipment-detail", "the first piece's detail popup");
}

WalkStep magicHomeStep()
{
    return backHomeStep("home again for the magic items");
}

WalkStep homeToMagicStep()
{
    return homeButtonStep("the home screen, opening the magic items", "onMagicTool");
}

WalkStep magicStep()
{
    return listStep<MagicPanel>("45-magic-items", "the magic item list", &MagicPanel::getTableViewLayer,
                                "callBackIconBtn");
}

WalkStep magicDetailStep()
{
    // The popup type is all that tells one detail step from another, so a wrong type would leave
    // the step waiting although a popup is open.
    return detailStep<MagicInfoPanel>("46-magic-item-detail", "the first magic item's detail popup");
}

WalkStep mountsHomeStep()
{
    return backHomeStep("home again for the mounts");
}

WalkStep homeToMountsStep()
{
    return homeButtonStep("the home screen, opening the mounts", "onHorse");
}

WalkStep mountsStep()
{
    // HorsePanel's accessor has another name but returns the same table layer type as the other
    // two. The selector differs as well: a mount row can also carry a talents button, "onTalent",
    // which MountTalentSteps.cpp uses, so the callback decides which button is tapped.
    return listStep<HorsePanel>("47-mounts", "the mount list", &HorsePanel::getTableView, "callBackHorseInfoBtn");
}

WalkStep mountDetailStep()
{
    return detailStep<HorseInfo>("48-mount-detail", "the first mount's detail popup");
}
