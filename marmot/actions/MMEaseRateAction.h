#pragma once
// An ease shaped by a power (the rate).
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseRateAction : public MMActionEase {
public:
    MMEaseRateAction();

    bool initWithAction(MMActionInterval* pAction, float fRate);
    float getRate() { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

protected:
    float m_fRate;
};

} // namespace marmot
