#pragma once
// Quarter-circle start and end; halves meet at 0.5.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseCircleActionInOut : public MMEaseCurveAction<MMEaseCircleActionInOut> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
