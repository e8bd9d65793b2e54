#pragma once
// Bounces before it starts.
#include "marmot/actions/MMEaseBounce.h"

namespace marmot {

class MMEaseBounceIn : public MMEaseBounce {
public:
    static MMEaseBounceIn* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
