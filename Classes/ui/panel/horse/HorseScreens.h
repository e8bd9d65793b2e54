#pragma once
// What the mount screens share: the talent count of a mount, its icon
// frame, the release selection of the mount list, the local player and the
// prices the client shows.

#include <string>
#include <vector>

namespace marmot {
class MMLabelTTF;
class MMNode;
class MMSprite;
}
class HorseData;
class HorseOne;
class Person;

namespace HorseScreens {

// Ingots of a paid talent refine and of a talent activation.
constexpr int kRefinePrice = 600;
constexpr int kActivatePrice = 3000;
// Tag of the mount detail popup on the popup stack.
constexpr int kInfoTag = 10087;

// How many of the five talent slots hold a talent (a value above 0).
int talentCount(const HorseData& horse);
// The icon frame of a mount (its code's "_b.png", or the fallback frame).
std::string iconFrame(const HorseData& horse);
// Shows a frame of the cache on a sprite; false (nothing changed) when the
// cache has no such frame.
bool showFrame(marmot::MMSprite* sprite, const std::string& frame);
// Gives every menu beneath `root` the priority (a row's buttons answer
// before its list).
void setMenusPriority(marmot::MMNode* root, int priority);
// The player record, or null with a log line naming the caller.
Person* player(const char* owner);
// The player's mount with that instance id, or null with a log line.
HorseOne* ownedMount(const std::string& id, const char* owner);
// What one talent slot shows.
enum class Slot { Locked, Empty, Filled, Unknown };
// Writes the line of talent slot `slot` (0 to 4) holding `value` under the
// maximum talent count `maximum`: locked past the maximum, the activation
// offer when empty, else "天赋N:" and the talent's description in its grade
// colour; a talent the table lacks leaves the line as it was (Unknown).
Slot showTalentLine(marmot::MMLabelTTF* line, int slot, const std::string& value, const std::string& maximum);

// The instance ids marked in release mode, in marking order (process-wide,
// shared by the list panel and its release rows).
std::vector<std::string>& releaseSelection();
bool isSelected(const std::string& id);

}  // namespace HorseScreens
