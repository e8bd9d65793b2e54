#pragma once
// Quarter sine start.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseSineIn : public MMActionEase {
public:
    static MMEaseSineIn* create(MMActionInterval* pAction);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
