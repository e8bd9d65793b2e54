#pragma once
// The scripted walk of a headless run: a table of steps, one per screen, each
// waiting for its screen, writing its screenshot and then acting on it (a
// tap) to reach the next. See README.md beside this file.

#include <functional>
#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMMenuItem;
class MMNode;
struct MMPoint;
namespace extension {
class MMBSelectorResolver;
}
}  // namespace marmot
class MMPanel;
class UIMain;

// What a step sees of the running client.
class WalkContext {
public:
    // The main scene's layer; null before the scene runs.
    UIMain* main() const;
    // The panel the main scene's panel host shows; null before there is one.
    MMPanel* panel() const;
    // No loading indicator holds the touches: neither a request's (waiting
    // for its answer) nor the local one.
    bool settled() const;
    // A tap on `control` at a point in world coordinates: a click where the
    // point is drawn, queued as the window system queues a player's and
    // handed to the view by the window's own event pump; whatever holds the
    // window's input holds it too. Made only where a player could tap the
    // control: inside the window, on a part of it that shows, where a tap
    // reaches it before anything else takes it (MMScreenCheck::tapRefusal).
    // Anywhere else nothing is clicked and the walk fails, naming the control
    // and why; with `refusal` the reason is handed back instead. True when
    // the click was made.
    bool tapAt(marmot::MMNode* control, const marmot::MMPoint& world, std::string* refusal = nullptr) const;
    // A tap at the centre (the anchor point) of a node, the same way.
    bool tapNode(marmot::MMNode* node, std::string* refusal = nullptr) const;
    // The last click made once more at once, as the second click of a double
    // click lands where the first did (whatever the first brought there).
    void tapAgain() const;
    // A swipe over `view` (a scroll view, a pager's pages) from `from` to
    // `to`, in world coordinates: the button pressed where a tap reaches the
    // view (the same rule as tapAt), moved and released.
    bool swipe(marmot::MMNode* view, const marmot::MMPoint& from, const marmot::MMPoint& to) const;
    // Text typed on the keyboard, and its return key, the same way.
    void type(const std::string& text) const;
    void pressReturn() const;
    // How many taps the walk has refused so far (a step's `next` that made
    // one fails its step, runNext).
    static size_t refusals();
    // Whether a refused tap fails the walk (by default) or is only logged,
    // not made: the tap sweep's road meets the screens the sweep's own taps
    // left (a level's award over the bottom bar), where a fresh walk or the
    // road played again goes on.
    static void setRefusalsFail(bool fail);

private:
    // Where a world point is drawn in the window, in window points from the
    // top left; false when the window does not show it.
    static bool inWindow(const marmot::MMPoint& world, float& x, float& y);
    static bool refuse(marmot::MMNode* control, const std::string& why, std::string* refusal);
    void deliverInput() const;

public:
    // The visible menu item under `root` that a layout tied to the selector
    // `name` of `owner` (resolved for `target`); null when there is none.
    marmot::MMMenuItem* item(marmot::MMNode* root, marmot::extension::MMBSelectorResolver* owner,
                             marmot::MMObject* target, const char* name) const;
    // The visible menu item under `root` that calls `selector` of `target`.
    marmot::MMMenuItem* item(marmot::MMNode* root, marmot::MMObject* target,
                             marmot::SEL_MenuHandler selector) const;
};

struct WalkStep {
    // The screenshot's name ("01-logo" writes "01-logo.png"); empty for a
    // screen the walk only passes through (no screenshot, no number).
    std::string shot;
    std::string description;
    // Whether the step's screen is there.
    std::function<bool(const WalkContext&)> ready;
    // Run once the screenshot is written, to go on to the next screen.
    std::function<void(const WalkContext&)> next;
    // Frames to wait for `ready` before the walk fails.
    unsigned int maxFrames = 450;
    // Frames between `ready` and the screenshot (for what is still moving in).
    unsigned int settleFrames = 0;
    // The step shows the screen of the step before again, on purpose (the
    // guide's repeated taps on one button): its screenshot may look the same.
    bool sameScreen = false;
    // The step starts from the home screen, whatever the road did before it:
    // the tap sweep (Sweep.h) goes home and plays the road on from here to
    // bring a later screen back.
    bool startsAtHome = false;
    // The step's screen when the tap sweep plays the road through it again
    // on its way to a later screen, where it differs from `ready` (a first
    // visit's award popup does not come twice); unset: `ready`.
    std::function<bool(const WalkContext&)> againReady;
};

// Runs the step's `next`; false (with the step named on stderr) when it made
// a tap no player can make.
bool runNext(const WalkStep& step, const WalkContext& walk);

// Every step, in the order of the road (WalkSteps.cpp).
std::vector<WalkStep> walkSteps();
// The popups the client can open that the guest road does not show, each
// opened from the home screen (steps/PopupSteps.cpp): a road for the tap
// sweep only.
std::vector<WalkStep> popupWalkSteps();
// The road of a channel-mode run (the publisher's account client signs in).
std::vector<WalkStep> channelWalkSteps();
// The road of a new player who takes the guide (the world offers no skip).
std::vector<WalkStep> guideWalkSteps();

// Steps shared by several places on the road (steps/BattleSteps.cpp): a
// battle screen, left by its skip button; its settlement, left by the
// button tied to the selector `button` ("onClose", "onUpgrade", ...).
WalkStep battleStep(const std::string& shot, const std::string& description);
WalkStep settlementStep(const std::string& shot, const std::string& description, const char* button);
