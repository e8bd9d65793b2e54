#include "Classes/main/LocalNotificationRegistry.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"

namespace {

int s_permissionRequests = 0;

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
    s_permissionRequests = 0;
}

void LocalNotificationRegistry::schedule(const Entry& entry)
{
    Json::Value root = readRegistry(path());
    Json::Value item(Json::objectValue);
    item["fireTime"] = entry.fireTime;
    item["timeZone"] = entry.timeZone;
    item["body"] = entry.body;
    item["sound"] = entry.sound;
    item["repeat"] = entry.repeat;
    item["badge"] = entry.badge;
    if (!root["notifications"].isArray()) root["notifications"] = Json::Value(Json::arrayValue);
    root["notifications"].append(item);
    writeRegistry(path(), root);
}

void LocalNotificationRegistry::cancelAll()
{
    Json::Value root = readRegistry(path());
    root["notifications"] = Json::Value(Json::arrayValue);
    writeRegistry(path(), root);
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
