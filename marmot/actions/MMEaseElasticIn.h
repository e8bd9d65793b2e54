#pragma once
// Swings before it starts.
#include "marmot/actions/MMEaseElastic.h"

namespace marmot {

class MMEaseElasticIn : public MMEaseElastic {
public:
    static MMEaseElasticIn* create(MMActionInterval* pAction);
    static MMEaseElasticIn* create(MMActionInterval* pAction, float fPeriod);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
