#include "marmot/platform/MMScheduledNotification.h"

#include <gio/gio.h>
#include <glib.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMDesktopNotification.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"

namespace marmot {

namespace {

// The service's command: the program, then these three words. The texts go
// as base64, whose letters (A-Z a-z 0-9 + / =) mean nothing to systemd's
// unit parser: no specifier ("%"), no variable ("$"), no quote, escape,
// separator or line continuation can come out of a reminder's text, and the
// text comes back byte for byte whatever it holds.
const char* const kCommand = "--show-notification";
const char* const kAppPrefix = "--app=";
const char* const kBodyPrefix = "--body=";
// The session bus the program saw when it wrote the unit, base64 like the
// texts: a manager started outside the desktop's session may know none.
const char* const kBusVariable = "MARMOT_SESSION_BUS";

enum class Manager { Unknown, Present, Absent };

std::string s_program;
Manager s_manager = Manager::Unknown;
// After the first failure the process schedules no more timers.
bool s_givenUp = false;
bool s_failureLogged = false;
double s_commandSeconds = MMScheduledNotification::kCommandSeconds;

void giveUp(const std::string& what)
{
    s_givenUp = true;
    if (!s_failureLogged) {
        s_failureLogged = true;
        MMLog("scheduled notifications: %s; reminders are shown only while the application runs", what.c_str());
    }
}

struct Outcome {
    bool ok = false;
    std::string error;
};

// The child's own process group, so that a time-out ends all it started.
void ownGroup(gpointer)
{
    ::setpgid(0, 0);
}

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// `systemctl --user` with `words`, found on PATH and started without a shell;
// ended (with all it started) when it has not finished in time.
Outcome systemctl(const std::vector<std::string>& words)
{
    std::vector<gchar*> argv;
    argv.push_back(const_cast<gchar*>("systemctl"));
    argv.push_back(const_cast<gchar*>("--user"));
    for (const std::string& word : words)
        argv.push_back(const_cast<gchar*>(word.c_str()));
    argv.push_back(nullptr);
    const std::string what = "systemctl --user " + (words.empty() ? std::string() : words[0]);
    GPid pid = 0;
    gint errorFd = -1;
    GError* error = nullptr;
    Outcome outcome;
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD
                                                           | G_SPAWN_STDOUT_TO_DEV_NULL),
                                  ownGroup, nullptr, &pid, nullptr, nullptr, &errorFd, &error)) {
        outcome.error = error != nullptr ? error->message : "systemctl did not start";
        g_clear_error(&error);
        return outcome;
    }
    const double deadline = secondsNow() + s_commandSeconds;
    std::string said;
    bool timedOut = false;
    // What it says until it closes its end, then its status.
    while (errorFd >= 0) {
        const double left = deadline - secondsNow();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{errorFd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(errorFd, buffer, sizeof buffer);
        if (n > 0) {
            if (said.size() < 4096) said.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::close(errorFd);
            errorFd = -1;
        }
    }
    int status = 0;
    bool ended = false;
    while (!timedOut && !ended) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            ended = true;
        } else if (secondsNow() >= deadline) {
            timedOut = true;
        } else {
            const timespec pause{0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    if (errorFd >= 0) ::close(errorFd);
    if (timedOut) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        g_spawn_close_pid(pid);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", s_commandSeconds);
        outcome.error = what + " did not answer within " + seconds + " s";
        return outcome;
    }
    g_spawn_close_pid(pid);
    outcome.ok = g_spawn_check_wait_status(status, &error);
    if (!outcome.ok) {
        said = said.substr(0, said.find('\n'));
        outcome.error = !said.empty() ? said : (error != nullptr ? error->message : "systemctl failed");
    }
    g_clear_error(&error);
    return outcome;
}

// Asked once a process: does systemctl reach a user service manager? Why
// not, in `why`.
std::string s_managerAbsence;
bool managerPresent(std::string* why = nullptr)
{
    if (s_manager == Manager::Unknown) {
        const Outcome outcome = systemctl({"show", "--property=Version"});
        s_manager = outcome.ok ? Manager::Present : Manager::Absent;
        s_managerAbsence = outcome.error;
    }
    if (why) *why = s_managerAbsence;
    return s_manager == Manager::Present;
}

// The folder of the user's own units; "" when neither XDG_CONFIG_HOME nor
// HOME names an absolute folder (a relative XDG_CONFIG_HOME is ignored).
std::string unitFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/systemd/user";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/systemd/user";
    return "";
}

