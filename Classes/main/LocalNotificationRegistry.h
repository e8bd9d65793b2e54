#ifndef CLASSES_MAIN_LOCALNOTIFICATIONREGISTRY_H
#define CLASSES_MAIN_LOCALNOTIFICATIONREGISTRY_H

#include <string>
#include <vector>

// The device's local notifications, which this platform does not have: the
// scheduled reminders are kept in a small registry file in the writable
// folder ("LocalNotifications.json"), so they outlive the process as the
// device's would, together with the application's badge number. Nothing is
// ever shown. Main thread only.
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

    // Tests: forgets the permission requests of this process.
    static void resetForTests();

private:
    static std::string path();
};

#endif
