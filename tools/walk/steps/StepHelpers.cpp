/*
 * Builds the steps that bring a walk back to the home screen and open another screen from there,
 * and makes the tap on a hub's page icon. Each builder returns a step whose readiness test looks
 * at the running client and whose action looks its target up again, so no screen pointer is kept
 * between the two. The way home goes through the popup manager and a panel change notification,
 * while the ways out of it are taps.
 */
#include "tools/walk/steps/StepHelpers.h"

#include "Classes/framework/PanelType.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace walkscreens {

void tapPageIcon(const WalkContext& walk, MMScrollPanel* hub, int kind)
{
    extool::MMSpriteEx* icon = hub != nullptr ? hub->iconOf(kind) : nullptr;
    marmot::extension::ScrollViewOfAdventrue* strip = hub != nullptr ? hub->getTitleStrip() : nullptr;
    marmot::MMRect view;
    if (icon == nullptr || strip == nullptr || !strip->clipRect(view)) {
        walk.tapNode(icon);
        return;
    }
    const marmot::MMRect box =
        marmot::MMRectApplyAffineTransform(icon->boundingBox(), icon->getParent()->nodeToWorldTransform());
    // The shift is how far the icon must move to lie inside the strip. With a view from 0 to 640
    // and an icon from 600 to 700 it is 640 - 700 = -60, so the swipe runs from x 620 to 560.
    float shift = 0;
    if (box.getMaxX() > view.getMaxX())
        shift = view.getMaxX() - box.getMaxX();
    else if (box.getMinX() < view.getMinX())
        shift = view.getMinX() - box.getMinX();
    if (shift != 0) {
        // From the side the strip is drawn away from, across its middle.
        const float y = view.getMidY();
        const marmot::MMPoint from(shift < 0 ? view.getMaxX() - 20 : view.getMinX() + 20, y);
        // If the swipe fails, the icon is not tapped at all.
        if (!walk.swipe(strip, from, marmot::MMPoint(from.x + shift, y))) return;
    }
    walk.tapNode(icon);
}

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
        // The popups go before the panel change is posted, so none is left over the home screen.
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
    // Only the pointer is captured, so `selector` must outlive the step, as a string literal does.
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
