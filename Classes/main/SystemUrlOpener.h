#ifndef CLASSES_MAIN_SYSTEMURLOPENER_H
#define CLASSES_MAIN_SYSTEMURLOPENER_H

#include <string>
#include <vector>

// Hands web addresses to the desktop (xdg-open, started directly with the
// address as its one argument, never through a shell). Every request is
// recorded; only http and https addresses are ever launched.
class SystemUrlOpener {
public:
    // True when the address was accepted (and launched, when launching is on).
    static bool open(const std::string& url);
    static bool isWebUrl(const std::string& url);

    static void setLaunchEnabled(bool enabled);
    static const std::vector<std::string>& openedUrls();
    static void clearRecordForTests();
};

#endif
