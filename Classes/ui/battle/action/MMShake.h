#ifndef CLASSES_UI_BATTLE_ACTION_MMSHAKE_H
#define CLASSES_UI_BATTLE_ACTION_MMSHAKE_H

#include "marmot/actions/MMActionInterval.h"

namespace marmot {

// Shakes a node: every update puts it at a random point around where it stood
// when the shake started, at a distance between an inner and an outer bound
// that both move in a straight line to the inner end value; at the end it is
// put back exactly. Random numbers come from the C library's rand().
class MMShake : public MMActionInterval {
public:
    // Duration, outer radius, inner radius (autoreleased).
    static MMShake* create(float duration, float outer, float inner);
    // Duration, outer start, outer end, inner start, inner end (autoreleased).
    static MMShake* create(float duration, float outerStart, float outerEnd, float innerStart, float innerEnd);

    MMShake();
    bool initWithRing(float duration, float outer, float inner);
    bool initWithDynamicRing(float duration, float outerStart, float outerEnd, float innerStart, float innerEnd);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float t) override;
    void startWithTarget(MMNode* pTarget) override;
    // A shake is its own reverse: the same values in the same form.
    MMFiniteTimeAction* reverse() override;

    float getInnerStart() const { return m_fInnerStart; }
    float getOuterStart() const { return m_fOuterStart; }
    float getOuterEnd() const { return m_fOuterEnd; }
    float getInnerEnd() const { return m_fInnerEnd; }
    int getRingType() const { return m_nRingType; }

protected:
    float m_fInnerStart;
    float m_fOuterStart;
    float m_fOuterEnd;
    float m_fInnerEnd;
    float m_fStartX;
    float m_fStartY;
    int m_nRingType;
};

}  // namespace marmot

#endif
