// What the screens showed the player holding, the world holds: a scene's
// three-star award taken through its row stays taken when the client starts
// again (the level records the world sends say so).

#include "tests/Classes/startup/InGameFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/panel/task/TaskCell.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExAward.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/panel/task/table/TaskMenuTable.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"

using namespace startuptest;

namespace {

class WorldHoldsWhatItShowed : public InGameTest {
protected:
    // In the game as the returning guest, the campaign open on its first
    // scene, tapped on its row of scenes.
    TaskPanel* intoTheFirstScene()
    {
        toTheLoginScreen();
        tapGuest();
        EXPECT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
            << "not in the game";
        settle(40);
        closePopups();
        openPanel(2);
        settle(20);
        auto* panel = game() ? dynamic_cast<TaskPanel*>(game()->getCurPanel()) : nullptr;
        if (panel == nullptr || panel->getMenuTable() == nullptr) return nullptr;
        marmot::extension::MMTableView* scenes = panel->getMenuTable()->getTableView();
        panel->getMenuTable()->topOffset(scenes, 0);
        settle(5);
        marmot::extension::MMTableViewCell* first = scenes->cellAtIndex(0);
        if (first == nullptr) return nullptr;
        tapOn(first->getChildByTag(TaskMenuTable::kButtonTag));
        settle(10);
        return panel;
    }
    // The index of the campaign list's row of the scene's peach; -1 when the
    // list has none.
    static int peachRow(TaskPanel* panel)
    {
        DT_TaskLevel* list = panel && panel->getLevelTable() ? panel->getLevelTable()->getData() : nullptr;
        marmot::MMArray* rows = list ? list->getData() : nullptr;
        for (unsigned i = 0; rows != nullptr && i < rows->count(); ++i) {
            auto* row = dynamic_cast<DT_TaskLevelCell*>(rows->objectAtIndex(i));
            if (row != nullptr && row->getDataType() == 2) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(WorldHoldsWhatItShowed, AScenesPeachTakenThroughItsRowStaysTakenWhenTheClientStartsAgain)
{
    // A returning player whose first scene has three stars on every level.
    const std::vector<long long> sceneOne = world->withState([](standin::WorldState& state) {
        std::vector<long long> ids;
        for (const standin::WorldLevel& level : state.tables().levels())
            if (level.sceneId == 1) ids.push_back(level.id);
        return ids;
    });
    ASSERT_FALSE(sceneOne.empty());
    scriptReturningPlayer([&sceneOne](standin::WorldCharacter& hero) {
        hero.levels.clear();
        for (long long id : sceneOne) hero.levels.push_back({id, 3, 0});
        hero.currentSceneId = 1;
        hero.currentLevelId = sceneOne.back();
    });

    TaskPanel* panel = intoTheFirstScene();
    ASSERT_NE(panel, nullptr);
    const int at = peachRow(panel);
    ASSERT_GE(at, 0) << "the scene's peach row is not offered";
    // Its button, the row scrolled into the view, tapped.
    marmot::extension::MMTableView* table = panel->getLevelTable()->getTableView();
    panel->getLevelTable()->topOffset(table, at);
    settle(5);
    marmot::extension::MMTableViewCell* cell = table->cellAtIndex(static_cast<unsigned>(at));
    auto* row = cell ? dynamic_cast<TaskCell*>(cell->getChildByTag(TaskLevelTable::kRowTag)) : nullptr;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(dynamic_cast<TaskCellExAward*>(row->getLogic()), nullptr);
    marmot::MMNode* menu = row->getBtnNode()->getChildByTag(0);
    ASSERT_NE(menu, nullptr);
    tapOn(static_cast<marmot::MMNode*>(menu->getChildren()->objectAtIndex(0)));
    settle(20);
    closePopups();
    const std::vector<long long> eaten =
        world->withState([](standin::WorldState& state) { return state.characters.begin()->second.peachesEaten; });
    EXPECT_EQ(eaten, std::vector<long long>{1}) << "the peach was not taken";
    EXPECT_EQ(peachRow(panel), -1) << "the row still offers the peach it gave";

    // The client closes and starts again against the same world.
    resetGame();
    harness.reset();
    panel = intoTheFirstScene();
    ASSERT_NE(panel, nullptr);
    TaskScene* scene = TaskManager::shareManager()->getSceneByID(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->peachEaten) << "the level records say nothing of the peach taken";
    EXPECT_EQ(peachRow(panel), -1) << "the row offers again a peach the world holds as taken";
}

}  // namespace
