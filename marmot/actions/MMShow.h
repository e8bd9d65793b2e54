/*
 * An instant action that holds no state of its own and has MMHide as its reverse.
 */
#pragma once
// Makes its node visible.
#include "marmot/actions/MMActionInstant.h"

namespace marmot {

class MMShow : public MMActionInstant {
public:
    static MMShow* create();

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
