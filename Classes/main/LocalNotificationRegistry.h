#ifndef CLASSES_MAIN_LOCALNOTIFICATIONREGISTRY_H
#define CLASSES_MAIN_LOCALNOTIFICATIONREGISTRY_H

#include <cstdint>
#include <string>
#include <vector>

// The device's local notifications on this platform. A daily reminder is
// handed to the user's service manager (marmot::MMScheduledNotification: a
// timer of the client's, "marmot-client-reminder-<n>.timer"), which shows it
// whether or not the client runs. Every reminder is also kept in a small
// registry file in the writable folder ("LocalNotifications.json") with the
// application's badge number; one the manager did not take (no user service
// manager here) is shown on the desktop while the client runs
// (marmot::MMDesktopNotification), and nothing shows it while the client is
// closed. The desktop has no application badge: the number is kept in the
// registry only. Called on the main thread; what goes to the service manager
// (systemctl, which may be slow or hang) runs on a thread of its own, one
// call after another, each ended after its time-out; the manager's answers
// come back between frames (deliverDue) or with waitForServiceManager.
class LocalNotificationRegistry {
public:
    struct Entry {
        std::string fireTime;   // time of day, "HH:mm:ss"
        std::string timeZone;   // the device's time zone at scheduling
        std::string body;
        std::string sound;      // "default"
        std::string repeat;     // "day" or ""
        int badge = 0;
        bool byServiceManager = false;  // a timer of the user's service manager shows it
    };

    // The name of the client's timers and services (their common prefix).
    static const char* const kTimerGroup;

    // The permission prompt for alerts, sounds and badges (recorded only).
    static void requestPermission();
    static int permissionRequests();

    // Files the reminder and, when it repeats daily, hands it to the user's
    // service manager (byServiceManager of the filed entry says whether it
    // took it, once it has answered).
    static void schedule(const Entry& entry);
    // Empties the registry and removes every timer of the client's (the
    // timers after the calls handed over before).
    static void cancelAll();
    // Waits until the service manager has answered every call handed to it
    // and files its answers (tests; the end of the process).
    static void waitForServiceManager();
    static std::vector<Entry> scheduled();
    static int badgeNumber();
    static void setBadgeNumber(int number);

    // Called between frames (the platform start-up installs it): shows every
    // reminder whose time of day, in local time, has come since the previous
    // call, under the application's display name, and sets the badge to the
    // reminder's number; a reminder of the service manager's is left to it,
    // so none is shown twice. Files the manager's answers that have come. The first call, and a call that finds the clock
    // turned back, only note the time: what came due while no client ran is
    // not shown later. Each reminder repeats daily, the only kind scheduled.
    static void deliverDue();
    // Seconds since 1970 for deliverDue (tests script it; null restores the
    // system clock).
    static void setClockForTests(int64_t (*clock)());

    // Tests: forgets the permission requests of this process, the time
    // deliverDue noted and its clock, and the service manager's program (so
    // nothing reaches a service manager until a test sets one again).
    static void resetForTests();

private:
    static std::string path();
    static void fileAnswers();
};

#endif
