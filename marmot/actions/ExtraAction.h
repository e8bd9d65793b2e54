#pragma once
// The empty zero-length action that pads a one-action sequence or spawn.
#include "marmot/actions/MMFiniteTimeAction.h"

namespace marmot {

class ExtraAction : public MMFiniteTimeAction {
public:
    static ExtraAction* create();

    // Always a new ExtraAction; the tag is not carried.
    MMObject* copyWithZone(MMZone* pZone) override;
    ExtraAction* reverse() override;
    void update(float time) override;
    void step(float dt) override;
};

} // namespace marmot
