#pragma once
// A window system stamps each input event in milliseconds on a clock of its
// own (the X server's: 32 bits, wrapping every 49.7 days, its zero its own).
// This puts a stamp on our clock as an age: how long before a given moment
// of ours the event was made. An event is never read before it is made, so
// the smallest (time read - stamp) over the events seen is the clocks'
// offset, give or take the shortest delay seen, and every event read
// narrows it.
#include <cstdint>

namespace marmot {

class MMInputStampClock {
public:
    // An event stamped `stamp` was read at `readMs` (our clock, milliseconds).
    void saw(std::uint32_t stamp, std::int64_t readMs);
    bool known() const { return m_known; }
    // How many milliseconds before `nowMs` (our clock) the event stamped
    // `stamp` was made; 0 before any event was seen, never negative.
    std::int64_t ageMs(std::uint32_t stamp, std::int64_t nowMs) const;

private:
    bool m_known = false;
    // Our clock minus the stamps' (modulo 2^32): our time when the stamp's clock read 0.
    std::uint32_t m_offset = 0;
};

} // namespace marmot
