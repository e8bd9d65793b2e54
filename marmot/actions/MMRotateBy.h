/*
 * Declares a relative turn whose two axes can differ; the start angles are taken from the node
 * when the action starts.
 */
#pragma once
// Turns a node by an angle (degrees).
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMRotateBy : public MMActionInterval {
public:
    MMRotateBy();

    static MMRotateBy* create(float fDuration, float fDeltaAngle);
    static MMRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;

protected:
    // The amount to turn, set at init and kept across runs.
    float m_fAngleX;
    // Valid only once the action has started.
    float m_fStartAngleX;
    float m_fAngleY;
    float m_fStartAngleY;
};

} // namespace marmot
