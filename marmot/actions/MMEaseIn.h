#pragma once
// Starts slowly: t to the power of the rate.
#include "marmot/actions/MMEaseRateAction.h"

namespace marmot {

class MMEaseIn : public MMEaseRateAction {
public:
    static MMEaseIn* create(MMActionInterval* pAction, float fRate);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
