#pragma once
// The audio engine's own notification centre (the platform's default centre on
// other systems), kept apart from the engine's: observers are plain callbacks keyed
// by an owner pointer. Posting may happen on a loader thread, so it is locked.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace MarmotAudio {
namespace platform {

class NotificationCenter {
public:
    using Callback = std::function<void()>;

    static NotificationCenter* defaultCenter();

    // Observes `name`; an empty name observes every notification.
    void addObserver(const void* owner, const std::string& name, Callback callback);
    // Drops every observation of `owner`.
    void removeObserver(const void* owner);
    // Calls the observers of `name` on the posting thread, outside the lock.
    void postNotification(const std::string& name);

    size_t observerCount(const void* owner) const;

private:
    struct Entry {
        const void* owner;
        std::string name;
        std::shared_ptr<Callback> callback;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace platform
}  // namespace MarmotAudio
