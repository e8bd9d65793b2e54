// Replies that lack what the client must have of them, through the client's
// own road: campaign records without their current level, sweep time, a
// record's stars or level, a hero-creation error newer than the client's
// table, award tiers with a kind the client does not know, and whole lists
// with one bad record. One bad record costs that record only. Each row says
// what the player keeps and what he sees afterwards; the "state:" lines tell
// it for the record.

#include "ReplyRoadTest.h"

#include <cstdio>
#include <functional>
#include <regex>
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
#include "Classes/main/object/NPC.h"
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

// Campaign records with a field missing: what is there is applied. A record
// without its stars reads them as 0; one without its level is left out; a
// reply without its current level, or without its sweep time and records,
// is applied as far as it goes. The campaign screen, opened before the
// records came (it asks on entry), then lists its scenes and levels.
TEST_F(IncompleteReplies, CampaignRecordsWithAFieldMissingAreApplied)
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
    const struct {
        const char* name;
        std::vector<std::string> stars;  // levels 50001 to 50003: stars/attacks today
        const char* logged;              // what the log names as left out, or ""
    } cases[] = {
        {"level-records-scene-only", {"0/0", "0/0", "0/0"}, "its next sweep time"},
        {"level-records-record-without-stars", {"3/1", "0/0", "0/0"}, ""},
        {"level-records-without-current-level", {"3/1", "2/1", "0/0"}, ""},
        {"level-records-record-without-level", {"3/1", "0/0", "0/0"}, "recordlist record 2 of 2 (without its level id)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        road->restore();
        // A campaign never fetched: the screen asks on entry and shows
        // nothing until the records come.
        TaskManager::shareManager()->initAllTaskData();
        ASSERT_EQ(road->openPanel(2), 2);
        road->frames(2);
        auto* panel = dynamic_cast<TaskPanel*>(road->shownPanel());
        ASSERT_NE(panel, nullptr);
        const std::string log = deliver(replyCase(c.name));
        road->frames(2);
        EXPECT_EQ(log.find("nothing changed"), std::string::npos) << log;
        if (*c.logged) {
            EXPECT_NE(log.find(std::string("left out ") + c.logged), std::string::npos) << log;
        }
        const Campaign shown = campaignShown(panel);
        EXPECT_EQ(shown.stars, c.stars) << shown;
        // The first scene's levels are listed, the first one open.
        ASSERT_FALSE(shown.rows.empty()) << shown;
        EXPECT_EQ(shown.rows[0], "50001") << shown;
        EXPECT_FALSE(TaskManager::shareManager()->getIsFirstGetLevelData());
        EXPECT_EQ(road->toast(), "");
        std::printf("state: %s: stars %s | %zu rows\n", c.name,
                    (shown.stars[0] + " " + shown.stars[1] + " " + shown.stars[2]).c_str(), shown.rows.size());
        road->screenshot(std::string("screenshots/replies/") + c.name + ".png");
    }
    // A sweep time the reply does not carry is the one known.
    road->restore();
    road->deliver(51, won.SerializeAsString());
    Vx::Protocol::GetLevelRecords cooling = won;
    cooling.set_nextsweeptime(600);
    road->deliver(51, cooling.SerializeAsString());
    road->steps(2);
    ASSERT_EQ(TaskManager::shareManager()->getNextSweepTime(), 600);
    deliver(replyCase("level-records-scene-only"));
    EXPECT_EQ(TaskManager::shareManager()->getNextSweepTime(), 600);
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
        // What was left out is said.
        EXPECT_NE(log.find("left out tier 1 award 1 (kind 99, which this client does not know)"), std::string::npos)
            << log;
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
// friend viewed, an offer bought) with one record without it, or with one
// record in another message's form: that record is left out, the others are
// kept, and one log line names what was left out.
TEST_F(IncompleteReplies, AWholeListWithOneBadRecordKeepsTheOthers)
{
    struct Row {
        const char* name;
        std::function<marmot::MMArray*()> list;
        std::function<std::string(marmot::MMObject*)> nameOf;  // what the client names the record by
        // Entries the list holds besides the damaged list's records (of the
        // bad body), and how many of them have no name.
        std::function<size_t(const std::string& body)> besides = [](const std::string&) { return 0; };
        size_t unnamed = 0;
    };
    auto mails = [] { return me()->getMailList(); };
    const Row rows[] = {
        {"mails-one-without-id", mails, nameOf<MailInfo>(&MailInfo::mailId)},
        {"mails-one-in-another-form", mails, nameOf<MailInfo>(&MailInfo::mailId)},
        {"friends-one-without-id", [] { return me()->getFriendsList(); }, nameOf<FriendArena>(&FriendArena::m_id)},
        {"announcements-one-without-subject", [] { return me()->announcements; }, nameOf<Announce>(&Announce::subject)},
        // The arena list holds the player's own row (no id) and the losers too.
        {"arena-opponent-without-id", [] { return ArenaManager::shareManager()->getArenaList(); },
         nameOf<ArenaData>(&ArenaData::m_id),
         [](const std::string& body) {
             Vx::Protocol::MyArenaData data;
             data.ParsePartialFromString(body);
             return 1 + static_cast<size_t>(data.losers_size());
         },
         1},
        {"sale-entry-without-id", [] { return ItemManager::shareManager()->getSaleItemList(); },
         nameOf<sClient::SaleItemData>(&sClient::SaleItemData::buyID)},
        {"gem-offer-without-id", [] { return me()->gemSaleItems; }, nameOf<BaoyuData>(&BaoyuData::id)},
        {"vip-offer-without-level", [] { return Singleton<ActivityManager>::getInstance()->getVIPShopItemList(); },
         [](marmot::MMObject* o) { return std::to_string(static_cast<VIPShopItemData*>(o)->viplv); }},
        {"treasure-rule-without-index", [] { return me()->treasureAwards; }, nameOf<XianbaoData>(&XianbaoData::index)},
        {"sect-shop-item-without-index", [] { return me()->sectShopItems; },
         nameOf<SectaeianitemData>(&SectaeianitemData::index)},
        // The lords the player's friends found are listed too.
        {"lord-without-id", [] { return me()->getZhumoData()->getLoardList(); }, nameOf<ZhumoUnit>(&ZhumoUnit::m_lordId),
         [](const std::string& body) {
             Vx::Protocol::GetGhostLordList lords;
             lords.ParsePartialFromString(body);
             return static_cast<size_t>(lords.friendlordlist_size());
         }},
        {"temple-believer-without-id", [] { return TempleManager::shareManager()->getXintuList(); },
         nameOf<FriendArena>(&FriendArena::m_id)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        road->restore();
        const ReplyCase bad = replyCase(row.name);
        auto names = [&row] {
            std::vector<std::string> out;
            marmot::MMObject* object = nullptr;
            if (marmot::MMArray* list = row.list()) {
                MMARRAY_FOREACH(list, object) out.push_back(row.nameOf(object));
            }
            return out;
        };
        // The list as the valid reply leaves it.
        deliver({row.name, bad.typeId, road->validBody(bad.typeId)});
        const std::vector<std::string> before = names();
        ASSERT_FALSE(before.empty());
        const std::string log = deliver(bad);
        EXPECT_EQ(log.find("reply refused"), std::string::npos) << log;
        // "<list> record 1 of <n> (...)": the first of the body's n records.
        const std::smatch noted = [&log] {
            std::smatch match;
            std::regex_search(log, match, std::regex(": left out [a-z]+ record 1 of ([0-9]+) \\("));
            return match;
        }();
        ASSERT_FALSE(noted.empty()) << log;
        const size_t sent = std::stoul(noted[1].str());
        ASSERT_GE(sent, 2u);
        // Every other record kept, each with its name.
        const std::vector<std::string> after = names();
        EXPECT_EQ(after.size(), sent - 1 + row.besides(bad.body)) << log;
        size_t unnamed = 0;
        for (const std::string& name : after) unnamed += name.empty() || name == "0" ? 1 : 0;
        EXPECT_EQ(unnamed, row.unnamed);
        EXPECT_EQ(road->toast(), "");
        EXPECT_EQ(road->modelProblem(), "");
        std::printf("state: %s: %zu records sent, one bad; the list then holds %zu (%zu before)\n", row.name, sent, after.size(),
                    before.size());
    }
    road->restore();
}

// The login's whole lists, each with one bad record: a companion who is not
// the hero without his id, an item without its type. The team keeps its hero
// and the other companions, the bag the other items.
TEST_F(IncompleteReplies, TheLoginListsWithOneBadRecordKeepTheTeamAndTheBag)
{
    Person* person = me();
    ASSERT_NE(person, nullptr);
    const unsigned companions = person->getNpcList()->count();
    const unsigned items = person->getItemList()->count();
    ASSERT_GE(companions, 2u);
    ASSERT_GE(items, 2u);
    ASSERT_NE(person->getHeroNPC(), nullptr);
    const std::string hero = person->getHeroNPC()->name;
    const std::string log = deliver(replyCase("companions-one-without-id")) + deliver(replyCase("items-one-without-type"));
    EXPECT_EQ(log.find("reply refused"), std::string::npos) << log;
    EXPECT_NE(log.find("CharacterController::allNpc: left out npclist record"), std::string::npos) << log;
    EXPECT_NE(log.find("CharacterController::allItem: left out itemlist record 1 of"), std::string::npos) << log;
    person = me();
    EXPECT_EQ(person->getNpcList()->count(), companions - 1);
    EXPECT_EQ(person->getItemList()->count(), items - 1);
    ASSERT_NE(person->getHeroNPC(), nullptr);
    EXPECT_EQ(person->getHeroNPC()->name, hero);
    EXPECT_NE(person->getHeroNPC()->attack, "0");
    EXPECT_EQ(road->modelProblem(), "");
    std::printf("state: login lists: companions %u -> %u (hero %s, attack %s), bag %u -> %u\n", companions,
                person->getNpcList()->count(), person->getHeroNPC()->name.c_str(),
                person->getHeroNPC()->attack.c_str(), items, person->getItemList()->count());
    road->restore();
}

// A reply without one of its own figures keeps the player's value of that
// figure and applies the others: stamina bought without the ingots left
// (the ingots held stay), the sweep's cool-down cleared without them.
TEST_F(IncompleteReplies, AReplyWithoutOneOfItsFiguresAppliesTheOthers)
{
    Person* person = me();
    person->dollar = "500";
    person->stamina = "3";
    person->buyStaminaTime = "0";
    Vx::Protocol::BuyStamina bought;
    bought.set_staminabought(10);
    bought.set_newstamina(13);
    bought.set_dollarcost(20);
    bought.set_boughttime(1);
    std::string log = deliver({"stamina-without-ingots", 171, bought.SerializePartialAsString()});
    EXPECT_NE(log.find("getBuyStaminaData: left out newdollar (the value held kept)"), std::string::npos) << log;
    EXPECT_EQ(person->stamina, "13");
    EXPECT_EQ(person->buyStaminaTime, "1");
    EXPECT_EQ(person->dollar, "500");

    TaskManager::shareManager()->setNextSweepTime(600);
    log = deliver({"cool-down-without-ingots", 156, Vx::Protocol::CoolDownSweepLevel().SerializePartialAsString()});
    EXPECT_EQ(TaskManager::shareManager()->getNextSweepTime(), 0);
    EXPECT_EQ(person->dollar, "500");
    std::printf("state: stamina bought without newdollar: stamina %s, ingots %s; cool-down: sweep time %ld\n",
                person->stamina.c_str(), person->dollar.c_str(), TaskManager::shareManager()->getNextSweepTime());
    road->restore();
}