bool groupIsPlain(const std::string& group)
{
    if (group.empty())
        return false;
    for (char c : group) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                           || c == '_' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

// "<group>-<digits>.timer" or ".service": the only names cancelAll removes.
bool isGroupUnit(const std::string& name, const std::string& group)
{
    const std::string head = group + "-";
    if (name.compare(0, head.size(), head) != 0)
        return false;
    size_t at = head.size();
    const size_t digits = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
        ++at;
    if (at == digits)
        return false;
    const std::string suffix = name.substr(at);
    return suffix == ".timer" || suffix == ".service";
}

// The program as the first word of ExecStart. systemd refuses an executable
// whose name holds quotes, back-slashes or control characters, so such a path
// cannot be named at all (""). A space stays inside the double quotes; "%" is
// doubled, as every specifier is resolved before the words are split; "$" is
// not expanded in the executable's name.
std::string programWord(const std::string& path)
{
    if (path.empty() || path[0] != '/' || !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr))
        return "";
    std::string word = "\"";
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\'' || c == '\\' || u < 0x20 || u == 0x7f)
            return "";
        word += c;
        if (c == '%')
            word += '%';
    }
    return word + "\"";
}

std::string base64(const std::string& bytes)
{
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

// Strict base64 (the decoder itself skips what is not base64).
bool unbase64(const std::string& text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
                            || c == '/';
        const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!letter && !padding)
            return false;
    }
    gsize length = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &length);
    bytes.assign(reinterpret_cast<const char*>(decoded), length);
    g_free(decoded);
    return true;
}

// Whether a bus answers at the address; why not, in `why`.
bool busAnswers(const std::string& address, std::string& why)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr) {
        why = error != nullptr ? error->message : "no answer";
        g_clear_error(&error);
        return false;
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return true;
}

// The session bus for the notification: the environment's, the runtime
// folder's, or the one the program saw when it wrote the unit (a manager
// started outside the desktop's session may have none). The first that
// answers becomes this process's; false with every reason when none does.
bool findSessionBus(std::string* why)
{
    std::vector<std::string> reasons;
    std::vector<std::pair<std::string, std::string>> candidates;
    const char* own = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (own != nullptr && *own != '\0') {
        candidates.emplace_back(own, "DBUS_SESSION_BUS_ADDRESS");
    } else {
        reasons.push_back("DBUS_SESSION_BUS_ADDRESS is not set");
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string socket = std::string(runtime) + "/bus";
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            gchar* escaped = g_dbus_address_escape_value(socket.c_str());
            candidates.emplace_back(std::string("unix:path=") + escaped, socket);
            g_free(escaped);
        } else {
            reasons.push_back("no bus at " + socket);
        }
    } else {
        reasons.push_back("XDG_RUNTIME_DIR is not set");
    }
    const char* saved = std::getenv(kBusVariable);
    std::string address;
    if (saved != nullptr && unbase64(saved, address) && !address.empty()) {
        candidates.emplace_back(address, "the game's last start");
    } else {
        reasons.push_back("the unit names no bus of the game's");
    }
    for (const auto& candidate : candidates) {
        std::string failure;
        if (busAnswers(candidate.first, failure)) {
            if (own == nullptr || candidate.first != own) setenv("DBUS_SESSION_BUS_ADDRESS", candidate.first.c_str(), 1);
            return true;
        }
        reasons.push_back("the bus of " + candidate.second + " (" + candidate.first + ") does not answer: " + failure);
    }
    if (why) {
        why->clear();
        for (const std::string& reason : reasons) *why += (why->empty() ? "" : "; ") + reason;
    }
    return false;
}

bool removeFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::remove(path, ignored);
}

bool writeUnit(const std::string& path, const std::string& text)
{
    std::string error;
    if (MMFileUtilsLinux::writeFileAtomically(path, text, &error, 0644))
        return true;
    giveUp("cannot write " + path + ": " + error);
    return false;
}

} // namespace

void MMScheduledNotification::setProgram(const std::string& path)
{
    s_program = path;
}

bool MMScheduledNotification::isEnabled()
{
    return !s_program.empty();
}

void MMScheduledNotification::setCommandTimeoutForTests(double seconds)
{
    s_commandSeconds = seconds;
}

