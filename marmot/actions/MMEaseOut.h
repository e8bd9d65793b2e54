#pragma once
// Ends slowly: t to the power of one over the rate.
#include "marmot/actions/MMEaseRateAction.h"

namespace marmot {

class MMEaseOut : public MMEaseRateAction {
public:
    static MMEaseOut* create(MMActionInterval* pAction, float fRate);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
