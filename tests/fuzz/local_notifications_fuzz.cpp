// Feeds arbitrary bytes to the local notification registry
// ("LocalNotifications.json" in the writable folder) and reads it as the
// client does: the reminders and the badge, then the calls between frames
// that show the reminders come due over a day (on a clock the first eight
// bytes set). A reminder filed after that reads back as filed (its texts
// made valid UTF-8 first, as the game's own texts are: a JSON file holds no
// other), and cancelling leaves none. No service manager is reached (none is set) and no
// desktop is (the session bus is one that does not exist).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/main/LocalNotificationRegistry.h"
#include "FuzzSupport.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/mmConvertUTF.h"

namespace {

int64_t s_now = 0;
int64_t scriptedClock()
{
    return s_now;
}

// The text up to its first byte that is no UTF-8.
std::string validPart(const std::string& text)
{
    size_t end = 0;
    while (end < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[end]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const marmot::UTF8* from = reinterpret_cast<const marmot::UTF8*>(text.data() + end);
        if (end + length > text.size() || !marmot::isLegalUTF8String(&from, from + length)) break;
        end += length;
    }
    return text.substr(0, end);
}

bool sameEntry(const LocalNotificationRegistry::Entry& a, const LocalNotificationRegistry::Entry& b)
{
    return a.fireTime == b.fireTime && a.timeZone == b.timeZone && a.body == b.body && a.sound == b.sound &&
           a.repeat == b.repeat && a.badge == b.badge && a.byServiceManager == b.byServiceManager;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = marmot::fuzz::scratchTree();
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-session-bus").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    uint64_t clock = 0;
    std::memcpy(&clock, data, 8);
    const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
    std::ofstream(marmot::MMFileUtils::sharedFileUtils()->getWritablePath() + "LocalNotifications.json",
                  std::ios::binary | std::ios::trunc)
        << text;

    LocalNotificationRegistry::resetForTests();
    LocalNotificationRegistry::setClockForTests(&scriptedClock);
    // Any time a clock may show, as seconds since 1970 (a year no calendar holds included).
    s_now = static_cast<int64_t>(clock >> 1);
    const std::vector<LocalNotificationRegistry::Entry> filed = LocalNotificationRegistry::scheduled();
    LocalNotificationRegistry::badgeNumber();
    for (const int64_t step : {0, 1, 59, 3600, 86400}) {
        s_now = s_now > INT64_MAX - step ? s_now : s_now + step;
        LocalNotificationRegistry::deliverDue();
    }

    LocalNotificationRegistry::Entry entry;
    if (!filed.empty()) entry = filed.front();
    entry.byServiceManager = false;
    for (std::string* text : {&entry.fireTime, &entry.timeZone, &entry.body, &entry.sound, &entry.repeat})
        *text = validPart(*text);
    LocalNotificationRegistry::schedule(entry);
    LocalNotificationRegistry::waitForServiceManager();
    const std::vector<LocalNotificationRegistry::Entry> after = LocalNotificationRegistry::scheduled();
    if (after.empty() || !sameEntry(after.back(), entry)) std::abort();
    LocalNotificationRegistry::cancelAll();
    LocalNotificationRegistry::waitForServiceManager();
    if (!LocalNotificationRegistry::scheduled().empty()) std::abort();
    return 0;
}
