#pragma once
// Quadratic end: -t(t - 2).

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseQuadraticActionOut : public MMEaseCurveAction<MMEaseQuadraticActionOut> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
