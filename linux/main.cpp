// Process entry of the client on Linux: opens the window, then the start-up
// of AppController and the game's AppDelegate run the one game scene.
//   marmot-client [--frames N] [--screenshot FILE] [--size WxH]
//   marmot-client --remove-reminders
// --frames N ends after N frames; --screenshot writes the last frame as a PNG.
// --remove-reminders removes the daily reminders' timers from the user's
// service manager (the next start of the game installs them again). The
// timers start the client itself to show a reminder (--show-notification,
// written by MMScheduledNotification); that opens no window.
// A run of N frames also steps the engine clock by one frame interval per
// frame, so its animations (and screenshot) do not depend on machine speed.
// Headless with SDL_VIDEODRIVER=offscreen.
#include "Classes/AppDelegate.h"
#include "Classes/main/LocalNotificationRegistry.h"
#include "linux/AppController.h"
#include "linux/SteppedClock.h"
#include "marmot/platform/MMScheduledNotification.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/platform/linux/MMScreenshot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace marmot;

struct Options {
    unsigned int frames = 0;
    std::string screenshot;
    int width = 640;
    int height = 960;
    bool removeReminders = false;
};

void usage()
{
    std::fprintf(stderr, "usage: marmot-client [--frames N] [--screenshot FILE] [--size WxH]\n"
                         "       marmot-client --remove-reminders\n");
}

bool parsePositive(const char* text, long max, long& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v <= 0 || v > max)
        return false;
    out = v;
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            long v = 0;
            if (!parsePositive(argv[++i], 100000000L, v))
                return false;
            options.frames = static_cast<unsigned int>(v);
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            std::string size = argv[++i];
            size_t x = size.find('x');
            long w = 0;
            long h = 0;
            if (x == std::string::npos || !parsePositive(size.substr(0, x).c_str(), 8192, w)
                || !parsePositive(size.substr(x + 1).c_str(), 8192, h))
                return false;
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--remove-reminders" && argc == 2) {
            options.removeReminders = true;
        } else {
            return false;
        }
    }
    return true;
}

// --remove-reminders: removes the timers and says what it removed, and
// whether the user's service manager let go of them.
int removeReminders()
{
    const MMScheduledNotification::Removal removal =
        MMScheduledNotification::cancelAll(LocalNotificationRegistry::kTimerGroup);
    for (const std::string& failure : removal.failed)
        std::fprintf(stderr, "marmot-client: could not remove %s\n", failure.c_str());
    if (removal.removed.empty()) {
        if (removal.failed.empty()) std::printf("No daily reminders of marmot-client to remove.\n");
        return removal.failed.empty() ? 0 : 1;
    }
    std::printf("Removed the daily reminders:");
    for (const std::string& name : removal.removed) std::printf(" %s", name.c_str());
    std::printf("\n");
    if (removal.managerReached) {
        std::printf("The user's service manager stopped them and will not start them again.\n");
    } else {
        std::printf("The user's service manager was not reached (%s): nothing starts them again once it\n"
                    "reads its units anew (at the next login at the latest).\n",
                    removal.managerError.c_str());
    }
    return removal.failed.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int reminder = MMScheduledNotification::runCommand(argc, argv);
    if (reminder >= 0)
        return reminder;
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    // This program, for the service manager to start it again.
    MMScheduledNotification::setProgram(MMFileUtilsLinux::executablePath());
    if (options.removeReminders)
        return removeReminders();

    MMEGLView* view = MMEGLView::sharedOpenGLView();
    if (!view->createWindow("marmot", options.width, options.height))
        return 1;

    // The one application delegate of the process.
    AppDelegate app;
    MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
    caller->setFrameLimit(options.frames);
    if (options.frames > 0)
        SteppedClock::install();
    if (!options.screenshot.empty() || options.frames > 0) {
        unsigned int last = options.frames;
        bool capture = !options.screenshot.empty();
        caller->setFrameCallback([view, caller, last, capture](unsigned int framesRun) {
            if (last > 0 && framesRun > 0)
                SteppedClock::advanceRefreshes(caller->interval());
            // Without a frame limit any frame may be the last one.
            if (capture && (last == 0 || framesRun + 1 == last))
                view->requestCapture();
        });
    }

    AppController::shared()->run(&app);
    SteppedClock::uninstall();

    int status = 0;
    if (!options.screenshot.empty()) {
        std::vector<std::uint8_t> pixels;
        int width = 0;
        int height = 0;
        if (!view->takeCapture(pixels, width, height)
            || !MMScreenshot::writePNG(options.screenshot, pixels, width, height)) {
            std::fprintf(stderr, "marmot-client: no screenshot written\n");
            status = 1;
        }
    }
    // No thread of the client may still run while the process exits.
    AppController::shared()->shutDown();
    return status;
}
