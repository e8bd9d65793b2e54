#pragma once
// Exponential at both ends (no special case at 0 or 1).
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseExponentialInOut : public MMActionEase {
public:
    static MMEaseExponentialInOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
