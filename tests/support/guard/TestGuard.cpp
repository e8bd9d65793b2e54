// test-guard PROGRAM [ARGS...]: runs one test process so that whatever it
// starts ends with it. CTest ends a test that runs past its time-out by
// killing the one process it started; the worlds, X servers, web pages and
// clients that process started would live on, holding ports and cores (and
// CTest's output pipe) for the rest of the run.
//
// Three processes: this one (CTest's), a keeper and the test. The keeper is
// the test's parent and takes in every process of the test's tree that its
// own parent leaves (a subreaper), however it was started (a new session, a
// double fork). When the test ends, the keeper ends what is left of its tree;
// when this process ends first (CTest's time-out kills it, or an interrupt),
// the keeper ends the whole tree at once. This process hands on the test's
// status as its own: its exit code, or the signal that ended it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file under /proc, empty when unreadable: the process or thread it
// describes may end while it is read, and the read then fails (a stream
// would throw).
std::string procText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// The processes whose parent is this one: every thread's children.
std::vector<pid_t> childrenOfSelf()
{
    std::vector<pid_t> out;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return out;
    while (dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::istringstream list(procText(std::string("/proc/self/task/") + task->d_name + "/children"));
        pid_t pid = 0;
        while (list >> pid) out.push_back(pid);
    }
    ::closedir(tasks);
    return out;
}

// A process's state letter from its stat line ('Z': ended, not yet reaped).
char stateOf(pid_t pid)
{
    const std::string line = procText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

std::string nameOf(pid_t pid)
{
    std::string name = procText("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name.empty() ? "?" : name;
}

// Ends every process of the tree under the keeper: each one left is killed,
// and its own children, handed to the keeper as it dies, in the next round.
// Returns how many were ended, and names them (a few) on standard error.
int endTree(const char* why)
{
    std::set<pid_t> ended;
    std::ostringstream names;
    for (int quietRounds = 0; quietRounds < 3;) {
        const std::vector<pid_t> left = childrenOfSelf();
        for (pid_t pid : left) {
            // One that has ended already only waits to be reaped.
            if (ended.count(pid) || stateOf(pid) == 'Z') continue;
            if (ended.size() < 12) names << ' ' << nameOf(pid) << " (" << pid << ')';
            ::kill(pid, SIGKILL);
            ended.insert(pid);
        }
        bool reaped = false;
        while (::waitpid(-1, nullptr, WNOHANG) > 0) reaped = true;
        if (left.empty() && !reaped) {
            if (::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) break;
            ++quietRounds;
        } else {
            quietRounds = 0;
        }
        ::usleep(5000);
    }
    if (!ended.empty())
        std::fprintf(stderr, "test-guard: %s; ended %zu process(es):%s\n", why, ended.size(), names.str().c_str());
    return static_cast<int>(ended.size());
}

void onChild(int) {}

[[noreturn]] void keep(char** argv, pid_t guard, int watch, int report)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // SIGCHLD is taken only inside the wait below, so no end of a child is
    // missed between a look and the wait.
    struct sigaction child = {};
    child.sa_handler = onChild;
    ::sigaction(SIGCHLD, &child, nullptr);
    sigset_t signals;
    sigset_t unblocked;
    sigemptyset(&signals);
    sigaddset(&signals, SIGCHLD);
    sigprocmask(SIG_BLOCK, &signals, &unblocked);

    const pid_t test = ::fork();
    if (test < 0) {
        std::perror("test-guard: fork");
        _exit(126);
    }
    if (test == 0) {
        ::signal(SIGCHLD, SIG_DFL);
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        ::execvp(argv[0], argv);
        std::fprintf(stderr, "test-guard: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }

    // The guard holds the other end of `watch` and never writes: the end of
    // the file there is the guard's end.
    int status = 0;
    bool guardGone = ::getppid() != guard;
    while (!guardGone) {
        pid_t pid;
        int one = 0;
        bool testEnded = false;
        while ((pid = ::waitpid(-1, &one, WNOHANG)) > 0) {
            if (pid == test) {
                status = one;
                testEnded = true;
            }
        }
        if (testEnded) break;
        pollfd watched{watch, POLLIN, 0};
        if (::ppoll(&watched, 1, nullptr, &unblocked) > 0) guardGone = true;
        if (::getppid() != guard) guardGone = true;
    }
    if (guardGone) {
        endTree("the test's runner ended it (a time-out or an interrupt)");
        _exit(1);
    }
    endTree("the test ended and left processes running");
    if (::write(report, &status, sizeof status) != static_cast<ssize_t>(sizeof status)) _exit(1);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: test-guard PROGRAM [ARGS...]\n");
        return 2;
    }
    int watch[2];
    int report[2];
    if (::pipe2(watch, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        std::perror("test-guard: pipe");
        return 126;
    }
    const pid_t guard = ::getpid();
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        std::perror("test-guard: fork");
        return 126;
    }
    if (keeper == 0) {
        ::close(watch[1]);
        ::close(report[0]);
        keep(argv + 1, guard, watch[0], report[1]);
    }
    ::close(watch[0]);
    ::close(report[1]);
    // An interrupt ends the guard; the keeper then ends the tree.
    int status = 0;
    const bool reported = ::read(report[0], &status, sizeof status) == static_cast<ssize_t>(sizeof status);
    int keeperStatus = 0;
    while (::waitpid(keeper, &keeperStatus, 0) < 0 && errno == EINTR) {
    }
    if (!reported) {
        std::fprintf(stderr, "test-guard: the test's keeper ended without the test's status\n");
        return 126;
    }
    if (WIFSIGNALED(status)) {
        // Ended by a signal: ended the same way, so CTest says which.
        const int signal = WTERMSIG(status);
        ::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
        // No core file for a signal the test already died of.
        ::prctl(PR_SET_DUMPABLE, 0);
        ::kill(::getpid(), signal);
        return 128 + signal;
    }
    return WEXITSTATUS(status);
}
