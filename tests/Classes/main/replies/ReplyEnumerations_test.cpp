// Replies as a newer server may send them, through the client's own road:
// a value outside its enumeration in each of the schema's enumeration
// fields, and fields the messages do not declare. The record is kept and
// the field reads as its enumeration's default; only a field of a message
// in another wire type than declared marks another message's body.

#include "ReplyRoadTest.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/main/Msgs.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"
#include "Classes/ui/panel/homePage/MainInterface.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/ReplyRoad.h"
#include "tests/support/game/ReplySchema.h"

namespace P = Vx::Protocol;
using marmot::test::ReplyRoad;
using marmot::test::ReplySchema;

namespace {

constexpr int kOutside = 99;

class ReplyEnumerations : public ReplyRoadTest {
protected:
    static const ReplySchema& schema() { return ReplySchema::shared(); }
    // The valid body of a type with field `number` of every `target` record
    // at `value`.
    static std::string withValue(int typeId, const std::string& target, int number, int64_t value = kOutside)
    {
        int changed = 0;
        const std::string body = schema().withValue(road->validBody(typeId), ReplySchema::messageOfType(typeId),
                                                    target, number, value, &changed);
        EXPECT_GT(changed, 0) << nameOf(typeId) << " holds no " << target;
        return body;
    }
    // Delivers a body and lets what it asked for run; the log it made.
    static std::string deliver(int typeId, const std::string& body)
    {
        testing::internal::CaptureStdout();
        road->deliver(typeId, body);
        road->steps(2);
        return testing::internal::GetCapturedStdout();
    }
    static int refusals(const std::string& log)
    {
        int n = 0;
        for (const char* mark : {"reply refused", "nothing changed"})
            for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++n;
        return n;
    }
    static unsigned int countOf(marmot::MMArray* list) { return list ? list->count() : 0; }
    template <typename T, typename Each>
    static void forEach(marmot::MMArray* list, Each each)
    {
        marmot::MMObject* object = nullptr;
        if (list != nullptr) {
            MMARRAY_FOREACH(list, object) each(*static_cast<T*>(object));
        }
    }
    // The size a list has after the valid body of a type.
    static unsigned int countAfterValid(int typeId, const std::function<marmot::MMArray*()>& list)
    {
        road->restoreModel();
        deliver(typeId, road->validBody(typeId));
        const unsigned int n = countOf(list());
        road->restoreModel();
        return n;
    }

};

// Two fields no reply the client reads carries: read on their own.
template <typename Message>
void expectKeptAtDefault(const std::string& name, int number, int defaultValue,
                         const std::function<int(const Message&)>& read)
{
    const std::string body = ReplySchema::shared().withValue(ReplySchema::shared().filled(name), name, name, number,
                                                             kOutside);
    Message message;
    ASSERT_TRUE(message.ParsePartialFromString(body)) << name;
    EXPECT_TRUE(replybody::ownFields(message)) << name;
    EXPECT_TRUE(replybody::outsideEnumeration(message, number)) << name;
    EXPECT_EQ(read(message), defaultValue) << name;
}

}  // namespace

