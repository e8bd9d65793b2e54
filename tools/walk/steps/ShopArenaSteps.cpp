// The shop's other tabs, from the home screen's sale button (the limited
// sale) and the list header (items, gift packs); the arena from the bottom
// bar: its ladder around the hero, the points exchange and the rank awards.

#include "Classes/framework/PanelType.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "tools/walk/steps/StepHelpers.h"

using namespace walkscreens;

namespace {

// The header tab a panel `T` shows, -1 without a header.
template <typename T>
T* onTab(const WalkContext& walk, int tab)
{
    T* screen = shown<T>(walk);
    ListHeadLayer* head = screen ? screen->getListHead() : nullptr;
    return head != nullptr && head->getCurrentTab() == tab && noPopup() ? screen : nullptr;
}

// Tab `tab` of a `T`, once it has a first row, photographed; then tab `next`
// (none when negative).
template <typename T>
WalkStep tabStep(const char* shot, const char* description, int tab, int next,
                 MMTableViewLayer* (T::*table)() const)
{
    WalkStep step;
    step.shot = shot;
    step.description = description;
    step.ready = [tab, table](const WalkContext& walk) {
        T* screen = onTab<T>(walk, tab);
        return screen != nullptr && hasRow((screen->*table)());
    };
    step.settleFrames = 15;
    step.next = [tab, next](const WalkContext& walk) {
        if (next >= 0) walk.tapNode(walkscreens::tab(onTab<T>(walk, tab), next));
    };
    return step;
}

}  // namespace

WalkStep saleHomeStep()
{
    return backHomeStep("home again for the shop's sale");
}

WalkStep homeToSaleStep()
{
    return homeButtonStep("the home screen, opening the shop's limited sale", "onSell");
}

WalkStep shopSaleStep()
{
    return tabStep<CardsPanel>("58-shop-sale", "the shop's limited sale with its countdown", 3, 1,
                               &CardsPanel::getTableView);
}

WalkStep shopItemsStep()
{
    return tabStep<CardsPanel>("59-shop-items", "the shop's items", 1, 2, &CardsPanel::getTableView);
}

WalkStep shopGiftPacksStep()
{
    return tabStep<CardsPanel>("60-shop-gift-packs", "the shop's VIP gift packs", 2, -1, &CardsPanel::getTableView);
}

WalkStep arenaHomeStep()
{
    return backHomeStep("home again for the arena");
}

WalkStep homeToArenaStep()
{
    return bottomBarStep("the home screen, opening the arena from the bottom bar", PanelType_PK);
}

WalkStep arenaStep()
{
    return tabStep<PKPanel>("61-arena", "the arena ladder around the hero", 0, 1, &PKPanel::getTableLayer);
}

WalkStep arenaExchangeStep()
{
    return tabStep<PKPanel>("62-arena-exchange", "the arena points exchange", 1, 2, &PKPanel::getTableLayer);
}

WalkStep arenaAwardsStep()
{
    return tabStep<PKPanel>("63-arena-awards", "the arena rank awards", 2, -1, &PKPanel::getTableLayer);
}
