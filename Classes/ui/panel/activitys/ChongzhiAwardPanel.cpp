/*
 * Supplies the top-up event to the shared tier award page and row: two constant records hold what
 * is particular to it, and the constructors pass them to their bases. The loaders give the layout
 * reader a new page or cell built through create, so a layout can instantiate both.
 */
#include "Classes/ui/panel/activitys/ChongzhiAwardPanel.h"

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/object/Person.h"

namespace {

// The last two functions return addresses inside the Person, so their results point at the live
// countdown and total and stay valid only as long as that Person does.
const TierAwardPage::Event kEvent = {
    ScrollPanelType_ChongzhiAward,
    CellType_ChongzhiAwardCell,
    "GetTopUpAwardList",
    "UITopUpAwardList",
    false,
    [](Person& p) { return p.topUpAwards; },
    [](Person& p) { return &p.topUpAwardRemainingSeconds; },
    [](Person& p) -> const std::string* { return &p.topUpAwardToppedUp; },
};

const TierAwardCell::Kind kRow = {"充值累积%s元宝，可以领取此奖励", "TakeTopUpAward", true};

}  // namespace

ChongzhiAwardPanel::ChongzhiAwardPanel() : TierAwardPage(kEvent) {}

ChongzhiAwardPanel* ChongzhiAwardPanel::create()
{
    auto* page = new ChongzhiAwardPanel();
    // The page joins the autorelease pool only after init succeeds; deleting a pooled object would
    // leave the pool to release it a second time.
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

ChongzhiAwardCell::ChongzhiAwardCell() : TierAwardCell(kRow) {}

ChongzhiAwardCell* ChongzhiAwardCell::create()
{
    auto* cell = new ChongzhiAwardCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

ChongzhiAwardPanelLoader* ChongzhiAwardPanelLoader::loader()
{
    auto* loader = new ChongzhiAwardPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ChongzhiAwardPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ChongzhiAwardPanel::create();
}

ChongzhiAwardCellLoader* ChongzhiAwardCellLoader::loader()
{
    auto* loader = new ChongzhiAwardCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ChongzhiAwardCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ChongzhiAwardCell::create();
}
