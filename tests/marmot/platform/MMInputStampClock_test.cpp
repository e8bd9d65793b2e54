// The X server's input stamps put on our clock: the offset between the two
// clocks is the shortest delay seen, and a stamp's age is measured across
// the 32-bit wrap of either clock.
#include "marmot/platform/linux/MMInputStampClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using marmot::MMInputStampClock;

TEST(MMInputStampClock, AStampsAgeCountsFromTheQuickestReadAcrossTheWrap)
{
    // Our clock runs 5000 ms ahead of the server's unless a case says
    // otherwise; "seen": stamps read at times of ours.
    const std::int64_t wrap = std::int64_t(1) << 32;
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::int64_t>> seen;
        std::uint32_t stamp;
        std::int64_t now;
        std::int64_t age;
    } cases[] = {
        {"nothing seen yet", {}, 1000, 9000, 0},
        {"read at once", {{1000, 6000}}, 1000, 6345, 345},
        {"the quickest read sets the offset", {{1000, 6080}, {2000, 7000}}, 2000, 7345, 345},
        {"a late read afterwards does not undo it", {{2000, 7000}, {3000, 8500}}, 3000, 8345, 345},
        {"the server's clock wraps", {{0xFFFFFF00u, 5000 + 0xFFFFFF00ll}}, 0x100u, 5000 + wrap + 0x100 + 345, 345},
        {"both wrap", {{static_cast<std::uint32_t>(wrap - 5100), wrap - 100}}, 100, wrap + 5100 + 345, 345},
        {"a stamp later than now", {{1000, 6000}}, 1500, 6000, 0},
        // Here the server's clock runs 10 ms ahead: the offset lies just below the wrap.
        {"a server clock just ahead, its quicker read later", {{1010, 1080}, {2010, 2000}}, 3010, 3345, 345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MMInputStampClock clock;
        for (const auto& [stamp, read] : c.seen) clock.saw(stamp, read);
        EXPECT_EQ(clock.ageMs(c.stamp, c.now), c.age);
    }
}
