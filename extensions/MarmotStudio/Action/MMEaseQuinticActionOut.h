#pragma once
// Quintic end: (t - 1)^5 + 1.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseQuinticActionOut : public MMEaseCurveAction<MMEaseQuinticActionOut> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
