#include "Classes/ui/GameLogin/LoginFeature.h"

#include "Classes/main/ServerManager.h"
#include "Classes/main/Validation.h"
#include "Classes/main/channel/GameChannelManager.h"

void registerLoginFeature()
{
    ServerManager::requestServerList = [] {
        Validation* client = new Validation();
        client->doit(Validation::kServerList, "", "", false, "");
    };
    GameChannelManager::installHooks();
}
