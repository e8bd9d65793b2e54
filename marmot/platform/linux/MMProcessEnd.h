#pragma once
// The end of a process that ran the engine. Every thread the process started
// ends before main returns: nothing may run while the process exits, since the
// sanitizers' leak check stops every thread then, and a thread still running
// or ending under it makes it fail.
#include <string>
#include <vector>

namespace marmot {

class MMProcessEnd {
public:
    // Ends the platform's side: the accelerometer simulation's thread, the GL
    // view's window, then SDL. SDL ends the GL driver's display with the last
    // GL window, and the driver's threads go with it. Call it last, after the
    // director and the application's own threads (HTTP, audio, connections)
    // have ended, and after any other GL context is deleted.
    static void endPlatform();

    // Keeps every module loaded now for the rest of the process; called once
    // a GL context exists. SDL unloads the GL driver with the last GL window,
    // and what the driver still holds would then be reported as lost by the
    // leak check, with no module left to name it.
    static void keepLoadedModules();

    // Waits, at most `timeoutMilliseconds`, until the calling thread is the
    // process's only one (a joined thread may still be leaving the system's
    // list for a moment); returns the names of the threads still running then.
    // Library threads that nothing can end are not counted (see the .cpp).
    static std::vector<std::string> waitForOtherThreads(int timeoutMilliseconds);

    // The names of the process's threads other than the calling one, all of them.
    static std::vector<std::string> otherThreads();

    // SIGTERM and SIGINT: the first asks the frame loop to end, as closing
    // the window does (endAsked); one that comes once the process has begun
    // to end (endingBegins), a second one, or an end the frame loop has not
    // brought within a few seconds, ends the process at once by the signal.
    // Called as a frame loop starts: nothing is asked or ending then.
    static void handleEndSignals();
    static bool endAsked();
    // The frame loop is over: from now on an end signal ends the process at once.
    static void endingBegins();
};

} // namespace marmot
