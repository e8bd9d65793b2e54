#pragma once
// The platform side of the client's start-up on Linux: after the window
// exists it fixes the resource search paths (writable folder, bundle root,
// "res_zh", then "vovoruradi"), installs the texture key from the
// configuration, loads the per-file XOR list and the name map, stores the
// configured version, starts the channel sign-in service with the configured
// product key and code, shows the scheduled reminders as they come due
// (between frames), and hands the window's life-cycle (minimised or hidden:
// background; restored or shown again: foreground) to the application
// delegate, the channel service first. Its shut-down ends every thread the
// client started before the process exits.

#include <string>
#include <vector>

namespace marmot {
class MMApplication;
}

class AppController {
public:
    // The controller of this process; made on the first call.
    static AppController* shared();

    // Start-up steps between the window and the frame loop; call once the
    // GL view's window exists.
    void prepare();
    // Points the window's background and foreground at `application`.
    void installLifecycle(marmot::MMApplication* application);
    // prepare, installLifecycle, then the application's run(): returns when
    // the frame loop ends.
    int run(marmot::MMApplication* application);
    // After the frame loop: closes the game's connection, stops the HTTP
    // client and the audio engine, closes the window and ends SDL (the GL
    // driver's threads go with it), then waits for the threads to be gone.
    // Returns the names of threads still running then (none is expected).
    std::vector<std::string> shutDown();

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

private:
    AppController() = default;

    marmot::MMApplication* m_application = nullptr;
};
