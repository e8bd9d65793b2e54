// The companion draws: back on the home screen from wherever the road was
// (every popup closed), the bottom bar's shop button, the shop's companion
// tab with its three draw rows, and the lowest grade's free draw, which the
// world answers with a new companion: its card, left by "继续".

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/panel/Cards/CardInfo.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tools/walk/Walk.h"

namespace {

// Finds a draw row by its grade, not its position: the shop table's cells 0 to 2 are tried in turn
// and the first row of that grade is returned. The result is null while another panel is shown,
// while a cell is not there yet, or when no row has the grade, so a step can poll it until the row
// appears.
CardsCell* drawRow(const WalkContext& walk, int grade)
{
    auto* shop = dynamic_cast<CardsPanel*>(walk.panel());
    marmot::extension::MMTableView* table = shop ? shop->getTableView()->getTableView() : nullptr;
    // A null table ends the loop before its first pass, so a panel other than the shop falls
    // through to the null return.
    for (unsigned int i = 0; table && i < 3; ++i)
        if (auto* cell = table->cellAtIndex(i))
            if (auto* row = dynamic_cast<CardsCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                if (row->getGrade() == grade) return row;
    return nullptr;
}

// The card hangs on the help page under its own tag, not on the current panel, so walk.panel()
// cannot tell whether it is open. Null while the main scene or the help page is missing, or when
// no CardInfo is under the tag.
CardInfo* card(const WalkContext& walk)
{
    HelpPage* host = walk.main() ? walk.main()->getHelpPage() : nullptr;
    return host ? dynamic_cast<CardInfo*>(host->getChildByTag(HelpPage::kCardTag)) : nullptr;
}

}  // namespace

WalkStep drawsHomeStep()
{
    WalkStep step;
    step.description = "back on the home screen, whatever the road left open";
    step.ready = [](const WalkContext& walk) {
        // No particular panel is asked for, since the road may end on any of them; an open battle
        // screen holds the step back.
        return walk.main() != nullptr && walk.panel() != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext&) {
        // The popups go first, so that none is left over the home screen. The panel change is then
        // posted rather than tapped, so it needs no button to be in reach on whatever panel is
        // open.
        Singleton<TipManager>::getInstance()->removeAllTips();
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "uiChangePanel", marmot::MMInteger::create(PanelType_Interface));
    };
    return step;
}

WalkStep homeToShopStep()
{
    WalkStep step;
    step.startsAtHome = true;
    step.description = "the home screen, opening the shop from the bottom bar";
    step.ready = [](const WalkContext& walk) {
        // The bar has to be visible as well as the home panel, because the tap goes to the bar's
        // button and not to the panel.
        return dynamic_cast<MainInterface*>(walk.panel()) != nullptr && walk.settled() &&
               BottomMenu::getInstance()->isVisible();
    };
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) { walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_Macket)); };
    return step;
}

WalkStep shopDrawsStep()
{
    WalkStep step;
    step.shot = "34-shop-draws";
    step.description = "the shop's companion tab: the three draw grades";
    step.ready = [](const WalkContext& walk) {
        auto* shop = dynamic_cast<CardsPanel*>(walk.panel());
        // The row is part of the condition because the tap below uses drawRow's result without a
        // null check; the shop panel alone can be up before its rows are.
        return shop != nullptr && shop->getCurrentTab() == 0 && drawRow(walk, 0) != nullptr && walk.settled();
    };
    step.settleFrames = 20;
    // Looked up again instead of kept from the ready check, so no cell pointer is held over the
    // settle frames.
    step.next = [](const WalkContext& walk) { walk.tapNode(drawRow(walk, 0)->getButton()); };
    return step;
}

WalkStep drawCardStep()
{
    WalkStep step;
    step.shot = "35-draw-card";
    step.description = "a free draw's result: the new companion's card";
    step.ready = [](const WalkContext& walk) { return card(walk) != nullptr && walk.settled(); };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) {
        CardInfo* shown = card(walk);
        // The button is picked by the callback it is tied to, so its place on the card and its
        // label do not matter.
        walk.tapNode(walk.item(shown, shown, menu_selector(CardInfo::callBackContinue)));
    };
    return step;
}
