// The daily reminders join start-up (GameManager::initManager schedules them).

#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/ui/localPush/LocalPush.h"

void registerLocalPushFeature()
{
    GameManager::scheduleDailyReminders = [] { LocalPush::scheduleDailyReminders(); };
}
