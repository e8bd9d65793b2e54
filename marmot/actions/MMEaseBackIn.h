#pragma once
// Pulls back below 0 before it starts.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseBackIn : public MMActionEase {
public:
    static MMEaseBackIn* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
