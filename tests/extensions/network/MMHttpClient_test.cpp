#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "standin/StandInHttpServer.h"
#include "tests/support/Waits.h"

using marmot::MMObject;
using marmot::MMScheduler;
using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;
using standin::StandInHttpReply;
using standin::StandInHttpRequest;
using standin::StandInHttpServer;

namespace {

// Holds copies of the response's values, so the assertions do not depend on the response outliving
// its callback.
struct Delivery {
    std::string tag;
    bool succeeded;
    int code;
    std::string body;
    std::string error;
};

class Receiver : public MMObject {
public:
    void onResponse(MMHttpClient* client, MMHttpResponse* response)
    {
        const std::vector<char>* data = response->getResponseData();
        // The body is built from the iterator range rather than from a C string, so zero bytes
        // inside it are kept.
        deliveries.push_back(Delivery{response->getHttpRequest()->getTag(), response->isSucceed(),
                                      response->getResponseCode(), std::string(data->begin(), data->end()),
                                      response->getErrorBuffer()});
        if (resendOnce) {
            // Cleared before sending, so the answer to the second request does not send a third.
            resendOnce = false;
            MMHttpRequest* again = response->getHttpRequest();
            again->setTag("again");
            client->send(again);
        }
    }
    // In this form the response arrives as an untyped pointer and has to be cast back. Body and
    // error are recorded as empty, so tests using it can check only tag, success and code.
    void onOldForm(marmot::MMNode* node, void* data)
    {
        auto* response = static_cast<MMHttpResponse*>(data);
        deliveries.push_back(Delivery{response->getHttpRequest()->getTag(), response->isSucceed(),
                                      response->getResponseCode(), "", ""});
    }

    std::vector<Delivery> deliveries;
    bool resendOnce = false;
};

// Picks the reply by path. A path with no rule gets status 200 and a body that names it, which
// lets a test see which address was finally fetched.
standin::StandInHttpReply route(const standin::StandInHttpRequest& request)
{
    if (request.path == "/missing") {
        return standin::StandInHttpReply{404, "no page here", {}, false};
    }
    if (request.path == "/moved") {
        return standin::StandInHttpReply{302, "", {"Location: /final"}, false};
    }
    // The true flag holds the reply back until the test calls releaseHeldReplies.
    if (request.path == "/slow") {
        return standin::StandInHttpReply{200, "late", {}, true};
    }
    if (request.path == "/big" || request.path == "/big-unannounced") {
        standin::StandInHttpReply reply{200, std::string(5000, 'x'), {}, false};
        // The same 5000 bytes are sent with or without a length in advance, so both ways of
        // hitting the size cap can be tested.
        reply.unannounced = request.path == "/big-unannounced";
        return reply;
    }
    if (request.path == "/echo") {
        return standin::StandInHttpReply{200, request.method + " " + request.body, {}, false};
    }
    return standin::StandInHttpReply{200, "body of " + request.path, {}, false};
}

class MMHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        scheduler = new MMScheduler();
        // Must come before the first getInstance call of the test, so that the client runs on this
        // scheduler.
        MMHttpClient::setSchedulerForInstance(scheduler);
        receiver = new Receiver();
        // A timer's first step only starts its clock: run the delivery step
        // once while idle (it pauses itself again) so every later frame counts.
        MMHttpClient* client = MMHttpClient::getInstance();
        scheduler->resumeTarget(client);
        scheduler->update(1.0f / 30);
        scheduler->update(1.0f / 30);
        ASSERT_TRUE(scheduler->isTargetPaused(client));
    }

    void TearDown() override
    {
        // The client goes first, while its scheduler, the receiver and the server still exist. The
        // scheduler pointer it was given is then cleared, so the next test cannot pick up a
        // released one.
        MMHttpClient::destroyInstance();
        MMHttpClient::setSchedulerForInstance(nullptr);
        server.stop();
        receiver->release();
        // Null when a test has already released the scheduler itself.
        if (scheduler) scheduler->release();
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }

    // The caller owns the returned request and normally passes it to sendAndRelease, which gives
    // that reference up.
    MMHttpRequest* makeRequest(MMHttpRequest::HttpRequestType type, const std::string& path, const char* tag)
    {
        MMHttpRequest* request = new MMHttpRequest();
        request->setRequestType(type);
        request->setUrl((server.baseUrl() + path).c_str());
        request->setTag(tag);
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        return request;
    }

    void sendAndRelease(MMHttpRequest* request)
    {
        MMHttpClient::getInstance()->send(request);
        // From here on the request lives on the client's own reference, through the transfer and
        // the callback.
        request->release();
    }

    // One frame of the main loop: the scheduler's step, then the pool drain.
    void frame()
    {
        scheduler->update(1.0f / 30);
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }

    void transfersDone()
    {
        // Waits for the network part only. The responses are still queued afterwards and need
        // calls to frame to be delivered.
        ASSERT_TRUE(MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
    }

    standin::StandInHttpServer server{route};
    MMScheduler* scheduler = nullptr;
    Receiver* receiver = nullptr;
};

}  // namespace

