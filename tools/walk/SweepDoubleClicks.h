#pragma once
// The tap sweep's double clicks (Sweep.h). A player's double click lands its
// second click about 60 ms after the first, whatever the screen did in
// between; against a fast server the first click's answer is in by then, the
// loading indicator gone, and the control takes the second click as a new
// press. A control that costs something must not ask again within a double
// click's reach: one intended press, one request. So the sweep's click on a
// control that writes a request to the game's server is made a double click:
// once the first click is made the sweep waits, in real time and bounded,
// for the world to answer it and for the client to read that answer off the
// connection (a fast server), then lets the frames run and lands the second
// click where the first did with the frame that delivers a click made
// kGapMillis of scripted time after the first (at 30 frames a second, 66.7 ms
// after it), if the control still takes a click there (a popup,
// the battle or the answer's screen that came over it takes it instead, and
// then no second click is made: it would be another control's); the
// requests each click wrote are counted. Once the tap is read the hero's
// holdings tell whether the control cost something (ingots, silver, an
// energy, merit or the bag's items fell): one that wrote a request from its
// second click is a finding, whether the first click's answer was in by
// then or not, unless the list of expected double clicks (SweepExceptions.h)
// names it; a control that list names whose double click cost something and
// wrote no second request is a finding too (its mend has come), as is a
// screen of that list where no double click of it cost something.

#include <cstdint>
#include <string>
#include <vector>

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMNode;
}
class WalkContext;

namespace sweep {

class DoubleClick {
public:
    // The time between a double click's two clicks.
    static const int kGapMillis = 60;

    // Before a tap's first click, at `point`: what has gone out so far, what
    // the hero holds.
    void before(const marmot::MMPoint& point);
    // After the first click: whether it wrote a request (the second click
    // is then due).
    bool afterFirst();
    // Whether the second click is due and not made yet.
    bool due() const { return m_due; }
    // Whether the second click lands now: kGapMillis of scripted time have
    // passed since the first (the window's event pump hands a click to the
    // view with the first frame after it was made).
    bool landsNow() const;
    // The second click, where the first landed, when `control` (the tapped
    // control as the screen shows it now; null when it is gone) takes it
    // there; else none, and why. `answered`: whether every reply the world
    // sent so far has been read by then (the first click's answer is in).
    void second(const WalkContext& walk, marmot::MMNode* control, bool answered);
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
    bool m_answered = false;  // the first click's answer was in at the second
    std::int64_t m_firstAt = 0;   // scripted time of the first click, in microseconds
    std::int64_t m_secondAt = 0;  // ... and of the second
    marmot::MMPoint m_point;
    std::string m_notMade;  // why the second click was not made ("" made)
    std::vector<long long> m_holdings;
};

}  // namespace sweep
