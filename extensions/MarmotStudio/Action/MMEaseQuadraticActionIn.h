#pragma once
// Quadratic start: t^2.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseQuadraticActionIn : public MMEaseCurveAction<MMEaseQuadraticActionIn> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
