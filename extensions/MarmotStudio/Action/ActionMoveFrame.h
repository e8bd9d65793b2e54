#pragma once
// A keyframe that moves a widget to a position.

#include "extensions/MarmotStudio/Action/ActionFrame.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame();
    ~ActionMoveFrame() override;

    MMActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setPosition(MMPoint pos);
    MMPoint getPosition() const;

private:
    MMPoint m_position;
};

}  // namespace extension
}  // namespace marmot
