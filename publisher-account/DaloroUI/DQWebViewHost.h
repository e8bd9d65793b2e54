#pragma once
// The process that shows a web view inside the game's window (the program
// "marmot-webview", installed beside the client): started with one end of a
// socket pair, spoken to in lines (DQWebViewWire). Reads never block: the
// frame loop pumps what has come. The process ends when the socket closes.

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
    // a log line) when it cannot be started at all. A program that starts but
    // cannot run (its libraries missing) ends before its first line.
    bool start(unsigned long parent);
    void send(const std::vector<std::string>& fields);
    // Adds the lines that have come to `lines`; false once the process has
    // gone (its end of the socket closed), after the lines it sent before.
    bool pump(std::vector<std::vector<std::string>>& lines);
    // Closes the socket: the process ends by itself.
    void stop();

    // Blocks until a running host has something to read or `milliseconds`
    // pass (tests waiting for the page's process).
    static bool waitForAnyHost(int milliseconds);

    // The program started: beside the running executable unless set.
    static std::string program();
    static void setProgram(const std::string& path);

private:
    void flush();

    int m_fd = -1;
    DQWebViewWire m_wire;
    std::string m_outgoing;
};
