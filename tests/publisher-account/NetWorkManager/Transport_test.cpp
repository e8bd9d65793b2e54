#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"
#include "publisher-account/NetWorkManager/HTTPFields.h"
#include "publisher-account/NetWorkManager/NetWorkManager.h"
#include "publisher-account/NetWorkManager/PnvNetTool.h"
#include "publisher-account/NetWorkManager/pnvLFCGzipUtillity.h"
#include "tests/publisher-account/PublisherFixture.h"

using standin::StandInHttpServer;
using standin::StandInPublisherService;

namespace {

// Counts callbacks instead of flagging them, so a callback that runs twice, or a success and a
// failure for one request, shows up in the numbers.
struct Outcome {
    int successes = 0;
    int failures = 0;
    Json::Value reply;
    DQNetError error;
};

class TransportTest : public publishertest::PublisherTest {
protected:
    // The callbacks keep a reference to outcome and run later, from settle(), so the Outcome must
    // be declared in the test body and outlive that call. The path is appended to the service's
    // base address as it stands.
    void post(DQPostClient* client, const std::string& path, const Json::Value& parameters, Outcome& outcome)
    {
        client->POST(
            service.baseUrl() + path, parameters,
            [&outcome](const Json::Value& reply) {
                outcome.successes++;
                outcome.reply = reply;
            },
            [&outcome](const DQNetError& error) {
                outcome.failures++;
                outcome.error = error;
            });
    }

    // Mixes non-ASCII text, a value long enough to push the Base64 past one line, and an integer
    // whose type must survive the trip.
    Json::Value longParameters()
    {
        Json::Value parameters(Json::objectValue);
        parameters["z"] = "玩家一号 player one";
        parameters["b"] = "a password long enough to need a second line of Base64";
        parameters["c"] = 4;
        return parameters;
    }
};

std::string zlibCompress(const std::string& bytes)
{
    // size goes in as the capacity and comes back as the length written. Without the resize below,
    // the result would keep unused zero bytes at its end.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(size);
    return out;
}

} // namespace

TEST_F(TransportTest, BodiesRoundTripThroughTheService)
{
    service.script("echo", {standin::StandInPublisherService::coded(R"({"z":"1","x":"好","n":[1,2]})")});
    Outcome outcome;
    post(NetWorkManager::sharedInstance(), "echo", longParameters(), outcome);
    settle();
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.reply["x"].asString(), "好");
    EXPECT_EQ(outcome.reply["n"][1].asInt(), 2);

    // Stops the test here if the count is wrong, because the next line indexes the first call.
    ASSERT_EQ(service.calls().size(), 1u);
    const standin::StandInPublisherService::Call call = service.calls()[0];
    EXPECT_EQ(call.contentType, "text/html");
    ASSERT_TRUE(call.decoded);
    Json::Value fields = standin::StandInPublisherService::fields(call);
    EXPECT_EQ(fields, longParameters());
    EXPECT_TRUE(fields["c"].isInt());
    // The Base64 breaks after 64 characters; CR and LF are coded like the others.
    const std::string keys = standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir()).keyArray;
    std::vector<std::string> numbers;
    // Drops the frame's first and last characters, leaving numbers joined by underscores.
    std::string text = call.codedText.substr(1, call.codedText.size() - 2);
    // The bound includes text.size() so the last piece is taken too. For "12_7", the pieces are 0
    // to 2 and 3 to 4; at then becomes 5, past the size of 4, and the loop ends.
    for (size_t at = 0, end; at <= text.size(); at = end + 1) {
        end = text.find('_', at);
        if (end == std::string::npos) end = text.size();
        numbers.push_back(text.substr(at, end - at));
    }
    // Guards the indexes below and also demands at least one number after the line break: 64
    // characters, CR, LF and one more make 67.
    ASSERT_GT(numbers.size(), 66u);
    // Each number is a character's code plus a key character's code. The key has 64 entries, so
    // position 64 starts again at keys[0] and position 65 uses keys[1]. With a key character of
    // code 65, CR (13) would be sent as 78.
    EXPECT_EQ(std::stoi(numbers[64]), '\r' + keys[0]);
    EXPECT_EQ(std::stoi(numbers[65]), '\n' + keys[1]);
}

