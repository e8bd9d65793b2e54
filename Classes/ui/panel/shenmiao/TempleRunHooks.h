#pragma once

#include <functional>

namespace marmot {
class MMNode;
}
class TempleRun;

// What the temple screen opens of the temple's later screens: the merit
// ranking, the protector slots, the ghost overlay and the harassment
// results. Their feature fills these at start-up; an empty hook is logged
// as a feature not built and does nothing. Main thread only.
struct TempleRunHooks {
    // "paihang": opens the ranking popup and asks for the ranks.
    static std::function<void(TempleRun* screen)> openRanking;
    // "hufa": opens the protector layer and asks for the protectors.
    static std::function<void(TempleRun* screen)> openProtectors;
    // A ghost overlay for the next ghost (autoreleased); null: none.
    static std::function<marmot::MMNode*(TempleRun* screen)> makeGhostOverlay;
    // "查看详细" of the harassment summary: opens the results panel.
    static std::function<void(TempleRun* screen)> openResults;

    // Tests: empties every hook.
    static void reset();
};
