#pragma once
// The family of bounce eases.
#include "marmot/actions/MMActionEase.h"

namespace marmot {

class MMEaseBounce : public MMActionEase {
public:
    // The shared curve; see bounceTime() in MMBounceTime.h.
    float bounceTime(float time);
};

} // namespace marmot