// Every enumeration field of the schema, outside its enumeration in a reply
// that carries it: the reply is taken (nothing refused), and what the client
// keeps or shows of the field is the enumeration's default (a hero-creation
// error aside, which is a refusal).
TEST_F(ReplyEnumerations, EachFieldOutsideItsEnumerationKeepsItsRecordAtTheDefault)
{
    struct Row {
        std::string field;  // "Message.field"
        int type;           // the reply delivered; 0: no reply the client reads carries it
        std::function<std::string()> body;
        std::function<void()> check;
    };
    auto outside = [](int type, const char* target, int number) {
        return [=] { return withValue(type, target, number); };
    };
    // What the player's lists hold after the valid body, to compare with.
    unsigned int mails = 0, friends = 0, arena = 0, magics = 0, tiers = 0;
    std::unique_ptr<marmot::test::NotificationLog> posts;
    int xintu = 0;

    // A battle result with the field outside: the battle opens, and `check`
    // reads what it holds.
    auto battleRow = [&](const std::string& target, const std::string& field, int number,
                         std::function<void(DT_BattleResult&)> check) {
        return Row{target + "." + field, 14,
                   [&posts, target, number] {
                       posts.reset(new marmot::test::NotificationLog({"UI_Battle_Start"}));
                       return withValue(14, target, number);
                   },
                   [&posts, check] {
                       ASSERT_EQ(posts->count("UI_Battle_Start"), 1u) << "the battle opens";
                       auto* battle = dynamic_cast<DT_BattleResult*>(posts->entries().back().object);
                       ASSERT_NE(battle, nullptr);
                       check(*battle);
                   }};
    };
    // The tower's offered buff `k` (of three, fields 1 to 3) outside its
    // enumeration, the others at 3: only it reads 0.
    auto buffRow = [](int k, const std::string& field) {
        return Row{"LiudaoBuff." + field, 112,
                   [k] {
                       std::string body = road->validBody(112);
                       for (int number = 1; number <= 3; ++number)
                           body = schema().withValue(body, "LiudaoStatus", "LiudaoBuff", number,
                                                     number == k + 1 ? kOutside : 3);
                       return body;
                   },
                   [k] {
                       for (int i = 0; i < 3; ++i)
                           EXPECT_EQ(LiudaoManager::shareManager()->m_buffChoice[i], i == k ? 0 : 3) << i;
                   }};
    };

    const std::vector<Row> rows = {
        {"XianWangStatus.type", 1238,
         [&] {
             // The home screen asks for the ranked event from level 20 on.
             me()->level = "20";
             road->openPanel(1);
             road->openPanel(0);
             auto* home = dynamic_cast<MainInterface*>(road->shownPanel());
             EXPECT_NE(home, nullptr);
             if (home) {
                 EXPECT_FALSE(home->getXianWangButton()->isVisible());
             }
             return withValue(1238, "XianWangStatus", 1);
         },
         [&] {
             auto* home = dynamic_cast<MainInterface*>(road->shownPanel());
             ASSERT_NE(home, nullptr);
             EXPECT_TRUE(home->getXianWangButton()->isVisible()) << "type 1: the event is on";
         }},
        {"Alert.type", 0, nullptr,
         [] { expectKeptAtDefault<P::Alert>("Alert", 1, 1, [](const P::Alert& m) { return m.type(); }); }},
        {"NpcExpAward.type", 154, outside(154, "NpcExpAward", 11), [] {}},
        battleRow("BattleResult", "skiptype", 24,
                  [](DT_BattleResult& battle) { EXPECT_EQ(battle.getSkipType(), 0); }),
        battleRow("BattleResult", "battletype", 7,
                  [](DT_BattleResult& battle) { EXPECT_EQ(battle.getBattleType(), 0) << "a campaign level"; }),
        battleRow("BattleActionResult", "action", 3,
                  [](DT_BattleResult& battle) {
                      int turns = 0;
                      forEach<DT_BattleRoundResult>(battle.getRounds(), [&turns](DT_BattleRoundResult& round) {
                          forEach<DT_BattleActionResult>(round.getTurns(), [&turns](DT_BattleActionResult& turn) {
                              EXPECT_EQ(turn.getAction(), 0);
                              ++turns;
                          });
                      });
                      EXPECT_GT(turns, 0);
                  }),
        {"Mail.status", 23,
         [&] {
             mails = countAfterValid(23, [] { return me()->getMailList(); });
             return withValue(23, "Mail", 6);
         },
         [&] {
             EXPECT_GT(mails, 0u);
             EXPECT_EQ(countOf(me()->getMailList()), mails) << "every mail kept";
             forEach<MailInfo>(me()->getMailList(), [](MailInfo& mail) { EXPECT_EQ(mail.mailStatus, "0"); });
         }},
        {"Mail.type", 23,
         [&] {
             mails = countAfterValid(23, [] { return me()->getMailList(); });
             return withValue(23, "Mail", 7);
         },
         [&] {
             EXPECT_EQ(countOf(me()->getMailList()), mails) << "every mail kept";
             forEach<MailInfo>(me()->getMailList(), [](MailInfo& mail) { EXPECT_EQ(mail.mailType, 0); });
         }},
        {"Speak.channel", 30, outside(30, "Speak", 5),
         [] {
             marmot::MMArray* lines = me()->getSpeakMsgList();
             ASSERT_GT(countOf(lines), 0u);
             EXPECT_EQ(static_cast<Speaks*>(lines->lastObject())->channel, 1);
         }},
        {"SendGhostResult.error", 219,
         [&] {
             xintu = TempleManager::shareManager()->getXintuCount();
             return withValue(219, "SendGhostResult", 1);
         },
         [&] {
             // Its default is success; a newer server's error code is none.
             EXPECT_EQ(TempleManager::shareManager()->getXintuCount(), xintu);
             EXPECT_EQ(road->toast(), "");
         }},
        {"UseActivationCode.result", 284,
         [&] {
             EXPECT_TRUE(road->openKeptPopup(ReplyRoad::KeptPopup::GiftCode));
             return withValue(284, "UseActivationCode", 1);
         },
         [&] {
             // Its default is success; a newer server's result is none: the
             // popup stays open and nothing is said.
             EXPECT_EQ(road->keptPopup(), ReplyRoad::KeptPopup::GiftCode);
             EXPECT_EQ(road->toast(), "");
             road->closeKeptPopup();
         }},
        {"Others.status", 20,
         [&] {
             arena = countAfterValid(20, [] { return ArenaManager::shareManager()->getArenaList(); });
             return withValue(20, "Others", 11);
         },
         [&] {
             EXPECT_GT(arena, 0u);
             EXPECT_EQ(countOf(ArenaManager::shareManager()->getArenaList()), arena) << "every opponent kept";
             forEach<ArenaData>(ArenaManager::shareManager()->getArenaList(),
                                [](ArenaData& row) {
                                    if (!row.m_isMe) {
                                        EXPECT_EQ(row.m_status, "0");
                                    }
                                });
         }},
        {"Magic.category", 403,
         [&] {
             magics = countAfterValid(403, [] { return me()->getWugongList(); });
             return withValue(403, "Magic", 4);
         },
         [&] {
             EXPECT_GT(magics, 0u);
             EXPECT_EQ(countOf(me()->getWugongList()), magics) << "every magic item kept";
         }},
        {"Magic.equippart", 403,
         [&] {
             magics = countAfterValid(403, [] { return me()->getWugongList(); });
             return withValue(403, "Magic", 6);
         },
         [&] {
             EXPECT_EQ(countOf(me()->getWugongList()), magics) << "every magic item kept";
             forEach<MagicWeapon>(me()->getWugongList(), [](MagicWeapon& magic) { EXPECT_EQ(magic.equippart, "0"); });
         }},
        {"EquipMagic.equippart", 7,
         [] {
             // The hero puts on one of his magic items.
             P::EquipMagic notice;
             notice.set_label(0);
             MagicWeapon* magic = static_cast<MagicWeapon*>(me()->getWugongList()->objectAtIndex(0));
             magic->equippart = "2";
             notice.set_equipid(std::stoll(magic->instanceId));
             notice.set_equiptorid(std::stoll(me()->id));
             return schema().withValue(notice.SerializePartialAsString(), "EquipMagic", "EquipMagic", 8, kOutside);
         },
         [] {
             auto* magic = static_cast<MagicWeapon*>(me()->getWugongList()->objectAtIndex(0));
             EXPECT_EQ(magic->equiptorid, me()->id);
             EXPECT_EQ(magic->equippart, "0");
         }},
        {"Book.equippart", 158, outside(158, "Book", 7), [] {}},
        {"EquipBook.equippart", 0, nullptr,
         [] {
             expectKeptAtDefault<P::EquipBook>("EquipBook", 8, 0,
                                               [](const P::EquipBook& m) { return m.equippart(); });
         }},
        buffRow(0, "three"),
        buffRow(1, "fifteen"),
        buffRow(2, "thirty"),
        {"Login.error", 1,
         [&] {
             posts.reset(new marmot::test::NotificationLog({"UILoginResult"}));
             return withValue(1, "Login", 3);
         },
         [&] {
             ASSERT_EQ(posts->count("UILoginResult"), 1u);
             auto* result = dynamic_cast<marmot::MMString*>(posts->entries().back().object);
             ASSERT_NE(result, nullptr);
             EXPECT_EQ(result->getString(), "1") << "no error: signed in";
         }},
        // The one exception: an error newer than the client's table is a
        // refusal, not the default's success (IncompleteReplies).
        {"CreateCharacterResult.error", 16,
         [] {
             EXPECT_FALSE(CharacterController::getCreateRoleFlag());
             return withValue(16, "CreateCharacterResult", 101);
         },
         [] { EXPECT_FALSE(CharacterController::getCreateRoleFlag()) << "a refusal: no hero is made"; }},
        {"GeneralError.error", 1001,
         [&] { return withValue(1001, "GeneralError", 1); },
         [&] {
             P::GeneralError error;
             ASSERT_TRUE(error.ParsePartialFromString(road->validBody(1001)));
             ASSERT_FALSE(error.message().empty());
             EXPECT_EQ(road->toast(), error.message());
         }},
        {"Entity.entitytype", 19, outside(19, "Entity", 2), [] {}},
        {"Award.entitytype", 94, outside(94, "Award", 32), [] {}},
        {"TopUpAward.entitytypelist", 347,
         [&] {
             tiers = countAfterValid(347, [] { return me()->topUpAwards; });
             return withValue(347, "TopUpAward", 3);
         },
         [&] {
             EXPECT_GT(tiers, 0u);
             EXPECT_EQ(countOf(me()->topUpAwards), tiers) << "every tier kept";
         }},
        {"Others.friendtype", 26,
         [&] {
             friends = countAfterValid(26, [] { return me()->getFriendsList(); });
             return withValue(26, "Others", 12);
         },
         [&] {
             EXPECT_GT(friends, 0u);
             EXPECT_EQ(countOf(me()->getFriendsList()), friends) << "every friend kept";
             forEach<FriendArena>(me()->getFriendsList(),
                                  [](FriendArena& one) { EXPECT_EQ(one.friendType, FRIEND_FOLLOWED); });
         }},
        {"ShareGameStatus.canshare", 1300, outside(1300, "ShareGameStatus", 1), [] {}},
        {"ShareGameResult.canshare", 1301, outside(1301, "ShareGameResult", 1), [] {}},
    };

    // The table covers every enumeration field of the schema.
    std::set<std::string> fields;
    std::set<std::string> enumerations;
    for (const auto& field : schema().enumFields()) {
        fields.insert(field.message + "." + field.field.name);
        enumerations.insert(field.field.type);
    }
    EXPECT_EQ(fields.size(), 29u);
    EXPECT_EQ(enumerations.size(), 22u);
    std::set<std::string> covered;
    for (const Row& row : rows) covered.insert(row.field);
    EXPECT_EQ(covered, fields);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        road->restore();
        if (row.type == 0) {
            row.check();
            continue;
        }
        const std::string body = row.body();
        const std::string log = deliver(row.type, body);
        EXPECT_EQ(refusals(log), 0) << log;
        EXPECT_EQ(road->modelProblem(), "");
        row.check();
        posts.reset();
    }
    road->restore();
}

