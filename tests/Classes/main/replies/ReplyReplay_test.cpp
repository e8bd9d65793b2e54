// Every message type of the type table through the client's own road while a
// screen of its feature is open: the empty body, the valid body cut short,
// the valid body with only its required fields, and another type's valid
// body. The handlers registered at start-up answer whatever they observe;
// afterwards the player model still holds together and the screen still
// answers a tap. Then the mends of what this found, one case each.

#include "ReplyRoadTest.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/main/Msgs.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/ReplyRoad.h"
#include "tests/support/game/ReplySchema.h"

using marmot::test::ReplyRoad;
using marmot::test::ReplySchema;

namespace {

// The screen a type's feature shows its replies on; types not listed go to
// the home screen.
int screenOf(int typeId)
{
    const struct {
        int panel;
        std::vector<int> types;
    } screens[] = {
        {1, {2, 4, 8, 13, 157, 158, 511}},                                        // lineup
        {2, {14, 51, 151, 152, 154, 156, 451, 452, 453, 454}},                    // campaign
        {3, {461, 462, 463}},                                                     // trials
        {5, {20, 101, 102, 155, 159, 1245}},                                      // arena
        {6, {62, 63, 171, 172, 173, 341, 342, 1170, 1171, 1225}},                 // shop
        {7, {18, 19, 61, 301}},                                                   // bag
        {8, {21, 22, 23, 24, 29}},                                                // mail
        {9, {25, 26, 28, 33}},                                                    // friends
        {10, {30, 31}},                                                           // chat
        {12, {9, 15, 41, 42, 43, 71, 72, 161, 162, 163, 164, 302, 321, 1151, 1152}},  // companions
        {13, {5, 6, 10, 261, 501, 502, 1180, 1246}},                              // equipment
        {14, {3, 7, 11, 262, 503}},                                               // magic items
        {15, {121, 124, 126, 127, 130, 133, 134, 223, 263, 1228}},                // mounts
        {16, {111, 112, 113, 115, 116, 1006}},                                    // six-path tower
        {17, {213, 214, 215, 216, 217, 218, 219, 221, 222, 224, 1200, 1201, 1202, 1203, 1204, 1205,
              1206, 1207, 1208, 1209, 1210, 1211, 1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1223}},
        {18, {91, 92, 93, 94, 153, 191, 192, 193, 194, 271, 272, 283, 331, 332, 343, 344, 345, 346, 347,
              348, 349, 350, 353, 354, 355, 356, 361, 471, 491, 492, 1101, 1102, 1110, 1111, 1120, 1121,
              1140, 1141, 1160, 1161, 1190, 1191}},                                 // events and welfare
        {19, {181, 407}},                                                         // collection book
    };
    for (const auto& screen : screens)
        for (int type : screen.types)
            if (type == typeId) return screen.panel;
    return 0;
}

class ReplyReplay : public ReplyRoadTest {
protected:
    // The player's figures and list sizes, to see whether a body changed them.
    static std::string figures()
    {
        Person* p = me();
        if (p == nullptr) return "no player";
        std::string out;
        for (const std::string* figure :
             {&p->id, &p->name, &p->level, &p->exp, &p->nextLevelExp, &p->dollar, &p->coin, &p->vip, &p->vipExp,
              &p->stamina, &p->qi, &p->merit, &p->battlePower, &p->templeLevel, &p->godStamina})
            out += *figure + "|";
        for (marmot::MMArray* list : {p->getNpcList(), p->getEquipList(), p->getWugongList(), p->getHorseList(2),
                                      p->getItemList(), p->getSoulNPCList()})
            out += std::to_string(list ? list->count() : 0) + "|";
        return out;
    }
};

}  // namespace

TEST_F(ReplyReplay, EveryTypeTakesDamagedBodiesOnItsScreen)
{
    const std::vector<int> ids = ReplyRoad::typeIds();
    ASSERT_EQ(ids.size(), 205u);
    // Screen by screen: each screen opened once takes the bodies of all its
    // types (the model set back after each type's four), then must answer a
    // tap.
    std::map<int, std::vector<size_t>> byScreen;
    for (size_t i = 0; i < ids.size(); ++i) byScreen[screenOf(ids[i])].push_back(i);
    int fromWorld = 0;
    for (const auto& screen : byScreen) {
        const int shown = road->openPanel(screen.first);
        std::string types;
        for (size_t i : screen.second) {
            const int id = ids[i];
            const std::string valid = road->validBody(id);
            fromWorld += road->fromWorld(id) ? 1 : 0;
            const struct {
                const char* kind;
                std::string body;
            } bodies[] = {
                {"empty", std::string()},
                {"cut short", valid.substr(0, valid.size() / 2)},
                {"required fields only", ReplyRoad::requiredOnlyBody(id)},
                {"another type's body", road->validBody(ids[(i + 1) % ids.size()])},
            };
            // A body without the fields the message must have is refused
            // whole: the player's figures stay as they were.
            if (!ReplyRoad::requiredOnlyBody(id).empty()) {
                const std::string before = figures();
                road->deliver(id, std::string());
                EXPECT_EQ(figures(), before) << nameOf(id) << " (" << id << ") applied an empty body";
                road->restoreModel();
            }
            for (const auto& body : bodies) {
                road->deliver(id, body.body);
                EXPECT_EQ(road->modelProblem(), "") << nameOf(id) << " (" << id << "), " << body.kind;
            }
            road->frames(1);
            road->restoreModel();
            types += std::string(" ") + nameOf(id);
        }
        EXPECT_TRUE(road->answersTap()) << "panel " << shown << " (for " << screen.first << ") after" << types;
        road->restore();
    }
    // The world answers the login and a round of commands with real bodies;
    // the rest come from the schema.
    EXPECT_GT(fromWorld, 40);
}

