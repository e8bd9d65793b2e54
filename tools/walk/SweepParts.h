#pragma once
// What the parts of the tap sweep (Sweep.h) share: how they read the screen
// (its nodes, its pictures, the road's screens that show), a control as the
// sweep knows it, and the wait for the world's answers. Internal to the
// sweep's sources.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "marmot/cocoa/MMGeometry.h"
#include "tools/walk/Sweep.h"

namespace marmot {
class MMNode;
class MMObject;
class MMScene;
namespace extension {
class MMTableViewCell;
}
}  // namespace marmot
class DQBaseVC;
class MMPanel;

namespace sweep {

using marmot::MMNode;

// The bound in real time on every wait of the sweep, which only a fault reaches.
const std::chrono::seconds kMostWait(30);
// Frames a tap is at least given (the engine's own animations, a popup's
// entry, run by frames) before its screen may count as settled.
const unsigned int kLeastWait = 12;

// ---- the node tree (SweepScreen.cpp)

std::vector<MMNode*> childrenOf(MMNode* node);
bool contains(const std::vector<MMNode*>& nodes, MMNode* node);
// Whether `node` lies under `ancestor` (or is it).
bool descends(MMNode* node, MMNode* ancestor);
// The class of a node, as the screen check names it (the path's last part).
std::string classOf(MMNode* node);
// The class of an object, without its namespaces.
std::string typeName(const marmot::MMObject* object);
// The last `parts` parts of a path.
std::string tailOf(const std::string& path, int parts);
// The first visible text under a node.
std::string firstText(MMNode* node, int depth = 0);
// The name of the picture a control shows (its normal image's frame), ""
// when it is not a cached frame.
std::string pictureOf(MMNode* node);
std::string oneLine(std::string text);
marmot::MMScene* scene();
std::vector<MMNode*> messageBoxes();
MMNode* popupContainer();
bool toastShown();
// The page a panel pager shows (-1 for another panel).
int pageOf(MMPanel* panel);
// Whether a node is a part of the top or the bottom bar.
bool onBar(MMNode* node);
// The table row a node lies in, or null.
marmot::extension::MMTableViewCell* cellOf(MMNode* node);
// Whether a list's row shows under a node.
bool holdsListRow(MMNode* node, int depth = 0);

// ---- pictures (SweepScreen.cpp)

// The screen as the window shows it now; its width in pixels in `width`.
bool capture(std::vector<std::uint8_t>& rgba, int* width = nullptr);
// The pixels that differ between any of the frames and the first, widened
// by a few pixels (a glow's edge, a caret).
std::vector<std::uint8_t> ambientOf(const std::vector<std::vector<std::uint8_t>>& frames, int width);

// ---- the road's screens (SweepScreen.cpp)

// Which screenshot steps see their screen now: those of the guest and the
// popups roads (a list one of them shows is that road's screen, not one
// behind a button), then the swept road's.
std::vector<bool> photographedNow(const WalkContext& walk, const std::vector<WalkStep>& road);

// ---- waits (SweepWaits.cpp)

// The most real time a double click's first click waits for the world's
// answer to be read (a fast server answers in milliseconds).
const std::chrono::seconds kAnswerWait(5);

// The world has answered every command the client wrote and the client has
// read every frame of those answers off the connection (not necessarily
// handled them yet); waited for in real time up to `bound`. False when the
// bound passed first.
bool answerRead(TapSweep::WorldLog& world, std::chrono::milliseconds bound);

// Nothing the client asked for is on its way: no loading indicator, every
// command it wrote to the world answered and every frame the world wrote
// read and handled, no HTTP request open.
bool answersIn(const WalkContext& walk, TapSweep::WorldLog& world);

}  // namespace sweep

// A control as the sweep knows it (SweepTargets.cpp).
struct TapSweep::Target {
    std::string key;
    std::string description;
    marmot::MMPoint point;
    marmot::MMNode* node = nullptr;  // borrowed, for the frame it was found in
    std::string table;       // a list's row or a control in one: the list's path ...
    int row = -1;            // ... and the row's number there
    std::string alternative;  // its key by the row's number, not its text
};

// What the screen is made of, as far as a tap's effect goes: the panel and
// its page, the popups, boxes and toast above it, the layers of the main
// scene and of the screens under it, an open battle, and how far the world's
// log had come. Holds its nodes (so a node is never mistaken for a later one
// at the same address). SweepScreen.cpp.
struct TapSweep::State {
    MMPanel* panel = nullptr;
    int page = -1;
    std::vector<marmot::MMNode*> popups;
    std::vector<marmot::MMNode*> boxes;
    std::vector<marmot::MMNode*> layers;
    bool battle = false;
    bool keyboard = false;
    std::string toast;
    size_t worldLines = 0;
    std::vector<DQBaseVC*> pages;  // the publisher's pages over the game

    State(const WalkContext& walk, size_t lines);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // What changed from `before` to this state, one phrase each.
    std::vector<std::string> changesSince(const State& before) const;
    // The screen's parts as one text: two states with the same text show
    // the same parts (a part's address stands for it while the state holds it).
    std::string signature() const;
    // Whether this state is `other` again, as far as the screen's parts go.
    bool sameScreenAs(const State& other) const;
};
