#pragma once
// The timeline of one bone in one movement: its key frames in time order.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
namespace extension {

class MMFrameData;

class MMMovementBoneData : public marmot::MMObject {
public:
    // Initialised, autoreleased.
    static MMMovementBoneData* create();

    MMMovementBoneData();
    ~MMMovementBoneData() override;

    virtual bool init();
    void addFrameData(MMFrameData* frameData);
    // The frame at a list position; null outside the list.
    MMFrameData* getFrameData(int index);

    // Start offset in a looping movement, as a fraction of the movement's length.
    float delay;
    // Factor on the movement's tween length for this bone.
    float scale;
    // Total length in frames; playback sets it when the movement starts.
    float duration;
    std::string name;
    // MMFrameData in time order.
    marmot::MMArray* frameList;
};

}  // namespace extension
}  // namespace marmot
