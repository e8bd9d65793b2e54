#pragma once
// Exponential start; just after 0 it dips to -0.001.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseExponentialIn : public MMActionEase {
public:
    static MMEaseExponentialIn* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
