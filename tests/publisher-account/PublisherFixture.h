#pragma once
// What the account client's tests share: a throw-away bundle and data folder
// whose game.cfg points at a stand-in publisher service, a sample "DQ.plist",
// a hand-driven scheduler for timers and HTTP answers, and singletons reset
// between tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/SystemUrlOpener.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/UserHtmlVC.h"
#include "publisher-account/DlorSDK.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/NetWorkManager/NetWorkManager.h"
#include "publisher-account/NetWorkManager/PnvNetTool.h"
#include "publisher-account/Tool/URLEncode.h"
#include "standin/StandInPublisherService.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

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

// The texts of the toasts and HUD messages now shown, oldest first.
inline std::vector<std::string> overlayTexts()
{
    std::vector<std::string> texts;
    for (const DQOverlayMessage& message : DQOverlay::shared().messages()) texts.push_back(message.text);
    return texts;
}

// A user page of the style, presented in its navigation controller as the
// helper's menu does; the overlay holds it.
inline UserHtmlVC* openUserPage(int style)
{
    UserHtmlVC* page = UserHtmlVC::create();
    page->setStyle(style);
    auto* nav = new DQBaseNav(page);
    DQOverlay::shared().present(nav);
    nav->release();
    return page;
}

// The value of an argument of an address ("" when it has none).
inline std::string urlArgument(const std::string& url, const std::string& key)
{
    const size_t at = url.find(key + "=");
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 1;
    return url.substr(from, url.find('&', from) - from);
}

// Resets the client's singletons; the files of the fixture stay.
inline void resetClient()
{
    // The sign-in window first: it holds windows the overlay's reset drops.
    DlorSDK::resetForTests();
    DQOverlay::reset();
    // Pages are recorded, never handed to a browser, in tests.
    SystemUrlOpener::setLaunchEnabled(false);
    SystemUrlOpener::clearRecordForTests();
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
        // What the client sends the service is what these tests read.
        service.record();
        files.reset(new marmot::test::GameResourceFixture());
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
        ASSERT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
        for (int i = 0; i < frames; i++) frame();
    }

    // Frames covering `seconds` of scripted time.
    void advance(float seconds, float dt = 0.1f)
    {
        for (float t = 0; t < seconds; t += dt) frame(dt);
    }

    standin::StandInPublisherService service{standin::StandInPublisherService::fromRepositoryConfig(marmot::test::sourceDir())};
    std::unique_ptr<marmot::test::GameResourceFixture> files;
    marmot::MMScheduler* scheduler = nullptr;
};

} // namespace publishertest

#include <filesystem>
#include <memory>

#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/support/HeadlessHarness.h"

namespace publishertest {

// The same, drawn: a 640 x 960 window (two pixels a point) running a plain
// green scene, with timers and HTTP answers on the director's scheduler.
class DrawnPublisherTest : public PublisherTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 960;

    void SetUp() override
    {
        PublisherTest::SetUp();
        MainScheduler::setForTests(nullptr);
        marmot::extension::MMHttpClient::setSchedulerForInstance(nullptr);
        scheduler->release();
        scheduler = nullptr;
        harness.reset(new marmot::test::HeadlessHarness(kWidth, kHeight, kWidth, kHeight));
        ASSERT_TRUE(harness->ok());
        marmot::MMScene* scene = marmot::MMScene::create();
        scene->addChild(marmot::MMLayerColor::create(marmot::mmc4(40, 140, 60, 255)));
        harness->director()->runWithScene(scene);
        frames(2);
    }

    void TearDown() override
    {
        resetClient();
        marmot::extension::MMHttpClient::destroyInstance();
        frames(1);
        marmot::MMTextureCache::purgeSharedTextureCache();
        harness.reset();
        PublisherTest::TearDown();
    }

    void frames(int count, double dt = 1.0 / 30) { harness->frames(count, dt); }

    // Frames until every request sent so far has been answered and handed over.
    void settleDrawn(int count = 12)
    {
        ASSERT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
        frames(count);
    }

    // A tap at a point of the design (origin bottom left).
    void tap(const marmot::MMPoint& at)
    {
        const int x = static_cast<int>(at.x);
        const int y = kHeight - static_cast<int>(at.y);
        harness->mouseDown(x, y);
        harness->mouseUp(x, y);
        frames(1);
    }

    // The centre of a node in the design.
    static marmot::MMPoint centreOf(marmot::MMNode* node)
    {
        const marmot::MMSize size = node->getContentSize();
        return node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    }

    std::array<std::uint8_t, 4> pixelAt(const marmot::MMPoint& at) const
    {
        return harness->pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // Writes the last frame under screenshots/publisher-account/ of the
    // test folder and says where.
    void screenshot(const std::string& name)
    {
        const std::string folder = "screenshots/publisher-account";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name + ".png";
        ASSERT_TRUE(marmot::MMScreenshot::writePNG(path, harness->lastFrame(), kWidth, kHeight));
        std::printf("screenshot: %s\n", std::filesystem::absolute(path).c_str());
    }

    std::unique_ptr<marmot::test::HeadlessHarness> harness;
};

} // namespace publishertest
