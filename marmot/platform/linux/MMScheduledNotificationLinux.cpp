#include "marmot/platform/MMScheduledNotification.h"

#include <glib.h>

#include <algorithm>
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

enum class Manager { Unknown, Present, Absent };

std::string s_program;
Manager s_manager = Manager::Unknown;
// After the first failure the process schedules no more timers.
bool s_givenUp = false;
bool s_failureLogged = false;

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

// `systemctl --user` with `words`, found on PATH and started without a shell.
Outcome systemctl(const std::vector<std::string>& words)
{
    std::vector<gchar*> argv;
    argv.push_back(const_cast<gchar*>("systemctl"));
    argv.push_back(const_cast<gchar*>("--user"));
    for (const std::string& word : words)
        argv.push_back(const_cast<gchar*>(word.c_str()));
    argv.push_back(nullptr);
    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    Outcome outcome;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL), nullptr, nullptr,
                      nullptr, &errors, &status, &error)) {
        outcome.error = error != nullptr ? error->message : "systemctl did not start";
        g_clear_error(&error);
        return outcome;
    }
    outcome.ok = g_spawn_check_wait_status(status, &error);
    if (!outcome.ok) {
        std::string said = errors != nullptr ? errors : "";
        said = said.substr(0, said.find('\n'));
        outcome.error = !said.empty() ? said : (error != nullptr ? error->message : "systemctl failed");
    }
    g_clear_error(&error);
    g_free(errors);
    return outcome;
}

// Asked once a process: does systemctl reach a user service manager?
bool managerPresent()
{
    if (s_manager == Manager::Unknown) {
        const Outcome outcome = systemctl({"show", "--property=Version"});
        s_manager = outcome.ok ? Manager::Present : Manager::Absent;
        if (!outcome.ok)
            giveUp("no user service manager (" + outcome.error + ")");
    }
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
    if (!managerPresent())
        return false;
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
    const std::string service = header + "[Unit]\n" + description + "\n[Service]\nType=oneshot\nExecStart=" + program
                                + " " + kCommand + " " + kAppPrefix + base64(appName) + " " + kBodyPrefix
                                + base64(body) + "\n";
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

void MMScheduledNotification::cancelAll(const std::string& group)
{
    if (s_program.empty() || !groupIsPlain(group))
        return;
    const std::string folder = unitFolder();
    if (folder.empty())
        return;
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
        return;
    std::sort(timers.begin(), timers.end());
    const bool present = managerPresent();
    if (present && !timers.empty()) {
        std::vector<std::string> words = {"disable", "--now"};
        words.insert(words.end(), timers.begin(), timers.end());
        const Outcome disabled = systemctl(words);
        if (!disabled.ok)
            MMLog("scheduled notifications: the user service manager kept its timers (%s)", disabled.error.c_str());
    }
    for (const std::filesystem::path& file : files)
        removeFile(file);
    // The manager forgets the removed units.
    if (present)
        systemctl({"daemon-reload"});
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
    return MMDesktopNotification::show(app, app, body) ? 0 : 1;
}

void MMScheduledNotification::resetForTests()
{
    s_program.clear();
    s_manager = Manager::Unknown;
    s_givenUp = false;
    s_failureLogged = false;
}

} // namespace marmot
