#pragma once
// The tap sweep (marmot-walk --sweep): on each screen of a stretch of a road,
// every control a player can tap there (MMScreenCheck::tapTargets: menu items,
// control buttons, widget buttons, table rows, the guide's hole) is tapped
// through the window's own input (WalkContext::tapAt), each from the screen
// as the road brought it, and what followed is written down: a panel, a page
// or a popup opened, a command the world heard, a box or a toast, a battle,
// another picture, or nothing. Nothing is a finding unless the list of
// exceptions (SweepExceptions.cpp) names the control, its screens and the
// design's reason; so is a control that is no longer there when the sweep
// comes back for it (found again by what it is: its place in the tree, its
// list row's first text and its rank there, not by where it stood), and a
// tap no player could make (outside the window, on a part of the control
// that does not show, where something else takes the tap first), which the
// sweep refuses to make. A control whose click asks the game's server for
// something is double-clicked, and one that costs something must ask once
// (SweepDoubleClicks.h).
//
// A tap is read once what it set going is over: the world's answers read and
// handled, no request of the client open, no loading indicator, and the
// screen's parts unchanged over a few frames; bounded in real time, which
// only a fault reaches. The sweep follows a tap one step in: a message box it
// opened is answered, each button once (the tap is made again for the next
// button); a list it opened that no road's screenshot shows (a choice list
// behind a button) has its controls tapped, those of its first row standing
// for the other rows; buttons it brought out on the screen itself (another
// lineup member's) are tapped too.
//
// Between two taps the sweep puts the screen back: it closes what the tap
// opened above it (popups, boxes, the toast); when the screen still differs,
// it goes home and plays the road on from the last step that starts there
// (WalkStep::startsAtHome) back to the screen. Before the home screen there
// is no such step: the walk then ends with the code kRestart, naming where
// a fresh walk is to go on (main.cpp prints it, the sweep's script starts it).
//
// Its parts: the course over a screen (Sweep.cpp), reading the screen
// (SweepScreen.cpp), finding its controls (SweepTargets.cpp), tapping and
// reading a tap (SweepTaps.cpp), following what a tap opened
// (SweepFollow.cpp), waiting for the world's answers (SweepWaits.cpp), the
// double clicks (SweepDoubleClicks.cpp) and the exception tables
// (SweepExceptions.cpp).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/walk/SweepDoubleClicks.h"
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
        unsigned int resumeIndex = 0;  // ... with its control of this number ...
        int resumeChild = -1;     // ... or, from 0 on, the control of what it opened ...
        std::vector<unsigned int> resumeFollows;  // ... then what these controls opened
        std::string results;      // the results file, appended to (one line per control)
        std::string worldLog;     // the stand-in world's log: the commands it heard and answered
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
    // "N", or "N.M" for the control M of what control N opened, then "+A"
    // for each control whose box or list is still to be followed.
    std::string restartIndex() const;
    // Controls that did nothing, or were gone, and that no exception names.
    int findings() const { return m_findings; }

    // Writes the screen as it stands to the shots folder as "sweep-NAME.png",
    // for the reader of a sweep's log.
    void photograph(const std::string& name) const;

    // What the world's log says: the commands it heard and, once it answered
    // one, what the connection had carried by then. Read as it grows.
    class WorldLog {
    public:
        explicit WorldLog(std::string path) : m_path(std::move(path)) {}
        void poll();
        size_t commands() const { return m_commands.size(); }
        // The commands heard from number `from` on ("GetFriends", without
        // the sequence number).
        std::vector<std::string> commandsFrom(size_t from) const;
        // For the client's port: the commands answered and the frames the
        // world wrote; false before the world answered one from there.
        bool answered(int port, std::uint64_t& commands, std::uint64_t& frames) const;

    private:
        std::string m_path;
        std::uint64_t m_offset = 0;
        std::string m_partial;
        std::vector<std::string> m_commands;
        std::map<int, std::pair<std::uint64_t, std::uint64_t>> m_answered;
    };

