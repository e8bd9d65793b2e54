#pragma once
// Desktop notifications that the user's service manager shows every day at a
// time of day, whether or not the application runs. On Linux each one is a
// timer and a service of systemd's user instance: unit files in the user's
// unit folder ($XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user),
// enabled and started through `systemctl --user`, each call ended when it
// takes longer than kCommandSeconds. The service runs the application's own
// program with a command that runCommand answers; it shows the notification
// through MMDesktopNotification, on the session bus it finds (its own, the
// runtime folder's, or the one the program saw when it wrote the unit). The
// calls block: an application calls them off its main thread, from one
// thread at a time.
#include <string>
#include <vector>

namespace marmot {

class MMScheduledNotification {
public:
    // The program the services run: an absolute path of a program that hands
    // its command line to runCommand first. Until one is set, this process
    // schedules and cancels nothing with the service manager (a scripted or
    // test run of the game leaves the user's units alone).
    static void setProgram(const std::string& path);
    // A program is set: calls may reach the user's service manager.
    static bool isEnabled();

    // Installs and starts the timer "<group>-<n>.timer" (n the first free
    // number) and its service "<group>-<n>.service": every day at
    // hour:minute:second local time, `body` is shown under `appName`. `group`
    // is made of letters, digits, "-", "_" and ".". True once the manager
    // runs the timer. False without a program, without a user service manager
    // (systemctl missing or unable to reach one), when the program's path
    // cannot be named in a unit, or when the manager refuses the timer (its
    // files are removed again); the first such failure of the process is
    // logged, and after it the process asks the manager no more.
    static bool scheduleDaily(const std::string& group, const std::string& appName, const std::string& body,
                              int hour, int minute, int second);

    // What cancelAll did.
    struct Removal {
        // The unit files removed ("<group>-<n>.timer", ".service"), sorted.
        std::vector<std::string> removed;
        // Files that could not be removed (paths), each with its reason.
        std::vector<std::string> failed;
        // The manager was asked to stop and forget them, and did.
        bool managerReached = false;
        // Why it was not (empty when it was, or when nothing was removed).
        std::string managerError;
    };
    // Stops and removes every timer and service "<group>-<n>" and nothing
    // else of the user's. Without a manager the files (and their enabling
    // links) are removed all the same, so none starts at the next login.
    static Removal cancelAll(const std::string& group);

    // The program's side: when argv is the command of a scheduled service,
    // shows its notification and returns the process's exit status (0 shown,
    // 1 not shown, 2 a damaged command); -1 when argv is no such command.
    static int runCommand(int argc, char** argv);

    // How long one call of systemctl may take before it is ended.
    static constexpr double kCommandSeconds = 10;
    static void setCommandTimeoutForTests(double seconds);

    // Tests: forgets the program, what is known of the manager, the logged
    // failure and a test's time-out.
    static void resetForTests();
};

} // namespace marmot
