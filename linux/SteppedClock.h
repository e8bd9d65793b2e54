#pragma once
// The engine clock of a scripted run: installed, it stands still until moved
// by whole frame intervals, so animations and screenshots of a run of N
// frames do not depend on the machine's speed.

class SteppedClock {
public:
    // Starts the clock at the current whole second and makes it the engine's.
    static void install();
    // Gives the engine its real clock back.
    static void uninstall();
    // Moves the clock on by `refreshes` sixtieths of a second.
    static void advanceRefreshes(int refreshes);
};
