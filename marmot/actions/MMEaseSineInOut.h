#pragma once
// Half sine at both ends.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseSineInOut : public MMActionEase {
public:
    static MMEaseSineInOut* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
