#pragma once
// The process that shows a web view inside the game's window (the program
// "marmot-webview", installed beside the client): started with one end of a
// socket pair, spoken to in lines (DQWebViewWire). Reads never block: the
// frame loop pumps what has come. The process ends when the socket closes,
// and by itself (cleanly) when the window it shows the page in goes.
// The game is its parent: each program's end is collected on a later frame
// (no process is left behind unreaped), logged when it was not a clean exit,
// and handed to the end observer.

#include <functional>
#include <string>
#include <vector>

#include "publisher-account/DaloroUI/DQWebViewWire.h"

class DQWebViewHost {
public:
    DQWebViewHost() = default;
    ~DQWebViewHost();
    DQWebViewHost(const DQWebViewHost&) = delete;
    DQWebViewHost& operator=(const DQWebViewHost&) = delete;

    // Starts the program for a page inside the X window `parent`; false (with
    // a log line) when it cannot be started at all (missing, not a program
    // this system runs). A program that starts but cannot run (its libraries
    // missing) ends before its first line, with ProgramEnd::couldNotRun.
    bool start(unsigned long parent);
    // The running program's process id; 0 once the host has stopped.
    int pid() const { return m_pid; }
    void send(const std::vector<std::string>& fields);
    // Adds the lines that have come to `lines`; false once the process has
    // gone (its end of the socket closed), after the lines it sent before.
    bool pump(std::vector<std::vector<std::string>>& lines);
    // Closes the socket: the process ends by itself.
    void stop();

    // How a started program ended, as the system reported it to its parent.
    struct ProgramEnd {
        int pid = 0;
        int status = 0;  // the wait status
        // Exited with 0: a sanitizer's report (of the sanitizer build) makes
        // the exit status non-zero.
        bool clean() const;
        // "exited with status 1", "was ended by signal 9".
        std::string describe() const;
        // The system's loader gave up on it (status 127: its libraries
        // missing): it never ran.
        bool couldNotRun() const;
    };
    using EndObserver = std::function<void(const ProgramEnd& end)>;
    // Calls `then` once with the end of the program `pid` started here, when
    // it is collected (on a later frame); at once, with an unknown end
    // (status -1), when it was collected already.
    static void whenEnded(int pid, EndObserver then);
    // Called with each program's end as it is collected (tests: none by default).
    static void setEndObserver(EndObserver observer);
    // Collects the ends of the programs that have ended; never blocks.
    static void collectEnded();
    // Blocks until every program started so far has ended and been collected,
    // or `milliseconds` pass (false). A program whose host still runs does
    // not end.
    static bool waitForEveryEnd(int milliseconds);

    // Blocks until a running host has something to read or `milliseconds`
    // pass (tests waiting for the page's process).
    static bool waitForAnyHost(int milliseconds);

    // The program started: beside the running executable unless set.
    static std::string program();
    static void setProgram(const std::string& path);

private:
    void flush();

    int m_fd = -1;
    int m_pid = 0;
    DQWebViewWire m_wire;
    std::string m_outgoing;
};
