#pragma once
// Quintic start: t^5.

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseQuinticActionIn : public MMEaseCurveAction<MMEaseQuinticActionIn> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
