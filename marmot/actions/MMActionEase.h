#pragma once
// Wraps an interval action and reshapes its time: the inner action is driven
// only through update(f(t)); the ease keeps its own clock.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMActionEase : public MMActionInterval {
public:
    MMActionEase();
    ~MMActionEase() override;

    static MMActionEase* create(MMActionInterval* pAction);
    bool initWithAction(MMActionInterval* pAction);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    void startWithTarget(MMNode* pTarget) override;
    void stop() override;
    MMFiniteTimeAction* reverse() override;
    virtual MMActionInterval* getInnerAction();

protected:
    MMActionInterval* m_pInner;
};

} // namespace marmot
