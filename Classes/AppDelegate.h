#ifndef CLASSES_APPDELEGATE_H
#define CLASSES_APPDELEGATE_H

#include "marmot/platform/MMApplication.h"

// The engine's application delegate: sets the design resolution, the frame
// rate and the analytics services, makes sure "kimbehack" exists and runs
// the one game scene; pauses the game in the background and resumes it,
// repeating the version check, in the foreground. One instance per process
// (the engine asserts on a second).
class AppDelegate : public marmot::MMApplication {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The design resolution policy for a window: show all when its short
    // side / long side (single precision) is at least 0.6666667, else fixed
    // width.
    static bool showsAll(float width, float height);
};

#endif
