#ifndef CLASSES_MAIN_SYSTEMURLOPENER_H
#define CLASSES_MAIN_SYSTEMURLOPENER_H

#include <functional>
#include <string>
#include <vector>

// Hands addresses to the desktop's opener (xdg-open, found on PATH and
// started directly with the address as its one argument, never through a
// shell, with none of the game's files or sockets). Every request is
// recorded; only http and https addresses are ever launched, and with a
// caller that waits for the outcome also mailto: and tel: ones.
class SystemUrlOpener {
public:
    enum Result {
        kOpened,    // the opener ended well, or still runs (a browser it waits for)
        kRefused,   // not an address this hands to the desktop
        kNoOpener,  // no xdg-open to run
        kNoProgram, // the opener found no program for the address
        kFailed,    // the opener failed otherwise (its exit status)
    };
    struct Outcome {
        Result result = kOpened;
        int status = 0;  // the opener's exit status, for kFailed
        bool opened() const { return result == kOpened; }
    };
    using Done = std::function<void(const Outcome&)>;

    // How long the opener is waited for before it counts as running.
    static constexpr double kPatienceSeconds = 5;

    // True when the address was accepted (and launched, when launching is on).
    static bool open(const std::string& url);
    // The same for web, mail and telephone addresses; `done` hears later, on
    // the main thread (a tick of the main scheduler), whether the opener ran.
    // With launching off, an accepted address counts as opened.
    static void open(const std::string& url, Done done);
    static bool isWebUrl(const std::string& url);
    // mailto: and tel: addresses, for the desktop's mail and telephone programs.
    static bool isDesktopUrl(const std::string& url);

    static void setLaunchEnabled(bool enabled);
    static const std::vector<std::string>& openedUrls();
    static void clearRecordForTests();
    // Seconds on a clock of the test's for the opener's patience (null: the
    // steady clock).
    static void setClockForTests(double (*clock)());
};

#endif
