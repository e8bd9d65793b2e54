#ifndef CLASSES_MAIN_MAINSCHEDULER_H
#define CLASSES_MAIN_MAINSCHEDULER_H

namespace marmot {
class MMScheduler;
}

// The scheduler the application core's timers run on: the director's, or the
// one a test drives with scripted frame deltas.
class MainScheduler {
public:
    static marmot::MMScheduler* get();
    static void setForTests(marmot::MMScheduler* scheduler);
};

#endif
