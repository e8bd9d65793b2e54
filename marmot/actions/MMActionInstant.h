#pragma once
// An action done in one step: its step is update(1), after which it is done.
#include "marmot/actions/MMFiniteTimeAction.h"

namespace marmot {

class MMActionInstant : public MMFiniteTimeAction {
public:
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    bool isDone() override;
    void step(float dt) override;
    // An autoreleased copy of itself.
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
