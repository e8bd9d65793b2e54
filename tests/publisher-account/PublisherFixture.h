#pragma once
// What the account client's tests share: a throw-away bundle and data folder
// whose game.cfg points at a stand-in publisher service, a sample "DQ.plist",
// a hand-driven scheduler for timers and HTTP answers, and singletons reset
// between tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/MainScheduler.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/NetWorkManager/NetWorkManager.h"
#include "publisher-account/NetWorkManager/PnvNetTool.h"
#include "publisher-account/Tool/URLEncode.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/game/StandInPublisherService.h"

namespace publishertest {

inline std::string dqPlist(const std::string& appKey, const std::string& gameId, const std::string& appId,
                           const std::string& agent)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    auto entry = [&body](const char* key, const std::string& value) {
        if (!value.empty()) body += std::string("<key>") + key + "</key><string>" + value + "</string>\n";
    };
    entry("DALORO_APPKEY", appKey);
    entry("DALORO_GAMEID", gameId);
    entry("DALORO_APPID", appId);
    entry("DALORO_AGENT", agent);
    return body + "</dict>\n</plist>\n";
}

// Resets the client's singletons; the files of the fixture stay.
inline void resetClient()
{
    DQOverlay::reset();
    ShareVale::distroyInstance();
    NetWorkManager::distroyInstance();
    PnvNetTool::distroyInstance();
    URLEncode::setClockForTests(nullptr);
    marmot::MMUserDefaultStore::reset();
    ConfigTXT::resetForTests();
}

class PublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        files.reset(new marmot::test::ResourceFixture());
        files->writeResource("game.cfg", service.configLines());
        files->writeResource("DQ.plist", dqPlist("dq-app-key", "g42", "a7", "agent9"));
        files->writeBundleInfo("com.example.morvane", "1.0", "1");
        resetClient();
        useOwnScheduler();
    }

    void TearDown() override
    {
        resetClient();
        marmot::extension::MMHttpClient::destroyInstance();
        marmot::extension::MMHttpClient::setSchedulerForInstance(nullptr);
        if (scheduler) {
            MainScheduler::setForTests(nullptr);
            scheduler->release();
            scheduler = nullptr;
        }
        files.reset();
        service.stop();
    }

    // Timers and HTTP answers run on a scheduler the test drives (tests that
    // draw use the director's instead).
    void useOwnScheduler()
    {
        scheduler = new marmot::MMScheduler();
        MainScheduler::setForTests(scheduler);
        marmot::extension::MMHttpClient::setSchedulerForInstance(scheduler);
    }

    // One frame of the main loop: the scheduler's step, then the pool drain.
    void frame(float dt = 1.0f / 30)
    {
        scheduler->update(dt);
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }

    // Frames until every request sent so far has been answered and handed over.
    void settle(int frames = 12)
    {
        ASSERT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(10000));
        for (int i = 0; i < frames; i++) frame();
    }

    // Frames covering `seconds` of scripted time.
    void advance(float seconds, float dt = 0.1f)
    {
        for (float t = 0; t < seconds; t += dt) frame(dt);
    }

    marmot::test::StandInPublisherService service{marmot::test::StandInPublisherService::fromRepositoryConfig()};
    std::unique_ptr<marmot::test::ResourceFixture> files;
    marmot::MMScheduler* scheduler = nullptr;
};

} // namespace publishertest
