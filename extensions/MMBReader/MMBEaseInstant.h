#pragma once
// An easing that jumps: the inner action shows its end state from its first update.
#include "marmot/actions/MMActionEase.h"

namespace marmot {
namespace extension {

class MMBEaseInstant : public MMActionEase {
public:
    static MMBEaseInstant* create(MMActionInterval* pAction);
    void update(float dt) override;
};

} // namespace extension
} // namespace marmot
