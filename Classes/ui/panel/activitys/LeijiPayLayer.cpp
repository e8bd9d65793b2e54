/*
 * Supplies the spending event to the shared tier award page and row. The constructors hand two
 * constant records to the base classes, and these name the messages, the player's fields and the
 * row text. Layout loaders create the page and its cells on demand.
 */
#include "Classes/ui/panel/activitys/LeijiPayLayer.h"

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/object/Person.h"

namespace {

// The functions without captures read the Person passed to them, so this constant holds no player
// data and can be built before any player exists.
const TierAwardPage::Event kEvent = {
    ScrollPanelType_LeijiPay,
    CellType_LeijiPayCell,
    "GetConsumptionAwardList",
    "UICostAwardList",
    true,
    [](Person& p) { return p.costAwards; },
    [](Person& p) { return &p.costAwardRemainingSeconds; },
    [](Person& p) -> const std::string* { return &p.costAwardConsumed; },
};

// The text has a single %s slot, so the amount has to be formatted in as a C string.
const TierAwardCell::Kind kRow = {"消费累积%s元宝，可以领取此奖励", "TakeConsumptionAward", false};

}  // namespace

LeijiPayLayer::LeijiPayLayer() : TierAwardPage(kEvent) {}

LeijiPayLayer* LeijiPayLayer::create()
{
    auto* page = new LeijiPayLayer();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

LeijiPayCell::LeijiPayCell() : TierAwardCell(kRow) {}

LeijiPayCell* LeijiPayCell::create()
{
    auto* cell = new LeijiPayCell();
    // A cell that fails init was not yet pooled and is deleted by hand; callers have to expect
    // null.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

LeijiPayLayerLoader* LeijiPayLayerLoader::loader()
{
    auto* loader = new LeijiPayLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* LeijiPayLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LeijiPayLayer::create();
}

LeijiPayCellLoader* LeijiPayCellLoader::loader()
{
    auto* loader = new LeijiPayCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* LeijiPayCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LeijiPayCell::create();
}
