// Replies that lack what the client must have of them, through the client's
// own road: campaign records without their current level, sweep time, a
// record's stars or level, a hero-creation error newer than the client's
// table, award tiers with a kind the client does not know, whole lists
// with one bad record (one without its id, or one no screen can show as it
// shows it), chat lines that cannot be shown, and list replies without the
// player's own figures. One bad record costs that record only, and a figure
// a reply lacks is the one held. Each row says what the player keeps and
// what he sees afterwards; the "state:" lines tell it for the record.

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
#include "Classes/main/GameInfo.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/Announce.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/RechargeData.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/main/object/SectRecords.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/chat/ChatCell.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/shenmiao/TempleRun_rank.h"
#include "Classes/ui/panel/task/TaskPanel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "Classes/ui/panel/task/data/TaskDataCenter.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/ReplyCases.h"
#include "tests/support/game/ReplySchema.h"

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
    auto arenaBesides = [](const std::string& body) {
        Vx::Protocol::MyArenaData data;
        data.ParsePartialFromString(body);
        return 1 + static_cast<size_t>(data.losers_size());
    };
    const Row rows[] = {
        {"mails-one-without-id", mails, nameOf<MailInfo>(&MailInfo::mailId)},
        {"mails-one-in-another-form", mails, nameOf<MailInfo>(&MailInfo::mailId)},
        {"friends-one-without-id", [] { return me()->getFriendsList(); }, nameOf<FriendArena>(&FriendArena::m_id)},
        // The arena list holds the player's own row (no id) and the losers too.
        {"arena-opponent-without-id", [] { return ArenaManager::shareManager()->getArenaList(); },
         nameOf<ArenaData>(&ArenaData::m_id), arenaBesides, 1},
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
        // Records that cannot be shown as the screens show them: an opponent
        // ranked below 1 (the gold medal of the first) or named past a name's
        // limit (255 characters; a 100 KB name was drawn as nothing), a sale
        // entry or a top-up good priced below 0 (an empty price, "0元"), a
        // top-up good giving ingots below 0 (a row offering 0 for its price).
        {"arena-ranks-minus-3", [] { return ArenaManager::shareManager()->getArenaList(); },
         nameOf<ArenaData>(&ArenaData::m_id), arenaBesides, 1},
        {"arena-opponent-name-256-characters", [] { return ArenaManager::shareManager()->getArenaList(); },
         nameOf<ArenaData>(&ArenaData::m_id), arenaBesides, 1},
        {"sale-entry-price-minus-5", [] { return ItemManager::shareManager()->getSaleItemList(); },
         nameOf<sClient::SaleItemData>(&sClient::SaleItemData::buyID)},
        {"top-up-good-price-minus-5", [] { return PersonManager::shareManager()->getRechargeList(); },
         nameOf<RechargeData>(&RechargeData::goodId)},
        {"top-up-good-ingots-minus-5", [] { return PersonManager::shareManager()->getRechargeList(); },
         nameOf<RechargeData>(&RechargeData::goodId)},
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
        if (noted.empty()) {
            ADD_FAILURE() << "nothing left out; the list holds " << names().size() << "\n" << log;
            continue;
        }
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

// An announcement without its subject is kept as far as it came: its lines
// under an empty title, beside the others.
TEST_F(IncompleteReplies, AnAnnouncementWithoutItsSubjectIsKept)
{
    const ReplyCase bad = replyCase("announcements-one-without-subject");
    Vx::Protocol::AllAnnouncements sent;
    ASSERT_TRUE(sent.ParsePartialFromString(bad.body));
    ASSERT_GE(sent.announcementlist_size(), 2);
    ASSERT_FALSE(sent.announcementlist(0).has_subject());
    const std::string log = deliver(bad);
    EXPECT_EQ(log.find("left out"), std::string::npos) << log;
    marmot::MMArray* kept = me()->announcements;
    ASSERT_EQ(kept->count(), static_cast<unsigned>(sent.announcementlist_size()));
    auto* first = static_cast<Announce*>(kept->objectAtIndex(0));
    EXPECT_EQ(first->subject, "");
    ASSERT_EQ(first->contentList.size(), static_cast<size_t>(sent.announcementlist(0).content_size()));
    for (int i = 0; i < sent.announcementlist(0).content_size(); ++i)
        EXPECT_EQ(first->contentList[static_cast<size_t>(i)], sent.announcementlist(0).content(i));
    EXPECT_EQ(static_cast<Announce*>(kept->objectAtIndex(1))->subject, sent.announcementlist(1).subject());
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

// A reply that carries records without the player's own figures (the
// arena's rank and points, the demon lords' summons left, a shop's gems or
// feats, an event's progress or time left, the tower's stars) takes its
// records and keeps the figures he holds, naming them in its one log line;
// so does one whose own rank is below 1. Before it, each reply's every
// field came in (the schema's filled body), so no figure held is a default.
TEST_F(IncompleteReplies, AListReplyWithoutThePlayersOwnFiguresKeepsThem)
{
    using std::to_string;
    auto arena = [] {
        ArenaManager* a = ArenaManager::shareManager();
        std::string own = "none";
        if (a->getArenaList() && a->getMyArenaIndex() >= 0)
            own = static_cast<ArenaData*>(a->getArenaList()->objectAtIndex(a->getMyArenaIndex()))->m_rank;
        return "rank " + a->m_myRank + " (own row " + own + ")";
    };
    auto arenaFigures = [arena] {
        ArenaManager* a = ArenaManager::shareManager();
        return arena() + ", challenges " + a->m_leftTimes + " left " + a->m_buyTimes + " bought, points " +
               a->m_arenaPoints + ", awards " + to_string(a->m_arenaAwardActivated) + "/" +
               to_string(a->m_arenaAwardTookStatus) + ", yesterday " + to_string(a->m_yesterdayArenaRank);
    };
    auto points = [] { return "points " + ArenaManager::shareManager()->m_arenaPoints; };
    auto tierProgress = [](marmot::MMArray* tiers) {
        auto* first = tiers && tiers->count() > 0 ? static_cast<TopUpAwardData*>(tiers->objectAtIndex(0)) : nullptr;
        return first ? first->progress : std::string("none");
    };
    LiudaoManager* tower = LiudaoManager::shareManager();
    TempleRun_rank* ranking = nullptr;  // open for its own row
    auto rankingFigures = [&ranking] {
        if (ranking == nullptr) return std::string("not open");
        marmot::MMNode* needed = ranking->getBelieverNode() ? ranking->getBelieverNode()->getChildByTag(1) : nullptr;
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(needed);
        return "seconds " + to_string(ranking->getSecondsLeft()) + ", believers " +
               ranking->getBelieverLabel()->getString() + " of " + (label ? label->getString() : "?") +
               (ranking->getTakenStamp()->isVisible() ? ", taken" : ", not taken");
    };
    struct Row {
        const char* name;
        std::function<std::string()> figures;
    };
    const Row rows[] = {
        {"arena-without-own-figures", arenaFigures},
        {"arena-ranks-minus-3", arena},
        {"arena-exchange-without-points", points},
        {"ten-challenges-without-points", points},
        {"lords-without-own-figures",
         [] {
             ZhumoData* lords = me()->getZhumoData();
             return "summons " + lords->m_todaySummonRemaining + "/3, cool-down " + lords->m_coolDownTime;
         }},
        {"gem-shop-without-own-figures",
         [] {
             return "gems " + to_string(me()->getBaoyuCount()) + ", seconds " +
                    to_string(me()->gemSaleRemainingSeconds);
         }},
        {"sect-shop-without-feats", [] { return "feats " + to_string(me()->getsectFeats()); }},
        {"top-up-tiers-without-own-figures",
         [&] {
             return "seconds " + to_string(me()->topUpAwardRemainingSeconds) + ", topped up " +
                    me()->topUpAwardToppedUp + ", first tier's progress " + tierProgress(me()->topUpAwards);
         }},
        {"spending-tiers-without-own-figures",
         [&] {
             return "seconds " + to_string(me()->costAwardRemainingSeconds) + ", spent " + me()->costAwardConsumed +
                    ", first tier's progress " + tierProgress(me()->costAwards);
         }},
        {"top-spenders-without-own-figures",
         [] {
             return "seconds " + to_string(me()->topConsumptionRemainingSeconds) + ", spent " +
                    to_string(me()->getxiaohao());
         }},
        {"sale-list-without-its-time",
         [] { return "seconds " + to_string(ItemManager::shareManager()->getSaleTime()); }},
        {"treasure-rules-without-their-time", [] { return "seconds " + to_string(me()->treasureRemainingSeconds); }},
        {"once-top-ups-without-their-time", [] { return "seconds " + to_string(me()->onceTopUpRemainingSeconds); }},
        {"collection-goals-without-their-time", [] { return "seconds " + to_string(me()->collectRemainingSeconds); }},
        {"tower-status-without-own-figures",
         [tower] {
             return "stars " + to_string(tower->m_allStars) + " (" + to_string(tower->m_remainingStars) +
                    " left), buffs " + to_string(tower->m_buffHp) + "/" +
                    to_string(tower->m_buffAttack) + "/" + to_string(tower->m_buffDefense) + "/" +
                    to_string(tower->m_buffMagic) + ", revives " + to_string(tower->m_reviveTime);
         }},
        {"tower-attack-without-own-figures",
         [tower] {
             return "stars " + to_string(tower->m_allStars) + " (" + to_string(tower->m_remainingStars) +
                    " left), revives " + to_string(tower->m_reviveTime);
         }},
        {"newcomer-awards-without-login-days",
         [] { return "login days " + to_string(PersonManager::shareManager()->getLoginedCnt()); }},
        {"worship-without-own-figures",
         [] {
             GameInfo* game = GameInfo::getInstance();
             return "days " + to_string(game->FenbaoAccDays) + "/" + to_string(game->FenbaoTotalDays) +
                    (game->CanFenbao ? ", can worship" : ", cannot worship");
         }},
        {"sect-ranks-without-refresh-date", [] { return "refresh " + to_string(me()->sectJobRefreshDate); }},
        {"sect-jobs-without-refresh-date", [] { return "refresh " + to_string(me()->sectJobRefreshDate); }},
        {"debate-without-own-figures",
         [] {
             LundaoFightStatusData* fight =
                 Singleton<LundaoManager>::getInstance()->getLundaoStatusData()->getLundaoFightStatusData();
             return "insight " + to_string(fight->getGanwuToday()) + ", tokens " +
                    to_string(fight->getJinxianlingCount());
         }},
        {"temple-ranks-without-own-figures", rankingFigures},
        // The player's own name past a name's limit (drawn as nothing).
        {"character-name-256-characters", [] { return "name " + me()->name; }},
    };
    const marmot::test::ReplySchema& schema = marmot::test::ReplySchema::shared();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        road->restore();
        const ReplyCase lacking = replyCase(row.name);
        if (lacking.typeId == 217) {
            // Only the open ranking reads its reply.
            ranking = dynamic_cast<TempleRun_rank*>(UIHelper::getCCBLayer("mmb/", "TempleRun_rank",
                                                                          TempleRun_rankLoader::loader(), nullptr,
                                                                          "CommonInfo", CommonInfoLoader::loader()));
            ASSERT_NE(ranking, nullptr);
            marmot::MMDirector::sharedDirector()->getRunningScene()->addChild(ranking, 10);
        }
        deliver({row.name, lacking.typeId, schema.filled(marmot::test::ReplySchema::messageOfType(lacking.typeId), 7)});
        const std::string before = row.figures();
        const std::string log = deliver(lacking);
        const std::string after = row.figures();
        EXPECT_EQ(after, before) << log;
        EXPECT_NE(log.find("the value held kept)"), std::string::npos) << log;
        EXPECT_EQ(log.find("reply refused"), std::string::npos) << log;
        EXPECT_EQ(road->modelProblem(), "");
        std::printf("state: %s: %s -> %s\n", row.name, before.c_str(), after.c_str());
        if (ranking != nullptr) ranking->removeFromParentAndCleanup(true);
        ranking = nullptr;
    }
    road->restore();
}

// A chat line that cannot be shown as the chat shows it is left out with one
// log line, the lines kept as they were: its text in another wire type (an
// empty bubble). One without its speaker's id is kept as far as it came, his
// id read as 0 (the player popup refuses what needs him). A line whose
// speaker's name did not come, is empty or is past a name's limit (100 KB
// of it) keeps its words: it is listed as it came, and the chat heads it
// with a stand-in name. A whole line is listed, its speaker's name at the
// limit too.
TEST_F(IncompleteReplies, AChatLineIsLeftOutOnlyWhenItCannotBeShown)
{
    auto lines = [] {
        marmot::MMArray* kept = me()->getSpeakMsgList();
        return kept ? kept->count() : 0u;
    };
    Vx::Protocol::Speak whole;
    ASSERT_TRUE(whole.ParsePartialFromString(replyCase("chat-without-speaker").body));
    whole.set_speakerid(7001);
    Vx::Protocol::Speak hundredKb = whole;
    hundredKb.set_speakername(std::string(100 * 1024, 'x'));
    Vx::Protocol::Speak nameless;
    ASSERT_TRUE(nameless.ParsePartialFromString(replyCase("chat-without-speaker-name").body));
    const struct {
        const char* name;
        std::string body;
        const char* logged;  // "" for a line kept
        std::string speakerName;
    } cases[] = {
        {"chat-text-in-another-form", replyCase("chat-text-in-another-form").body,
         "CharacterController::speak: reply refused, a field in another wire type", ""},
        {"chat-speaker-name-256-characters", replyCase("chat-speaker-name-256-characters").body, "",
         [] {
             Vx::Protocol::Speak line;
             line.ParsePartialFromString(replyCase("chat-speaker-name-256-characters").body);
             return line.speakername();
         }()},
        {"chat-without-speaker-name", replyCase("chat-without-speaker-name").body, "", ""},
        {"chat-speaker-name-empty", [&nameless] {
             Vx::Protocol::Speak line = nameless;
             line.set_speakername("");
             return line.SerializePartialAsString();
         }(),
         "", ""},
        {"chat-speaker-name-100-kb", hundredKb.SerializeAsString(), "", std::string(100 * 1024, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        road->restore();
        // (The list keeps the newest 20: from none, a line listed shows.)
        me()->releaseSpeakMsgList();
        const std::string log = deliver({c.name, 30, c.body});
        if (*c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            EXPECT_EQ(lines(), 0u);
            std::printf("state: %s: no chat lines -> %u\n", c.name, lines());
            continue;
        }
        EXPECT_EQ(log.find("left out"), std::string::npos) << log;
        ASSERT_EQ(lines(), 1u);
        auto* line = static_cast<Speaks*>(me()->getSpeakMsgList()->objectAtIndex(0));
        EXPECT_EQ(line->content, nameless.content());
        EXPECT_EQ(line->speakerName, c.speakerName);
        EXPECT_EQ(ChatCell::speakerShownName(*line), "无名侠客");
        std::printf("state: %s: the line kept, headed \"%s\"\n", c.name, ChatCell::speakerShownName(*line).c_str());
    }
    // Without its speaker's id: kept, the id read as 0.
    me()->releaseSpeakMsgList();
    const std::string withoutId = deliver({"chat-without-speaker", 30, replyCase("chat-without-speaker").body});
    EXPECT_EQ(withoutId.find("left out"), std::string::npos) << withoutId;
    ASSERT_EQ(lines(), 1u);
    {
        auto* kept = static_cast<Speaks*>(me()->getSpeakMsgList()->objectAtIndex(0));
        EXPECT_EQ(kept->speakerId, "0");
        EXPECT_EQ(kept->content, whole.content());
        EXPECT_EQ(kept->speakerName, whole.speakername());
        EXPECT_FALSE(kept->isMe);
    }
    // The same line whole is listed, as another player's, with a name of
    // the most characters a name holds.
    std::string longest;
    for (size_t i = 0; i < replybody::kNameLimit; ++i) longest += "侠";
    whole.set_speakername(longest);
    me()->releaseSpeakMsgList();
    deliver({"chat-whole", 30, whole.SerializeAsString()});
    ASSERT_EQ(lines(), 1u);
    auto* line = static_cast<Speaks*>(me()->getSpeakMsgList()->objectAtIndex(0));
    EXPECT_EQ(line->speakerId, "7001");
    EXPECT_EQ(line->content, "有人组队吗");
    EXPECT_FALSE(line->isMe);
    EXPECT_EQ(line->speakerName, longest);
    road->restore();
}