bool MMScheduledNotification::scheduleDaily(const std::string& group, const std::string& appName,
                                            const std::string& body, int hour, int minute, int second)
{
    if (s_program.empty() || s_givenUp)
        return false;
    if (!groupIsPlain(group) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        MMLog("scheduled notifications: refused group \"%s\" at %d:%d:%d", group.c_str(), hour, minute, second);
        return false;
    }
    const std::string program = programWord(s_program);
    if (program.empty()) {
        giveUp("the program's path cannot be named in a unit file");
        return false;
    }
    const std::string folder = unitFolder();
    if (folder.empty()) {
        giveUp("no folder for user units (neither XDG_CONFIG_HOME nor HOME is set)");
        return false;
    }
    std::string absent;
    if (!managerPresent(&absent)) {
        giveUp("no user service manager (" + absent + ")");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    std::string name;
    for (int n = 1;; ++n) {
        name = group + "-" + std::to_string(n);
        if (!std::filesystem::exists(folder + "/" + name + ".timer", error)
            && !std::filesystem::exists(folder + "/" + name + ".service", error))
            break;
    }
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
    const std::string header = "# A daily notification of " + s_program
                               + ".\n# The program writes it again at each start and removes it when asked to.\n";
    const std::string description = "Description=" + group + " daily at " + time + "\n";
    // The session bus of the desktop the program runs in now, for a manager
    // that has none of its own.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string busLine =
        bus != nullptr && *bus != '\0' ? std::string("Environment=") + kBusVariable + "=" + base64(bus) + "\n" : "";
    const std::string service = header + "[Unit]\n" + description + "\n[Service]\nType=oneshot\n" + busLine
                                + "ExecStart=" + program + " " + kCommand + " " + kAppPrefix + base64(appName) + " "
                                + kBodyPrefix + base64(body) + "\n";
    // A calendar time without a zone is the local time; the default accuracy
    // would let the reminder come up to a minute late.
    const std::string timer = header + "[Unit]\n" + description + "\n[Timer]\nOnCalendar=*-*-* " + time
                              + "\nAccuracySec=1s\n\n[Install]\nWantedBy=timers.target\n";
    const std::string servicePath = folder + "/" + name + ".service";
    const std::string timerPath = folder + "/" + name + ".timer";
    if (!writeUnit(servicePath, service) || !writeUnit(timerPath, timer)) {
        removeFile(servicePath);
        removeFile(timerPath);
        return false;
    }
    // Enabling reloads the manager, so it reads the new files before it
    // starts the timer; the link in timers.target.wants brings the timer
    // back at the next login.
    const Outcome enabled = systemctl({"enable", "--now", name + ".timer"});
    if (!enabled.ok) {
        giveUp("the user service manager refused " + name + ".timer (" + enabled.error + ")");
        removeFile(servicePath);
        removeFile(timerPath);
        removeFile(folder + "/timers.target.wants/" + name + ".timer");
        systemctl({"daemon-reload"});
        return false;
    }
    return true;
}

MMScheduledNotification::Removal MMScheduledNotification::cancelAll(const std::string& group)
{
    Removal removal;
    if (s_program.empty() || !groupIsPlain(group))
        return removal;
    const std::string folder = unitFolder();
    if (folder.empty())
        return removal;
    const std::filesystem::path wants = std::filesystem::path(folder) / "timers.target.wants";
    std::vector<std::filesystem::path> files;
    std::vector<std::string> timers;
    for (const std::filesystem::path& place : {std::filesystem::path(folder), wants}) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(place, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!isGroupUnit(name, group))
                continue;
            files.push_back(it->path());
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".timer") == 0
                && std::find(timers.begin(), timers.end(), name) == timers.end())
                timers.push_back(name);
        }
    }
    if (files.empty())
        return removal;
    std::sort(timers.begin(), timers.end());
    std::string absent;
    const bool present = managerPresent(&absent);
    removal.managerReached = present;
    removal.managerError = absent;
    if (present && !timers.empty()) {
        std::vector<std::string> words = {"disable", "--now"};
        words.insert(words.end(), timers.begin(), timers.end());
        const Outcome disabled = systemctl(words);
        if (!disabled.ok) {
            MMLog("scheduled notifications: the user service manager kept its timers (%s)", disabled.error.c_str());
            removal.managerReached = false;
            removal.managerError = disabled.error;
        }
    }
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        const bool link = file.parent_path() == wants;
        if (!std::filesystem::remove(file, error) && error) {
            removal.failed.push_back(file.string() + " (" + error.message() + ")");
        } else if (!link) {
            removal.removed.push_back(file.filename().string());
        }
    }
    std::sort(removal.removed.begin(), removal.removed.end());
    // The manager forgets the removed units.
    if (present) {
        const Outcome reloaded = systemctl({"daemon-reload"});
        if (!reloaded.ok && removal.managerReached) {
            removal.managerReached = false;
            removal.managerError = reloaded.error;
        }
    }
    return removal;
}

int MMScheduledNotification::runCommand(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], kCommand) != 0)
        return -1;
    std::string app;
    std::string body;
    const size_t appLength = std::strlen(kAppPrefix);
    const size_t bodyLength = std::strlen(kBodyPrefix);
    if (argc != 4 || std::strncmp(argv[2], kAppPrefix, appLength) != 0
        || std::strncmp(argv[3], kBodyPrefix, bodyLength) != 0 || !unbase64(argv[2] + appLength, app)
        || !unbase64(argv[3] + bodyLength, body)) {
        std::fprintf(stderr, "%s: a damaged %s command\n", argc > 0 ? argv[0] : "", kCommand);
        return 2;
    }
    std::string why;
    if (!findSessionBus(&why)) {
        std::fprintf(stderr, "%s: the reminder is not shown: no session bus to show it on (%s)\n", argv[0],
                     why.c_str());
        return 1;
    }
    return MMDesktopNotification::show(app, app, body) ? 0 : 1;
}

void MMScheduledNotification::resetForTests()
{
    s_program.clear();
    s_manager = Manager::Unknown;
    s_givenUp = false;
    s_failureLogged = false;
    s_managerAbsence.clear();
    s_commandSeconds = kCommandSeconds;
}

} // namespace marmot
