#pragma once
// Cubic start and end; halves meet at 0.5.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseCubicActionInOut : public MMEaseCurveAction<MMEaseCubicActionInOut> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
