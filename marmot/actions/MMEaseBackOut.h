#pragma once
// Overshoots 1 before it settles.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseBackOut : public MMActionEase {
public:
    static MMEaseBackOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
