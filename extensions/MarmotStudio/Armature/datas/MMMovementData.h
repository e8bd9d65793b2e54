#pragma once
// One named movement (an animation clip): its timing and one timeline per bone.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMDictionary;
namespace extension {

class MMMovementBoneData;

class MMMovementData : public marmot::MMObject {
public:
    static MMMovementData* create();

    MMMovementData();
    ~MMMovementData() override;

    // Stores under the timeline's name, replacing.
    void addMovementBoneData(MMMovementBoneData* movBoneData);
    // Null for a bone without a timeline here.
    MMMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    // Length in frames.
    int duration;
    // Factor on the playback speed.
    float scale;
    // Frames used to blend in from the previous movement.
    int durationTo;
    // Frames over which the movement plays; 0 means duration.
    int durationTween;
    bool loop;
    int tweenEasing;
    // Bone name -> MMMovementBoneData.
    marmot::MMDictionary* movementBoneDataDic;
};

}  // namespace extension
}  // namespace marmot
