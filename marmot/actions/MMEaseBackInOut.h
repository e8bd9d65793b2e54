#pragma once
// Pulls back at the start and overshoots at the end.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseBackInOut : public MMActionEase {
public:
    static MMEaseBackInOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
