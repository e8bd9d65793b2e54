#pragma once
// Quarter-circle end: sqrt(1 - (t - 1)^2).

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseCircleActionOut : public MMEaseCurveAction<MMEaseCircleActionOut> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
