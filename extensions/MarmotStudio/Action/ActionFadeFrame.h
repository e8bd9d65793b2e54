#pragma once
// A keyframe that fades a widget to an opacity.

#include "extensions/MarmotStudio/Action/ActionFrame.h"

namespace marmot {
namespace extension {

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame();
    ~ActionFadeFrame() override;

    MMActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

    void setOpacity(int opacity);
    int getOpacity() const;

private:
    float m_opacity;
};

}  // namespace extension
}  // namespace marmot
