// The companion-set goal list from the home screen's goals button against the
// stand-in server: the status asked on opening, the rows and their order, the
// detail opening under a row and closing again, the take-award button, the
// detail's companions and awards, and a screenshot of the open list.

#include "tests/Classes/ui/panel/xianyou/CompanionScreenTest.h"

#include <cmath>

#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "Classes/ui/panel/tianyuan/TianyuanCell.h"
#include "Classes/ui/panel/tianyuan/TianyuanInfo.h"
#include "Classes/ui/panel/tianyuan/TianyuanLayer.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "tests/support/game/CampaignFixtures.h"

using namespace companiontest;

namespace {

// Goal rows: id, needed companion types (up to eight), awards "id:kind:count" x2.
struct GoalRow {
    int id;
    std::vector<int64_t> needs;
    std::string award1 = "40019:7:10";
    std::string award2 = "0:0:0";
};

class CompanionGoals : public CompanionScreenTest {
protected:
    CompanionGoals() { campaign::writeCampaignTables(files); }
    ~CompanionGoals() override { TaskManager::resetForTests(); }

    // Writes the goal table and the world's goals, then loads the tables.
    void goals(const std::vector<GoalRow>& rows)
    {
        std::string csv =
            "id,name,award1ID,award2ID,award1Type,award2Type,awardCount1,awardCount2,Npc1,Npc2,Npc3,Npc4,Npc5,Npc6,"
            "Npc7,Npc8\n";
        for (const GoalRow& row : rows) {
            auto part = [](const std::string& award, int i) {
                std::string text = award;
                for (int skip = 0; skip < i; ++skip) text = text.substr(text.find(':') + 1);
                return text.substr(0, text.find(':'));
            };
            csv += std::to_string(row.id) + ",目标" + std::to_string(row.id) + "," + part(row.award1, 0) + "," +
                   part(row.award2, 0) + "," + part(row.award1, 1) + "," + part(row.award2, 1) + "," +
                   part(row.award1, 2) + "," + part(row.award2, 2);
            for (size_t i = 0; i < 8; ++i) csv += "," + (i < row.needs.size() ? std::to_string(row.needs[i]) : "0");
            csv += "\n";
            standin::StandInCompanions::Goal goal;
            goal.needs = row.needs;
            goal.awards.push_back({std::stoi(part(row.award1, 1)), std::stoll(part(row.award1, 0)),
                                   std::stoi(part(row.award1, 2))});
            world.goals[row.id] = goal;
        }
        files.writeResource("config/XRewardRelation.csv", csv);
        campaign::loadCampaignTables();
    }
    void companion(int64_t id, int64_t type)
    {
        standin::StandInCompanions::Companion c;
        c.typeId = type;
        world.companions[id] = c;
    }
    // Opens the list from the home screen's goals button; waits for the status.
    TianyuanLayer* openGoals(int statuses = 1)
    {
        openHost();
        markCommands();
        auto* home = dynamic_cast<MainInterface*>(host->getCurPanel());
        EXPECT_NE(home, nullptr);
        if (home == nullptr) return nullptr;
        home->onKarma(nullptr);
        waitFor("UIGetTianYuanList", statuses);
        return topPopup<TianyuanLayer>();
    }
    static float rowY(TianyuanLayer* list, int i)
    {
        TianyuanCell* row = list->getRow(i);
        return row ? row->getPositionY() : NAN;
    }
    static std::string progressOf(TianyuanLayer* list, int i)
    {
        TianyuanCell* row = list->getRow(i);
        return row ? std::string(row->getProgress()->getString()) : "";
    }
    static std::string idOf(TianyuanLayer* list, int i)
    {
        TianyuanCell* row = list->getRow(i);
        return row && row->getGoal() ? row->getGoal()->id : "";
    }
    static bool shows(marmot::MMNode* image, const char* frame)
    {
        auto* sprite = dynamic_cast<marmot::MMSprite*>(image);
        marmot::MMSpriteFrame* wanted = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }
};

}  // namespace

