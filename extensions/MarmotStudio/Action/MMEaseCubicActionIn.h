#pragma once
// Cubic start: t^3.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseCubicActionIn : public MMEaseCurveAction<MMEaseCubicActionIn> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
