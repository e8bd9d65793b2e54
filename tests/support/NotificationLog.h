#pragma once
// Records the posts of chosen notification names, in order, with their
// objects (retained until the log goes or is cleared).

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace marmot {
class MMObject;

namespace test {

class NotificationLog {
public:
    struct Entry {
        std::string name;
        MMObject* object = nullptr;  // retained by the log
    };

    explicit NotificationLog(std::initializer_list<std::string> names);
    ~NotificationLog();
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;

    // Observes one more name.
    void watch(const std::string& name);
    // Called on each post after it is recorded (the object may be null).
    void setHook(std::function<void(const std::string& name, MMObject* object)> hook);

    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;
    void clear();

    // Internal: a post arrived.
    void record(const std::string& name, MMObject* object);

private:
    struct Observer;
    std::vector<std::unique_ptr<Observer>> m_observers;
    std::vector<Entry> m_entries;
    std::function<void(const std::string&, MMObject*)> m_hook;
};

}  // namespace test
}  // namespace marmot
