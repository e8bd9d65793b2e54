#pragma once
// Exponential end.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseExponentialOut : public MMActionEase {
public:
    static MMEaseExponentialOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
