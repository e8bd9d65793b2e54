#pragma once
// Cubic end: (t - 1)^3 + 1.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseCubicActionOut : public MMEaseCurveAction<MMEaseCubicActionOut> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
