/*
 * Keeps one list of callbacks, each stored with an owner pointer and a name, and runs those that
 * match a posted name. A mutex guards every access to the list, but callbacks run after it is
 * released.
 */
#include "MarmotAudio/platform/NotificationCenter.h"

#include <algorithm>
#include <memory>

namespace MarmotAudio {
namespace platform {

NotificationCenter* NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(Entry{owner, name, std::make_shared<Callback>(std::move(callback))});
}

void NotificationCenter::removeObserver(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [owner](const Entry& e) { return e.owner == owner; }),
                   entries_.end());
}

void NotificationCenter::postNotification(const std::string& name) {
    // Sharing ownership keeps each callback alive even if one of them removes its owner meanwhile.
    // Such a callback, already collected, still runs in this post. With the lock released,
    // callbacks may add or remove observers without deadlock.
    std::vector<std::shared_ptr<Callback>> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_) {
            if (e.name.empty() || e.name == name) targets.push_back(e.callback);
        }
    }
    for (auto& cb : targets) (*cb)();
}

size_t NotificationCenter::observerCount(const void* owner) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [owner](const Entry& e) { return e.owner == owner; }));
}

}  // namespace platform
}  // namespace MarmotAudio