// Every reply type, with each enumeration field its body holds outside its
// enumeration, and with fields its messages do not declare: refused no more
// often than its valid body, and the model holds together.
TEST_F(ReplyEnumerations, ANewerServersBodiesAreRefusedNoMoreThanTheValidOnes)
{
    int bodies = 0;
    for (int id : ReplyRoad::typeIds()) {
        const std::string message = ReplySchema::messageOfType(id);
        const std::string valid = road->validBody(id);
        if (message.empty() || valid.empty()) continue;
        road->restore();
        const int refusedValid = refusals(deliver(id, valid));
        std::vector<std::pair<std::string, std::string>> newer{
            {"undeclared fields", schema().withUndeclared(valid, message)}};
        for (const auto& site : schema().enumFields()) {
            int changed = 0;
            const std::string body = schema().withValue(valid, message, site.message, site.field.number, kOutside,
                                                        &changed);
            if (changed > 0) newer.emplace_back(site.message + "." + site.field.name + " outside", body);
        }
        for (const auto& body : newer) {
            road->restore();
            const std::string log = deliver(id, body.second);
            EXPECT_LE(refusals(log), refusedValid) << nameOf(id) << " (" << id << "), " << body.first << "\n" << log;
            EXPECT_EQ(road->modelProblem(), "") << nameOf(id) << ", " << body.first;
            ++bodies;
        }
    }
    EXPECT_GT(bodies, 300);
    road->restore();
}

