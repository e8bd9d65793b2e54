#pragma once
// Calls that run once after a delay on the main scheduler, grouped by an
// owner so that the owner can cancel all of its pending calls at once (a
// view's "cancel what I scheduled").

#include <functional>

class DQDelayedCall {
public:
    // Runs `call` `seconds` later (0: at the next scheduler tick).
    static void after(const void* owner, float seconds, std::function<void()> call);
    // Runs `step` with each frame's time from the next frame on, until it
    // returns false or the owner's calls are cancelled.
    static void everyFrame(const void* owner, std::function<bool(float dt)> step);
    // Drops every call of the owner that has not run yet.
    static void cancelAll(const void* owner);
    static int pendingCount(const void* owner);
};
