/*
 * Declares a layer that answers the colour and opacity protocol with two values for each property:
 * the one set on the layer and the one displayed after the parent's share is mixed in.
 */
#pragma once
// A layer with a colour and an opacity, optionally cascading to its children.
#include "marmot/base_nodes/MMRGBAProtocol.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {

class MMLayerRGBA : public MMLayer, public MMRGBAProtocol {
public:
    MMLayerRGBA();
    ~MMLayerRGBA() override;

    bool init() override;
    static MMLayerRGBA* create();

    uint8_t getOpacity() override;
    uint8_t getDisplayedOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const mmColor3B& getColor() override;
    const mmColor3B& getDisplayedColor() override;
    void setColor(const mmColor3B& color) override;
    void updateDisplayedColor(const mmColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // The argument is dropped, so isOpacityModifyRGB reports false whatever was set.
    void setOpacityModifyRGB(bool bValue) override { (void)bValue; }
    bool isOpacityModifyRGB() override { return false; }

protected:
    uint8_t _displayedOpacity;
    // The layer's own value, returned by getOpacity; parent updates read it but leave it
    // unchanged.
    uint8_t _realOpacity;
    mmColor3B _displayedColor;
    mmColor3B _realColor;
    // Checked by setOpacity and updateDisplayedOpacity; colour has its own flag.
    bool _cascadeOpacityEnabled;
    bool _cascadeColorEnabled;
};

} // namespace marmot
