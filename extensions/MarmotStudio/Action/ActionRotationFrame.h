#pragma once
// A keyframe that turns a widget to an angle (degrees). Inside a timeline it
// turns by the difference from the keyframe before it.

#include "extensions/MarmotStudio/Action/ActionFrame.h"

namespace marmot {
namespace extension {

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame();
    ~ActionRotationFrame() override;

    MMActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    // Turns by (this rotation - srcFrame's); without a source frame, to this rotation.
    MMActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

    void setRotation(float rotation);
    float getRotation() const;

private:
    float m_rotation;
};

}  // namespace extension
}  // namespace marmot
