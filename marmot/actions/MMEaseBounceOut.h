#pragma once
// Bounces at the end.
#include "marmot/actions/MMEaseBounce.h"

namespace marmot {

class MMEaseBounceOut : public MMEaseBounce {
public:
    static MMEaseBounceOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
