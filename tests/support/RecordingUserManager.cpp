/*
 * A temporary folder under /tmp carries the state shared between the class and the shell script it
 * installs as `systemctl`: marker files switch the script's behaviour, and files the script writes
 * bring back what it was asked. The constructor lays the folder out and then names it in
 * XDG_CONFIG_HOME and PATH, so a lookup of systemctl through PATH finds the script. The query
 * methods read the folder afresh on every call and cache nothing. The static helpers at the end
 * need no instance: they split an ExecStart line or run real programs.
 */
#include "tests/support/RecordingUserManager.h"

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ScopedEnvironment.h"

namespace marmot {
namespace test {

namespace {

// The stand-in finds its log and its state beside its own folder.
const char* const kScript = R"(#!/bin/sh
# The tests' stand-in of systemctl (tests/support/RecordingUserManager.h).
here=$(dirname "$0")
printf '%s\n' "$*" >> "$here/../calls.log"
if [ -e "$here/../hang" ]; then
  echo $$ >> "$here/../hung"
  while :; do sleep 1; done
fi
if [ -e "$here/../hold" ]; then
  rm -f "$here/../hold"
  : > "$here/../holding"
  i=0
  while [ ! -e "$here/../release" ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i + 1)); done
  rm -f "$here/../holding"
fi
if [ "$1" != "--user" ]; then
  echo "stand-in systemctl: only the user's manager is here" >&2
  exit 3
fi
shift
if [ -e "$here/../unreachable" ]; then
  echo "Failed to connect to bus: No medium found" >&2
  exit 1
fi
units="$XDG_CONFIG_HOME/systemd/user"
wants="$units/timers.target.wants"
verb="$1"
shift
case "$verb" in
  show) echo "Version=252"; exit 0 ;;
  daemon-reload) exit 0 ;;
  enable|disable)
    for unit in "$@"; do
      [ "$unit" = "--now" ] && continue
      if [ "$verb" = enable ]; then
        if [ ! -f "$units/$unit" ] || [ -e "$here/../refusing" ]; then
          echo "Failed to enable unit: Unit file $unit does not exist." >&2
          exit 1
        fi
        mkdir -p "$wants" && ln -sf "$units/$unit" "$wants/$unit"
      else
        rm -f "$wants/$unit"
      fi
    done
    exit 0 ;;
esac
echo "stand-in systemctl: unknown command $verb" >&2
exit 3
)";

// A folder that does not exist yet sets `error` at once, the loop never starts and the result is
// empty, so callers need not check whether the client has written anything.
std::vector<std::string> namesIn(const std::string& folder, bool links)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // is_regular_file follows links, so a link to a unit file would also pass as a file;
        // asking for the link first keeps the two kinds apart.
        const bool link = it->is_symlink(error);
        if (links ? link : (!link && it->is_regular_file(error))) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs words without a shell; the exit status (-1 when it did not start),
// with standard output and error into `output` when given, or each into its
// own when `errors` is given too.
int spawn(const std::vector<std::string>& words, std::string* output, std::string* errors = nullptr)
{
    std::vector<gchar*> argv;
    // The pointers borrow the strings of `words`, which outlive the call, so none of them is freed
    // here.
    for (const std::string& word : words) argv.push_back(const_cast<gchar*>(word.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // The child inherits this process's environment, including a PATH changed by a living manager.
    // Without `output` both streams go where our own go, and `errors` is left untouched.
    const bool started = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                      output != nullptr ? &out : nullptr, output != nullptr ? &err : nullptr,
                                      &status, &error);
    g_clear_error(&error);
    if (output != nullptr && errors != nullptr) {
        *output = out != nullptr ? out : "";
        *errors = err != nullptr ? err : "";
    } else if (output != nullptr) {
        *output = std::string(out != nullptr ? out : "") + (err != nullptr ? err : "");
    }
    g_free(out);
    g_free(err);
    if (!started) return -1;
    // Death by a signal is reported the way a shell does it: SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Searches the PATH of the moment, so a living NotInstalled manager hides every program from it.
bool hasProgram(const char* name)
{
    gchar* path = g_find_program_in_path(name);
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

}  // namespace

// `folder` stays empty and both guards stay null when no temporary folder could be made.
struct RecordingUserManager::Impl {
    std::string folder;
    std::unique_ptr<ScopedEnvironment> config;
    std::unique_ptr<ScopedEnvironment> path;
};

RecordingUserManager::RecordingUserManager(Kind kind)
    : m_impl(new Impl())
{
    char pattern[] = "/tmp/marmot-user-XXXXXX";
    if (g_mkdtemp(pattern) == nullptr) return;
    m_impl->folder = pattern;
    const std::string bin = m_impl->folder + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(m_impl->folder + "/config");
    if (kind != Kind::NotInstalled) {
        const std::string script = bin + "/systemctl";
        // The temporary stream closes the file at the end of this statement. The script must not
        // still be open for writing when it is run, or the kernel refuses with "text file busy".
        std::ofstream(script) << kScript;
        ::chmod(script.c_str(), 0755);
    }
    // Only the existence of a marker counts, as the script tests it with -e. It looks for `hang`
    // before the others, and for `refusing` only in "enable", so "disable" still works then.
    if (kind == Kind::Unreachable) std::ofstream(m_impl->folder + "/unreachable") << "";
    if (kind == Kind::Refusing) std::ofstream(m_impl->folder + "/refusing") << "";
    if (kind == Kind::Hanging) std::ofstream(m_impl->folder + "/hang") << "";
    m_impl->config.reset(new ScopedEnvironment("XDG_CONFIG_HOME", (m_impl->folder + "/config").c_str()));
    const char* path = std::getenv("PATH");
    // The script's folder goes first so that it hides a real systemctl. The rest of PATH is kept
    // because the script itself needs dirname, mkdir, ln, rm and sleep.
    const std::string searched = kind == Kind::NotInstalled || path == nullptr ? bin : bin + ":" + path;
    m_impl->path.reset(new ScopedEnvironment("PATH", searched.c_str()));
}

RecordingUserManager::~RecordingUserManager()
{
    // The environment comes back before the folder goes, so PATH and XDG_CONFIG_HOME never name a
    // removed folder.
    m_impl->path.reset();
    m_impl->config.reset();
    if (!m_impl->folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_impl->folder, ignored);
    }
}

// The same path as `$units` in the script. Nothing creates it here, so it is missing until the
// client makes it.
std::string RecordingUserManager::unitFolder() const
{
    return m_impl->folder + "/config/systemd/user";
}

// "--user daemon-reload" in the log becomes "daemon-reload" (the prefix is 7 characters). A call
// without the prefix is kept whole, so a test can tell it apart.
std::vector<std::string> RecordingUserManager::calls() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_impl->folder + "/calls.log");
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.compare(0, 7, "--user ") == 0 ? line.substr(7) : line);
    return lines;
}

