#include "linux/AppController.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/AppChannelHooks.h"
#include "Classes/main/IOSUtils.h"
#include "Classes/main/FilePathManager.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/LocalNotificationRegistry.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMProcessEnd.h"
#include "marmot/support/zip_support/ZipUtils.h"
#include "publisher-account/Channel/DQChannelService.h"

namespace {

// Threads that were joined leave the system's list within microseconds; one
// still there after this long is still running.
const int kThreadEndWaitMs = 5000;

// "a1b2c3d4,..." of the configuration: four 32-bit parts in hexadecimal.
bool parseTextureKey(const std::string& text, unsigned int parts[4])
{
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t end = i < 3 ? text.find(',', start) : text.size();
        if (end == std::string::npos) return false;
        const std::string piece = text.substr(start, end - start);
        char* stop = nullptr;
        const unsigned long value = std::strtoul(piece.c_str(), &stop, 16);
        if (piece.empty() || stop == nullptr || *stop != '\0' || value > 0xFFFFFFFFul) return false;
        parts[i] = static_cast<unsigned int>(value);
        start = end + 1;
    }
    return true;
}

}  // namespace

AppController* AppController::shared()
{
    static AppController controller;
    return &controller;
}

void AppController::prepare()
{
    // The game's lower layers reach it only through hooks, and every
    // feature joins through its registration: both before anything else.
    GameManager::installLowerLayerHooks();
    registerGameFeatures();
    // The publisher's account client signs the player in when the
    // configuration says so; otherwise it passes every call on.
    DQChannelService::install();

    marmot::MMFileUtils* files = marmot::MMFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    const std::string root = paths.empty() ? std::string() : paths.front();
    if (!paths.empty()) paths.pop_back();
    const std::string writable = files->getWritablePath();
    paths.push_back(writable);
    paths.push_back(root);
    paths.push_back("res_zh");
    files->setSearchPaths(paths);
    marmot::MMLog("writablePath = %s", writable.c_str());
    files->addSearchPath("vovoruradi");

    ConfigTXT config;
    unsigned int key[4] = {0, 0, 0, 0};
    if (parseTextureKey(config.readString("PvrEncryptionKey"), key))
        marmot::ZipUtils::mmSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    else
        marmot::MMLog("no texture key (PvrEncryptionKey) in the configuration");

    FilePathManager::getInstance()->initXor("iogwycopdf", "res");
    FilePathManager::getInstance()->initWithCSV("dict.csv", "res_zh");

    GameInfo::getInstance()->ShortVersion = config.readString("Version");

    const int result = AppChannelHooks::callStartService(config.readString("ChannelProductKey"),
                                                         config.readString("ChannelProductCode"));
    if (result != 0) marmot::MMLog("sdk 启动失败：%d", result);
    AppChannelHooks::callInitGlue();

    // The scheduled reminders come due between frames, also while the
    // window is minimised and the director stands still.
    marmot::MMDirectorCaller::sharedDirectorCaller()->setAfterFrameTask(
        [] { LocalNotificationRegistry::deliverDue(); });
}

void AppController::installLifecycle(marmot::MMApplication* application)
{
    m_application = application;
    marmot::MMDirectorCaller::sharedDirectorCaller()->setWindowStateListener([this](bool background) {
        if (background)
            applicationDidEnterBackground();
        else
            applicationWillEnterForeground();
    });
}

int AppController::run(marmot::MMApplication* application)
{
    prepare();
    installLifecycle(application);
    return application->run();
}

std::vector<std::string> AppController::shutDown()
{
    GameManager::endConnectionThreads();
    // The reminders' calls of the service manager end within their time-outs.
    LocalNotificationRegistry::waitForServiceManager();
    marmot::extension::MMHttpClient::destroyInstance();
    MarmotAudio::SimpleAudioEngine::end();
    marmot::MMProcessEnd::endPlatform();
    const std::vector<std::string> running = marmot::MMProcessEnd::waitForOtherThreads(kThreadEndWaitMs);
    for (const std::string& name : running) marmot::MMLog("still running at exit: thread %s", name.c_str());
    return running;
}

void AppController::applicationDidEnterBackground()
{
    AppChannelHooks::callLifecycle("applicationDidEnterBackground");
    // A share the player started is reported as the window goes away.
    IOSUtils::shareUtils()->enterBackground();
    if (m_application) m_application->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    if (AppChannelHooks::callSupportsFunction(1)) AppChannelHooks::callPausedGame();
    AppChannelHooks::callLifecycle("applicationWillEnterForeground");
    if (m_application) m_application->applicationWillEnterForeground();
}