// Another message's body is still refused where a list replaces the
// player's: a field the message declares arriving in another wire type.
TEST_F(ReplyEnumerations, AFieldInAnotherWireTypeIsAnotherMessagesBody)
{
    P::GetMails box;
    ASSERT_TRUE(box.ParsePartialFromString(road->validBody(23)));
    ASSERT_GT(box.maillist_size(), 0);
    EXPECT_TRUE(replybody::ownFields(box, box.maillist()));
    // A newer server's mail: an outside status and a new field.
    P::GetMails newer;
    ASSERT_TRUE(newer.ParsePartialFromString(schema().withUndeclared(withValue(23, "Mail", 6), "GetMails")));
    EXPECT_TRUE(replybody::ownFields(newer, newer.maillist()));
    EXPECT_TRUE(replybody::outsideEnumeration(newer.maillist(0), 6));
    // The mail's id (an int64) as text, its content (a string) as a number.
    for (const std::string& foreign : {std::string("\x0a\x02\x0a\x00", 4), std::string("\x0a\x02\x60\x05", 4)}) {
        P::GetMails other;
        ASSERT_TRUE(other.ParsePartialFromString(road->validBody(23) + foreign));
        EXPECT_FALSE(replybody::ownFields(other, other.maillist()));
    }

    const unsigned int before = me()->getMailList()->count();
    const std::string log = deliver(23, road->validBody(1));  // the login reply's body
    EXPECT_NE(log.find("another message's body"), std::string::npos) << log;
    EXPECT_EQ(me()->getMailList()->count(), before);
}
