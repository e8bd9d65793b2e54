/*
 * Fills the hooks through which other parts of the game reach the login feature, so that they need
 * not include its screens. Each hook holds a lambda that does its work only when called;
 * installHooks is the one step that runs at once.
 */
#include "Classes/ui/GameLogin/LoginFeature.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/Validation.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/ui/DownLoadLayer.h"
#include "Classes/ui/GameLogin/HeroCreatePanel.h"
#include "Classes/ui/GameLogin/LoginPanel.h"
#include "Classes/ui/GameLogin/ServiceNewLayer.h"
#include "Classes/ui/tips/announcements/GongGao.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"

void registerLoginFeature()
{
    ServerManager::requestServerList = [] {
        Validation* client = new Validation();
        client->doit(Validation::kServerList, "", "", false, "");
    };
    GameChannelManager::installHooks();

    MainSceneHooks::loginPanelLoader = [] { return LoginPanelLoader::loader(); };
    MainSceneHooks::heroCreatePanelLoader = [] { return HeroCreatePanelLoader::loader(); };
    MainSceneHooks::announcementLoader = [] { return GongGaoLoader::loader(); };
    // The sizes are handed over only when the screen could be made; otherwise the caller gets null
    // and has to cope with it.
    MainSceneHooks::makeDownloadScreen = [](int totalBytes, int fileCount) -> marmot::MMNode* {
        DownLoadLayer* screen = DownLoadLayer::create();
        if (screen != nullptr) screen->initialEnvironment(totalBytes, fileCount);
        return screen;
    };
    MMTableViewLayer::registerRowLoader(CellType_ServiceNewCell, [] { return ServiceNewCellLoader::loader(); });
}
