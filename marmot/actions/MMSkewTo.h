#pragma once
// Skews a node to the given angles (degrees) the short way round.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMSkewTo : public MMActionInterval {
public:
    MMSkewTo();

    static MMSkewTo* create(float t, float sx, float sy);
    virtual bool initWithDuration(float t, float sx, float sy);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fSkewX;
    float m_fSkewY;
    float m_fStartSkewX;
    float m_fStartSkewY;
    float m_fEndSkewX;
    float m_fEndSkewY;
    float m_fDeltaX;
    float m_fDeltaY;
};

} // namespace marmot