TEST_F(CompanionGoals, OpeningAsksForTheStatusAndOrdersTheRows)
{
    // Goal 2 needs five, three present; goal 1 is complete; goal 3 has one.
    goals({{1, {10001, 10002}}, {2, {10001, 10002, 10011, 10012, 10021}}, {3, {10001, 10031}}});
    companion(101, 10001);
    companion(102, 10002);
    companion(103, 10011);
    signIn();
    TianyuanLayer* list = openGoals();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(commands(), Texts{"GetTianYuanList"});
    // Three rows: the content keeps its least height.
    EXPECT_FLOAT_EQ(list->getContentHeight(), 700);
    EXPECT_FLOAT_EQ(rowY(list, 0), 636);
    EXPECT_FLOAT_EQ(rowY(list, 1), 508);
    EXPECT_FLOAT_EQ(rowY(list, 2), 380);
    // Claimable first, then by companions present.
    EXPECT_EQ(idOf(list, 0) + idOf(list, 1) + idOf(list, 2), "123");
    EXPECT_EQ(progressOf(list, 1), "3/5");
    EXPECT_EQ(progressOf(list, 2), "1/2");
    TianyuanCollectData* five = TaskManager::shareManager()->getTianyuanDataByID("2");
    EXPECT_EQ(five->activeNpcIds[2], "10011");
    EXPECT_EQ(five->activeNpcIds[3], "0");
    EXPECT_FALSE(list->getDetail()->isVisible()) << "nothing open at first";
}

TEST_F(CompanionGoals, TheProgressCountsEveryCompanionTheServerLists)
{
    goals({{4, {10001, 10002, 10011, 10012, 10021, 10022, 10031, 10032}}});
    signIn();
    TianyuanLayer* list = openGoals();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(progressOf(list, 0), "0/8");
    // A status naming nine companions: eight slots kept, nine counted.
    Vx::Protocol::TianYuanCollectStatus status;
    Vx::Protocol::TianYuanCollect* goal = status.add_collectinfo();
    goal->set_id(4);
    goal->set_hastakenaward(false);
    goal->set_cantakeaward(true);
    for (int64_t type : {10001, 10002, 10011, 10012, 10021, 10022, 10031, 10032, 10041}) goal->add_existsnpcs(type);
    h.server.push(1190, status);  // "DataTianYuanCollectStatus"
    waitFor("UIGetTianYuanList", 2);
    EXPECT_EQ(progressOf(list, 0), "9/8");
    TianyuanCollectData* eight = TaskManager::shareManager()->getTianyuanDataByID("4");
    EXPECT_EQ(eight->activeNpcIds[7], "10032");
    EXPECT_FALSE(eight->isHaveActiveNPC("10041"));
}

