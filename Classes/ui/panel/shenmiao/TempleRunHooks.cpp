/*
 * Defines the static hooks, each an empty std::function until assigned, and a reset that returns
 * every one to that empty state.
 */
#include "Classes/ui/panel/shenmiao/TempleRunHooks.h"

std::function<void(TempleRun*)> TempleRunHooks::openRanking;
std::function<void(TempleRun*)> TempleRunHooks::openProtectors;
std::function<marmot::MMNode*(TempleRun*)> TempleRunHooks::makeGhostOverlay;
std::function<void(TempleRun*)> TempleRunHooks::openResults;

void TempleRunHooks::reset()
{
    openRanking = nullptr;
    openProtectors = nullptr;
    makeGhostOverlay = nullptr;
    openResults = nullptr;
}
