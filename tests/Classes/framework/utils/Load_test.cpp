// The download wrapper: one GET of the HTTP client saved to a file, the
// "50%" rewrite of URLs, and the outcome handed to its target exactly once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/framework/utils/Load.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "standin/StandInFileServer.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/Waits.h"

using namespace marmot;
using marmot::extension::MMHttpClient;

namespace {

// Passes the client's answer on to Load::parseData and names itself as the target of that second
// step too, so a test can count how often an outcome arrives.
struct Owner : MMObject {
    std::vector<std::string> paths;  // where each answer was saved
    std::vector<intptr_t> outcomes;
    std::string target;
    void answered(MMNode*, void* response)
    {
        // The target path is read when the answer arrives, not when the request is sent, so it
        // must stay unchanged until then. The outcome comes back packed in the pointer argument: 1
        // for a saved file, 0 for a failure.
        Load::parseData(response, target, this, callfuncND_selector(Owner::saved));
    }
    void saved(MMNode*, void* outcome) { outcomes.push_back(reinterpret_cast<intptr_t>(outcome)); }
};

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The paths the client asks for are what these tests read.
        server.record();
        scheduler = new MMScheduler();
        MMHttpClient::setSchedulerForInstance(scheduler);
        scheduler->resumeTarget(MMHttpClient::getInstance());
        owner = new Owner();
    }
    void TearDown() override
    {
        owner->release();
        // The client goes before the scheduler it was given, and the pool is popped after both
        // releases.
        MMHttpClient::destroyInstance();
        MMHttpClient::setSchedulerForInstance(nullptr);
        scheduler->release();
        MMPoolManager::sharedPoolManager()->pop();
        server.stop();
    }
    void settle()
    {
        // Each round waits for the transfers and then ticks the scheduler by hand, since no main
        // loop runs here. A failing ASSERT_TRUE leaves settle() only, and the calling test goes
        // on.
        for (int i = 0; i < 4; i++) {
            ASSERT_TRUE(MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
            scheduler->update(1.0f / 30);
        }
    }
    // Fetches `path` from the server into `target` with a fresh Load.
    void fetch(const std::string& path, const std::string& target)
    {
        owner->target = target;
        Load* load = new Load(server.baseUrl() + path);
        load->setResponseCallback(owner, callfuncND_selector(Owner::answered));
        load->load();
        load->destroy();  // the client keeps the request while it is under way
        settle();
    }

    test::ResourceFixture files;
    // Declared after files because its folder is built from files.root(), and members are
    // initialised in declaration order.
    standin::StandInFileServer server{files.root() + "/served"};
    MMScheduler* scheduler = nullptr;
    Owner* owner = nullptr;
};

TEST_F(LoadTest, SavesAnAnswerAndKeepsTheOldFileOnAFailure)
{
    // The length 8 is passed because the body starts with a zero byte; without it the string would
    // end up empty.
    server.put("v/a.bin", std::string("\0\1\2bytes", 8));
    server.put("v/empty", "");
    const std::string target = files.writablePath("a.bin");

    fetch("/v/a.bin", target);
    EXPECT_EQ(test::readFile(target), std::string("\0\1\2bytes", 8));
    fetch("/v/empty", files.writablePath("empty"));
    struct stat info;
    ASSERT_EQ(stat(files.writablePath("empty").c_str(), &info), 0) << "an empty body makes an empty file";
    EXPECT_EQ(info.st_size, 0);

    server.failNext("/v/a.bin", 1, 404);
    fetch("/v/a.bin", target);
    EXPECT_EQ(test::readFile(target), std::string("\0\1\2bytes", 8)) << "a 404 leaves the file as it was";
    fetch("/v/a.bin", files.writablePath("no/such/folder/a.bin"));
    // The last two zeros have different causes: the 404 answer, then a good answer whose folder
    // does not exist.
    EXPECT_EQ(owner->outcomes, (std::vector<intptr_t>{1, 1, 0, 0}));
}

TEST_F(LoadTest, TheTargetHearsOnceAlsoOfNoResponse)
{
    EXPECT_FALSE(Load::parseData(nullptr, files.writablePath("x"), owner, callfuncND_selector(Owner::saved)));
    EXPECT_EQ(owner->outcomes, std::vector<intptr_t>{0});
}

TEST_F(LoadTest, OneLoadIsSentAgainWithANewUrl)
{
    server.put("v/1", "one");
    server.put("v/2", "two");
    Load* load = new Load();
    EXPECT_EQ(load->getUrl(), "");
    load->setResponseCallback(owner, callfuncND_selector(Owner::answered));
    // The owner holds one target, so the first answer has to be settled before the path is
    // switched for the second.
    owner->target = files.writablePath("1");
    load->setUrl(server.baseUrl() + "/v/1");
    load->load();
    settle();
    owner->target = files.writablePath("2");
    load->setUrl(server.baseUrl() + "/v/2");
    load->load();
    settle();
    load->destroy();
    EXPECT_EQ(test::readFile(files.writablePath("1")), "one");
    EXPECT_EQ(test::readFile(files.writablePath("2")), "two");
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/v/1", "/v/2"}));
}

TEST(LoadUrl, FiftyPercentLosesItsSign)
{
    struct Case {
        const char* text;
        const char* replaced;
    };
    // In "50%%" the replacement leaves "50%", which would match again, so the scan has to go on
    // behind the inserted text instead of starting over.
    const Case cases[] = {{"a50%b", "a50b"}, {"50%50%", "5050"}, {"50%%", "50%"}, {"no sign", "no sign"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        url_replace(text, "50%", "50");
        EXPECT_EQ(text, c.replaced) << c.text;
    }
    // The constructor already applies the rewrite, so getUrl() returns the changed text.
    Load* load = new Load("http://h/x50%y");
    EXPECT_EQ(load->getUrl(), "http://h/x50y");
    load->setUrl("http://h/plain");
    EXPECT_EQ(load->getUrl(), "http://h/plain");
    load->destroy();
}

}  // namespace