// The script deletes the marker as it picks it up, so one call waits and the following ones pass.
// It logs the call before waiting, so calls() already shows it. The limit is 300 sleeps of 0.05 s,
// 15 s.
void RecordingUserManager::holdCalls()
{
    std::ofstream(m_impl->folder + "/hold") << "";
}

bool RecordingUserManager::isHolding() const
{
    return std::filesystem::exists(m_impl->folder + "/holding");
}

// The script notices this at its next poll, so isHolding can stay true for a moment after the
// return.
void RecordingUserManager::releaseCalls()
{
    std::ofstream(m_impl->folder + "/release") << "";
}

// Each id is that of the script's shell; the `sleep 1` it is waiting for is a child with another
// id.
std::vector<int> RecordingUserManager::hungCalls() const
{
    std::vector<int> pids;
    std::ifstream in(m_impl->folder + "/hung");
    int pid = 0;
    while (in >> pid) pids.push_back(pid);
    return pids;
}

std::vector<std::string> RecordingUserManager::unitFiles() const
{
    return namesIn(unitFolder(), false);
}

std::vector<std::string> RecordingUserManager::enabledTimers() const
{
    return namesIn(unitFolder() + "/timers.target.wants", true);
}

// The "=" is part of the comparison, so the key "Exec" does not match "ExecStart=...". Sections
// are not looked at, and a missing file gives "" just as a missing key does.
std::string RecordingUserManager::value(const std::string& unit, const std::string& key) const
{
    std::ifstream in(unitFolder() + "/" + unit);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "";
}

// For example, "/opt/50%%/app" --check a=b, with its quotes, gives the three words /opt/50%/app,
// --check and a=b. `error` is written only on failure.
std::vector<std::string> RecordingUserManager::execStart(const std::string& line, std::string* error)
{
    std::vector<std::string> words;
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why + ": " + line;
        return std::vector<std::string>();
    };
    if (line.size() < 2 || line[0] != '"') return fail("the program is not double-quoted");
    // This may be an escaped quote, but then a backslash stands before it and the loop below
    // refuses the line.
    const size_t close = line.find('"', 1);
    if (close == std::string::npos) return fail("no closing quote");
    std::string program;
    for (size_t i = 1; i < close; ++i) {
        const char c = line[i];
        if (c == '\\') return fail("an escape in the program");
        if (c == '%') {
            if (i + 1 >= close || line[i + 1] != '%') return fail("a specifier in the program");
            ++i;
        }
        program += c;
    }
    words.push_back(program);
    std::istringstream rest(line.substr(close + 1));
    // Without this check, text glued to the closing quote would pass as a separate word.
    if (close + 1 < line.size() && line[close + 1] != ' ') return fail("no space after the program");
    std::string word;
    while (rest >> word) {
        for (char c : word) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
                               || c == '/' || c == '=' || c == '-' || c == '.';
            if (!plain) return fail(std::string("a word holds '") + c + "'");
        }
        words.push_back(word);
    }
    // The stream above splits at tabs and line ends as it does at spaces, so the check per word
    // cannot see them; the raw line has to be searched.
    if (line.find_first_of("\t\r\n") != std::string::npos) return fail("a control character");
    return words;
}

int RecordingUserManager::run(const std::vector<std::string>& words, std::string* output, std::string* errors)
{
    return spawn(words, output, errors);
}

// An expression that yields no "Normalized form" line also gives "", so `installed` (which must
// not be null) is what separates the two cases.
std::string RecordingUserManager::normalizedCalendar(const std::string& expression, bool* installed)
{
    *installed = hasProgram("systemd-analyze");
    if (!*installed) return "";
    std::string output;
    spawn({"systemd-analyze", "calendar", expression}, &output);
    const std::string label = "Normalized form: ";
    const size_t at = output.find(label);
    if (at == std::string::npos) return "";
    const size_t end = output.find('\n', at);
    return output.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at - label.size());
}

// All files go to one process, so a single status covers them together.
int RecordingUserManager::verify(const std::vector<std::string>& files, std::string* output)
{
    if (!hasProgram("systemd-analyze")) return -1;
    std::vector<std::string> words = {"systemd-analyze", "verify"};
    words.insert(words.end(), files.begin(), files.end());
    return spawn(words, output);
}

}  // namespace test
}  // namespace marmot