TEST_F(CompanionGoals, TheDetailOpensUnderTheTappedRowAndClosesBack)
{
    std::vector<GoalRow> rows;
    for (int i = 1; i <= 10; ++i) rows.push_back({i, {10001, static_cast<int64_t>(10002 + i)}});
    goals(rows);
    companion(101, 10001);
    signIn();
    TianyuanLayer* list = openGoals();
    ASSERT_NE(list, nullptr);
    // Ten rows: 128 each.
    EXPECT_FLOAT_EQ(list->getContentHeight(), 1280);
    EXPECT_FLOAT_EQ(rowY(list, 0), 1216);
    EXPECT_FLOAT_EQ(rowY(list, 9), 64);
    marmot::extension::MMScrollView* view = list->getScrollView();
    const marmot::MMPoint top = view->getContentOffset();
    EXPECT_EQ(pt(top), pt(view->minContainerOffset())) << "the list opens at its top";

    // A finger on row 2 opens its detail under it.
    tapNode(list->getRow(2)->getTapArea());
    ASSERT_TRUE(list->isExpanded());
    EXPECT_FLOAT_EQ(list->getContentHeight(), 1724);
    EXPECT_FLOAT_EQ(rowY(list, 0), 1660);
    EXPECT_FLOAT_EQ(rowY(list, 2), 1404);
    EXPECT_FLOAT_EQ(rowY(list, 3), 832);
    ASSERT_NE(list->getDetail(), nullptr);
    EXPECT_TRUE(list->getDetail()->isVisible());
    EXPECT_FLOAT_EQ(list->getDetail()->getPositionY(), 1125);
    EXPECT_EQ(list->getDetail()->getGoal(), list->getRow(2)->getGoal());
    EXPECT_TRUE(list->getRow(2)->getProgressBadge()->isVisible());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->minContainerOffset().y + 256) << "row 2 at the top";

    // The same row again: closed, back where the list stood.
    tapNode(list->getRow(2)->getTapArea());
    EXPECT_FALSE(list->isExpanded());
    EXPECT_FALSE(list->getDetail()->isVisible());
    EXPECT_FLOAT_EQ(list->getContentHeight(), 1280);
    EXPECT_EQ(pt(view->getContentOffset()), pt(top));
    EXPECT_FALSE(list->getRow(2)->getProgressBadge()->isVisible());

    // Row 2, then row 5: the detail moves; the saved offset is row 2's.
    tapNode(list->getRow(2)->getTapArea());
    const marmot::MMPoint atRowTwo = view->getContentOffset();
    // Row 5 is below the open detail, out of sight: its row says it was tapped.
    list->getRow(5)->callBackCellBtn(list->getRow(5)->getTapArea());
    EXPECT_TRUE(list->isExpanded());
    EXPECT_EQ(list->getSelectedIndex(), 5);
    EXPECT_EQ(pt(list->getSavedOffset()), pt(atRowTwo));
    EXPECT_FLOAT_EQ(list->getDetail()->getPositionY(), 1724 - 128 * 6 - 222 + 7);
    EXPECT_FLOAT_EQ(rowY(list, 5), 1724 - 128 * 5 - 64);
    EXPECT_FLOAT_EQ(rowY(list, 6), 1724 - 128 * 6 - 64 - 444);

    // A status while open redraws the list with the detail under row 5.
    GameManager::shareManager()->sendMessage("GetTianYuanList", false);
    waitFor("UIGetTianYuanList", 2);
    EXPECT_TRUE(list->isExpanded());
    EXPECT_TRUE(list->getDetail()->isVisible());
    EXPECT_EQ(list->getDetail()->getGoal(), list->getRow(5)->getGoal());
    EXPECT_TRUE(list->getRow(5)->getProgressBadge()->isVisible());

    // The last row of the list: the offset stays inside the range.
    list->showTianyuanInfo([] {
        auto* index = marmot::MMString::create("9");
        index->retain();
        return index;
    }());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->maxContainerOffset().y);

    const std::string shots = uikit::stagedResourceFolder() + "/../screenshots/companions";
    fs::create_directories(shots);
    list->showTianyuanInfo([] {
        auto* index = marmot::MMString::create("1");
        index->retain();
        return index;
    }());
    frames(2);
    h.kit.screenshot(shots + "/goals-expanded.png");
}

