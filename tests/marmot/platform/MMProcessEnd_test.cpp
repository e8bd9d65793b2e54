// The list the end of every test program and the client's shut-down go by:
// a thread still running is named in it, unless it is a library thread that
// nothing can end (GLib's D-Bus worker and worker context).
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// SIGTERM ends the client at any time: the first one asks the frame loop to
// end (and the process goes on to end by itself), one during the ending or a
// second one ends it at once, and an asked end that never comes (an exit
// stuck on a dead display) is ended by the signal after the grace. Each case
// runs in a child that then hangs, as a stuck exit does.
TEST(ProcessEnd, AnEndSignalEndsTheProcessAtAnyTimeAlsoDuringItsEnding)
{
    const struct {
        const char* what;
        bool ending;   // the frame loop is over before the signal
        int signals;   // how many SIGTERMs the child sends itself
        double atMost; // seconds until the child is gone
        double atLeast;
    } cases[] = {
        {"one signal during the frame loop: asked, then the grace ends it", false, 1, 10.0, 2.5},
        {"one signal while ending", true, 1, 2.0, 0.0},
        {"a second signal", false, 2, 2.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only what is safe in the child of a threaded process.
            MMProcessEnd::handleEndSignals();
            if (c.ending) MMProcessEnd::endingBegins();
            for (int i = 0; i < c.signals; i++) ::raise(SIGTERM);
            const char asked = MMProcessEnd::endAsked() ? 'y' : 'n';
            if (::write(told[1], &asked, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(told[1]);
        // Bounded: a child that never ends is killed below.
        int status = 0;
        pid_t ended = 0;
        const auto limit = started + std::chrono::duration<double>(c.atMost);
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char asked = 0;
        const bool wrote = ::read(told[0], &asked, 1) == 1;
        ::close(told[0]);
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "still running after " << seconds << " s";
            continue;
        }
        std::printf("end signal: %s: gone after %.2f s\n", c.what, seconds);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_GE(seconds, c.atLeast);
        // Only the first signal of a running loop lets the process go on.
        EXPECT_EQ(wrote, !c.ending && c.signals == 1);
        if (wrote) EXPECT_EQ(asked, 'y');
    }
}
