#pragma once
// Waits; its reverse is another wait of the same length.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMDelayTime : public MMActionInterval {
public:
    static MMDelayTime* create(float d);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