TEST_F(CompanionGoals, TheButtonTakesTheAwardOfAClaimableGoalOnly)
{
    goals({{7, {10001}}, {8, {10001, 10011}}});
    companion(101, 10001);
    signIn();
    TianyuanLayer* list = openGoals();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(idOf(list, 0), "7");
    ASSERT_EQ(idOf(list, 1), "8");
    markCommands();

    // Not claimable: the idle images, a toast, nothing sent.
    TianyuanCell* idle = list->getRow(1);
    EXPECT_TRUE(shows(idle->getButton()->getNormalImage(), "bt_disable_001.png"));
    tapNode(idle->getButton());
    EXPECT_EQ(h.kit.toastText(), "不满足条件，无法领取");
    // Claimable: the command, then the awards shown, the item in the bag and
    // the goal done (last, its mark instead of the button).
    TianyuanCell* ready = list->getRow(0);
    EXPECT_TRUE(shows(ready->getButton()->getNormalImage(), "bt_normal_001.png"));
    tapNode(ready->getButton());
    EXPECT_EQ(commands(1), Texts{"TakeTianYuanAward 7"});
    waitFor("UIGetTianYuanList", 2);
    EXPECT_EQ(idOf(list, 1), "7");
    EXPECT_TRUE(list->getRow(1)->getTakenMark()->isVisible());
    EXPECT_FALSE(list->getRow(1)->getButton()->isVisible());
    Person* me = PersonManager::shareManager()->getMe();
    ASSERT_NE(me->getItemByType("40019"), nullptr);
    EXPECT_EQ(me->getItemByType("40019")->count, "10");

    // Goal 8 completes: the row that showed the idle images gets the live ones.
    companion(102, 10011);
    GameManager::shareManager()->sendMessage("GetTianYuanList", false);
    waitFor("UIGetTianYuanList", 3);
    ASSERT_EQ(idOf(list, 0), "8");
    EXPECT_TRUE(shows(list->getRow(0)->getButton()->getNormalImage(), "bt_normal_001.png"));
    EXPECT_TRUE(shows(list->getRow(0)->getButton()->getSelectedImage(), "bt_down_001.png"));
}

TEST_F(CompanionGoals, TheDetailShowsTheCompanionsAndAwardsByKind)
{
    // Five companions (one unknown kind), an item award and a hidden second;
    // then an unknown item id and a kind without a picture of its own.
    goals({{1, {10001, 10002, 10011, 10012, 19999}, "40019:7:10", "0:0:0"},
           {2, {10001}, "49999:7:2", "10005:2:3"}});
    companion(101, 10001);
    companion(102, 10012);
    signIn();
    TianyuanLayer* list = openGoals();
    ASSERT_NE(list, nullptr);
    auto open = [&](const char* id) -> TianyuanInfo* {
        for (int i = 0; i < 2; ++i)
            if (idOf(list, i) == id) {
                if (!list->isExpanded() || list->getSelectedIndex() != i) tapNode(list->getRow(i)->getTapArea());
                return list->getDetail();
            }
        return nullptr;
    };
    // An unknown item id shows its fallback; a kind without a picture of its own the empty code's.
    TianyuanInfo* detail = open("2");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->getAwardIcon(0)->isVisible());
    EXPECT_TRUE(detail->getAwardIcon(1)->isVisible());
    EXPECT_EQ(std::string(detail->getAwardCount(1)->getString()), "数量：3");
    EXPECT_TRUE(shows(detail->getAwardIcon(1), "friend000_b.png"));

    detail = open("1");
    ASSERT_NE(detail, nullptr);
    std::vector<bool> shown, owned;
    for (int i = 0; i < TianyuanInfo::kSlots; ++i) {
        shown.push_back(detail->getHolder(i)->isVisible() && detail->getIconBtn(i)->isVisible());
        owned.push_back(detail->getHolder(i)->getChildByTag(TianyuanInfo::kOwnedMark)->isVisible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, false, false, false}));
    EXPECT_EQ(owned, (std::vector<bool>{true, false, false, true, false, false, false, false}));
    auto name = [&](int slot) {
        return std::string(
            static_cast<marmot::MMLabelTTF*>(detail->getHolder(slot)->getChildByTag(TianyuanInfo::kName))->getString());
    };
    EXPECT_EQ(name(0), "山野村夫");
    EXPECT_EQ(name(4), "山野村夫") << "an unknown kind shows the fallback companion";
    EXPECT_TRUE(detail->getAwardIcon(0)->isVisible());
    EXPECT_EQ(std::string(detail->getAwardCount(0)->getString()), "数量：10");
    EXPECT_FALSE(detail->getAwardIcon(1)->isVisible());
    EXPECT_FALSE(detail->getAwardBtn(1)->isVisible());
    EXPECT_FALSE(detail->getAwardCount(1)->isVisible());

    // A companion asks for its detail popup.
    const int asked = h.count("UIShowNPCInfo");
    tapNode(detail->getIconBtn(1));
    EXPECT_EQ(h.count("UIShowNPCInfo"), asked + 1);
}
