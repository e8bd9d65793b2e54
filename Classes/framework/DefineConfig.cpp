/*
 * Turns configuration keys into the addresses and identifiers other subsystems ask for. Values are
 * looked up through ConfigTXT on each call, so no result is kept here. Debug mode puts plain-text
 * address keys ahead of the coded ones, and coded values pass through base64 decoding on the way
 * out.
 */
#include "Classes/framework/DefineConfig.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/Encrypt.h"
#include "Classes/framework/ResourceData.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

// Build-time overrides of two keys; empty, so the files decide.
const char* const kChannelOverride = "";
const char* const kMirvoChannelOverride = "";

// The comparison is exact, so a value read as "Debug" does not switch debug mode on.
bool isDebugMode()
{
    return ConfigTXT().readString("Mode") == "debug";
}

} // namespace

std::string _getConfig(const std::string& key)
{
    marmot::MMLog("key:%s", key.c_str());
    if (key == "Channel") {
        return kChannelOverride;
    }
    if (key == "MirvoChannel") {
        return kMirvoChannelOverride;
    }
    return std::string();
}

std::string _getDeAddress(const std::string& text)
{
    return ResourceData::base64Decode(text);
}

// In debug mode the order is pingaddress (skipped when isNormal is set), netaddress, then the
// decoded formatnetaddress, and the first non-empty plain value wins. Outside debug mode the plain
// keys are not consulted, and isNormal alone picks which coded key is decoded.
std::string _getNetAddress()
{
    ConfigTXT config;
    const bool normal = marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("isNormal");
    if (isDebugMode()) {
        if (!normal) {
            std::string ping = config.readString("pingaddress");
            if (!ping.empty()) {
                return ping;
            }
        }
        std::string net = config.readString("netaddress");
        if (!net.empty()) {
            return net;
        }
        return _getDeAddress(config.readString("formatnetaddress"));
    }
    return _getDeAddress(config.readString(normal ? "formatnetaddress" : "pingnetaddress"));
}

// The plain debug values are returned undecoded; only formatdownloadurl goes through base64.
std::string _getDownloadUrl()
{
    ConfigTXT config;
    if (isDebugMode()) {
        std::string down = config.readString("downaddress");
        if (!down.empty()) {
            return down;
        }
        std::string net = config.readString("netaddress");
        if (!net.empty()) {
            return net;
        }
    }
    return _getDeAddress(config.readString("formatdownloadurl"));
}

std::string _getMirvoID()
{
    return ConfigTXT().readString("mirvoid");
}

std::string _getMirvoAdtrakingID()
{
    ConfigTXT config;
    if (isDebugMode()) {
        // The fixed debug key lives in the configuration, not in the program.
        return config.readString("DebugTrackingKey");
    }
    return config.readString("mirvotrakingid");
}

std::string _getAppleID()
{
    return ConfigTXT().readString("appleid");
}

std::string _getHttpUrlKey(int kind)
{
    return Encrypt::shareEncrypt()->getUrlString(kind);
}

void addDebugLog(const std::string& /*text*/)
{
}
