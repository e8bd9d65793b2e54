#pragma once
// Brings a colour node from transparent to opaque.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMFadeIn : public MMActionInterval {
public:
    static MMFadeIn* create(float d);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
