// The channel sign-in joins start-up: the service and the game's glue behind
// the hooks the platform start-up and the life-cycle call.

#include "Classes/main/AppChannelHooks.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/channel/ChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"

void registerChannelFeature()
{
    AppChannelHooks::startService = [](const std::string& productKey, const std::string& productCode) {
        return ChannelService::current()->start(productKey, productCode);
    };
    AppChannelHooks::initGlue = [] { GameChannelManager::getInstance()->init(); };
    AppChannelHooks::channelType = [] { return GameChannelManager::getInstance()->getChannelType(); };
    AppChannelHooks::lifecycle = [](const std::string& event) { ChannelService::current()->lifecycle(event); };
    AppChannelHooks::supportsFunction = [](int kind) { return ChannelService::current()->isFunctionTypeSupported(kind); };
    AppChannelHooks::pausedGame = [] { ChannelService::current()->pausedGame(); };
    AppChannelHooks::upRoleInfo = [](bool isCreate) { GameChannelManager::getInstance()->upRoleInfo(isCreate); };
}
