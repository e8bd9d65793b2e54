#pragma once
// Quarter sine end.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseSineOut : public MMActionEase {
public:
    static MMEaseSineOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
