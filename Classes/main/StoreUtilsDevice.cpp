/*
 * Builds the device report and sends it through GameInfo, with install attribution that arrives
 * asynchronously. sendIdfa() starts the attribution request when none is held and goes on without
 * waiting; a successful answer stores the details and calls sendIdfa() again. A failed answer may
 * schedule iAdDetails() for another try. The retry delay, screen size and clock are file-level
 * state, not members of the singleton.
 */
#include "Classes/main/StoreUtils.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <vector>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/MD5.h"
#include "Classes/main/AttributionClient.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/IOSUtils.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/PlatformStore.h"
#include "marmot/MMScheduler.h"

// The device services of StoreUtils: device id, advertising id, the device
// report with its install attribution, and the review prompt.

namespace {

const char* const kUdidService = "com.udidservice.draumo";
const char* const kUdidKey = "com.udidkey.draumo";

// Delay before the next attribution retry; it grows tenfold each time one is scheduled and returns
// to 10 only through the test reset.
float s_attributionRetry = 10.0f;
float s_screenWidth = 0.0f;
float s_screenHeight = 0.0f;

int64_t systemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}
int64_t (*s_clock)() = systemClock;

std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

void StoreUtils::setClockForTests(int64_t (*clock)())
{
    // Null puts the system clock back, so s_clock can be called without a test.
    s_clock = clock ? clock : systemClock;
}

void StoreUtils::setScreenPointSize(float width, float height)
{
    s_screenWidth = width;
    s_screenHeight = height;
}

void StoreUtils::stopAttributionRetry()
{
    MainScheduler::get()->unscheduleSelector(schedule_selector(StoreUtils::iAdDetails), this);
}

void StoreUtils::resetDeviceStateForTests()
{
    AttributionClient::resetForTests();
    s_attributionRetry = 10.0f;
    s_clock = systemClock;
}

// ---- Device services ----

std::string StoreUtils::getIDFA()
{
    return PlatformStore::advertisingIdentifier();
}

std::string StoreUtils::getPhoneId()
{
    PlatformStore defaults = PlatformStore::systemDefaults();
    PlatformStore keychain = PlatformStore::keychain();
    PlatformStore pasteboard = PlatformStore::pasteboard(kUdidService);
    const std::string keychainKey = std::string(kUdidService) + "/" + kUdidKey;

    // The stores are asked in a fixed order and the first non-empty id wins; a later store matters
    // only when the earlier ones have nothing.
    std::string id = defaults.get(kUdidKey);
    if (id.empty()) {
        id = keychain.get(keychainKey);
    }
    if (id.empty() && pasteboard.exists()) {
        id = pasteboard.get(kUdidKey);
    }
    if (id.empty()) {
        // Reached only when no store knows the phone: a fresh UUID followed by the vendor
        // identifier.
        id = PlatformStore::newUuid() + PlatformStore::vendorIdentifier();
    }
    // Written back to all three stores even when found, so one that lost the id is refilled. If
    // the defaults were cleared but the keychain still holds the id, the phone keeps it.
    keychain.set(keychainKey, id);
    pasteboard.set(kUdidKey, id);
    defaults.set(kUdidKey, id);
    return id;
}

float StoreUtils::nextAttributionRetry() const
{
    return s_attributionRetry;
}

void StoreUtils::iAdDetails(float)
{
    // Drops a retry still waiting, so a direct call does not leave a second request to follow it.
    MainScheduler::get()->unscheduleSelector(schedule_selector(StoreUtils::iAdDetails), this);
    // The answer goes to the instance alive when it arrives (the singleton).
    AttributionClient::request([](const std::string& details, int code, bool isError) {
        StoreUtils* utils = StoreUtils::shareUtils();
        marmot::MMScheduler* scheduler = MainScheduler::get();
        if (!isError) {
            scheduler->unscheduleSelector(schedule_selector(StoreUtils::iAdDetails), utils);
            // Stored before sendIdfa(), which would otherwise find no attribution and request it
            // again.
            utils->m_attribution = details;
            utils->sendIdfa();
        } else if (code == 0) {
            // Only an error with code 0 is retried; other codes end the attempts. The delay is
            // read before it is multiplied, so successive failures wait 10, then 100, then 1000.
            const float interval = s_attributionRetry;
            scheduler->scheduleSelector(schedule_selector(StoreUtils::iAdDetails), utils, interval, 0, interval,
                                        false);
            s_attributionRetry *= 10.0f;
        }
    });
}

