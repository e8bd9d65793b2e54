/*
 * Declares an absolute scaling action whose end factors are fixed at init and whose path is set at
 * start.
 */
#pragma once
// Scales a node to the given factors.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMScaleTo : public MMActionInterval {
public:
    MMScaleTo();

    // Uses the same factor on both axes.
    static MMScaleTo* create(float duration, float s);
    static MMScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fScaleX;
    float m_fScaleY;
    // Node's factors when the action last started.
    float m_fStartScaleX;
    float m_fStartScaleY;
    float m_fEndScaleX;
    float m_fEndScaleY;
    // End minus start, so negative when shrinking.
    float m_fDeltaX;
    float m_fDeltaY;
};

} // namespace marmot
