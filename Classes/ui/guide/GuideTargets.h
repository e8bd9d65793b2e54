#pragma once

namespace marmot {
class MMNode;
}

// The control each coded step of the new-player guide asks the player to
// tap, looked up on the running screen: the hole is put over it wherever the
// screen has placed it. Null while the step's screen (or popup) does not
// show it.
namespace GuideTargets {

marmot::MMNode* find(int step);

}  // namespace GuideTargets
