#pragma once
// An action with a fixed duration, which may know how to play itself backwards.
#include "marmot/actions/MMAction.h"

namespace marmot {

class MMFiniteTimeAction : public MMAction {
public:
    MMFiniteTimeAction();

    float getDuration() { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action doing the opposite, or null when there is none.
    virtual MMFiniteTimeAction* reverse();

protected:
    float m_fDuration;  // seconds
};

} // namespace marmot
