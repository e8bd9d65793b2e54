#pragma once
// Overshoots and swings at the end.
#include "marmot/actions/MMEaseElastic.h"

namespace marmot {

class MMEaseElasticOut : public MMEaseElastic {
public:
    static MMEaseElasticOut* create(MMActionInterval* pAction);
    static MMEaseElasticOut* create(MMActionInterval* pAction, float fPeriod);

    // The copy wraps a copy of the inner action; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
