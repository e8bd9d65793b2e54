#pragma once
// An ease that overshoots and swings back (period in units of the duration).
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseElastic : public MMActionEase {
public:
    MMEaseElastic();

    bool initWithAction(MMActionInterval* pAction, float fPeriod = 0.3f);
    float getPeriod() { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

protected:
    float m_fPeriod;
};

} // namespace marmot
