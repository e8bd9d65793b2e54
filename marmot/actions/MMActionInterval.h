#pragma once
// An action that lasts a span of time: step(dt) becomes a normalised time t
// from 0 to 1 handed to update(t). The first step only starts the clock.
#include "marmot/actions/MMFiniteTimeAction.h"

namespace marmot {

// The shortest duration; a duration of exactly 0 is stored as this.
extern const float kMMActionMinDuration;

class MMActionInterval : public MMFiniteTimeAction {
public:
    MMActionInterval();

    static MMActionInterval* create(float d);
    bool initWithDuration(float d);

    float getElapsed() { return m_elapsed; }

    MMObject* copyWithZone(MMZone* pZone) override;
    bool isDone() override;
    void startWithTarget(MMNode* pTarget) override;
    void step(float dt) override;
    MMFiniteTimeAction* reverse() override;

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

} // namespace marmot
