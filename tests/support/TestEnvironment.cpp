// Every test program runs headless and silent, also when started by hand;
// values already set in the environment win.
#include <cstdlib>

namespace {

struct HeadlessDefaults {
    HeadlessDefaults()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const HeadlessDefaults s_headlessDefaults;

} // namespace
