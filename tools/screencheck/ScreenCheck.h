#pragma once
// The engine's screen check (extensions/GUI/MMScreenCheck) as the game runs
// it: with the game's own clipping scroll views and the one list of
// deliberate exceptions (ScreenCheck.cpp), each with its reason.

#include <functional>
#include <string>
#include <vector>

#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"

namespace marmot {
class MMNode;
class MMTouch;
}

namespace screencheck {

// What the check finds on `root` (the running scene when null) that no
// exception excuses, one line each beginning with `screen`. Empty when the
// screen is as a player should see it.
std::vector<std::string> check(const std::string& screen, marmot::MMNode* root = nullptr);
// The same, only the findings of `kinds`.
std::vector<std::string> check(const std::string& screen,
                               const std::vector<marmot::extension::MMScreenFinding::Kind>& kinds,
                               marmot::MMNode* root = nullptr);

// An answer for layers the check cannot ask itself (another library's, as
// the publisher's window): true when `layer` is one, with whether it takes
// the tap of `probe` in `takes`. A program that links that library adds its
// answer once at its start (the walk, answerPublisherLayers).
using LayerAnswer = std::function<bool(marmot::MMNode* layer, marmot::MMTouch* probe, bool& takes)>;
void answerLayers(LayerAnswer answer);

// The check's options as the game runs it: its clipping scroll views, its
// touchable sprites, its panels' answer to a tap and the guide's hole.
marmot::extension::MMScreenCheckOptions options();
// What a player can tap now under `root` (the running scene when null).
std::vector<marmot::extension::MMTapTarget> tapTargets(marmot::MMNode* root = nullptr);
// Why a player could not tap `node` at `world` ("" when he could).
std::string tapRefusal(marmot::MMNode* node, const marmot::MMPoint& world);

}  // namespace screencheck