TEST_F(ReplyReplay, UnknownIdsAreQueuedUnderTheirOwnNameAndChangeNothing)
{
    const std::string level = me()->level;
    const unsigned int companions = me()->getNpcList()->count();
    for (int id : {0, 12, 1009, 1302, -5}) {
        EXPECT_STREQ(nameOf(id), "DataUnkownType");
        road->deliver(id, road->validBody(1));
    }
    road->frames(2);
    EXPECT_EQ(me()->level, level);
    EXPECT_EQ(me()->getNpcList()->count(), companions);
    EXPECT_TRUE(road->answersTap());
}

// The body helpers build what the generated classes accept: the filled body
// and the required-only one parse complete, the latter with no optional
// field; dropping fields keeps the others intact.
TEST(ReplyBodies, FilledRequiredOnlyAndDropped)
{
    const ReplySchema& schema = ReplySchema::shared();
    ASSERT_TRUE(schema.ok());
    for (int id : ReplyRoad::typeIds()) {
        const std::string message = ReplySchema::messageOfType(id);
        if (!message.empty()) {
            EXPECT_NE(schema.message(message), nullptr) << id << " " << message;
        }
    }
    Vx::Protocol::Login login;
    ASSERT_TRUE(login.ParseFromString(schema.filled("Login")));
    EXPECT_TRUE(login.has_character());
    EXPECT_TRUE(login.has_needshowguide());
    ASSERT_TRUE(login.ParseFromString(schema.requiredOnly("Login")));
    EXPECT_FALSE(login.has_character());
    EXPECT_FALSE(login.has_errormessage());

    Vx::Protocol::AllNpc all;
    ASSERT_TRUE(all.ParseFromString(schema.filled("AllNpc")));
    ASSERT_EQ(all.npclist_size(), 2);
    const std::string both = all.SerializeAsString();
    ASSERT_EQ(marmot::test::splitWireFields(both).size(), 2u);
    Vx::Protocol::AllNpc one;
    ASSERT_TRUE(one.ParseFromString(marmot::test::dropWireFields(both, 1)));
    ASSERT_EQ(one.npclist_size(), 1);
    EXPECT_EQ(one.npclist(0).SerializeAsString(), all.npclist(1).SerializeAsString());
    // A body broken in its second field keeps the first.
    EXPECT_EQ(marmot::test::splitWireFields(both.substr(0, both.size() - 1)).size(), 1u);
}

// What the replay found, one case each: a companion list replaced while the
// lineup shows one of its members, and a new companion's reply without the
// companion.
TEST_F(ReplyReplay, MendedHandlers)
{
    ASSERT_EQ(road->openPanel(1), 1);
    ASSERT_NE(me()->currentNpc, nullptr);
    road->deliver(401, road->validBody(401));
    EXPECT_EQ(road->modelProblem(), "");
    EXPECT_EQ(me()->currentNpc, nullptr);

    const unsigned int companions = me()->getNpcList()->count();
    const unsigned int magic = me()->getWugongList()->count();
    Vx::Protocol::NewNpc onlyMagic;
    ASSERT_TRUE(onlyMagic.mutable_geniusmagic()->ParseFromString(ReplySchema::shared().filled("Magic")));
    const struct {
        const char* what;
        std::string body;
    } gains[] = {{"empty", std::string()}, {"innate magic item only", onlyMagic.SerializePartialAsString()}};
    for (const auto& gain : gains) {
        road->deliver(15, gain.body);
        EXPECT_EQ(me()->getNpcList()->count(), companions) << gain.what;
        EXPECT_EQ(me()->getWugongList()->count(), magic) << gain.what;
        EXPECT_EQ(road->modelProblem(), "") << gain.what;
    }
}
TEST_F(ReplyReplay, RankedEventScreensAndTheirPopupsTakeDamagedBodies)
{
    // Each screen or popup of the ranked event that reads a reply of its
    // own, opened as the fuzz target opens it, with that reply's bodies.
    using Popup = ReplyRoad::KeptPopup;
    const struct {
        int panel;
        Popup popup;
        const char* type;
    } screens[] = {
        {30, Popup::None, "XianWangBaoMing"},
        {31, Popup::None, "XianWangLast"},
        {30, Popup::RankedHistory, "XianWangHistory"},
        {31, Popup::RankedBet, "XianWangXiaZhu"},
    };
    const std::vector<int> ids = ReplyRoad::typeIds();
    for (const auto& screen : screens) {
        int id = -1;
        for (int candidate : ids)
            if (std::string(nameOf(candidate)) == screen.type) id = candidate;
        ASSERT_NE(id, -1) << screen.type;
        // The bracket's screen names itself the home page's type.
        EXPECT_EQ(road->openPanel(screen.panel), 30) << screen.type;
        ASSERT_TRUE(road->openKeptPopup(screen.popup)) << screen.type;
        const std::string valid = road->validBody(id);
        for (const std::string& body : {std::string(), valid.substr(0, valid.size() / 2), valid,
                                        road->validBody(ids[0])}) {
            road->closePopups();
            ASSERT_EQ(road->keptPopup(), screen.popup) << screen.type;
            road->deliver(id, body);
            EXPECT_EQ(road->modelProblem(), "") << screen.type;
        }
        road->frames(1);
        road->closeKeptPopup();
        EXPECT_TRUE(road->answersTap()) << screen.type;
        road->restore();
    }
}
