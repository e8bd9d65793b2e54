#pragma once
// Swings at both ends; a period of 0 becomes 0.3 x 1.5 on first use.
#include "marmot/actions/MMEaseElastic.h"

namespace marmot {

class MMEaseElasticInOut : public MMEaseElastic {
public:
    static MMEaseElasticInOut* create(MMActionInterval* pAction);
    static MMEaseElasticInOut* create(MMActionInterval* pAction, float fPeriod);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
