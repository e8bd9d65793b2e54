#pragma once
// A notification on the user's desktop, the platform's way of showing the
// application's local reminders. On Linux it goes to the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
#include <string>

namespace marmot {

class MMDesktopNotification {
public:
    // Shows `title` and `body` for the application `appName`; true once the
    // service took it. Without a session bus or a notification service it
    // answers false and goes on; only the first such failure of the process
    // is logged. Texts that are not UTF-8 are shown with the bad bytes
    // replaced. Main thread; waits for the service's answer at most a second.
    static bool show(const std::string& appName, const std::string& title, const std::string& body);

    // Tests: the next call connects afresh and logs its failure again.
    static void resetForTests();
};

} // namespace marmot
