#ifndef CLASSES_UI_BATTLE_DATA_FIGHTSTEPLOOP_H
#define CLASSES_UI_BATTLE_DATA_FIGHTSTEPLOOP_H

namespace marmot {
class MMCallFuncO;
}

// Runs the replay's continuation call-backs. A call-back that comes due while
// another one runs (a step that ended at once, within the step before it)
// waits in a queue and runs when the running one has returned, in the order
// they came due: a long chain of such steps is a loop, not a deep stack.
// Main thread only.
class FightStepLoop {
public:
    // Runs `callback` now, or after the call-back that is running; it is kept
    // alive until it has run.
    static void run(marmot::MMCallFuncO* callback);
    // Whether a call-back is running.
    static bool running();
    static void resetForTests();
};

#endif
