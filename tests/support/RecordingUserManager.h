#pragma once
// A stand-in of the user's service manager for one test. While it lives,
// XDG_CONFIG_HOME names a throw-away folder (so the unit folder is
// <it>/systemd/user) and PATH starts with a folder of its own holding a
// `systemctl` script, which records every call and refuses any without
// "--user". Running, the script does to the unit folder what the real one
// does: "enable" links a timer into timers.target.wants (refusing a unit with
// no file), "disable" removes the link, "show" and "daemon-reload" answer.
// Refusing, "enable" fails as it does when the manager reads its units from
// another folder. Unreachable, every call fails as systemctl does without a
// user instance or session bus. NotInstalled, PATH holds nothing else, so no systemctl (and no
// other program) is found; start a bus before it. Hanging, every call
// records itself and never ends (until it is killed). Earlier values come
// back afterwards. Nothing here reaches the real user's folders or manager.

#include <memory>
#include <string>
#include <vector>

namespace marmot {
namespace test {

class RecordingUserManager {
public:
    enum class Kind { Running, Refusing, Unreachable, NotInstalled, Hanging };

    explicit RecordingUserManager(Kind kind = Kind::Running);
    ~RecordingUserManager();
    RecordingUserManager(const RecordingUserManager&) = delete;
    RecordingUserManager& operator=(const RecordingUserManager&) = delete;

    // The user's unit folder, as the client finds it.
    std::string unitFolder() const;
    // The calls so far, oldest first, each its words after "--user" joined by
    // single spaces ("enable --now x.timer").
    std::vector<std::string> calls() const;
    // The next call waits (at most 15 s) until releaseCalls; while it waits,
    // isHolding is true.
    void holdCalls();
    bool isHolding() const;
    void releaseCalls();
    // Hanging: the process ids of the calls made so far.
    std::vector<int> hungCalls() const;

    // The names of the unit files in the unit folder, and of the timers
    // linked into timers.target.wants; sorted.
    std::vector<std::string> unitFiles() const;
    std::vector<std::string> enabledTimers() const;
    // The value of the first "Key=" line of a unit file ("" when none).
    std::string value(const std::string& unit, const std::string& key) const;

    // A service's ExecStart split into words the way systemd splits the
    // lines the client writes: the first word double-quoted with "%%" for
    // "%", the others plain. Empty (with `error` set) when the line is not of
    // that form or a later word holds anything that systemd would read as
    // more than a letter (only A-Z a-z 0-9 + / = - and "." pass).
    static std::vector<std::string> execStart(const std::string& line, std::string* error);

    // Runs a command as the manager would, without a shell; its exit status,
    // -1 when it did not start. What it printed, when asked: standard output
    // and error in `output`, or each on its own when `errors` is given too.
    static int run(const std::vector<std::string>& words, std::string* output = nullptr,
                   std::string* errors = nullptr);

    // `systemd-analyze calendar EXPRESSION`'s normalized form; "" when
    // systemd-analyze is not installed. `installed` tells which.
    static std::string normalizedCalendar(const std::string& expression, bool* installed);
    // `systemd-analyze verify` of unit files: its exit status and output;
    // -1 when systemd-analyze is not installed.
    static int verify(const std::vector<std::string>& files, std::string* output);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace test
}  // namespace marmot
