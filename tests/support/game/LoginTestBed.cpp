/*
 * Sets up a login test on top of KitScreen and pumps its network traffic. The constructor writes
 * the bundle data and game.cfg, clears the state earlier tests left in the process, opens the
 * screen and fills in GameInfo; a test then acts and calls settle() to let replies arrive. The
 * destructor clears the same state again before it closes the screen. objectText() and lastText()
 * turn logged notifications into strings that are easy to compare.
 */
#include "tests/support/game/LoginTestBed.h"

#include <filesystem>

#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/Encrypt.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/Validation.h"
#include "Classes/main/channel/ChannelSdkBridge.h"
#include "Classes/main/channel/ChannelService.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/AppChannelHooks.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/ui/GameLogin/DownLoadResources.h"
#include "Classes/ui/localPush/LocalPush.h"
#include "Classes/main/LocalNotificationRegistry.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ResourceFixture.h"
#include "tests/support/Waits.h"

namespace marmot {
namespace test {

// Joins array entries with "|" and calls itself for nested arrays, so ["a", 5] and ["a", [5]] both
// read "a|5". Null and other kinds of object give "".
std::string LoginTestBed::objectText(MMObject* object)
{
    if (auto* text = dynamic_cast<MMString*>(object)) return text->getString();
    if (auto* number = dynamic_cast<MMInteger*>(object)) return std::to_string(number->getValue());
    if (auto* array = dynamic_cast<MMArray*>(object)) {
        std::string joined;
        for (unsigned int i = 0; i < array->count(); i++) {
            if (i > 0) joined += "|";
            joined += objectText(array->objectAtIndex(i));
        }
        return joined;
    }
    return std::string();
}

// Searches from the newest entry back. The result "" can mean that the name was never logged or
// that its last object has no text, so it does not prove absence.
std::string LoginTestBed::lastText(const NotificationLog& log, const std::string& name)
{
    const auto& entries = log.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->name == name) return objectText(it->object);
    }
    return std::string();
}

std::string LoginTestBed::serviceConfigLines()
{
    // Each line, the last included, ends with a newline, so the constructor can append extra
    // configuration directly.
    return "PayloadSeedHead=Kq7mVex\nPayloadSeedTail=Rb3sLw9Z\nOpenServiceTag=op\nUserServiceTag=us\n"
           "DeviceReportSalt=vedorsalt\nPlatform=1\n";
}

// Runs before the screen is opened and again before it is closed, so it must work both with and
// without a window. A new process-wide piece of the login flow needs its reset here, or its state
// leaks into the next test.
void LoginTestBed::resetLoginFlow()
{
    Campaign::CampaignPrivate::destroyInstanceForTests();
    extension::MMHttpClient::destroyInstance();
    DownLoadResources::resetForTests();
    GameChannelManager::resetForTests();
    ChannelSdkBridge::resetForTests();
    FakeChannelService::resetForTests();
    ChannelService::install(nullptr);
    CharacterHooks::reset();
    AppChannelHooks::reset();
    MainSceneHooks::reset();
    LoginHooks::reset();
    MMTableViewLayer::unregisterRowLoader(CellType_ServiceNewCell);
    Singleton<ServerManager>::release();
    // A function that does nothing, so code that asks for the server list can still call it
    // without starting a request.
    ServerManager::requestServerList = [] {};
    PersonManager::resetForTests();
    GameManager::resetForTests();
    GameInfo::destroyInstanceForTests();
    StoreUtils::resetForTests();
    AnalyticsTracker::getInstance()->resetForTests();
    AnalyticsRecorder::shared()->resetForTests();
    Validation::setClockForTests(nullptr);
    LocalPush::resetForTests();
    LocalNotificationRegistry::resetForTests();
    Encrypt::setBundleIdSource(nullptr);
}

LoginTestBed::LoginTestBed(const ResourceFixture& files, const std::string& serviceUrl,
                           const std::string& downloadUrl, const std::string& extraConfig)
{
    files.writeBundleInfo(kBundleId, "1.0.0", "1");
    // Written before ConfigTXT is reset, so that the next read takes these values and not cached
    // ones.
    files.writeResource("game.cfg", "Mode=debug\nnetaddress=" + serviceUrl + "\ndownaddress=" + downloadUrl + "\n" +
                                        serviceConfigLines() + extraConfig);
    ConfigTXT::resetForTests();
    resetLoginFlow();
    // Opened after resetLoginFlow(), because the screen's constructor installs GameManager's
    // hooks, and a later reset could undo what it set up.
    m_kit.reset(new uikit::KitScreen(files));
    // The login screens' own pictures beside the kit's.
    for (const char* piece : {"image/ui/login", "bg_018.jpg", "config"}) {
        std::error_code error;
        const std::filesystem::path from = std::filesystem::path(uikit::stagedResourceFolder()) / piece;
        const std::filesystem::path to = std::filesystem::path(files.root()) / "res" / piece;
        std::filesystem::create_directories(to.parent_path(), error);
        std::filesystem::copy(from, to,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              error);
    }
    // Filled in last, since resetLoginFlow() destroyed the former instance. The version parts
    // match the "1.0.0" and "1" written to the bundle info above.
    GameInfo* info = GameInfo::getInstance();
    info->BundleId = kBundleId;
    info->AppVersionId = std::string(kBundleId) + ".1.0.0.1";
    info->ShortVersion = "1.0.0";
    info->ChannelCode = "IAP";
}

LoginTestBed::~LoginTestBed()
{
    // The HTTP client and the timers go while their scheduler still runs.
    resetLoginFlow();
    m_kit.reset();
}

// Each round waits for the running transfers and then runs a frame, in which replies are
// delivered. A reply may start another request, so a chain of three requests needs three rounds.
// The frame lasts 0 seconds, so timers do not advance. Returns false as soon as a wait does not
// finish within the limit.
bool LoginTestBed::settle(int rounds)
{
    for (int i = 0; i < rounds; i++) {
        if (!extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs)) return false;
        m_kit->frame(0.0);
    }
    return true;
}

}  // namespace test
}  // namespace marmot
