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
//
// The test's output goes to a file, not straight to CTest: when it fails,
// what failed (as its cases said, through MARMOT_TEST_FAILURES) and the last
// lines it wrote come first, then all it wrote. A report that shows only the
// head of a failed test's output then shows why, not pages of its log. A
// test ended at its time-out leaves the file (CTest reads no more output
// then), named in the first line the guard writes.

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
#include <filesystem>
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

// Where the test's output and its failed cases are kept until it ends.
struct Kept {
    std::string folder;
    std::string output;    // the test's standard output and error
    std::string failures;  // its failed cases, as TestMain writes them
};

bool makeKept(Kept& kept)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/test-guard-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) return false;
    kept.folder = name.data();
    kept.output = kept.folder + "/output";
    kept.failures = kept.folder + "/failures";
    return true;
}

void writeAll(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n > 0) {
            at += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

// The last `count` lines of `text`.
std::string lastLines(const std::string& text, int count)
{
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n') --at;
    for (int i = 0; i < count && at > 0; ++i) {
        const size_t line = text.rfind('\n', at - 1);
        if (line == std::string::npos) return text;
        at = line;
    }
    return at == 0 ? text : text.substr(at + 1);
}

// Hands the test's output on to `fd`: when `failed` names how it failed
// (empty when it passed), its failed cases and its last lines first.
void handOn(const Kept& kept, const std::string& failed, int fd)
{
    const std::string output = procText(kept.output);
    if (!failed.empty()) {
        std::string failures = procText(kept.failures);
        if (failures.empty()) failures = "(no case said it failed)\n";
        std::string head = "test-guard: " + failed + ". Its failed cases:\n" + failures +
                           "test-guard: the last lines of its output:\n" + lastLines(output, 40) +
                           (output.empty() || output.back() == '\n' ? "" : "\n") +
                           "test-guard: all of its output:\n";
        writeAll(fd, head);
    }
    writeAll(fd, output);
    std::error_code ignored;
    std::filesystem::remove_all(kept.folder, ignored);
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

[[noreturn]] void keep(char** argv, pid_t guard, int watch, int report, const Kept& kept)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The test writes its output here; the keeper adds what it says of it.
    const int output = ::open(kept.output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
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
        if (output >= 0) {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::setenv("MARMOT_TEST_FAILURES", kept.failures.c_str(), 1);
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
        // The runner reads no more: the output stays in its folder, which
        // the guard named at the start, beside the failed cases.
        if (output >= 0) writeAll(output, "test-guard: its runner ended it (a time-out or an interrupt)\n");
        _exit(1);
    }
    // What is said of processes it left goes with its output, in order.
    if (output >= 0) ::dup2(output, STDERR_FILENO);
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
    Kept kept;
    if (!makeKept(kept)) {
        std::perror("test-guard: a folder for the test's output");
        return 126;
    }
    // Shown by the runner even when it ends the test at its time-out, when
    // it reads nothing more: the file is then kept.
    writeAll(STDOUT_FILENO, "test-guard: the test's output goes to " + kept.output + ", shown here at its end\n");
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
        keep(argv + 1, guard, watch[0], report[1], kept);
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
        handOn(kept, "its keeper ended without the test's status", STDOUT_FILENO);
        return 126;
    }
    if (WIFSIGNALED(status))
        handOn(kept, std::string("it ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                         strsignal(WTERMSIG(status)) + ")", STDOUT_FILENO);
    else if (WEXITSTATUS(status) != 0)
        handOn(kept, "it failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")", STDOUT_FILENO);
    else
        handOn(kept, "", STDOUT_FILENO);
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
