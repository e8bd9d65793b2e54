#pragma once
// Quarter-circle start: 1 - sqrt(1 - t^2).

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseCircleActionIn : public MMEaseCurveAction<MMEaseCircleActionIn> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
