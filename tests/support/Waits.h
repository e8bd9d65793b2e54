#pragma once
// How long a test waits for something that is sure to come (a reply, a
// transfer, a thread's end) before it calls the wait a fault. Generous on
// purpose: a loaded machine is slow, but a reply that takes this long is lost.
// Waits for things that are sure to come end as soon as they come; a test
// never waits this long for something that may not come.

#include <chrono>
#include <functional>
#include <thread>

namespace marmot {
namespace test {

constexpr std::chrono::milliseconds kFaultWait{30000};
constexpr int kFaultWaitMs = 30000;

// Checks `done` every few milliseconds until it holds (what another process
// or thread brings about); false once `limit` has passed without it.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kFaultWait)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace test
}  // namespace marmot
