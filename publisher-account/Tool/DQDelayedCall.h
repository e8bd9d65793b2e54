#pragma once
// Calls that run once after a delay on the main scheduler, grouped by an
// owner so that the owner can cancel all of its pending calls at once (a
// view's "cancel what I scheduled").

#include <functional>

class DQDelayedCall {
public:
    // Runs `call` `seconds` later (0: at the next scheduler tick).
    static void after(const void* owner, float seconds, std::function<void()> call);
    // Drops every call of the owner that has not run yet.
    static void cancelAll(const void* owner);
    static int pendingCount(const void* owner);
};
