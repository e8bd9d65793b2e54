#include "Classes/main/controller/CharacterHooks.h"

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "marmot/platform/MMCommon.h"

std::function<void(int)> CharacterHooks::setUnOpitionStatus;
std::function<void(int)> CharacterHooks::setTaskResetCount;
std::function<void(int)> CharacterHooks::finishedGuideStage;
std::function<bool(int)> CharacterHooks::upInfoToChannel;
ViewedTeamStore* CharacterHooks::viewedTeam = nullptr;

namespace {

// Installs the defaults before main, so hooks are never empty.
struct DefaultsInstaller {
    DefaultsInstaller() { CharacterHooks::reset(); }
} installDefaults;

}  // namespace

void CharacterHooks::reset()
{
    setUnOpitionStatus = [](int flags) { marmot::MMLog("CharacterHooks: unopened-feature flags %d kept nowhere", flags); };
    setTaskResetCount = [](int count) { TaskManager::shareManager()->setTaskResetCount(count); };
    finishedGuideStage = [](int stage) { marmot::MMLog("CharacterHooks: finished guide stage %d kept nowhere", stage); };
    // Without a channel sign-in service there is nothing to report; the
    // report counts as made once there is a player.
    upInfoToChannel = [](int) { return PersonManager::shareManager()->getMe() != nullptr; };
    viewedTeam = nullptr;
}