TEST_F(TransportTest, FieldSettersDifferOnlyInWhatAnAbsentValueBecomes)
{
    Json::Value parameters(Json::objectValue);
    const Json::Value value("v");
    HTTPFields::setObjectForField(parameters, nullptr, "a");
    HTTPFields::setObjectForFKField(parameters, nullptr, "b");
    HTTPFields::setObjectForTMField(parameters, nullptr, "c");
    HTTPFields::setObjectForOPField(parameters, nullptr, "d");
    HTTPFields::setObjectForOPField(parameters, &value, "e");
    EXPECT_EQ(parameters["a"], Json::Value(""));
    EXPECT_TRUE(parameters["b"].isNull() && parameters.isMember("b"));
    EXPECT_EQ(parameters["c"], Json::Value(0));
    // Asked through isMember, since indexing a non-const Json::Value with a missing name would add
    // that name as null.
    EXPECT_FALSE(parameters.isMember("d"));
    EXPECT_EQ(parameters["e"], value);
}

TEST_F(TransportTest, GzipAndCodedRepliesRefuseBrokenInput)
{
    EXPECT_FALSE(pnvLFCGzipUtillity::gzipData("").has_value());
    // Empty input differs by direction: compressing it gives no value, while unpacking it gives a
    // present but empty string.
    EXPECT_EQ(pnvLFCGzipUtillity::uncompressZippedData(""), std::optional<std::string>(""));
    // Equal bytes shrink to a tiny stream, so unpacking has to produce far more output than it was
    // given.
    const std::string text(5000, 'q');
    EXPECT_EQ(pnvLFCGzipUtillity::uncompressZippedData(*pnvLFCGzipUtillity::gzipData(text)), text);
    // The same unpacking call must accept a zlib header as well as a gzip one.
    EXPECT_EQ(pnvLFCGzipUtillity::uncompressZippedData(zlibCompress(text)), text);
    // Incompressible bytes still fit the output.
    std::string noise;
    // Each byte is 138 further on modulo 251 (13, 151, 38, ...), so no value repeats within the
    // first 251 bytes.
    for (int i = 0; i < 300; i++) noise += static_cast<char>((i * 7919 + 13) % 251);
    EXPECT_EQ(pnvLFCGzipUtillity::uncompressZippedData(*pnvLFCGzipUtillity::gzipData(noise)), noise);
    const std::string zipped = standin::StandInPublisherService::gzip(text);
    // A stream cut in half must yield no value, not the part unpacked so far.
    EXPECT_FALSE(pnvLFCGzipUtillity::uncompressZippedData(zipped.substr(0, zipped.size() / 2)).has_value());

    Json::Value out;
    const std::string good = R"({"a":"b"})";
    EXPECT_TRUE(DecodeGzipBase64::decodingJSON(service.codedReply(good), out));
    EXPECT_EQ(out["a"].asString(), "b");
    // Each row spoils a different layer: the frame, the Base64, the JSON, the coding or the gzip
    // stream. A line break is refused here although the client's own requests contain them.
    struct Case {
        const char* what;
        std::string body;
    } refused[] = {
        {"empty frame", standin::StandInPublisherService::gzip("xy")},
        {"line break inside the Base64", standin::StandInPublisherService::gzip(service.codeText("eyJh\r\nIjoiYiJ9"))},
        {"not JSON", standin::StandInPublisherService::gzip(service.codeText("bm90IGpzb24="))},
        {"a bare number", standin::StandInPublisherService::gzip(service.codeText("NDI="))},
        {"plain gzip JSON", standin::StandInPublisherService::gzip(good)},
        {"not gzip", "garbage"},
        {"cut short", service.codedReply(good).substr(0, 12)},
    };
    for (const Case& c : refused) EXPECT_FALSE(DecodeGzipBase64::decodingJSON(c.body, out)) << c.what;
    // The two decoders are not interchangeable: each accepts the form that the other refuses.
    EXPECT_TRUE(DecodeGzipBase64::pnv_decodingJSON(standin::StandInPublisherService::gzip(good), out));
    EXPECT_FALSE(DecodeGzipBase64::pnv_decodingJSON(service.codedReply(good), out));
}

TEST_F(TransportTest, EachClientDecodesItsOwnReplyForm)
{
    const std::string json = R"({"code":"1"})";
    service.script("plain", {standin::StandInPublisherService::plain(json)});
    Outcome coded;
    Outcome plain;
    // Both clients post to the same path and differ only in the decoder applied to the reply, so
    // one fails where the other succeeds.
    post(NetWorkManager::sharedInstance(), "plain", Json::Value(Json::objectValue), coded);
    post(PnvNetTool::sharedInstance(), "plain", Json::Value(Json::objectValue), plain);
    settle();
    EXPECT_EQ(coded.failures, 1);
    EXPECT_EQ(coded.error.code, DQNetError::kUndecodableReply);
    EXPECT_EQ(plain.successes, 1);
    EXPECT_EQ(plain.reply["code"].asString(), "1");
}

