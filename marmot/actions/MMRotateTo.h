/*
 * Declares an absolute turn with separate X and Y targets; the route is worked out when the action
 * starts.
 */
#pragma once
// Turns a node to an angle (degrees) the short way round.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMRotateTo : public MMActionInterval {
public:
    MMRotateTo();

    static MMRotateTo* create(float fDuration, float fDeltaAngle);
    bool initWithDuration(float fDuration, float fDeltaAngle);
    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;

protected:
    // Wanted end angles, set at init; the start and difference fields are derived from them.
    float m_fDstAngleX;
    float m_fStartAngleX;
    // Signed turn to make; negative lowers the angle.
    float m_fDiffAngleX;
    float m_fDstAngleY;
    float m_fStartAngleY;
    float m_fDiffAngleY;
};

} // namespace marmot
