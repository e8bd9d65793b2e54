/*
 * Schedules the game's two daily device notifications through LocalNotificationRegistry. Start-up
 * clears what earlier runs left and then books both times; permission is asked for once per
 * process, at the first booking.
 */
#include "Classes/ui/localPush/LocalPush.h"

#include <cstdio>
#include <ctime>

#include "Classes/main/LocalNotificationRegistry.h"
#include "Classes/main/controller/WordController.h"

namespace {

bool s_permissionAsked = false;

// The device's time zone name, as the scheduled reminder keeps it.
std::string deviceTimeZone()
{
    tzset();
    return tzname[0] != nullptr ? tzname[0] : "";
}

}  // namespace

void LocalPush::resetForTests()
{
    s_permissionAsked = false;
}

void LocalPush::set_the_exact_time_push(std::string text, int hour, int minute, int second)
{
    if (!s_permissionAsked) {
        LocalNotificationRegistry::requestPermission();
        s_permissionAsked = true;
    }
    // "%d:%d:%d" read back as HH:mm:ss on the reference day.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return;
    char time[16];
    // Padding gives a fixed width: 7, 5, 0 becomes "07:05:00".
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
    LocalNotificationRegistry::Entry entry;
    entry.fireTime = time;
    entry.timeZone = deviceTimeZone();
    entry.body = text;
    entry.sound = "default";
    entry.repeat = "day";
    entry.badge = 1;
    LocalNotificationRegistry::schedule(entry);
}

void LocalPush::cancelAllLocalNotifications()
{
    LocalNotificationRegistry::cancelAll();
    LocalNotificationRegistry::setBadgeNumber(0);
}

void LocalPush::scheduleDailyReminders()
{
    // Reminders repeat daily, so without this each start would add another pair.
    cancelAllLocalNotifications();
    set_the_exact_time_push(WordController::GetInstance()->GetWordByKey("ZiDuvoOkAndRest"), 11, 58, 0);
    set_the_exact_time_push(WordController::GetInstance()->GetWordByKey("ZiDuvoOkAndRest"), 17, 58, 0);
}
