#pragma once
// The tap sweep's double clicks (Sweep.h). A player's double click lands its
// second click a moment after the first: on a server as near as the
// stand-in world, after the first click's answer is in. A control that costs
// something must then not ask for it again: one intended press, one request
// (the loading indicator holds a click made before the answer). So the
// sweep's click on a control that writes a request to the game's server is
// made a double click: once the first click is read (its answers handled,
// the screen settled, what it opened known), the second click lands where
// the first did, and the requests each click wrote are counted. Once the tap is read the hero's holdings tell whether
// the control costs something (ingots, silver, an energy, merit or the
// bag's items fell): one that wrote a request from its second click is a
// finding, unless the list of expected double clicks (SweepExceptions.h)
// names it; a control that list names whose double click cost something and
// wrote no second request is a finding too (its mend has come), as is a
// screen of that list where no double click of it cost something.

#include <cstdint>
#include <string>
#include <vector>

class WalkContext;

namespace sweep {

class DoubleClick {
public:
    // Before a tap's first click: what has gone out so far, what the hero holds.
    void before();
    // After the first click: whether it wrote a request (the second click
    // is then due).
    bool afterFirst();
    // Whether the second click is due and not made yet.
    bool due() const { return m_due; }
    // The second click, where the first landed, counted.
    void second(const WalkContext& walk);
    // Whether the tap was a double click (its first click wrote a request).
    bool tried() const { return m_tried; }

    // The results line of a double click, once its tap is read.
    struct Line {
        std::string effect;   // "double click: N requests (first click F, second S), cost …"
        std::string verdict;  // "double", "expected" or "finding"
        std::string reason;
    };
    Line judge(const std::string& screen, const std::string& control) const;

private:
    std::uint64_t m_written = 0;
    std::uint64_t m_first = 0;
    std::uint64_t m_second = 0;
    bool m_tried = false;
    bool m_due = false;
    std::vector<long long> m_holdings;
};

}  // namespace sweep
