/*
 * Runs password checks on a fixed set of threads fed from one waiting list. run() queues a check
 * and wakes an idle thread; each thread loops in serve(), which takes a check from next(), marks
 * its account as running, works with the mutex released, then clears the mark and looks again. The
 * list, the marks, the idle stack and the flags are touched only under m_mutex once the threads
 * run. stop() joins the threads, so a check must not call it.
 */
#include "standin/world/WorldPasswordChecks.h"

#include <cstdio>
#include <exception>
#include <unordered_set>

namespace standin {

WorldPasswordChecks::WorldPasswordChecks(size_t threads)
{
    for (size_t i = 0; i < (threads == 0 ? 1 : threads); ++i) m_workers.emplace_back(new Worker());
    for (const auto& each : m_workers) m_threads.emplace_back([this, &worker = *each] { serve(worker); });
}

WorldPasswordChecks::~WorldPasswordChecks()
{
    stop();
}

void WorldPasswordChecks::run(const std::string& account, int wrong, std::function<void()> check)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped) return;
    m_pending.push_back(Check{account, wrong, std::move(check)});
    // The thread idle last goes; with none idle, the next to end a check
    // takes it.
    if (m_idle.empty()) return;
    Worker* worker = m_idle.back();
    m_idle.pop_back();
    // The flag carries the wake-up, so a thread that wakes without it goes back to waiting.
    worker->woken = true;
    worker->wake.notify_one();
}

void WorldPasswordChecks::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_pending.clear();
        for (const auto& worker : m_workers) {
            worker->woken = true;
            worker->wake.notify_one();
        }
    }
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

std::list<WorldPasswordChecks::Check>::iterator WorldPasswordChecks::next()
{
    // Only an account's first check waiting is a candidate: its checks go in
    // the order they were asked.
    std::unordered_set<std::string> seen;
    // With a(3), b(1), a(0), c(1) waiting and none running, b goes: the second a is behind its
    // first, and c only ties.
    auto best = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (m_running.count(it->account) > 0 || !seen.insert(it->account).second) continue;
        if (best == m_pending.end() || it->wrong < best->wrong) best = it;
        if (best->wrong == 0) break;
    }
    return best;
}

void WorldPasswordChecks::serve(Worker& worker)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopped) {
        const auto found = next();
        if (found == m_pending.end()) {
            m_idle.push_back(&worker);
            worker.wake.wait(lock, [&] { return worker.woken; });
            worker.woken = false;
            continue;
        }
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
        // Frees what the check captured before the mutex is taken again, so those destructors hold
        // up no other thread.
        check.work = nullptr;
        lock.lock();
        // Its account's next check, if any, is this thread's to take.
        m_running.erase(check.account);
    }
}

}  // namespace standin
