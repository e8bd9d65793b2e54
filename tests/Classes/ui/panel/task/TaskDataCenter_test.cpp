// The campaign view model over the small campaign tables: open scenes, the
// first build of the menu and list, the closing rows, growth by one level,
// expanding and folding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "Classes/ui/panel/task/data/TaskDataCenter.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/CampaignFixtures.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

class CampaignViewModel : public ::testing::Test {
protected:
    CampaignViewModel()
    {
        campaign::writeCampaignTables(files);
        campaign::loadCampaignTables();
        TaskManager::shareManager()->initAllTaskData();
        center = TaskDataCenter::create();
        center->retain();
    }
    ~CampaignViewModel() override
    {
        center->release();
        TaskManager::resetForTests();
    }

    DT_TaskMenu* menu() { return center->getMenuData(); }
    DT_TaskLevel* list() { return menu()->getTaskLevel(); }

    // The rows as "type:id" (a level's id, the peach's scene id, the next
    // button's scene id), an expanded row marked "+".
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(list()->getData(), object)
        {
            auto* cell = static_cast<DT_TaskLevelCell*>(object);
            std::string id;
            switch (cell->getDataType()) {
            case 1:
            case 3: id = static_cast<TaskLevel*>(cell->getData())->id; break;
            case 2: id = static_cast<TaskScene*>(cell->getData())->id; break;
            case 4: id = std::to_string(static_cast<marmot::MMInteger*>(cell->getData())->getValue()); break;
            default: id = "?";
            }
            out.push_back(std::to_string(cell->getDataType()) + ":" + id + (cell->getNeedDetail() ? "+" : ""));
        }
        return out;
    }

    marmot::test::GameResourceFixture files;
    TaskDataCenter* center = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(CampaignViewModel, ANewPlayerSeesTheFirstTwoLevels)
{
    marmot::test::NotificationLog posts({"UI_Task_RefreshMenu", "UI_Task_RefreshLevel"});
    EXPECT_EQ(TaskManager::shareManager()->getTaskActiveCount(), 1);
    center->reloadData();
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"UI_Task_RefreshMenu", "UI_Task_RefreshLevel"}));
    EXPECT_EQ(menu()->getSceneCount(), 3);
    EXPECT_EQ(menu()->getActiveCount(), 1);
    EXPECT_EQ(menu()->getFocusIdx(), 0);
    EXPECT_EQ(static_cast<marmot::MMString*>(menu()->getNames()->objectAtIndex(2))->getString(), "幽冥谷");
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002"}));
    EXPECT_EQ(list()->getFocusIdx(), 0);

    // A refresh that changes nothing leaves the menu alone.
    center->reloadData();
    EXPECT_EQ(posts.names().back(), "UI_Task_RefreshLevel");
    EXPECT_EQ(posts.names().size(), 3u);
}

TEST_F(CampaignViewModel, TwoFinishedScenesSelectTheThird)
{
    campaign::setStars("50001:3 50002:3 50003:1 50004:2 50005:1");
    EXPECT_EQ(TaskManager::shareManager()->getTaskActiveCount(), 3);
    center->reloadData();
    EXPECT_EQ(menu()->getFocusIdx(), 2);
    // Every ordinary level is listed, so the peach row (locked until all
    // stars) closes the list; no next scene before the last level is beaten.
    EXPECT_EQ(rows(), (Rows{"1:50006", "1:50007", "2:3"}));
    // Explore levels never count: scene 1 is finished without 50901.
    EXPECT_EQ(center->getActiveCount(1), 1);
}

TEST_F(CampaignViewModel, ClosingRowsComeAndGo)
{
    campaign::setStars("50001:3 50002:3 50003:3");
    center->reloadData();
    ASSERT_EQ(menu()->getFocusIdx(), 1) << "scene 2 is the last open one";
    center->menuClick(0);
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002", "1:50003", "2:1", "3:50901", "4:1"}));

    // The peach reply: its row goes, the others keep their order.
    TaskManager::shareManager()->getSceneByID(1)->peachEaten = true;
    center->reloadData();
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002", "1:50003", "3:50901", "4:1"}));

    // The next-scene row selects scene 2.
    marmot::test::NotificationLog posts({"UI_Task_RefreshMenu", "UI_Task_RefreshLevel"});
    center->levelClick(4);
    EXPECT_EQ(menu()->getFocusIdx(), 1);
    EXPECT_EQ(rows(), (Rows{"1:50004", "1:50005", "2:2", "3:50902"}));
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"UI_Task_RefreshMenu", "UI_Task_RefreshLevel"}));
    // A tap on the selected scene does nothing.
    center->menuClick(1);
    EXPECT_EQ(posts.names().size(), 2u);
}

TEST_F(CampaignViewModel, TheListGrowsByOneLevelAndKeepsExpansion)
{
    center->reloadData();
    center->levelClick(1);
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002+"}));
    campaign::setStars("50001:2");
    center->reloadData();
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002+", "1:50003", "2:1", "3:50901"}));
    EXPECT_EQ(list()->getFocusIdx(), 1);

    // A second win on a beaten level changes nothing.
    campaign::setStars("50001:3");
    center->reloadData();
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002+", "1:50003", "2:1", "3:50901"}));

    // Expand and fold: the same row twice, then another row folds the first.
    center->levelClick(1);
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002", "1:50003", "2:1", "3:50901"}));
    center->levelClick(0);
    center->levelClick(2);
    center->levelClick(3);  // the peach row: nothing
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002", "1:50003+", "2:1", "3:50901"}));
    EXPECT_EQ(list()->getFocusIdx(), 2);

    // The last level beaten: the next-scene row follows and scene 2 opens.
    campaign::setStars("50002:1 50003:1");
    center->reloadData();
    EXPECT_EQ(rows(), (Rows{"1:50001", "1:50002", "1:50003+", "2:1", "3:50901", "4:1"}));
    EXPECT_EQ(menu()->getActiveCount(), 2);
    EXPECT_EQ(menu()->getFocusIdx(), 0) << "a refresh keeps the selected scene";
}

}  // namespace
