#pragma once

#include <string>

namespace marmot {
class MMArray;
class MMObject;
class MMSprite;
}  // namespace marmot
class AwardData;
class Person;

// What the companion screens share: portraits from the head sheets, the
// counts of rank-up items, texts and posts. Main thread only.
namespace companionviews {

// The portrait folder of the companion screens.
extern const char* const kPortraitFolder;

// Shows the head frame "<code>_b.png" on `sprite` when the frame cache has
// it, else "friend000_b.png"; true when the companion's own frame was found.
bool showHeadFrame(marmot::MMSprite* sprite, const std::string& code);
// The frame name of the head "<code>_b.png" when the cache has it, else
// "friend000_b.png".
std::string headFrameName(const std::string& code);

// The current player; null (with a log line naming `who`) before sign-in.
Person* player(const char* who);
// A key of the key-to-text table ("" when missing).
std::string word(const char* key);
void toast(const std::string& text);
void post(const char* name, marmot::MMObject* object = nullptr);

// What the player holds of one rank-up entry: silver and ingots are the
// player's own figures (the top bar's), anything else the bag count of its
// type id; 0 for none or a negative figure.
long long ownedOf(Person* me, const AwardData& entry);

// The rank-up items of an award text: needed is the sum of the counts,
// owned the sum over the entries of min(count, ownedOf).
struct ItemCount {
    long long owned = 0;
    long long needed = 0;
};
ItemCount countGradeItems(Person* me, const std::string& awardText);

}  // namespace companionviews
