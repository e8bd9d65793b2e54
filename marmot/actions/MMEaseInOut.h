#pragma once
// Slow at both ends, by the rate.
#include "marmot/actions/MMEaseRateAction.h"

namespace marmot {

class MMEaseInOut : public MMEaseRateAction {
public:
    static MMEaseInOut* create(MMActionInterval* pAction, float fRate);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