private:
    static const size_t kNone = static_cast<size_t>(-1);
    struct Target;
    struct State;
    enum class Phase { Baseline, Tap, Wait, Undo, Reopen, Settle, LeadOn, Unwind, Replay, Done };

    // Waits for what was set going to be over (see the top of this file).
    class Settling {
    public:
        void start(unsigned int leastFrames);
        // True once the screen has settled or the bound passed.
        bool frame(const WalkContext& walk, WorldLog& world);
        bool timedOut() const { return m_timedOut; }
        double seconds() const;

    private:
        unsigned int m_least = 0;
        unsigned int m_frames = 0;
        unsigned int m_still = 0;
        std::string m_last;
        bool m_timedOut = false;
        std::chrono::steady_clock::time_point m_since;
    };

    // A tap followed one step in: the controls of the box or list it opened.
    struct Follow {
        bool active = false;
        bool box = false;                 // a box ...
        bool inPlace = false;             // ... or controls brought out on the screen (else a list)
        unsigned int opener = 0;          // the control that opens it, by number
        std::string openerKey;
        std::string openerDescription;
        std::string opened;               // the list's class, to see it open again
        std::vector<std::string> keys;    // its controls, by key ...
        std::vector<std::string> descriptions;  // ... and as the results name them
        unsigned int next = 0;            // the control to tap next
        bool reopened = false;            // the opener was tapped again for it
    };

    void baselineFrame(const WalkContext& walk);
    Status tapFrame(const WalkContext& walk);
    void waitFrame(const WalkContext& walk);
    Status undoFrame(const WalkContext& walk);
    Status reopenFrame(const WalkContext& walk);
    Status settleFrame(const WalkContext& walk);
    Status leadOnFrame(const WalkContext& walk);
    // Whether a step before the screen starts from the home screen.
    bool replayable() const;
    // Closes what a tap opened above the screen: popups, boxes, the toast.
    void closeAbove();
    Status unwindFrame(const WalkContext& walk);
    Status replayFrame(const WalkContext& walk);
    // After an undo that left the screen changed: replay, or end the walk.
    Status cannotUndo();
    // Writes a results line of the current control (or of what it opened)
    // with the verdict its effect earns.
    void record(const std::string& control, const std::string& effect);
    void writeLine(const std::string& number, const std::string& control, const std::string& effect,
                   const std::string& verdict, const std::string& reason);
    // "N", or "N.M" for the control M of what control N opened.
    std::string currentNumber() const;
    // The screen's sweep is over: the double clicks expected on it checked.
    Status screenDone(Status status);
    // Whether the tap just read opened something to follow: a box, or a list
    // no road's screenshot shows; sets m_follow up.
    bool startFollow(const WalkContext& walk, const State& before, const State& after);
    // The controls of what the follow's opener opened, found on the screen now.
    void followedControls(const State& before, const State& after);
    // Whether what the follow's opener opens shows now.
    bool followedShows(const State& now) const;
    // A fresh walk goes on at the current control; the screen as it stands
    // is photographed for the reader of the log.
    Status restart(const std::string& why);

    // The controls on the screen now; with their descriptions (a search of
    // texts and pictures) only when `describe`.
    std::vector<Target> targetsNow(bool describe) const;
    // The control of key `key` on the screen now, scrolled into view when a
    // list had scrolled it away; false while it is being scrolled to, with
    // `gone` set when it is not there at all.
    bool findTarget(const std::string& key, Target& found, bool& gone);
    // The control of key `key` as the screen shows it now (nothing
    // scrolled); null when it is not there.
    marmot::MMNode* controlNow(const std::string& key) const;

    const std::vector<WalkStep>& m_steps;
    Settings m_settings;
    size_t m_firstStep = kNone;
    size_t m_lastStep = kNone;
    std::ofstream m_out;
    WorldLog m_world;
    Settling m_settling;

    size_t m_step = kNone;
    bool m_sweptAny = false;
    Phase m_phase = Phase::Done;
    unsigned int m_frames = 0;
    bool m_settled = false;                   // the phase's wait is over
    std::chrono::steady_clock::time_point m_since;
    // Frames in a row with every answer of the world in, while a step is
    // waited for (leading on, playing the road again).
    unsigned int m_quietFrames = 0;
    // Counts the frame for m_quietFrames; whether a step waited for since
    // m_since, which `maxFrames` bounds, has had its time.
    bool waitedOut(const WalkContext& walk, unsigned int maxFrames);
    std::vector<std::string> m_keys;          // the controls of the screen, by key
    std::vector<std::string> m_descriptions;  // and as the results name them
    unsigned int m_current = 0;
    bool m_scrolled = false;                  // the current control's row was scrolled to
    bool m_battled = false;                   // the last tap started a battle
    std::string m_excuse;                     // why the control tapped may do nothing ("" no reason)
    std::vector<std::string> m_asked;         // the details the tap asked for ("7:40001")
    std::map<std::string, std::string> m_barSwept;  // a bar button as the results name it -> the screen it was tapped on
    // A row's key (or the key of a control in a row) -> its list and where
    // the row stood, to scroll to it when the list has scrolled it away.
    std::map<std::string, std::pair<std::string, int>> m_rowOf;
    // A key of a list's row (or of a control in one) -> its key by the row's
    // number, which finds the row when its first text has changed.
    std::map<std::string, std::string> m_alternativeOf;
    std::set<std::string> m_listsFollowed;    // the lists followed in this walk, by class
    std::vector<bool> m_photographedAtBaseline;  // which road screenshots saw the screen
    sweep::DoubleClick m_double;              // the current tap's clicks, when it asked for something
    std::string m_tappedKey;                  // the control the current tap is for
    // The double clicks judged to ask twice, or listed as expected to, by
    // "SCREEN\tCONTROL" (this walk's and, from the results, earlier walks').
    std::set<std::string> m_doublesNoted;
    Follow m_follow;
    std::vector<Follow> m_pending;            // what the screen's controls opened, followed after them
    // A fresh walk's follows: the opener's number and the control to go on with.
    std::vector<std::pair<unsigned int, unsigned int>> m_resumeFollows;
    std::unique_ptr<State> m_baseline;        // the screen as the road brought it
    std::string m_baselineSignature;
    std::vector<std::vector<std::uint8_t>> m_baselinePixels;
    // The picture just before the tap being watched.
    std::vector<std::uint8_t> m_beforePixels;
    std::vector<std::uint8_t> m_ambient;      // pixels that move by themselves (1 per pixel)
    // The screen's first baseline's ambient in this walk: a screen brought
    // back (played again, or after a battle) moves as it did then.
    std::vector<std::uint8_t> m_screenAmbient;
    int m_width = 0;                          // of the captures, in pixels
    std::unique_ptr<State> m_before;          // the screen just before the tap
    size_t m_replayStep = kNone;
    bool m_replayReady = false;
    unsigned int m_replays = 0;
    int m_findings = 0;
    std::string m_restartShot;
    std::string m_restartIndex;
};
