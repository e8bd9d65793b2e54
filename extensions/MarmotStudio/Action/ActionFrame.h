#pragma once
// One keyframe of a widget timeline: where it stands on the timeline (its index
// in unit-time steps), how it eases in from the keyframe before it, and the
// engine action that takes a widget to it. Only the five subclasses are made.

#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMActionInterval;

namespace extension {

// The keyframe types; also the index of a node's list of that type.
enum FrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax,
};

class ActionFrame : public MMObject {
public:
    ActionFrame();
    ~ActionFrame() override;

    // Autoreleased action taking a node to this keyframe over the duration, eased by the
    // keyframe's easing type; null for the base class (logged).
    virtual MMActionInterval* getAction(float duration);
    // The same, coming from srcFrame (used only by rotations, which turn by the difference).
    virtual MMActionInterval* getAction(float duration, ActionFrame* srcFrame);
    // Replaces the easing parameters with a copy of the list.
    virtual void setEasingParameter(std::vector<float> parameter);
    // The action wrapped in the ease of the easing type (autoreleased), the action itself
    // for linear or unknown types, null for a null action.
    virtual MMActionInterval* getEasingAction(MMActionInterval* action);

    void setFrameIndex(int index) { m_frameIndex = index; }
    int getFrameIndex() const { return m_frameIndex; }
    void setFrameType(int frameType) { m_frameType = frameType; }
    int getFrameType() const { return m_frameType; }
    void setEasingType(int easingType) { m_easingType = easingType; }
    int getEasingType() const { return m_easingType; }
    const std::vector<float>& getEasingParameter() const { return m_easingParameter; }

protected:
    int m_frameType;
    int m_frameIndex;
    int m_easingType;
    std::vector<float> m_easingParameter;
};

}  // namespace extension
}  // namespace marmot
