#pragma once
// Two actions side by side; the shorter one is padded with a delay so both
// see the same normalised time.
#include "marmot/actions/MMActionInterval.h"

#include <cstdarg>

namespace marmot {

class MMArray;

class MMSpawn : public MMActionInterval {
public:
    MMSpawn();
    ~MMSpawn() override;

    static MMSpawn* create(MMFiniteTimeAction* pAction1, ...);
    static MMSpawn* createWithVariableList(MMFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array.
    static MMSpawn* create(MMArray* arrayOfActions);
    static MMSpawn* createWithTwoActions(MMFiniteTimeAction* pAction1, MMFiniteTimeAction* pAction2);

    bool initWithTwoActions(MMFiniteTimeAction* pAction1, MMFiniteTimeAction* pAction2);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void stop() override;
    void update(float time) override;
    // Null when either child has no reverse.
    MMFiniteTimeAction* reverse() override;

protected:
    MMFiniteTimeAction* m_pOne;
    MMFiniteTimeAction* m_pTwo;
};

} // namespace marmot
