// The campaign: the campaign panel with the hero's level records, the battle
// of its first level row, the settlement (closed: back on the panel), then
// home by the bottom bar and the bag from the home screen's bag button. At
// the road's end: the campaign again, a level's detail and its clearance
// award's item icon (the item's detail is the step after).

#include "Classes/framework/PanelType.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/uiMain/BottomMenu.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tools/walk/Walk.h"
#include "tools/walk/steps/StepHelpers.h"

using walkscreens::bottomBarStep;

namespace {

// The attack button of the first level row the campaign panel shows: row 0
// on a first visit; the list opens on the next level to fight later on (a
// sweep bringing the panel back).
marmot::MMNode* attackButton(const WalkContext& walk)
{
    auto* campaign = dynamic_cast<TaskPanel*>(walk.panel());
    TaskLevelTable* levels = campaign ? campaign->getLevelTable() : nullptr;
    marmot::extension::MMTableView* table = levels ? levels->getTableView() : nullptr;
    for (unsigned int index = 0; table != nullptr && index < 32; ++index) {
        marmot::extension::MMTableViewCell* cell = table->cellAtIndex(index);
        auto* row = cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
        marmot::MMNode* menu = row && row->getBtnNode() ? row->getBtnNode()->getChildByTag(0) : nullptr;
        marmot::MMArray* buttons = menu ? menu->getChildren() : nullptr;
        auto* button = buttons && buttons->count() > 0 ? static_cast<marmot::MMNode*>(buttons->objectAtIndex(0)) : nullptr;
        // The whole button in the list's view, not one half scrolled away.
        if (button != nullptr &&
            table->getViewRect().containsPoint(button->getParent()->convertToWorldSpace(button->getPosition())))
            return button;
    }
    return nullptr;
}

// The host shows a `T`, free to be touched.
template <typename T>
bool shows(const WalkContext& walk)
{
    return dynamic_cast<T*>(walk.panel()) != nullptr && walk.settled() && !UIMain::isBattleScreenOpen();
}

}  // namespace

WalkStep campaignStep()
{
    WalkStep step;
    step.shot = "14-campaign";
    step.description = "the campaign panel with the hero's levels";
    step.ready = [](const WalkContext& walk) { return walk.settled() && attackButton(walk) != nullptr; };
    step.settleFrames = 20;
    step.next = [](const WalkContext& walk) { walk.tapNode(attackButton(walk)); };
    return step;
}

WalkStep campaignBattleStep()
{
    return battleStep("15-battle", "the first level's battle");
}

WalkStep campaignSettlementStep()
{
    return settlementStep("16-settlement", "the battle's settlement", "onClose");
}

WalkStep campaignAgainStep()
{
    WalkStep step;
    step.description = "back on the campaign panel, going home";
    step.ready = shows<TaskPanel>;
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        walk.tapNode(BottomMenu::getInstance()->getButton(PanelType_Interface));
    };
    return step;
}

WalkStep homeAgainStep()
{
    WalkStep step;
    step.description = "the home screen again, opening the bag";
    step.ready = shows<MainInterface>;
    step.startsAtHome = true;
    step.settleFrames = 5;
    step.next = [](const WalkContext& walk) {
        auto* home = dynamic_cast<MainInterface*>(walk.panel());
        walk.tapNode(walk.item(home, home, home, "onProp"));
    };
    return step;
}

WalkStep bagStep()
{
    WalkStep step;
    step.shot = "17-bag";
    step.description = "the bag";
    step.ready = shows<BagPanel>;
    step.settleFrames = 20;
    return step;
}

namespace {

// The first level row in the campaign list's view whose level awards an item
// with a detail of its own on clearing it (its first clearance award), and
// that row's table cell; null when none is in view.
TaskCell* itemAwardRow(const WalkContext& walk)
{
    auto* campaign = dynamic_cast<TaskPanel*>(walk.panel());
    TaskLevelTable* levels = campaign ? campaign->getLevelTable() : nullptr;
    marmot::extension::MMTableView* table = levels ? levels->getTableView() : nullptr;
    for (unsigned int index = 0; table != nullptr && index < 32; ++index) {
        marmot::extension::MMTableViewCell* cell = table->cellAtIndex(index);
        auto* row = cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
        auto* level = row && row->getRecord() ? dynamic_cast<TaskLevel*>(row->getRecord()->getData()) : nullptr;
        if (level == nullptr) continue;
        AwardV* award = UIHelper::getAwardV(level->clearanceAwardString);
        const bool item = award != nullptr && award->kind == 7;
        if (award != nullptr) award->release();
        if (item) return row;
    }
    return nullptr;
}

// The expanded detail's icon of the row's clearance award, once in view.
marmot::MMNode* clearanceAwardIcon(const WalkContext& walk)
{
    TaskCell* row = itemAwardRow(walk);
    auto* detail = row ? dynamic_cast<TaskInfo*>(row->getChildByTag(TaskCell::kDetailTag)) : nullptr;
    if (detail == nullptr || detail->getAwardNode() == nullptr) return nullptr;
    marmot::MMNode* awards = detail->getAwardNode()->getChildByTag(2);
    marmot::MMNode* slot = awards ? awards->getChildByTag(0) : nullptr;
    marmot::MMNode* menu = slot && slot->isVisible() ? slot->getChildByTag(1) : nullptr;
    marmot::MMArray* items = menu ? menu->getChildren() : nullptr;
    auto* icon = items && items->count() > 0 ? static_cast<marmot::MMNode*>(items->objectAtIndex(0)) : nullptr;
    auto* campaign = dynamic_cast<TaskPanel*>(walk.panel());
    marmot::extension::MMTableView* table = campaign->getLevelTable()->getTableView();
    if (icon == nullptr ||
        !table->getViewRect().containsPoint(icon->getParent()->convertToWorldSpace(icon->getPosition())))
        return nullptr;
    return icon;
}

}  // namespace

WalkStep homeToCampaignStep()
{
    return bottomBarStep("the home screen, opening the campaign from the bottom bar", PanelType_Task);
}

WalkStep levelDetailStep()
{
    WalkStep step;
    step.description = "the campaign panel, opening the detail of a level that awards an item";
    step.ready = [](const WalkContext& walk) { return shows<TaskPanel>(walk) && itemAwardRow(walk) != nullptr; };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) {
        // The row's body, away from its icon and its button: the list takes
        // the tap and opens the row.
        TaskCell* row = itemAwardRow(walk);
        marmot::MMNode* background = row->getTaskExNode() ? row->getTaskExNode()->getChildByTag(3) : nullptr;
        if (background == nullptr) return;
        const marmot::MMSize size = background->getContentSize();
        walk.tap(background->convertToWorldSpace(marmot::MMPoint(size.width * 0.3f, size.height * 0.5f)));
    };
    return step;
}

WalkStep levelAwardIconStep()
{
    WalkStep step;
    step.description = "the level's detail, tapping the icon of its clearance award";
    step.ready = [](const WalkContext& walk) { return shows<TaskPanel>(walk) && clearanceAwardIcon(walk) != nullptr; };
    step.settleFrames = 10;
    step.next = [](const WalkContext& walk) { walk.tapNode(clearanceAwardIcon(walk)); };
    return step;
}
