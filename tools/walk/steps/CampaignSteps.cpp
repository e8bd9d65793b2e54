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

// The campaign list's table; null when the campaign panel is not shown.
marmot::extension::MMTableView* levelTable(const WalkContext& walk)
{
    auto* campaign = dynamic_cast<TaskPanel*>(walk.panel());
    TaskLevelTable* levels = campaign ? campaign->getLevelTable() : nullptr;
    return levels ? levels->getTableView() : nullptr;
}

// The level row of the list's cell `index`; null when that cell is not made.
TaskCell* levelRow(marmot::extension::MMTableView* table, unsigned int index)
{
    marmot::extension::MMTableViewCell* cell = table->cellAtIndex(index);
    return cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
}

// The first item of the menu `menu`, when that item's centre lies in the
// list's view (not half scrolled away); else null.
marmot::MMNode* firstItemInView(marmot::extension::MMTableView* table, marmot::MMNode* menu)
{
    marmot::MMArray* items = menu ? menu->getChildren() : nullptr;
    auto* item = items && items->count() > 0 ? static_cast<marmot::MMNode*>(items->objectAtIndex(0)) : nullptr;
    if (item == nullptr ||
        !table->getViewRect().containsPoint(item->getParent()->convertToWorldSpace(item->getPosition())))
        return nullptr;
    return item;
}

// The attack button of the first level row the campaign panel shows: row 0
// on a first visit; the list opens on the next level to fight later on (a
// sweep bringing the panel back).
marmot::MMNode* attackButton(const WalkContext& walk)
{
    marmot::extension::MMTableView* table = levelTable(walk);
    for (unsigned int index = 0; table != nullptr && index < 32; ++index) {
        TaskCell* row = levelRow(table, index);
        marmot::MMNode* menu = row && row->getBtnNode() ? row->getBtnNode()->getChildByTag(0) : nullptr;
        if (marmot::MMNode* button = firstItemInView(table, menu)) return button;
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

// The first level row of the campaign list whose level awards an item with
// a detail of its own on clearing it (its first clearance award); null when
// none is made.
TaskCell* itemAwardRow(const WalkContext& walk)
{
    marmot::extension::MMTableView* table = levelTable(walk);
    for (unsigned int index = 0; table != nullptr && index < 32; ++index) {
        TaskCell* row = levelRow(table, index);
        auto* level = row && row->getRecord() ? dynamic_cast<TaskLevel*>(row->getRecord()->getData()) : nullptr;
        if (level == nullptr) continue;
        AwardV* award = UIHelper::getAwardV(level->clearanceAwardString);
        const bool item = award != nullptr && award->kind == 7;
        if (award != nullptr) award->release();
        if (item) return row;
    }
    return nullptr;
}

// The expanded detail's icon of that row's clearance award, once in view.
marmot::MMNode* clearanceAwardIcon(const WalkContext& walk)
{
    TaskCell* row = itemAwardRow(walk);
    auto* detail = row ? dynamic_cast<TaskInfo*>(row->getChildByTag(TaskCell::kDetailTag)) : nullptr;
    marmot::MMNode* awards = detail && detail->getAwardNode() ? detail->getAwardNode()->getChildByTag(2) : nullptr;
    marmot::MMNode* slot = awards ? awards->getChildByTag(0) : nullptr;
    if (slot == nullptr || !slot->isVisible()) return nullptr;
    return firstItemInView(levelTable(walk), slot->getChildByTag(1));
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
        walk.tapAt(row, background->convertToWorldSpace(marmot::MMPoint(size.width * 0.3f, size.height * 0.5f)));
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
