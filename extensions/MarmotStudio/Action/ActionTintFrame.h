#pragma once
// A keyframe that tints a widget.

#include "extensions/MarmotStudio/Action/ActionFrame.h"
#include "marmot/MMTypes.h"

namespace marmot {
namespace extension {

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame();
    ~ActionTintFrame() override;

    MMActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setColor(mmColor3B color);
    mmColor3B getColor() const;

private:
    mmColor3B m_color;
};

}  // namespace extension
}  // namespace marmot
