#ifndef CLASSES_MAIN_LOCALNOTIFICATIONREGISTRY_H
#define CLASSES_MAIN_LOCALNOTIFICATIONREGISTRY_H

#include <cstdint>
#include <string>
#include <vector>

// The device's local notifications on this platform: the scheduled
// reminders are kept in a small registry file in the writable folder
// ("LocalNotifications.json"), so they outlive the process as the device's
// would, together with the application's badge number. While the client
// runs, a reminder that comes due is shown on the desktop
// (marmot::MMDesktopNotification); while it is closed nothing is shown.
// Main thread only.
class LocalNotificationRegistry {
public:
    struct Entry {
        std::string fireTime;   // time of day, "HH:mm:ss"
        std::string timeZone;   // the device's time zone at scheduling
        std::string body;
        std::string sound;      // "default"
        std::string repeat;     // "day" or ""
        int badge = 0;
    };

    // The permission prompt for alerts, sounds and badges (recorded only).
    static void requestPermission();
    static int permissionRequests();

    static void schedule(const Entry& entry);
    static void cancelAll();
    static std::vector<Entry> scheduled();
    static int badgeNumber();
    static void setBadgeNumber(int number);

    // Called between frames (the platform start-up installs it): shows every
    // reminder whose time of day, in local time, has come since the previous
    // call, under the application's display name, and sets the badge to the
    // reminder's number. The first call, and a call that finds the clock
    // turned back, only note the time: what came due while no client ran is
    // not shown later. Each reminder repeats daily, the only kind scheduled.
    static void deliverDue();
    // Seconds since 1970 for deliverDue (tests script it; null restores the
    // system clock).
    static void setClockForTests(int64_t (*clock)());

    // Tests: forgets the permission requests of this process, the time
    // deliverDue noted and its clock.
    static void resetForTests();

private:
    static std::string path();
};

#endif
