/*
 * Checks whether an address may go to the desktop, records it, and runs xdg-open on it in a child
 * process. With launching on, an accepted address goes to launch, which forks; an outcome known
 * without a child goes to answerAtNextTick. Both add an entry to s_launches, which OpenerWatch
 * polls from the main scheduler, calling the waiting Done and reaping ended children until the
 * list is empty. The list, the record and the clock are shared without a lock, so calls belong on
 * the main thread.
 */
#include "Classes/main/SystemUrlOpener.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Classes/main/MainScheduler.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMObject.h"
#include "marmot/platform/MMCommon.h"

namespace {

bool s_launch = true;
std::vector<std::string> s_opened;
// Null selects the steady clock, which a change of the system time cannot move, so the patience
// stays a true span.
double (*s_clock)() = nullptr;

double now()
{
    if (s_clock) return s_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool hasPrefix(const std::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; i++) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// No byte that a program's argument parsing or the opener's own could read
// as more than the address.
bool isPlain(const std::string& url)
{
    // The unsigned type keeps bytes from 0x80 up from turning negative and failing the first test.
    // A zero byte is refused too, so c_str() in launch cannot cut the address short.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return !url.empty() && url[0] != '-';
}

// The opener's path, looked up before fork: the child may only exec.
std::string findOpener()
{
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    // The bound includes size() so that a PATH ending in a colon still gets its last, empty round.
    // For "/a::/b" the rounds start at 0, 3 and 4, and the empty middle entry is skipped.
    while (from <= folders.size()) {
        const size_t colon = folders.find(':', from);
        const std::string folder = folders.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (!folder.empty()) {
            const std::string candidate = folder + "/xdg-open";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    return "";
}

struct Launch {
    // Negative means there is no child to wait for and outcome is already final; tick then only
    // delivers it.
    pid_t pid = -1;
    double started = 0;
    SystemUrlOpener::Done done;  // null once answered
    SystemUrlOpener::Outcome outcome;
};

std::vector<Launch> s_launches;

SystemUrlOpener::Outcome outcomeOf(int status)
{
    SystemUrlOpener::Outcome outcome;
    if (!WIFEXITED(status)) {
        outcome.result = SystemUrlOpener::kFailed;
        // Follows the shell's convention for a death by signal: signal 9 gives 128 + 9 = 137.
        outcome.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        return outcome;
    }
    // xdg-open's own statuses: 3 no program for the address; 127 is ours,
    // the opener could not be run.
    switch (WEXITSTATUS(status)) {
    case 0: outcome.result = SystemUrlOpener::kOpened; break;
    case 3: outcome.result = SystemUrlOpener::kNoProgram; break;
    case 127: outcome.result = SystemUrlOpener::kNoOpener; break;
    default: outcome.result = SystemUrlOpener::kFailed; break;
    }
    outcome.status = WEXITSTATUS(status);
    return outcome;
}

// Ticks on the main scheduler while a launch waits for its answer or its
// process: answers on the main thread and reaps what it started.
class OpenerWatch : public marmot::MMObject {
public:
    // Safe to call after each new entry: a watch already on the current scheduler is kept, one on
    // another scheduler is replaced. Without a scheduler the entries stay in s_launches until a
    // later call finds one.
    static void ensure()
    {
        marmot::MMScheduler* scheduler = MainScheduler::get();
        if (s_watch && s_watch->m_scheduler == scheduler) return;
        stop();
        if (!scheduler) return;
        s_watch = new OpenerWatch();
        s_watch->m_scheduler = scheduler;
        scheduler->scheduleSelector(schedule_selector(OpenerWatch::tick), s_watch, 0.0f, false);
    }

    // s_watch is cleared first, so a later ensure starts a new watch. The release gives up the
    // reference from new, and the watch may be gone afterwards.
    static void stop()
    {
        if (!s_watch) return;
        OpenerWatch* watch = s_watch;
        s_watch = nullptr;
        watch->m_scheduler->unscheduleSelector(schedule_selector(OpenerWatch::tick), watch);
        watch->release();
    }

    void tick(float)
    {
        // Answers are gathered here and called after the loop, because a Done may call open again,
        // which adds to s_launches and would invalidate the iterator.
        std::vector<std::pair<SystemUrlOpener::Done, SystemUrlOpener::Outcome>> answers;
        for (auto it = s_launches.begin(); it != s_launches.end();) {
            if (it->pid < 0) {
                answers.emplace_back(std::move(it->done), it->outcome);
                it = s_launches.erase(it);
                continue;
            }
            int status = 0;
            const pid_t ended = ::waitpid(it->pid, &status, WNOHANG);
            // Zero means the child still runs. An error other than EINTR means it can no longer be
            // waited for, so the entry is dropped as failed; EINTR is simply tried again at the
            // next tick.
            if (ended == it->pid || (ended < 0 && errno != EINTR)) {
                if (it->done) {
                    SystemUrlOpener::Outcome outcome;
                    if (ended == it->pid) outcome = outcomeOf(status);
                    else outcome.result = SystemUrlOpener::kFailed;
                    answers.emplace_back(std::move(it->done), outcome);
                }
                it = s_launches.erase(it);
                continue;
            }
            // A launch started at 100.0 is still awaited at 104.9 and is answered as opened at
            // 105.0.
            if (it->done && now() - it->started >= SystemUrlOpener::kPatienceSeconds) {
                // Still running: the browser itself, which it waits for. Reaped
                // when it ends.
                answers.emplace_back(std::move(it->done), SystemUrlOpener::Outcome());
                // A moved-from std::function has no guaranteed state, so null is set explicitly;
                // it keeps the entry from being answered again when the child ends.
                it->done = nullptr;
            }
            ++it;
        }
        // Stops before the answers run, so a Done that opens another address gets a new watch from
        // ensure. This object may be destroyed here; only the local answers are used below.
        if (s_launches.empty()) stop();
        for (auto& answer : answers) {
            if (answer.first) answer.first(answer.second);
        }
    }

private:
    static OpenerWatch* s_watch;
    marmot::MMScheduler* m_scheduler = nullptr;
};

OpenerWatch* OpenerWatch::s_watch = nullptr;

// Delays even an outcome known at once, so a caller's Done does not run inside its own call to
// open.
void answerAtNextTick(SystemUrlOpener::Done done, SystemUrlOpener::Result result)
{
    Launch launch;
    launch.done = std::move(done);
    launch.outcome.result = result;
    s_launches.push_back(std::move(launch));
    OpenerWatch::ensure();
}

void launch(const std::string& url, SystemUrlOpener::Done done)
{
    const std::string opener = findOpener();
    if (opener.empty()) {
        marmot::MMLog("open url: no xdg-open on PATH");
        answerAtNextTick(std::move(done), SystemUrlOpener::kNoOpener);
        return;
    }
    // Built before the fork: in a program with several threads the child must not allocate, since
    // another thread may have held the allocator's lock at that moment.
    const char* argv[] = {opener.c_str(), url.c_str(), nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        marmot::MMLog("open url: fork failed (errno %d)", errno);
        answerAtNextTick(std::move(done), SystemUrlOpener::kFailed);
        return;
    }
    if (child == 0) {
        // Its own session, so the game's terminal does not end what it opens;
        // the game's files and sockets stay with the game.
        ::setsid();
        ::close_range(3, ~0U, 0);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    Launch started;
    started.pid = child;
    started.started = now();
    started.done = std::move(done);
    s_launches.push_back(std::move(started));
    OpenerWatch::ensure();
}

} // namespace

bool SystemUrlOpener::isWebUrl(const std::string& url)
{
    return (hasPrefix(url, "http://") || hasPrefix(url, "https://")) && isPlain(url);
}

bool SystemUrlOpener::isDesktopUrl(const std::string& url)
{
    return (hasPrefix(url, "mailto:") || hasPrefix(url, "tel:")) && isPlain(url);
}

bool SystemUrlOpener::open(const std::string& url)
{
    // Recorded before the check, so openedUrls also lists refused addresses.
    s_opened.push_back(url);
    if (!isWebUrl(url)) {
        marmot::MMLog("open url: not a web address, ignored");
        return false;
    }
    // Without a Done a failed start is only logged; true means accepted, not opened.
    if (s_launch) launch(url, nullptr);
    return true;
}

void SystemUrlOpener::open(const std::string& url, Done done)
{
    s_opened.push_back(url);
    if (!isWebUrl(url) && !isDesktopUrl(url)) {
        marmot::MMLog("open url: not an address for the desktop, ignored");
        answerAtNextTick(std::move(done), kRefused);
        return;
    }
    if (!s_launch) {
        answerAtNextTick(std::move(done), kOpened);
        return;
    }
    launch(url, std::move(done));
}

void SystemUrlOpener::setLaunchEnabled(bool enabled)
{
    s_launch = enabled;
}

const std::vector<std::string>& SystemUrlOpener::openedUrls()
{
    return s_opened;
}

void SystemUrlOpener::clearRecordForTests()
{
    s_opened.clear();
    // Answers still due go nowhere; what was started is left to end alone.
    for (Launch& launch : s_launches) launch.done = nullptr;
    // Entries with a child stay, since erasing them would lose the pid that waitpid needs.
    s_launches.erase(std::remove_if(s_launches.begin(), s_launches.end(), [](const Launch& l) { return l.pid < 0; }),
                     s_launches.end());
    // The next launch's watch reaps the rest, on the scheduler of its time.
    OpenerWatch::stop();
    s_clock = nullptr;
}

void SystemUrlOpener::setClockForTests(double (*clock)())
{
    s_clock = clock;
}
