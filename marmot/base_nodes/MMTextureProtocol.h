#pragma once
// A node drawn from one texture.
#include "marmot/base_nodes/MMBlendProtocol.h"

namespace marmot {

class MMTexture2D;

class MMTextureProtocol : public MMBlendProtocol {
public:
    virtual MMTexture2D* getTexture() = 0;
    virtual void setTexture(MMTexture2D* texture) = 0;
};

} // namespace marmot
