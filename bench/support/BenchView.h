#pragma once

namespace marmot {
namespace bench {

// Opens the headless window (offscreen unless SDL_VIDEODRIVER says otherwise)
// and gives it to the director with a show-all design size of the same size.
// Callers that need it once per process keep their own guard.
bool openHeadlessView(int width = 640, int height = 960);

} // namespace bench
} // namespace marmot
