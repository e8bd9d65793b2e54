#include "Classes/main/LocalNotificationRegistry.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"
#include "Classes/main/StoreUtils.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMDesktopNotification.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMScheduledNotification.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"

namespace {

int s_permissionRequests = 0;

// What deliverDue keeps between calls: the time it last looked, and the
// reminders as last read (read again after every change made here).
int64_t (*s_clock)() = nullptr;
bool s_delivering = false;
int64_t s_lastLook = 0;
bool s_entriesRead = false;
std::vector<LocalNotificationRegistry::Entry> s_entries;

// The service manager's side: calls run one after another on a thread of
// their own, started when there is something to do and ended when there is
// no more; each scheduled reminder's answer comes back with the registry's
// generation (cancelAll starts a new one) and its place in the list.
struct Answer {
    unsigned generation;
    unsigned index;
    bool took;
};

std::mutex s_mutex;
std::condition_variable s_idle;
std::deque<std::function<void()>> s_calls;
std::vector<Answer> s_answers;
bool s_working = false;
unsigned s_generation = 0;

// Never destroyed: a thread nobody waited for must not end the process at
// its exit.
std::thread& worker()
{
    static std::thread* s_thread = new std::thread();
    return *s_thread;
}

void work()
{
    while (true) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            if (s_calls.empty()) {
                s_working = false;
                s_idle.notify_all();
                return;
            }
            call = std::move(s_calls.front());
            s_calls.pop_front();
        }
        call();
    }
}

// Hands a call to the manager's thread. Without a program nothing reaches a
// manager and the call answers at once, here.
void hand(std::function<void()> call)
{
    if (!marmot::MMScheduledNotification::isEnabled()) {
        call();
        return;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    s_calls.push_back(std::move(call));
    if (s_working) return;
    // The last thread has said it ends: it takes the lock no more.
    if (worker().joinable()) worker().join();
    s_working = true;
    worker() = std::thread(work);
}

int64_t now()
{
    return s_clock != nullptr ? s_clock() : static_cast<int64_t>(std::time(nullptr));
}

// "HH:mm:ss" read into its three numbers; false when it is no time of day.
bool readTimeOfDay(const std::string& timeOfDay, int& hour, int& minute, int& second)
{
    char rest = 0;
    return std::sscanf(timeOfDay.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &rest) == 3 && hour >= 0
           && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// The last moment, at or before `at`, when the local clock showed the time of
// day "HH:mm:ss"; -1 when the text is no such time.
int64_t lastOccurrence(const std::string& timeOfDay, int64_t at)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!readTimeOfDay(timeOfDay, hour, minute, second))
        return -1;
    for (int daysBack = 0; daysBack < 2; ++daysBack) {
        const time_t moment = static_cast<time_t>(at);
        struct tm local = {};
        if (localtime_r(&moment, &local) == nullptr) return -1;
        local.tm_mday -= daysBack;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        const time_t occurrence = std::mktime(&local);
        if (occurrence != static_cast<time_t>(-1) && occurrence <= moment) return occurrence;
    }
    return -1;
}

Json::Value readRegistry(const std::string& path)
{
    Json::Value root(Json::objectValue);
    std::ifstream in(path, std::ios::binary);
    if (!in) return root;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    Json::Value parsed;
    if (!JsonAccess::parseObject(bytes, parsed)) {
        marmot::MMLog("local notifications: unreadable registry, starting empty");
        return root;
    }
    return parsed;
}

void writeRegistry(const std::string& path, const Json::Value& root)
{
    Json::StreamWriterBuilder writer;
    std::string error;
    if (!marmot::MMFileUtilsLinux::writeFileAtomically(path, Json::writeString(writer, root) + "\n", &error))
        marmot::MMLog("local notifications: cannot write the registry: %s", error.c_str());
}