std::string StoreUtils::buildDeviceReport()
{
    struct utsname system;
    std::string machine, release;
    // If uname fails, both strings stay empty and the report is still built.
    if (::uname(&system) == 0) {
        machine = system.machine;
        release = system.release;
    }
    char pixels[128];
    // %f prints six decimals, so 320 by 480 reads "320.000000*480.000000"; both are zero until
    // setScreenPointSize() is called.
    std::snprintf(pixels, sizeof(pixels), "%f*%f", s_screenWidth, s_screenHeight);
    char timestamp[32];
    std::snprintf(timestamp, sizeof(timestamp), "%ld", static_cast<long>(s_clock()));

    // Read once, so the id that is hashed is the same one the report carries.
    const std::string idfa = getIDFA();
    const std::string salt = ConfigTXT().readString("DeviceReportSalt");
    MD5 md5;
    // The report's key is the MD5 of the advertising id followed directly by the salt; changing
    // the order or adding a separator changes the key.
    const std::string signed_ = idfa + salt;
    md5.update(signed_.data(), static_cast<unsigned int>(signed_.size()));
    md5.finalize();

    Json::Value report(Json::objectValue);
    report["gamelanguage"] = "zh";
    report["device"] = machine;
    report["phonepixel"] = pixels;
    report["phoneaddress"] = getMacAddress();
    report["os"] = release;
    report["gamename"] = getUrlEncode(getDisplayName());
    report["gameversion"] = getShortVersion() + "." + getBundleVersion();
    // The field is left out, not sent empty, while no attribution is held.
    if (!m_attribution.empty()) {
        report["regchannel"] = IOSUtils::encodeBase64String(m_attribution);
    }
    report["platform"] = getUrlEncode(GameInfo::getInstance()->ChannelCode);
    report["bundleid"] = getBundleId();
    report["idfa"] = idfa;
    // Not a plain read: on a phone without an id this creates one and stores it.
    report["phoneid"] = getPhoneId();
    report["timestamp"] = timestamp;
    report["key"] = md5.hexdigest();
    Json::FastWriter writer;
    return writer.write(report);
}

void StoreUtils::sendIdfa()
{
    // Comes before the sent check, so attribution is requested even when the report itself is then
    // held back.
    if (m_attribution.empty()) {
        iAdDetails(0);
    }
    if (GameInfo::getInstance()->isSendIdfa()) {
        return;
    }
    // The second argument tells GameInfo whether this report includes attribution.
    GameInfo::getInstance()->sendIdfa(buildDeviceReport(), !m_attribution.empty());
}

void StoreUtils::givePingjia()
{
    IOSUtils::shareUtils()->showPingJia();
}

// ---- Free functions ----

std::string getMacAddress()
{
    // The wireless interface of the phone; on Linux the first real interface.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir("/sys/class/net")) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && name != "lo") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    if (names.empty()) {
        std::printf("Error: if_nametoindex error/n");
        return std::string();
    }
    // readdir promises no order, so sorting keeps the choice stable: "eth0" is tried before
    // "wlan0".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string address = readFirstLine("/sys/class/net/" + name + "/address");
        // Six pairs of digits and five colons make 17 characters; another length, an unreadable
        // file (an empty line) or an all-zero address passes on to the next interface.
        if (address.size() != 17 || address == "00:00:00:00:00:00") {
            continue;
        }
        std::transform(address.begin(), address.end(), address.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return address;
    }
    std::printf("Error: sysctl, take 2");
    return std::string();
}
