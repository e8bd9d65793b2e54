#pragma once
// A layer drawn as a linear gradient between its own (start) colour and an end
// colour, along a direction vector.
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"

namespace marmot {

class MMLayerGradient : public MMLayerColor {
public:
    MMLayerGradient();

    // Opaque black to opaque black.
    bool init() override;
    static MMLayerGradient* create();
    static MMLayerGradient* create(const mmColor4B& start, const mmColor4B& end);
    static MMLayerGradient* create(const mmColor4B& start, const mmColor4B& end, const MMPoint& v);
    // Top to bottom: the direction (0, -1).
    virtual bool initWithColor(const mmColor4B& start, const mmColor4B& end);
    virtual bool initWithColor(const mmColor4B& start, const mmColor4B& end, const MMPoint& v);
    using MMLayerColor::initWithColor;

    const mmColor3B& getStartColor();
    void setStartColor(const mmColor3B& color);
    const mmColor3B& getEndColor();
    void setEndColor(const mmColor3B& color);
    uint8_t getStartOpacity();
    void setStartOpacity(uint8_t o);
    uint8_t getEndOpacity();
    void setEndOpacity(uint8_t o);
    const MMPoint& getVector();
    void setVector(const MMPoint& var);
    // Whether a diagonal vector is stretched so the corners reach the full colours.
    void setCompressedInterpolation(bool bCompressedInterpolation);
    bool isCompressedInterpolation();

protected:
    void updateColor() override;

    mmColor3B m_endColor;
    uint8_t m_cStartOpacity;
    uint8_t m_cEndOpacity;
    MMPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

} // namespace marmot