std::string text(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

const char* const LocalNotificationRegistry::kTimerGroup = "marmot-client-reminder";

std::string LocalNotificationRegistry::path()
{
    return marmot::MMFileUtils::sharedFileUtils()->getWritablePath() + "LocalNotifications.json";
}

void LocalNotificationRegistry::requestPermission()
{
    s_permissionRequests++;
}

int LocalNotificationRegistry::permissionRequests()
{
    return s_permissionRequests;
}

void LocalNotificationRegistry::resetForTests()
{
    waitForServiceManager();
    s_permissionRequests = 0;
    s_clock = nullptr;
    s_delivering = false;
    s_lastLook = 0;
    s_entriesRead = false;
    s_entries.clear();
    marmot::MMScheduledNotification::resetForTests();
}

void LocalNotificationRegistry::setClockForTests(int64_t (*clock)())
{
    s_clock = clock;
}

void LocalNotificationRegistry::deliverDue()
{
    fileAnswers();
    const int64_t at = now();
    if (!s_delivering || at < s_lastLook) {
        s_delivering = true;
        s_lastLook = at;
        return;
    }
    // Called every frame; the clock moves in whole seconds.
    if (at == s_lastLook) return;
    const int64_t since = s_lastLook;
    s_lastLook = at;
    if (!s_entriesRead) {
        s_entries = scheduled();
        s_entriesRead = true;
    }
    std::vector<Entry> due;
    for (const Entry& entry : s_entries) {
        if (entry.byServiceManager) continue;
        const int64_t occurrence = lastOccurrence(entry.fireTime, at);
        if (occurrence > since) due.push_back(entry);
    }
    if (due.empty()) return;
    const std::string name = StoreUtils::shareUtils()->getDisplayName();
    for (const Entry& entry : due) {
        marmot::MMDesktopNotification::show(name, name, entry.body);
        setBadgeNumber(entry.badge);
    }
}

void LocalNotificationRegistry::schedule(const Entry& scheduled)
{
    Entry entry = scheduled;
    // Shown by the client until the manager says it took it.
    entry.byServiceManager = false;
    Json::Value root = readRegistry(path());
    const unsigned index = root["notifications"].isArray() ? root["notifications"].size() : 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (entry.repeat == "day" && readTimeOfDay(entry.fireTime, hour, minute, second)) {
        const unsigned generation = s_generation;
        const std::string appName = StoreUtils::shareUtils()->getDisplayName();
        const std::string body = entry.body;
        hand([generation, index, appName, body, hour, minute, second] {
            const bool took =
                marmot::MMScheduledNotification::scheduleDaily(kTimerGroup, appName, body, hour, minute, second);
            std::lock_guard<std::mutex> lock(s_mutex);
            s_answers.push_back({generation, index, took});
        });
    }
    Json::Value item(Json::objectValue);
    item["fireTime"] = entry.fireTime;
    item["timeZone"] = entry.timeZone;
    item["body"] = entry.body;
    item["sound"] = entry.sound;
    item["repeat"] = entry.repeat;
    item["badge"] = entry.badge;
    item["serviceManager"] = entry.byServiceManager;
    if (!root["notifications"].isArray()) root["notifications"] = Json::Value(Json::arrayValue);
    root["notifications"].append(item);
    writeRegistry(path(), root);
    s_entriesRead = false;
}

void LocalNotificationRegistry::cancelAll()
{
    // Answers still to come are of reminders gone with this.
    s_generation++;
    hand([] { marmot::MMScheduledNotification::cancelAll(kTimerGroup); });
    Json::Value root = readRegistry(path());
    root["notifications"] = Json::Value(Json::arrayValue);
    writeRegistry(path(), root);
    s_entriesRead = false;
}

void LocalNotificationRegistry::waitForServiceManager()
{
    {
        std::unique_lock<std::mutex> lock(s_mutex);
        s_idle.wait(lock, [] { return !s_working; });
    }
    if (worker().joinable()) worker().join();
    fileAnswers();
}

void LocalNotificationRegistry::fileAnswers()
{
    std::vector<Answer> answers;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        answers.swap(s_answers);
    }
    bool changed = false;
    Json::Value root;
    for (const Answer& answer : answers) {
        if (answer.generation != s_generation || !answer.took) continue;
        if (!changed) root = readRegistry(path());
        Json::Value& list = root["notifications"];
        if (!list.isArray() || answer.index >= list.size() || !list[answer.index].isObject()) continue;
        list[answer.index]["serviceManager"] = true;
        changed = true;
    }
    if (!changed) return;
    writeRegistry(path(), root);
    s_entriesRead = false;
}

std::vector<LocalNotificationRegistry::Entry> LocalNotificationRegistry::scheduled()
{
    std::vector<Entry> entries;
    const Json::Value root = readRegistry(path());
    const Json::Value& list = root["notifications"];
    if (!list.isArray()) return entries;
    for (const Json::Value& item : list) {
        if (!item.isObject()) continue;
        Entry entry;
        entry.fireTime = text(item["fireTime"]);
        entry.timeZone = text(item["timeZone"]);
        entry.body = text(item["body"]);
        entry.sound = text(item["sound"]);
        entry.repeat = text(item["repeat"]);
        entry.badge = item["badge"].isInt() ? item["badge"].asInt() : 0;
        entry.byServiceManager = item["serviceManager"].isBool() && item["serviceManager"].asBool();
        entries.push_back(entry);
    }
    return entries;
}

int LocalNotificationRegistry::badgeNumber()
{
    const Json::Value root = readRegistry(path());
    return root["badge"].isInt() ? root["badge"].asInt() : 0;
}

void LocalNotificationRegistry::setBadgeNumber(int number)
{
    Json::Value root = readRegistry(path());
    root["badge"] = number;
    writeRegistry(path(), root);
}
