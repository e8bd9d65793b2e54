#include "standin/world/WorldPasswordChecks.h"

#include <cstdio>
#include <exception>
#include <unordered_set>

namespace standin {

WorldPasswordChecks::WorldPasswordChecks(size_t threads)
{
    for (size_t i = 0; i < (threads == 0 ? 1 : threads); ++i) m_threads.emplace_back([this] { serve(); });
}

WorldPasswordChecks::~WorldPasswordChecks()
{
    stop();
}

void WorldPasswordChecks::run(const std::string& account, int wrong, std::function<void()> check)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) return;
        m_pending.push_back(Check{account, wrong, std::move(check)});
    }
    m_changed.notify_all();
}

void WorldPasswordChecks::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_pending.clear();
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

std::list<WorldPasswordChecks::Check>::iterator WorldPasswordChecks::next()
{
    // Only an account's first check waiting is a candidate: its checks go in
    // the order they were asked.
    std::unordered_set<std::string> seen;
    auto best = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (m_running.count(it->account) > 0 || !seen.insert(it->account).second) continue;
        if (best == m_pending.end() || it->wrong < best->wrong) best = it;
        if (best->wrong == 0) break;
    }
    return best;
}

void WorldPasswordChecks::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto found = m_pending.end();
        m_changed.wait(lock, [&] {
            if (m_stopped) return true;
            found = next();
            return found != m_pending.end();
        });
        if (m_stopped) return;
        Check check = std::move(*found);
        m_pending.erase(found);
        m_running.insert(check.account);
        lock.unlock();
        try {
            check.work();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "a password check failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "a password check failed\n");
        }
        lock.lock();
        m_running.erase(check.account);
        // Its account's next check may go now.
        m_changed.notify_all();
    }
}

}  // namespace standin
