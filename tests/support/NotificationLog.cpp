/*
 * Listens on the shared notification center with one observer per watched name. Each observer
 * passes its own name and the posted object to record(), which stores the entry and then runs the
 * hook.
 */
#include "tests/support/NotificationLog.h"

#include "marmot/cocoa/MMObject.h"
#include "marmot/support/MMNotificationCenter.h"

#include <algorithm>

namespace marmot {
namespace test {

struct NotificationLog::Observer : public MMObject {
    Observer(NotificationLog* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void on(MMObject* object) { m_log->record(m_name, object); }

    NotificationLog* m_log;
    std::string m_name;
};

NotificationLog::NotificationLog(std::initializer_list<std::string> names)
{
    for (const std::string& name : names) watch(name);
}

NotificationLog::~NotificationLog()
{
    // Observers must be unregistered before m_observers frees them, as they were registered by raw
    // pointer.
    for (auto& observer : m_observers) MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(observer.get());
    clear();
}

void NotificationLog::watch(const std::string& name)
{
    // Held by unique_ptr so that the registered address stays the same when the vector grows.
    m_observers.push_back(std::make_unique<Observer>(this, name));
    MMNotificationCenter::sharedNotificationCenter()->addObserver(
        m_observers.back().get(), callfuncO_selector(NotificationLog::Observer::on), name.c_str(), nullptr);
}

void NotificationLog::setHook(std::function<void(const std::string&, MMObject*)> hook)
{
    m_hook = std::move(hook);
}

std::vector<std::string> NotificationLog::names() const
{
    std::vector<std::string> out;
    for (const Entry& e : m_entries) out.push_back(e.name);
    return out;
}

size_t NotificationLog::count(const std::string& name) const
{
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; }));
}

void NotificationLog::clear()
{
    for (Entry& e : m_entries) {
        if (e.object) e.object->release();
    }
    m_entries.clear();
}

void NotificationLog::record(const std::string& name, MMObject* object)
{
    // This retain is paired with the release in clear(); null objects are recorded but skipped by
    // both.
    if (object) object->retain();
    m_entries.push_back(Entry{name, object});
    // Runs last, so the hook already finds this post in entries() and count().
    if (m_hook) m_hook(name, object);
}

}  // namespace test
}  // namespace marmot
