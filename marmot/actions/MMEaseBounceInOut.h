#pragma once
// Bounces at both ends.
#include "marmot/actions/MMEaseBounce.h"

namespace marmot {

class MMEaseBounceInOut : public MMEaseBounce {
public:
    static MMEaseBounceInOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
