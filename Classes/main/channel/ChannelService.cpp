/*
 * Selects the service that answers the game and packs results into the dictionary observers read.
 * A service calls postResult, which sends that dictionary out under one of the names defined here.
 */
#include "Classes/main/channel/ChannelService.h"

#include "Classes/main/channel/FakeChannelService.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"

const char* const ChannelService::kInitResult = "ChannelServiceInitResult";
const char* const ChannelService::kLoginResult = "ChannelServiceLoginResult";
const char* const ChannelService::kLogoutResult = "ChannelServiceLogoutResult";

namespace {

ChannelService* s_installed = nullptr;

void putText(marmot::MMDictionary* dictionary, const char* key, const std::string& value)
{
    marmot::MMString* text = new marmot::MMString(value);
    dictionary->setObject(text, key);
    // The dictionary holds its own reference, so the one from new is given up.
    text->release();
}

}  // namespace

ChannelService* ChannelService::current()
{
    // Decided on each call, so a pointer kept by a caller would miss a later install().
    return s_installed != nullptr ? s_installed : FakeChannelService::shared();
}

void ChannelService::install(ChannelService* service)
{
    s_installed = service;
}

void ChannelService::postResult(const char* name, int code, const std::string& uid, const std::string& userName,
                                const std::string& token)
{
    marmot::MMDictionary* result = new marmot::MMDictionary();
    marmot::MMInteger* number = new marmot::MMInteger(code);
    result->setObject(number, "code");
    number->release();
    // Building a string compares the characters, not the addresses, so an equal name from
    // elsewhere matches too.
    if (code == 0 && name == std::string(kLoginResult)) {
        putText(result, "uid", uid);
        putText(result, "user_name", userName);
        putText(result, "user_token", token);
    }
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, result);
    // An observer that needs the dictionary after its callback must retain it.
    result->release();
}
