#pragma once
// The movements of one armature, by name and in load order.

#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMDictionary;
namespace extension {

class MMMovementData;

class MMAnimationData : public marmot::MMObject {
public:
    static MMAnimationData* create();

    MMAnimationData();
    ~MMAnimationData() override;

    // Stores under the movement's name (replacing) and lists the name again, even when known.
    void addMovement(MMMovementData* movData);
    // Null for a name that is not stored.
    MMMovementData* getMovement(const char* movementName);
    int getMovementCount();

    // Equal to the armature's name.
    std::string name;
    // Movement name -> MMMovementData.
    marmot::MMDictionary* movementDataDic;
    // Load order; the first entry gives the bones' initial pose.
    std::vector<std::string> movementNames;
};

}  // namespace extension
}  // namespace marmot
