#ifndef CLASSES_UI_LOCALPUSH_LOCALPUSH_H
#define CLASSES_UI_LOCALPUSH_LOCALPUSH_H

#include <string>

// The daily reminders of the game, as local notifications of the device
// (LocalNotificationRegistry on this platform).
class LocalPush {
public:
    // One reminder with `text`, every day at that time of day (badge 1, the
    // default sound). The first call of a process asks for the permission.
    static void set_the_exact_time_push(std::string text, int hour, int minute, int second);
    // Cancels every reminder of the application and clears its badge.
    static void cancelAllLocalNotifications();

    // Start-up: cancels the reminders of earlier runs and schedules the two
    // of the game (11:58:00 and 17:58:00, word "ZiDuvoOkAndRest").
    static void scheduleDailyReminders();
    // Tests: the next call asks for the permission again.
    static void resetForTests();
};

#endif
