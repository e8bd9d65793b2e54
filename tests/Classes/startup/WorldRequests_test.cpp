// The stand-in world trusts no request: on its real servers on 127.0.0.1, a
// request or command line it cannot read (a broken escape in the channel
// check's query, a publisher call whose fields are no text, a command's
// argument out of its range or no number at all) is refused with the answer
// the client handles, and a reply that throws fails only its own request:
// the game server answers it with its error reply, the HTTP services with
// an error status, the log says why, and every server goes on answering.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/JsonText.h"
#include "standin/StandInPublisherService.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "tests/support/game/KitScreen.h"

namespace {

using marmot::test::GameLine;
using marmot::test::http;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::kToken;
using standin::StandInGameServer;
using standin::StandInPublisherService;
using standin::StandInWorld;
using standin::WorldCharacter;
using standin::WorldState;

constexpr int kMagicEquipFrame = 7;

// What a command may move of the hero, as one text.
std::string books(const standin::WorldCharacter& hero)
{
    std::string text = "coin " + std::to_string(hero.coin) + " dollar " + std::to_string(hero.dollar);
    for (const auto& c : hero.companions) text += " c" + std::to_string(c.id) + "@" + std::to_string(c.position);
    for (const auto& i : hero.items) text += " i" + std::to_string(i.id) + "x" + std::to_string(i.count);
    for (const auto& e : hero.equipment) text += " e" + std::to_string(e.id) + "@" + std::to_string(e.wearer);
    for (const auto& m : hero.magic)
        text += " m" + std::to_string(m.id) + "@" + std::to_string(m.wearer) + ":" + std::to_string(m.part);
    for (const auto& h : hero.horses) text += " h" + std::to_string(h.id) + "@" + std::to_string(h.rider);
    return text;
}

class WorldRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::StandInWorld::Settings settings;
        ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(uikit::stagedResourceFolder(), settings));
        world.reset(new standin::StandInWorld(settings));
        world->setLog([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
        ASSERT_TRUE(world->start());
        const std::string base = world->serviceUrl();
        appPort = std::atoi(base.c_str() + base.rfind(':') + 1);
    }

    // Connection signed in as the demo account with a new hero.
    std::unique_ptr<GameLine> signIn()
    {
        world->withState([](standin::WorldState& state) { state.account("demo")->token = kToken; });
        std::unique_ptr<GameLine> line(new GameLine(world->gamePort()));
        std::string body;
        EXPECT_TRUE(line->open());
        EXPECT_TRUE(line->send(std::string("{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"") +
                               kToken + "\"}"));
        EXPECT_TRUE(line->next(kLoginFrame, body));
        EXPECT_TRUE(line->send("1 CreateCharacter 青云 10901"));
        EXPECT_TRUE(line->next(kHeroMadeFrame, body));
        return line;
    }

    standin::WorldCharacter hero()
    {
        return world->withState([](standin::WorldState& state) { return state.characters.begin()->second; });
    }

    bool logged(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<standin::StandInWorld> world;
    int appPort = 0;

private:
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

const char* const kChannelCheck = "/achieve-kq-master/asset/cavlo/loginios";

TEST_F(WorldRequestsTest, AChannelCheckWhoseUserIdIsNoQueryValueIsRefusedAndTheServiceGoesOn)
{
    for (const char* query : {"userId=%zz", "userId=ab%4", "userId=%", "userId=a%00b", "userId=%g1"}) {
        SCOPED_TRACE(query);
        const auto answer = http(appPort, "GET", std::string(kChannelCheck) + "?" + query);
        EXPECT_EQ(answer.first, 200);
        EXPECT_EQ(answer.second, "0");
    }
    EXPECT_TRUE(logged("channel sign-in refused"));
    world->withState([](standin::WorldState& state) { EXPECT_EQ(state.account("ab"), nullptr); });
    // A good check after them is answered with its token.
    const auto answer = http(appPort, "GET", std::string(kChannelCheck) + "?userId=1_%E7%8E%A9%E5%AE%B6");
    EXPECT_EQ(answer.first, 200);
    EXPECT_EQ(answer.second.size(), 32u);
    world->withState([](standin::WorldState& state) { EXPECT_NE(state.account("1_玩家"), nullptr); });
}

TEST_F(WorldRequestsTest, APublisherCallWhoseFieldsAreNoTextIsRefusedAndTheServiceGoesOn)
{
    standin::StandInPublisherService service(standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir()));
    service.addAccount("player", "123456");
    ASSERT_TRUE(service.start());
    const std::string base = service.webAddress();
    const int port = std::atoi(base.c_str() + base.rfind(':') + 1);
    // The sign-in's answer ("z": "1" signed in, "1002" refused).
    auto signInAs = [&](const std::string& fields) {
        const auto answer = http(port, "POST", "/sdkapi/login/dologin", service.codedReply(fields));
        std::string coded, json;
        Json::Value reply;
        if (answer.first != 200 || !service.decodeRequest(answer.second, coded, json) ||
            !standin::readJson(json, reply))
            return "status " + std::to_string(answer.first);
        return reply["z"].asString();
    };
    for (const char* fields : {"{\"z\":{\"a\":1},\"b\":\"123456\"}", "{\"z\":\"player\",\"b\":[1,2]}", "[1,2]",
                               "[{\"z\":\"player\"}]", "\"player\""}) {
        SCOPED_TRACE(fields);
        EXPECT_EQ(signInAs(fields), "1002");
    }
    EXPECT_EQ(signInAs("{\"z\":\"player\",\"b\":\"123456\"}"), "1");
}

TEST_F(WorldRequestsTest, AMagicItemPutOnOutsideItsPartsIsRefusedAndTheWorldGoesOn)
{
    std::unique_ptr<GameLine> line = signIn();
    const standin::WorldCharacter before = hero();
    ASSERT_FALSE(before.magic.empty());
    const std::string companion = std::to_string(before.companions.back().id);
    const std::string magic = std::to_string(before.magic.back().id);
    for (const char* part : {"16", "-1", "4", "4294967298"}) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(line->send("2 EquipMagic " + companion + " " + magic + " " + part));
        EXPECT_EQ(line->nextRefusal(), standin::kWorldCannotNow);
    }
    EXPECT_EQ(books(hero()), books(before));
    EXPECT_TRUE(logged("EquipMagic " + companion + " " + magic + " 16"));
    // The same item into a part of its slots is put on.
    std::string body;
    ASSERT_TRUE(line->send("3 EquipMagic " + companion + " " + magic + " 2"));
    ASSERT_TRUE(line->next(kMagicEquipFrame, body));
    Vx::Protocol::EquipMagic reply;
    ASSERT_TRUE(reply.ParseFromString(body));
    EXPECT_EQ(reply.label(), 0);
    EXPECT_EQ(hero().magic.back().part, 2);
}

// The argument readers the reply files share refuse a word that is no
// number, or a number past the range the command reads it in; the command
// gets the error reply and nothing of the hero moves.
TEST_F(WorldRequestsTest, ACommandWhoseArgumentIsNoNumberInItsRangeIsRefusedAndNothingMoves)
{
    std::unique_ptr<GameLine> line = signIn();
    const standin::WorldCharacter before = hero();
    const std::string companion = std::to_string(before.companions.back().id);
    const std::string magic = std::to_string(before.magic.back().id);
    const std::string item = std::to_string(before.items.front().id);
    const std::vector<std::string> lines = {
        "Buy 40006 4294967297",                          // a count past the int
        "Buy 40006 1x",                                  // no number
        "ChangeNpcPosition " + companion + "x 2",        // no id
        "RearrangeNpc " + companion + " 0 zz",           // a slot's id that is none
        "UseItemInBatch " + item + " 99999999999",       // a count past the int
        "LvUpMagic " + magic + " 1,zz",                  // a material that is no id
        "ReleaseSoul " + companion + ":0",               // an entry without its count
        "ReleaseSoul " + companion + ":0:1e3",           // a count that is no number
        "upgradeActorRank 99999999999999999999 false",  // an id past 64 bits
        "EquipMagic " + companion + " " + magic + " 2x", // a part that is no number
    };
    int sequence = 2;
    for (const std::string& command : lines) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(line->send(std::to_string(sequence++) + " " + command));
        EXPECT_EQ(line->nextRefusal(), standin::kWorldCannotNow);
        EXPECT_EQ(books(hero()), books(before));
    }
    EXPECT_TRUE(logged("not a number"));
    EXPECT_TRUE(logged("out of range"));
}