TEST_F(MMHttpClientTest, FifoOrderOneDeliveryPerFrame)
{
    MMHttpClient* client = MMHttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    EXPECT_TRUE(client->getSslVerification());
    // An idle client must not be stepped; sending has to wake it.
    EXPECT_TRUE(scheduler->isTargetPaused(client));

    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/one", "1"));
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/two", "2"));
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/three", "3"));
    transfersDone();
    // All three transfers are finished before the first frame, so the count growing 1, 2, 3 is due
    // to the limit of one per frame and not to network timing.
    for (size_t n = 1; n <= 3; n++) {
        frame();
        ASSERT_EQ(receiver->deliveries.size(), n);
    }
    // A further frame with an empty queue must deliver nothing twice.
    frame();
    EXPECT_EQ(receiver->deliveries.size(), 3u);
    const char* expected[] = {"1", "2", "3"};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(receiver->deliveries[i].tag, expected[i]);
        EXPECT_TRUE(receiver->deliveries[i].succeeded);
        EXPECT_EQ(receiver->deliveries[i].code, 200);
    }
    EXPECT_EQ(receiver->deliveries[1].body, "body of /two");
    // Nothing outstanding: the delivery step pauses itself.
    EXPECT_TRUE(scheduler->isTargetPaused(client));
}

TEST_F(MMHttpClientTest, StatusOtherThan200IsFailureWithItsBody)
{
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/missing", "404"));
    transfersDone();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 1u);
    EXPECT_FALSE(receiver->deliveries[0].succeeded);
    EXPECT_EQ(receiver->deliveries[0].code, 404);
    // The server's body is still handed over although the response counts as failed.
    EXPECT_EQ(receiver->deliveries[0].body, "no page here");
}

TEST_F(MMHttpClientTest, TransportFailuresReportNoStatus)
{
    MMHttpRequest* refused = new MMHttpRequest();
    refused->setRequestType(MMHttpRequest::kHttpGet);
    // Nothing listens on this port, so the connection itself fails.
    refused->setUrl(("http://127.0.0.1:" + std::to_string(standin::StandInHttpServer::unusedPort()) + "/x").c_str());
    refused->setTag("refused");
    refused->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    sendAndRelease(refused);

    // Only web addresses are fetched.
    MMHttpRequest* file = new MMHttpRequest();
    file->setRequestType(MMHttpRequest::kHttpGet);
    file->setUrl("file:///etc/hostname");
    file->setTag("file");
    file->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    sendAndRelease(file);

    // A request without a method is not transferred and is a failure.
    MMHttpRequest* untyped = makeRequest(MMHttpRequest::kHttpUnkown, "/never", "untyped");
    sendAndRelease(untyped);
    transfersDone();
    // Three failures need three frames, since failed requests are delivered through the same
    // queue.
    frame();
    frame();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 3u);
    for (const Delivery& d : receiver->deliveries) {
        EXPECT_FALSE(d.succeeded) << d.tag;
        // -1 stands where no HTTP status was received, which sets these apart from a 404, where
        // the server did answer.
        EXPECT_EQ(d.code, -1) << d.tag;
        EXPECT_FALSE(d.error.empty()) << d.tag;
        EXPECT_TRUE(d.body.empty()) << d.tag;
    }
    // Delivery follows the order of sending, so index 2 is the request without a method.
    EXPECT_EQ(receiver->deliveries[2].error, "request type not set");
    // Neither the file address nor the untyped request may have reached the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MMHttpClientTest, RedirectsFollowedForGetOnly)
{
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/moved", "get"));
    MMHttpRequest* post = makeRequest(MMHttpRequest::kHttpPost, "/moved", "post");
    post->setRequestData("x=1", 3);
    sendAndRelease(post);
    transfersDone();
    frame();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 2u);
    EXPECT_TRUE(receiver->deliveries[0].succeeded);
    // The body names /final, which proves that the redirect was followed and not just reported.
    EXPECT_EQ(receiver->deliveries[0].body, "body of /final");
    EXPECT_FALSE(receiver->deliveries[1].succeeded);
    // The POST keeps the 302 as its result, and being other than 200 it is a failure.
    EXPECT_EQ(receiver->deliveries[1].code, 302);
}

