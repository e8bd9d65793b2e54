#pragma once
// How long a test waits for something that is sure to come (a reply, a
// transfer, a thread's end) before it calls the wait a fault. Generous on
// purpose: a loaded machine is slow, but a reply that takes this long is lost.
// Waits for things that are sure to come end as soon as they come; a test
// never waits this long for something that may not come.

#include <chrono>

namespace marmot {
namespace test {

constexpr std::chrono::milliseconds kFaultWait{30000};
constexpr int kFaultWaitMs = 30000;

}  // namespace test
}  // namespace marmot
