#pragma once
// Repeats an interval action for ever; the time run past the end of one
// repetition carries into the next.
#include "marmot/actions/MMActionInterval.h"

namespace marmot {

class MMRepeatForever : public MMActionInterval {
public:
    MMRepeatForever();
    ~MMRepeatForever() override;

    static MMRepeatForever* create(MMActionInterval* pAction);
    bool initWithAction(MMActionInterval* pAction);

    MMActionInterval* getInnerAction() { return m_pInnerAction; }
    void setInnerAction(MMActionInterval* pAction);

    MMObject* copyWithZone(MMZone* pZone) override;
    void startWithTarget(MMNode* pTarget) override;
    void step(float dt) override;
    void update(float time) override;
    bool isDone() override;
    MMFiniteTimeAction* reverse() override;

protected:
    MMActionInterval* m_pInnerAction;
};

} // namespace marmot
