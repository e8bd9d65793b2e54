#pragma once
// A node drawn with a blend function of its own.
#include "marmot/MMTypes.h"

namespace marmot {

class MMBlendProtocol {
public:
    virtual ~MMBlendProtocol() = default;
    virtual void setBlendFunc(mmBlendFunc blendFunc) = 0;
    virtual mmBlendFunc getBlendFunc() = 0;
};

} // namespace marmot
