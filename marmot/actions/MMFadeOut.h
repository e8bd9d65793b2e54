#pragma once
// Takes a colour node from opaque to transparent.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMFadeOut : public MMActionInterval {
public:
    static MMFadeOut* create(float d);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
