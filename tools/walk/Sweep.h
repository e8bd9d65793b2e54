#pragma once
// The tap sweep (marmot-walk --sweep): on each screen of a stretch of a road,
// every control a player can tap there (MMScreenCheck::tapTargets: menu items,
// control buttons, widget buttons, table rows, the guide's hole) is tapped,
// each from the screen as the road brought it, and what followed is written
// down: a panel, a page or a popup opened, a command the world heard, a box
// or a toast, a battle, another picture, or nothing. Nothing is a finding
// unless the list of exceptions in Sweep.cpp names the control with the
// design's reason.
//
// Between two taps the sweep puts the screen back: it closes what the tap
// opened above it (popups, boxes, the toast); when the screen still differs,
// it goes home and plays the road on from the last step that starts there
// (WalkStep::startsAtHome) back to the screen. Before the home screen there
// is no such step: the walk then ends with the code kRestart, naming where
// a fresh walk is to go on (main.cpp prints it, the sweep's script starts it).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/walk/Walk.h"

// The share of pixels (RGBA, one size) whose colour moved by more than 16
// (of 255) in a channel between two frames, leaving out those `ambient`
// marks (moving by themselves); 1 when there is nothing to compare.
float changedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   const std::vector<std::uint8_t>& ambient = {});

class TapSweep {
public:
    // The walk's exit code when a fresh walk must go on with the sweep.
    static const int kRestart = 3;

    struct Settings {
        std::string road;         // the road's name, for the results
        std::string first, last;  // the stretch: the first and last screenshot names swept
        std::string resumeShot;   // a fresh walk goes on at this screen ...
        unsigned int resumeIndex = 0;  // ... with its control of this number
        std::string results;      // the results file, appended to (one line per control)
        std::string worldLog;     // the stand-in world's log: the commands it heard
        std::string shots;        // where a screen that did not come back is photographed
    };

    TapSweep(const std::vector<WalkStep>& steps, Settings settings);
    ~TapSweep();

    // Whether the road has the stretch's screens.
    bool valid() const { return m_firstStep != kNone && m_lastStep != kNone; }
    // Whether step `index` is swept, and whether it is the stretch's last.
    bool sweeps(size_t index) const;
    bool isLast(size_t index) const { return index == m_lastStep; }

    enum class Status {
        Running,  // call frame again next frame
        Done,     // the screen is as the road brought it: the step's next goes on
        LeadOn,   // the last control took the road on to the next step itself: skip next
        Restart,  // no way back to the screen in this walk: restartShot()/restartIndex()
        Failed,   // the screen did not come back
    };
    // Starts the sweep of step `index` (its screen is there and settled).
    void begin(size_t index);
    Status frame(const WalkContext& walk);

    const std::string& restartShot() const { return m_restartShot; }
    // Where a fresh walk goes on when step `index` did not come after a
    // screen this walk swept: the stretch's next screen at or after it; ""
    // when this walk swept nothing yet or began there itself.
    std::string resumeAfterStuck(size_t index) const;
    unsigned int restartIndex() const { return m_restartIndex; }
    // Controls that did nothing and that no exception names.
    int findings() const { return m_findings; }

private:
    static const size_t kNone = static_cast<size_t>(-1);
    struct Target;
    struct State;
    enum class Phase { Baseline, Tap, Wait, Undo, Settle, LeadOn, Unwind, Replay, Done };

    void baselineFrame(const WalkContext& walk);
    Status tapFrame(const WalkContext& walk);
    void waitFrame(const WalkContext& walk);
    Status undoFrame(const WalkContext& walk);
    Status settleFrame(const WalkContext& walk);
    Status leadOnFrame(const WalkContext& walk);
    // Whether a step before the screen starts from the home screen.
    bool replayable() const;
    // Closes what a tap opened above the screen: popups, boxes, the toast.
    void closeAbove();
    Status unwindFrame(const WalkContext& walk);
    Status replayFrame(const WalkContext& walk);
    // After an undo that left the screen changed: replay, or end the walk.
    Status cannotUndo(const WalkContext& walk);
    void record(const std::string& control, const std::string& effect);
    // A fresh walk goes on at the current control; the screen as it stands
    // is photographed for the reader of the log.
    Status restart(const std::string& why);
public:
    // Writes the screen as it stands to the shots folder as "sweep-NAME.png",
    // for the reader of a sweep's log.
    void photograph(const std::string& name) const;

private:
    // The controls on the screen now; with their descriptions (a search of
    // texts and pictures) only when `describe`.
    std::vector<Target> targetsNow(bool describe) const;
    // Whether `frames` frames' worth of real time has passed since m_since:
    // frames may run faster than the window's (what the world answers comes
    // in real time).
    bool realTimeOf(unsigned int frames) const;
    size_t worldLines() const;
    std::vector<std::string> worldLinesFrom(size_t from) const;

    const std::vector<WalkStep>& m_steps;
    Settings m_settings;
    size_t m_firstStep = kNone;
    size_t m_lastStep = kNone;
    std::ofstream m_out;

    size_t m_step = kNone;
    bool m_sweptAny = false;
    Phase m_phase = Phase::Done;
    unsigned int m_frames = 0;
    std::chrono::steady_clock::time_point m_since;
    std::vector<std::string> m_keys;          // the controls of the screen, by key
    std::vector<std::string> m_descriptions;  // and as the results name them
    unsigned int m_current = 0;
    bool m_scrolled = false;                  // the current control's row was scrolled to
    bool m_battled = false;                   // the last tap started a battle
    std::string m_excuse;                     // why the control tapped may do nothing ("" no reason)
    std::vector<std::string> m_asked;         // the details the tap asked for ("7:40001")
    std::map<std::string, std::string> m_barSwept;  // a bar button's key -> the screen it was tapped on
    std::unique_ptr<State> m_baseline;        // the screen as the road brought it
    std::vector<std::vector<std::uint8_t>> m_baselinePixels;
    // The picture just before the tap being watched.
    std::vector<std::uint8_t> m_beforePixels;
    std::vector<std::uint8_t> m_ambient;      // pixels that move by themselves (1 per pixel)
    int m_width = 0;                          // of the captures, in pixels
    std::unique_ptr<State> m_before;          // the screen just before the tap
    size_t m_replayStep = kNone;
    bool m_replayReady = false;
    unsigned int m_replays = 0;
    int m_findings = 0;
    std::string m_restartShot;
    unsigned int m_restartIndex = 0;
};
