/*
 * Forwards channel calls to replaceable function objects. Each wrapper tests its hook first,
 * because calling an empty std::function throws std::bad_function_call. An empty hook yields 0,
 * false or no action; the wrappers for starting, glue, channel type and role information also
 * report it through logMissing, while those for life-cycle events, function support and pausing
 * stay silent.
 */
#include "Classes/main/AppChannelHooks.h"

#include "marmot/platform/MMCommon.h"

std::function<int(const std::string&, const std::string&)> AppChannelHooks::startService;
std::function<void()> AppChannelHooks::initGlue;
std::function<int()> AppChannelHooks::channelType;
std::function<void(const std::string&)> AppChannelHooks::lifecycle;
std::function<bool(int)> AppChannelHooks::supportsFunction;
std::function<void()> AppChannelHooks::pausedGame;
std::function<void(bool)> AppChannelHooks::upRoleInfo;

namespace {

bool s_missingLogged = false;

void logMissing()
{
    // One flag serves all the logging wrappers, so the first missing hook writes the line and the
    // others add nothing until reset() clears the flag.
    if (s_missingLogged) return;
    s_missingLogged = true;
    marmot::MMLog("channel sign-in glue is not built; no channel service");
}

}  // namespace

int AppChannelHooks::callStartService(const std::string& productKey, const std::string& productCode)
{
    if (startService) return startService(productKey, productCode);
    logMissing();
    // A missing hook gives the same 0 as a successful start, so the log line is what tells them
    // apart.
    return 0;
}

void AppChannelHooks::callInitGlue()
{
    if (initGlue)
        initGlue();
    else
        logMissing();
}

int AppChannelHooks::callChannelType()
{
    if (channelType) return channelType();
    logMissing();
    return 0;
}

void AppChannelHooks::callLifecycle(const std::string& event)
{
    if (lifecycle) lifecycle(event);
}

bool AppChannelHooks::callSupportsFunction(int kind)
{
    return supportsFunction ? supportsFunction(kind) : false;
}

void AppChannelHooks::callPausedGame()
{
    if (pausedGame) pausedGame();
}

void AppChannelHooks::callUpRoleInfo(bool isCreate)
{
    if (upRoleInfo)
        upRoleInfo(isCreate);
    else
        logMissing();
}

void AppChannelHooks::reset()
{
    startService = nullptr;
    initGlue = nullptr;
    channelType = nullptr;
    lifecycle = nullptr;
    supportsFunction = nullptr;
    pausedGame = nullptr;
    upRoleInfo = nullptr;
    s_missingLogged = false;
}
