#pragma once
// A node with a colour and an opacity, which may pass them on to its children.
#include "marmot/MMTypes.h"

namespace marmot {

class MMRGBAProtocol {
public:
    virtual ~MMRGBAProtocol() = default;

    virtual void setColor(const mmColor3B& color) = 0;
    virtual const mmColor3B& getColor() = 0;
    virtual const mmColor3B& getDisplayedColor() = 0;
    virtual uint8_t getDisplayedOpacity() = 0;
    virtual uint8_t getOpacity() = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    // Whether the colour is multiplied by the opacity (premultiplied textures).
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const mmColor3B& color) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t opacity) = 0;
};

} // namespace marmot
