/*
 * Holds separate horizontal and vertical scale factors for one keyframe and builds the action that
 * reaches them.
 */
#pragma once
// A keyframe that scales a widget.

#include "extensions/MarmotStudio/Action/ActionFrame.h"

namespace marmot {
namespace extension {

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame();
    ~ActionScaleFrame() override;

    // Overriding one overload hides the base's others, which the using line brings back.
    MMActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setScaleX(float scaleX);
    float getScaleX() const;
    void setScaleY(float scaleY);
    float getScaleY() const;

private:
    float m_scaleX;
    float m_scaleY;
};

}  // namespace extension
}  // namespace marmot
