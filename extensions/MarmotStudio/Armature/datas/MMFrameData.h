#pragma once
// One key frame of a bone's timeline: the pose (base fields) and what happens from it.

#include <string>

#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"

namespace marmot {
namespace extension {

class MMFrameData : public MMBaseData {
public:
    static MMFrameData* create();

    MMFrameData();
    ~MMFrameData() override;

    // The base copy, then (from another frame) timing, easing, display, blend and tween flag.
    // frameIndex and the four names stay this frame's own.
    void copy(const MMBaseData* baseData) override;

    // Takes a fresh copy of the first count values (none for a count of 0 or below).
    void setEasingParams(const float* params, int count);

    int frameIndex;
    int duration;
    int tweenEasing;
    int easingParamCount;
    // Owned (array new); null when the count is 0.
    float* easingParams;
    bool isTween;
    // -1 shows no display.
    int displayIndex;
    mmBlendFunc blendFunc;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;

private:
    MMFrameData(const MMFrameData&) = delete;
    MMFrameData& operator=(const MMFrameData&) = delete;
};

}  // namespace extension
}  // namespace marmot
