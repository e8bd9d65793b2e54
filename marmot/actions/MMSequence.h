#pragma once
// Two actions one after the other; longer lists fold from the left into
// nested pairs.
#include "marmot/actions/MMActionInterval.h"

#include <cstdarg>

namespace marmot {

class MMArray;

class MMSequence : public MMActionInterval {
public:
    MMSequence();
    ~MMSequence() override;

    // A null-terminated list; null when the first action is null.
    static MMSequence* create(MMFiniteTimeAction* pAction1, ...);
    static MMSequence* createWithVariableList(MMFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array.
    static MMSequence* create(MMArray* arrayOfActions);
    static MMSequence* createWithTwoActions(MMFiniteTimeAction* pActionOne, MMFiniteTimeAction* pActionTwo);

    bool initWithTwoActions(MMFiniteTimeAction* pActionOne, MMFiniteTimeAction* pActionTwo);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // Null when either child has no reverse.
    MMFiniteTimeAction* reverse() override;

protected:
    MMFiniteTimeAction* m_pActions[2];
    float m_split;
    int m_last;
};

} // namespace marmot
