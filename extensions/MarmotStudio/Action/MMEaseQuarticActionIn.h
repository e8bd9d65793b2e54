#pragma once
// Quartic start: t^4 (there is no quartic end of its own).

#include "extensions/MarmotStudio/Action/MMEaseCurveAction.h"

namespace marmot {
namespace extension {

class MMEaseQuarticActionIn : public MMEaseCurveAction<MMEaseQuarticActionIn> {
public:
    float curve(float time) const;
};

}  // namespace extension
}  // namespace marmot