TEST_F(TransportTest, AReplyInSeveralBlocksDecodesOnce)
{
    std::string big = R"({"z":"1","list":[)";
    for (int i = 0; i < 400; i++) big += (i ? "," : "") + std::to_string(i);
    big += "]}";
    standin::StandInPublisherService::Answer answer = standin::StandInPublisherService::coded(big);
    // Set before script(), because the braces there copy the answer. Decoding block by block would
    // fail or call back more than once; one success with all 400 entries shows the body was joined
    // first.
    answer.blocks = 4;
    service.script("blocks", {answer});
    Outcome outcome;
    post(NetWorkManager::sharedInstance(), "blocks", Json::Value(Json::objectValue), outcome);
    settle();
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(outcome.reply["list"].size(), 400u);
}

TEST_F(TransportTest, OverlappingRequestsKeepTheirOwnCallbacks)
{
    standin::StandInPublisherService::Answer first = standin::StandInPublisherService::coded(R"({"who":"first"})");
    // Holding the first reply lets the second request overtake it, which would expose callbacks
    // stored in one shared slot.
    first.hold = true;
    service.script("first", {first});
    service.script("second", {standin::StandInPublisherService::coded(R"({"who":"second"})")});
    Outcome one;
    Outcome two;
    post(NetWorkManager::sharedInstance(), "first", Json::Value(Json::objectValue), one);
    post(NetWorkManager::sharedInstance(), "second", Json::Value(Json::objectValue), two);
    frame();
    // Must come before settle(), which waits for the outstanding transfers, the held one included.
    service.releaseHeldReplies();
    settle();
    ASSERT_EQ(one.successes, 1);
    ASSERT_EQ(two.successes, 1);
    EXPECT_EQ(one.reply["who"].asString(), "first");
    EXPECT_EQ(two.reply["who"].asString(), "second");
}

TEST_F(TransportTest, ErrorsReachTheFailureCallbackWithACode)
{
    service.script("status", {standin::StandInPublisherService::raw(500, "server error")});
    service.script("garbage", {standin::StandInPublisherService::raw(200, "garbage")});
    Outcome status;
    Outcome garbage;
    Outcome unreachable;
    Outcome uncodable;
    post(NetWorkManager::sharedInstance(), "status", Json::Value(Json::objectValue), status);
    post(NetWorkManager::sharedInstance(), "garbage", Json::Value(Json::objectValue), garbage);
    // Called directly because post() would prefix the running service's address, and this request
    // needs a port where nothing listens.
    NetWorkManager::sharedInstance()->POST(
        "http://127.0.0.1:" + std::to_string(standin::StandInHttpServer::unusedPort()) + "/sdkapi/x",
        Json::Value(Json::objectValue), [&](const Json::Value&) { unreachable.successes++; },
        [&](const DQNetError& error) {
            unreachable.failures++;
            unreachable.error = error;
        });
    Json::Value broken(Json::objectValue);
    // These bytes are not valid UTF-8, so the request cannot be coded and, as checked at the end,
    // never reaches the service.
    broken["z"] = std::string("\xff\xfe");
    post(NetWorkManager::sharedInstance(), "never", broken, uncodable);
    // Reported from the main loop, not inside the call.
    EXPECT_EQ(uncodable.failures, 0);
    settle();

    EXPECT_EQ(status.failures, 1);
    EXPECT_EQ(status.error.code, 500);
    EXPECT_EQ(garbage.failures, 1);
    EXPECT_EQ(garbage.error.code, DQNetError::kUndecodableReply);
    EXPECT_EQ(unreachable.failures, 1);
    EXPECT_EQ(unreachable.error.code, DQNetError::kNoConnection);
    EXPECT_EQ(uncodable.failures, 1);
    EXPECT_EQ(uncodable.error.code, DQNetError::kUncodableRequest);
    // With one failure counted for each request above, a zero sum shows that none of them also
    // reported success.
    EXPECT_EQ(status.successes + garbage.successes + unreachable.successes + uncodable.successes, 0);
    EXPECT_TRUE(service.callsTo("never").empty());
}

TEST_F(TransportTest, MarkerWordBecomesTheBundleIdentifierWithoutDots)
{
    // Every occurrence is replaced, in the path and in the query. The fixture's bundle identifier
    // com.example.morvane loses its dots and becomes comexamplemorvane.
    EXPECT_EQ(NetWorkManager::relaceurlString("http://h/qbund/x?app=qbund"),
              "http://h/comexamplemorvane/x?app=comexamplemorvane");
    // Counts UTF-16 units, not bytes or characters: one for the letter, one for the Chinese
    // character and two for the emoji's surrogate pair.
    EXPECT_EQ(DecodeGzipBase64::getArrayFromStr("a中😀").size(), 4u);
    EXPECT_EQ(DecodeGzipBase64::getArray().size(), 64u);
}
