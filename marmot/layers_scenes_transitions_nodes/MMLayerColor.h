/*
 * Keeps the rectangle's geometry and colours ready between frames, so that drawing needs no
 * recalculation. Initialisation sets the colour, size, blend function and shader, and later
 * setters refresh just the data they affect.
 */
#pragma once
// A layer drawn as a solid-coloured rectangle of its content size.
#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMBlendProtocol.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerRGBA.h"

namespace marmot {

class MMLayerColor : public MMLayerRGBA, public MMBlendProtocol {
public:
    MMLayerColor();
    ~MMLayerColor() override;

    // Transparent black of the win size.
    bool init() override;
    static MMLayerColor* create();
    static MMLayerColor* create(const mmColor4B& color);
    static MMLayerColor* create(const mmColor4B& color, float width, float height);
    virtual bool initWithColor(const mmColor4B& color, float width, float height);
    virtual bool initWithColor(const mmColor4B& color);

    void setContentSize(const MMSize& size) override;
    void draw() override;
    void setColor(const mmColor3B& color) override;
    void setOpacity(uint8_t opacity) override;

    mmBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    // Takes effect at the next draw; a later initWithColor replaces it.
    void setBlendFunc(mmBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    const mmVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const mmColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    // Called during initWithColor too, so an override must have its own fields set before that.
    virtual void updateColor();

    // Corner order in both arrays: bottom left, bottom right, top left, top right.
    mmVertex2F m_pSquareVertices[4];
    mmColor4F m_pSquareColors[4];
    mmBlendFunc m_tBlendFunc;
};

} // namespace marmot
