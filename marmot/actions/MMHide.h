/*
 * An instant action that makes its target invisible when updated and reverses into a show action.
 */
#pragma once
// Hides its node.
#include "marmot/actions/MMActionInstant.h"

namespace marmot {

class MMHide : public MMActionInstant {
public:
    static MMHide* create();

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;
    MMFiniteTimeAction* reverse() override;
};

} // namespace marmot
