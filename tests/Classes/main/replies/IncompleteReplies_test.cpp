// Replies that lack what the client must have of them, through the client's
// own road: campaign records without their current level, sweep time or a
// record's stars, a hero-creation error newer than the client's table, award
// tiers with a kind the client does not know, and whole lists with a record
// that lacks what names it. Each row says what the player keeps and what he
// sees afterwards.

#include "ReplyRoadTest.h"

#include <functional>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/object/SectRecords.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "Classes/ui/panel/task/data/TaskDataCenter.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/ReplyCases.h"

using marmot::test::ReplyCase;

namespace {

class IncompleteReplies : public ReplyRoadTest {
protected:
    static std::string deliver(const ReplyCase& c)
    {
        testing::internal::CaptureStdout();
        road->deliver(c.typeId, c.body);
        road->steps(2);
        return testing::internal::GetCapturedStdout();
    }
    static ReplyCase replyCase(const char* name)
    {
        ReplyCase c = marmot::test::replyCase(*road, name);
        EXPECT_FALSE(c.body.empty()) << name;
        return c;
    }
    static std::string word(const char* key) { return WordController::GetInstance()->GetWordByKey(key); }
    // A record's name as the text member `member` holds it.
    template <typename Record>
    static std::function<std::string(marmot::MMObject*)> nameOf(std::string Record::*member)
    {
        return [member](marmot::MMObject* object) {
            auto* record = dynamic_cast<Record*>(object);
            return record ? record->*member : std::string("(another record)");
        };
    }
};

// Stars and attacks of the campaign's first levels, and the levels the
// campaign screen lists.
struct Campaign {
    std::vector<std::string> stars;
    std::vector<std::string> rows;
    bool operator==(const Campaign& o) const { return stars == o.stars && rows == o.rows; }
};

Campaign campaignShown(TaskPanel* panel)
{
    Campaign out;
    for (int64_t id : {50001, 50002, 50003}) {
        TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(id);
        out.stars.push_back(level ? level->star + "/" + level->attackCountToday : "none");
    }
    DT_TaskLevel* list = panel ? panel->getDataCenter()->getMenuData()->getTaskLevel() : nullptr;
    marmot::MMObject* object = nullptr;
    if (list != nullptr) {
        MMARRAY_FOREACH(list->getData(), object)
        {
            auto* cell = static_cast<DT_TaskLevelCell*>(object);
            auto* level = dynamic_cast<TaskLevel*>(cell->getData());
            out.rows.push_back(cell->getDataType() == 1 && level ? level->id : std::to_string(cell->getDataType()));
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Campaign& c)
{
    for (const std::string& s : c.stars) out << s << " ";
    out << "| rows";
    for (const std::string& r : c.rows) out << " " << r;
    return out;
}

}  // namespace

// Campaign records that lack what every reply of theirs carries (the current
// level and the sweep time, each record's stars) are refused: the stars stay
// and the campaign screen lists the same levels.
TEST_F(IncompleteReplies, CampaignRecordsWithoutWhatTheyMustCarryKeepTheStars)
{
    Vx::Protocol::GetLevelRecords won;
    won.set_currentsceneid(1);
    won.set_currentlevelid(50003);
    won.set_nextsweeptime(0);
    for (const auto& r : {std::make_pair(50001, 3), std::make_pair(50002, 2)}) {
        Vx::Protocol::LevelRecord* record = won.add_recordlist();
        record->set_levelid(r.first);
        record->set_star(r.second);
        record->set_attackcounttoday(1);
    }
    for (const char* name : {"level-records-scene-only", "level-records-record-without-stars"}) {
        SCOPED_TRACE(name);
        road->restore();
        ASSERT_EQ(road->openPanel(2), 2);
        road->deliver(51, won.SerializeAsString());
        road->frames(2);
        auto* panel = dynamic_cast<TaskPanel*>(road->shownPanel());
        ASSERT_NE(panel, nullptr);
        const Campaign before = campaignShown(panel);
        ASSERT_EQ(before.stars, (std::vector<std::string>{"3/1", "2/1", "0/0"}));
        // Levels 2 and 3 listed (incomplete records taken whole locked the one and lost the other).
        ASSERT_GE(before.rows.size(), 3u) << before;
        ASSERT_EQ(before.rows[1], "50002") << before;
        ASSERT_EQ(before.rows[2], "50003") << before;
        const std::string log = deliver(replyCase(name));
        road->frames(2);
        EXPECT_NE(log.find("nothing changed"), std::string::npos) << log;
        EXPECT_EQ(campaignShown(panel), before);
        EXPECT_EQ(road->toast(), "");
        road->screenshot(std::string("screenshots/replies/") + name + ".png");
    }
    road->restore();
}

// A hero-creation error the client's table does not know is a refusal: the
// player is told so and may try again (the creation screen hears
// "UICreateHeroResult"), and nothing reports a hero made.
TEST_F(IncompleteReplies, AHeroCreationErrorPastTheTableIsARefusal)
{
    CharacterController::resetFlagsForTests();
    AnalyticsRecorder::shared()->resetForTests();
    marmot::test::NotificationLog posts({"UICreateHeroResult"});
    const std::string log = deliver(replyCase("create-character-error-4"));
    EXPECT_EQ(posts.count("UICreateHeroResult"), 1u);
    EXPECT_FALSE(CharacterController::getCreateRoleFlag()) << "no hero counts as made";
    for (const std::string& line : AnalyticsRecorder::shared()->lines())
        EXPECT_EQ(line.find("createRole"), std::string::npos) << line;
    const std::vector<std::string> boxes = road->boxTexts();
    EXPECT_EQ(boxes, std::vector<std::string>{word("UnknownError")});
    road->restore();
}

// Award tiers whose first entry is of a kind the client does not know: the
// kind reads as the default (none) in its own place, so the other entries
// keep their kinds, ids and counts, and the next tier is whole.
TEST_F(IncompleteReplies, AnUnknownAwardKindKeepsItsPlaceInTheTier)
{
    struct Row {
        const char* name;
        std::function<marmot::MMArray*()> tiers;
    };
    const Row rows[] = {{"top-up-tiers-new-kind", [] { return me()->topUpAwards; }},
                        {"spending-tiers-new-kind", [] { return me()->costAwards; }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        road->restore();
        const std::string log = deliver(replyCase(row.name));
        EXPECT_EQ(log.find("reply refused"), std::string::npos) << log;
        marmot::MMArray* tiers = row.tiers();
        ASSERT_NE(tiers, nullptr);
        ASSERT_EQ(tiers->count(), 2u);
        auto* first = static_cast<TopUpAwardData*>(tiers->objectAtIndex(0));
        auto* second = static_cast<TopUpAwardData*>(tiers->objectAtIndex(1));
        EXPECT_EQ(first->awardStrs[0], "0:40001:100");
        EXPECT_EQ(first->awardStrs[1], "5:30001:1");
        EXPECT_EQ(first->awardStrs[2], "0");
        EXPECT_EQ(second->awardStrs[0], "7:40002:5");
        // What the tier's row shows of its entries: nothing for the unknown
        // kind, the equipment and its count for the second.
        AwardV* unknown = UIHelper::getAwardV(first->awardStrs[0]);
        AwardV* equipment = UIHelper::getAwardV(first->awardStrs[1]);
        ASSERT_NE(equipment, nullptr);
        EXPECT_EQ(unknown, nullptr);
        EXPECT_EQ(equipment->kind, 5);
        EXPECT_EQ(equipment->typeId, "30001");
        EXPECT_EQ(equipment->count, "1");
        equipment->release();
    }
    road->restore();
}

// Whole lists whose records the client names by an id (a mail read, a
// friend viewed, an offer bought): one record without it and the list is
// refused whole; the player keeps the list he had, and nothing is said.
TEST_F(IncompleteReplies, AWholeListWithARecordWithoutItsNameIsRefused)
{
    struct Row {
        const char* name;
        std::function<marmot::MMArray*()> list;
        std::function<std::string(marmot::MMObject*)> nameOf;  // what the client names the record by
    };
    const Row rows[] = {
        {"mails-one-without-id", [] { return me()->getMailList(); }, nameOf<MailInfo>(&MailInfo::mailId)},
        {"friends-one-without-id", [] { return me()->getFriendsList(); }, nameOf<FriendArena>(&FriendArena::m_id)},
        {"announcements-one-without-subject", [] { return me()->announcements; }, nameOf<Announce>(&Announce::subject)},
        {"arena-opponent-without-id", [] { return ArenaManager::shareManager()->getArenaList(); },
         nameOf<ArenaData>(&ArenaData::m_id)},
        {"sale-entry-without-id", [] { return ItemManager::shareManager()->getSaleItemList(); },
         nameOf<sClient::SaleItemData>(&sClient::SaleItemData::buyID)},
        {"gem-offer-without-id", [] { return me()->gemSaleItems; }, nameOf<BaoyuData>(&BaoyuData::id)},
        {"vip-offer-without-level", [] { return Singleton<ActivityManager>::getInstance()->getVIPShopItemList(); },
         [](marmot::MMObject* o) { return std::to_string(static_cast<VIPShopItemData*>(o)->viplv); }},
        {"treasure-rule-without-index", [] { return me()->treasureAwards; }, nameOf<XianbaoData>(&XianbaoData::index)},
        {"sect-shop-item-without-index", [] { return me()->sectShopItems; },
         nameOf<SectaeianitemData>(&SectaeianitemData::index)},
        {"lord-without-id", [] { return me()->getZhumoData()->getLoardList(); },
         nameOf<ZhumoUnit>(&ZhumoUnit::m_lordId)},
        {"temple-believer-without-id", [] { return TempleManager::shareManager()->getXintuList(); },
         nameOf<FriendArena>(&FriendArena::m_id)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        road->restore();
        const ReplyCase bad = replyCase(row.name);
        // The list as the valid reply leaves it.
        deliver({row.name, bad.typeId, road->validBody(bad.typeId)});
        auto names = [&row] {
            std::vector<std::string> out;
            marmot::MMObject* object = nullptr;
            if (marmot::MMArray* list = row.list()) {
                MMARRAY_FOREACH(list, object) out.push_back(row.nameOf(object));
            }
            return out;
        };
        const std::vector<std::string> before = names();
        EXPECT_FALSE(before.empty());
        const std::string log = deliver(bad);
        EXPECT_NE(log.find("reply refused, a record without what names it"), std::string::npos) << log;
        EXPECT_EQ(names(), before) << "the list is kept";
        EXPECT_EQ(road->toast(), "");
        EXPECT_EQ(road->modelProblem(), "");
    }
    road->restore();
}
