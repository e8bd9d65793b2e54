#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
}
class TaskLevel;

// One campaign scene (a row of "XScene.csv") with its levels in table order
// and whether the player took its all-three-star award (its peach). Ids 1 to
// the scene count are the campaign; ids above 100 are scenes outside it.
class TaskScene : public marmot::MMObject {
public:
    TaskScene() = default;
    ~TaskScene() override;

    std::string id;
    std::string name;
    std::string description;
    std::string treasureLevel;
    bool peachEaten = false;
    std::string type;
    std::string awardStr;  // the peach's award text
    std::string bgCode;    // battle background "image/element/bg/<bgCode>.jpg"

    // Appends (and retains) the level; the list is made on the first call.
    void addLevel(TaskLevel* level);
    // Borrowed; null for a scene without levels.
    marmot::MMArray* getLvList() const { return m_lvList; }

private:
    marmot::MMArray* m_lvList = nullptr;
};