TEST_F(MMHttpClientTest, PostCarriesBodyAndHeaderLines)
{
    // Recording has to be on before the requests are sent, as their headers are read back below.
    server.record();
    MMHttpRequest* post = makeRequest(MMHttpRequest::kHttpPost, "/echo", "post");
    post->setHeaders({"Content-Type:application/json", "X-Trace: 7"});
    // The zero byte in the middle tests that the length counts, not the terminator. The array has
    // 13 bytes: 7 of JSON, the zero, 4 of tail and the closing zero that the literal adds.
    // Subtracting 1 sends 12.
    const char body[] = "{\"a\":1}\0tail";
    post->setRequestData(body, sizeof(body) - 1);
    sendAndRelease(post);
    MMHttpRequest* put = makeRequest(MMHttpRequest::kHttpPut, "/echo", "put");
    put->setRequestData("p", 1);
    sendAndRelease(put);
    MMHttpRequest* del = makeRequest(MMHttpRequest::kHttpDelete, "/echo", "delete");
    sendAndRelease(del);
    transfersDone();
    frame();
    frame();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 3u);
    EXPECT_EQ(receiver->deliveries[0].body, std::string("POST ") + std::string(body, sizeof(body) - 1));
    EXPECT_EQ(receiver->deliveries[1].body, "PUT p");
    // No data was set, so the echo is the method and the separating space with nothing after it.
    EXPECT_EQ(receiver->deliveries[2].body, "DELETE ");
    std::vector<standin::StandInHttpRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    // One header line was given without a space after the colon and one with it; both values
    // arrive without a leading space. The names are looked up in lower case.
    EXPECT_EQ(seen[0].headers["content-type"], "application/json");
    EXPECT_EQ(seen[0].headers["x-trace"], "7");
}

TEST_F(MMHttpClientTest, HoldsTargetAndAllowsResendFromCallback)
{
    // The owner lets go of its receiver right after sending.
    Receiver* owned = new Receiver();
    // Makes the first callback send the same request object again, under the tag "again".
    owned->resendOnce = true;
    MMHttpRequest* request = new MMHttpRequest();
    request->setRequestType(MMHttpRequest::kHttpGet);
    request->setUrl((server.baseUrl() + "/first").c_str());
    request->setTag("first");
    request->setResponseCallback(owned, httpresponse_selector(Receiver::onResponse));
    owned->retain();  // kept only to read the result
    owned->release();
    sendAndRelease(request);
    // A request without a callback is transferred and dropped unseen.
    MMHttpRequest* silent = new MMHttpRequest();
    silent->setRequestType(MMHttpRequest::kHttpGet);
    silent->setUrl((server.baseUrl() + "/silent").c_str());
    sendAndRelease(silent);
    transfersDone();
    // This frame delivers the first response, and its callback sends again. Only then is there a
    // new transfer for the next wait.
    frame();
    transfersDone();
    frame();
    // Up to three responses can take a frame here: the first, the silent one and the repeated one.
    frame();
    ASSERT_EQ(owned->deliveries.size(), 2u);
    EXPECT_EQ(owned->deliveries[0].tag, "first");
    EXPECT_EQ(owned->deliveries[1].tag, "again");
    EXPECT_TRUE(owned->deliveries[1].succeeded);
    // The silent request counts here although it left no delivery: /first twice and /silent once.
    EXPECT_EQ(server.requestCount(), 3u);
    owned->release();
}

