#pragma once
// A private session bus (a dbus-daemon of its own, started from the PATH)
// with a small desktop notification service on it: the service owns
// org.freedesktop.Notifications and records every Notify call. While it
// lives, DBUS_SESSION_BUS_ADDRESS names its bus (the earlier value comes back
// afterwards). The bus has no service files, so it never starts a real
// notification daemon. Without `withService` the bus runs with nobody
// owning the name.

#include <memory>
#include <string>
#include <vector>

namespace marmot {
namespace test {

class RecordingNotificationService {
public:
    struct Notice {
        std::string appName;
        std::string summary;
        std::string body;
    };

    explicit RecordingNotificationService(bool withService = true);
    // Stops the service and the bus (its daemon by its process id).
    ~RecordingNotificationService();
    RecordingNotificationService(const RecordingNotificationService&) = delete;
    RecordingNotificationService& operator=(const RecordingNotificationService&) = delete;

    // False (with the reason) when the bus or the service did not start.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // The Notify calls so far, oldest first (each has been answered).
    std::vector<Notice> notices() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};

}  // namespace test
}  // namespace marmot
