// The list the end of every test program and the client's shut-down go by:
// a thread still running is named in it, unless it is a library thread that
// nothing can end (GLib's D-Bus worker and worker context).
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "marmot/platform/linux/MMProcessEnd.h"

using marmot::MMProcessEnd;

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A thread of the given name that runs until the object goes.
class NamedThread {
public:
    explicit NamedThread(const char* name)
        : m_thread([this, name] {
            pthread_setname_np(pthread_self(), name);
            std::unique_lock<std::mutex> lock(m_lock);
            m_named = true;
            m_wake.notify_all();
            m_wake.wait(lock, [this] { return m_ending; });
        })
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [this] { return m_named; });
    }
    ~NamedThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_ending = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_named = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace

TEST(ProcessEnd, RunningThreadsAreNamedAndGLibsWorkersAreNotCounted)
{
    const struct {
        const char* name;
        bool counted;
    } cases[] = {
        {"still-running", true},
        {"gdbus", false},
        {"gmain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NamedThread thread(c.name);
        EXPECT_TRUE(contains(MMProcessEnd::otherThreads(), c.name));
        EXPECT_EQ(contains(MMProcessEnd::waitForOtherThreads(0), c.name), c.counted);
    }
}