TEST_F(MMHttpClientTest, OlderCallbackFormGetsTheResponse)
{
    MMHttpRequest* request = makeRequest(MMHttpRequest::kHttpGet, "/old", "old");
    // Replaces the callback that makeRequest has already set, so only the older form may be
    // called.
    request->setResponseCallback(receiver, callfuncND_selector(Receiver::onOldForm));
    sendAndRelease(request);
    transfersDone();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 1u);
    EXPECT_EQ(receiver->deliveries[0].tag, "old");
    EXPECT_EQ(receiver->deliveries[0].code, 200);
}

TEST_F(MMHttpClientTest, ReadTimeOutEndsASlowAnswer)
{
    MMHttpClient* client = MMHttpClient::getInstance();
    client->setTimeoutForRead(1);
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/slow", "slow"));
    // The wait comes before the held reply is released, so the transfer can only end through the
    // read limit. In the other order the answer could arrive in time.
    transfersDone();
    server.releaseHeldReplies();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 1u);
    EXPECT_FALSE(receiver->deliveries[0].succeeded);
    EXPECT_EQ(receiver->deliveries[0].code, -1);
    EXPECT_FALSE(receiver->deliveries[0].error.empty());
}

TEST_F(MMHttpClientTest, ResponsesLargerThanTheCapFail)
{
    MMHttpClient* client = MMHttpClient::getInstance();
    EXPECT_EQ(client->getMaxResponseSize(), 64u << 20);
    client->setMaxResponseSize(5000);
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/big", "at the cap"));
    // The first transfer must be over before the cap is lowered, or it could be judged by the new
    // value.
    transfersDone();
    client->setMaxResponseSize(4999);
    // Announced by its length, or only found out while it arrives.
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/big", "announced"));
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/big-unannounced", "unannounced"));
    transfersDone();
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(receiver->deliveries.size(), 3u);
    // The cap is inclusive: 5000 bytes pass a cap of 5000, and the same body fails at 4999.
    EXPECT_TRUE(receiver->deliveries[0].succeeded);
    EXPECT_EQ(receiver->deliveries[0].body.size(), 5000u);
    for (size_t i = 1; i < 3; ++i) {
        const Delivery& d = receiver->deliveries[i];
        EXPECT_FALSE(d.succeeded) << d.tag;
        EXPECT_EQ(d.code, -1) << d.tag;
        EXPECT_EQ(d.error, "response larger than 4999 bytes") << d.tag;
        // A failed response may still carry what arrived before the cut, but never more than the
        // cap.
        EXPECT_LE(d.body.size(), 4999u) << d.tag;
    }
}

TEST_F(MMHttpClientTest, ARequestsOwnTimeOutWinsOverTheClients)
{
    // With 60 on the client and 1 on the request, finishing while the reply is still held shows
    // that the request's value was used.
    MMHttpClient::getInstance()->setTimeoutForRead(60);
    MMHttpRequest* request = makeRequest(MMHttpRequest::kHttpGet, "/slow", "own limit");
    request->setTimeout(1);
    EXPECT_EQ(request->getTimeout(), 1);
    sendAndRelease(request);
    transfersDone();
    server.releaseHeldReplies();
    frame();
    ASSERT_EQ(receiver->deliveries.size(), 1u);
    EXPECT_FALSE(receiver->deliveries[0].succeeded);
    EXPECT_EQ(receiver->deliveries[0].code, -1);
}

// The client's shut-down ends the HTTP client after the frame loop, when the
// director has let its scheduler go.
TEST_F(MMHttpClientTest, DestroyInstanceAfterTheSchedulersOwnerHasLetItGo)
{
    sendAndRelease(makeRequest(MMHttpRequest::kHttpGet, "/one", "1"));
    transfersDone();
    frame();
    // Having delivered once, the client has really been running on the scheduler that is now let
    // go.
    ASSERT_EQ(receiver->deliveries.size(), 1u);
    // As the director's purge releases its scheduler before the shut-down;
    // a use of the freed scheduler is the sanitizers' to report.
    scheduler->release();
    // Keeps TearDown from releasing the scheduler a second time.
    scheduler = nullptr;
    // TearDown calls this again, so a call with no instance left must do nothing harmful.
    MMHttpClient::destroyInstance();
}
