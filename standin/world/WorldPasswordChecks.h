#pragma once
// The world's password work off the servers' loops: a few threads work out
// the scrypt hashes of sign-ins, registrations and new guests (75 ms and
// 16 MB each), so neither a game command nor another request waits for one.
//
// One check of an account runs at a time, each taking the account as the
// one before left it, so the hold after kWorldWrongPasswords wrong ones
// counts them as before. Among the accounts free to go, the one with the
// fewest wrong passwords in its row goes first, then the one asked first: a
// player who knows his password is not kept behind whoever is guessing at
// other accounts.
//
// The heap of a thread that checked keeps scrypt's 16 MB for its next check
// (fresh pages for each would cost more than the hash on a busy machine):
// the thread idle last takes the next check, so a quiet world keeps one
// such block, a flood at most one a thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace standin {

// Four threads: 64 MB of scrypt's memory at most, half of a machine of eight
// cores, a check in 75 ms each on a free core.
constexpr size_t kWorldPasswordThreads = 4;

class WorldPasswordChecks {
public:
    explicit WorldPasswordChecks(size_t threads = kWorldPasswordThreads);
    ~WorldPasswordChecks();
    WorldPasswordChecks(const WorldPasswordChecks&) = delete;
    WorldPasswordChecks& operator=(const WorldPasswordChecks&) = delete;

    // Runs `check` on one of the threads once no other check of `account`
    // runs; `wrong`: the wrong passwords in the account's row as it stands.
    // A check that throws ends only itself.
    void run(const std::string& account, int wrong, std::function<void()> check);
    // Lets the checks under way end and drops those not begun; takes none
    // after.
    void stop();

private:
    struct Check {
        std::string account;
        int wrong = 0;
        std::function<void()> work;
    };
    struct Worker {
        std::condition_variable wake;
        bool woken = false;
    };
    void serve(Worker& worker);
    // The next check free to go (pending.end() when none).
    std::list<Check>::iterator next();

    std::mutex m_mutex;
    std::list<Check> m_pending;  // in the order asked
    std::set<std::string> m_running;
    bool m_stopped = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<Worker*> m_idle;  // the one idle last at the back
    std::vector<std::thread> m_threads;
};

}  // namespace standin