TEST(CommandArguments, AWordIsReadAsAWholeNumberWithinItsRange)
{
    using standin::commandNumber;
    EXPECT_EQ(standin::commandNumber("12"), 12);
    EXPECT_EQ(standin::commandNumber("-3"), -3);
    EXPECT_EQ(standin::commandNumber("0007"), 7);
    EXPECT_EQ(standin::commandNumber("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(standin::commandNumber("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(standin::commandNumber("3", 0, 3), 3);
    for (const char* word : {"", "-", "12x", "x12", " 1", "1 ", "+1", "1e3", "0x10", "1.5", "9223372036854775808",
                             "-9223372036854775809", "99999999999999999999", "--1"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(standin::commandNumber(word), standin::CommandArgumentError);
    }
    EXPECT_THROW(standin::commandNumber("4", 0, 3), standin::CommandArgumentError);
    EXPECT_THROW(standin::commandNumber("-1", 0, 3), standin::CommandArgumentError);
    EXPECT_EQ(standin::intArgument("1 Buy 5 2147483647", 1), 2147483647);
    EXPECT_THROW(standin::intArgument("1 Buy 5 2147483648", 1), standin::CommandArgumentError);
    EXPECT_EQ(standin::numberArgument("1 Buy", 0), 0);  // missing: 0, as before
}

// A reply that throws, whatever its server: the game server answers the
// command with its error reply, the HTTP services with a 500, the log says
// which and why, and each goes on answering the next.
TEST_F(WorldRequestsTest, AReplyThatThrowsIsAnsweredWithAnErrorAndTheServersGoOn)
{
    std::unique_ptr<GameLine> line = signIn();
    world->gameServer().onCommand("Boom", [](const standin::StandInGameServer::Command&) -> std::vector<standin::StandInGameServer::Step> {
        throw std::out_of_range("a table row the reply looked up is missing");
    });
    world->appService().respondPath("/boom", [](const std::string&) -> standin::StandInAppService::Answer {
        throw 7;
    });

    ASSERT_TRUE(line->send("2 Boom 1"));
    EXPECT_EQ(line->nextRefusal(), standin::kWorldCannotNow);
    EXPECT_TRUE(logged("a table row the reply looked up is missing"));
    // The connection and the world go on.
    std::string body;
    ASSERT_TRUE(line->send("3 EquipMagic " + std::to_string(hero().companions.back().id) + " " +
                           std::to_string(hero().magic.back().id) + " 2"));
    EXPECT_TRUE(line->next(kMagicEquipFrame, body));

    EXPECT_EQ(http(appPort, "GET", "/boom?x=1").first, 500);
    EXPECT_TRUE(logged("request GET /boom?x=1 failed"));
    EXPECT_EQ(http(appPort, "GET", std::string(kChannelCheck) + "?userId=1_after").second.size(), 32u);

    standin::StandInPublisherService service(standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir()));
    service.setHandler("login/boom", [](const Json::Value&) -> standin::StandInPublisherService::Answer {
        throw std::logic_error("a publisher handler failed");
    });
    std::vector<std::string> told;
    std::mutex toldMutex;
    service.httpServer().setLog([&](const std::string& said) {
        std::lock_guard<std::mutex> lock(toldMutex);
        told.push_back(said);
    });
    ASSERT_TRUE(service.start());
    const std::string base = service.webAddress();
    const int port = std::atoi(base.c_str() + base.rfind(':') + 1);
    EXPECT_EQ(http(port, "POST", "/sdkapi/login/boom", service.codedReply("{}")).first, 500);
    EXPECT_EQ(http(port, "POST", "/sdkapi/login/logout", service.codedReply("{}")).first, 200);
    service.stop();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("a publisher handler failed"), std::string::npos);
}

}  // namespace
