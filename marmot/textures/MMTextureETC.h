#pragma once
// ETC textures: this platform has no loader for them, so nothing loads.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMTextureETC : public MMObject {
public:
    MMTextureETC();
    ~MMTextureETC() override;

    // Always false here.
    bool initWithFile(const char* file);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    unsigned int m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

} // namespace marmot
