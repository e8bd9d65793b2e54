// The temple's merit ranking and protector slots: from wherever the road
// stands, the popups closed and the home screen shown; the temple button,
// the ranking popup with the world's ranked players, then the protector
// layer with the hero's slots.

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/shenmiao/TempleRun.h"
#include "Classes/ui/panel/shenmiao/TempleRun_protect.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rank.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/walk/Walk.h"


namespace {

TipManager* tips()
{
    return Singleton<TipManager>::getInstance();
}

// Serves both as readiness test and as lookup: the result is null on another panel, while the
// client is still loading and during a battle.
TempleRun* temple(const WalkContext& walk)
{
    return walk.settled() && !UIMain::isBattleScreenOpen() ? dynamic_cast<TempleRun*>(walk.panel()) : nullptr;
}

TempleRun_rank* rankingPopup()
{
    marmot::MMArray* children = tips()->hasContainer() ? tips()->getContainer()->getChildren() : nullptr;
    // The whole stack is searched and not only its top, so the ranking counts as open even when
    // another popup lies over it.
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* popup = dynamic_cast<TempleRun_rank*>(children->objectAtIndex(i))) return popup;
    return nullptr;
}

// The protector layer is a direct child of the temple screen and not a popup, so the popup stack
// would not show it. A null screen gives null, which lets callers pass the result of temple()
// straight in.
TempleRun_protect* protectLayer(TempleRun* screen)
{
    marmot::MMArray* children = screen ? screen->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* layer = dynamic_cast<TempleRun_protect*>(children->objectAtIndex(i))) return layer;
    return nullptr;
}

bool noPopup()
{
    // A popup manager without a container counts as having no popups, and the container is asked
    // for only once it is known to exist.
    return !tips()->hasContainer() || tips()->getContainer()->getChildrenCount() == 0;
}

}  // namespace

WalkStep backHomeForRankingStep()
{
    WalkStep step;
    step.description = "any screen: its popups closed, the home screen asked for";
    // Any panel will do here, and unlike backHomeStep() in StepHelpers.cpp this test does not wait
    // for the client to settle. Only a battle holds it back.
    step.ready = [](const WalkContext& walk) { return walk.panel() != nullptr && !UIMain::isBattleScreenOpen(); };
    step.settleFrames = 5;
    step.next = [](const WalkContext&) {
        // What the player's taps on the popups' buttons and the bottom bar's
        // home button come to, whatever screen the road stopped on.
        tips()->removeAllTips();
        GameInfo::getInstance()->setTempleTaskActionRunning(false);
        // The change is asked for by notification and not by a tap, so it does not depend on the
        // current screen having a home button within reach. The panel type travels as an object,
        // hence the MMInteger.
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
    };
    return step;
}

WalkStep templeToRankingStep()
{
    WalkStep step;
    step.description = "the temple screen, opening the merit ranking";
    // Popups must be gone as well, since the temple can be the current panel while one still
    // covers its buttons.
    step.ready = [](const WalkContext& walk) { return temple(walk) != nullptr && noPopup(); };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        TempleRun* screen = temple(walk);
        walk.tapNode(walk.item(screen, screen, screen, "paihang"));
    };
    return step;
}

WalkStep templeRankingStep()
{
    WalkStep step;
    step.shot = "28-temple-ranking";
    step.description = "the merit ranking: the world's players by believers and the period's award";
    step.ready = [](const WalkContext& walk) {
        TempleRun_rank* popup = rankingPopup();
        // The popup can be on the stack before its list is made, so the list is awaited too.
        return popup != nullptr && popup->getList() != nullptr && walk.settled();
    };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        // The popup is looked up again, and nothing is tapped if it has closed since the readiness
        // test.
        if (TempleRun_rank* popup = rankingPopup())
            walk.tapNode(popup->getInfo()->getBtnByType(CommonInfo_BtnClose));
    };
    return step;
}

WalkStep templeToProtectorsStep()
{
    WalkStep step;
    step.description = "the temple screen again, opening the protector slots";
    // Only the ranking has to be gone here; templeToRankingStep() is stricter and wants no popup
    // at all.
    step.ready = [](const WalkContext& walk) { return temple(walk) != nullptr && rankingPopup() == nullptr; };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        TempleRun* screen = temple(walk);
        walk.tapNode(walk.item(screen, screen, screen, "hufa"));
    };
    return step;
}

WalkStep templeProtectorsStep()
{
    WalkStep step;
    step.shot = "29-temple-protectors";
    step.description = "the protector slots by temple level and the lineup's inactive links";
    step.ready = [](const WalkContext& walk) {
        TempleRun_protect* layer = protectLayer(temple(walk));
        // The checks run from the outside in, each one guarding the next: the layer, its list,
        // then the list's table. The settled and battle checks are already part of temple().
        return layer != nullptr && layer->getList() != nullptr && layer->getList()->getTableView() != nullptr;
    };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        // Closing the layer uses its own button, so the temple screen under it stays the current
        // panel.
        if (TempleRun_protect* layer = protectLayer(temple(walk))) walk.tapNode(walk.item(layer, layer, layer, "onCloseClick"));
    };
    return step;
}
