#pragma once
// Shows part of a sprite's image in proportion to a percentage: a pie slice
// sweeping clockwise from 12 o'clock around a midpoint (radial), or a
// rectangle growing from a midpoint along the axes of a change rate (bar).
// It builds its own vertices from the sprite's quad and draws them with the
// sprite's texture and blend function; the sprite itself is not drawn.

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNodeRGBA.h"

namespace marmot {

class MMSprite;

typedef enum {
    kMMProgressTimerTypeRadial,
    kMMProgressTimerTypeBar,
} MMProgressTimerType;

class MMProgressTimer : public MMNodeRGBA {
public:
    MMProgressTimer();
    ~MMProgressTimer() override;

    // Null for a null sprite.
    static MMProgressTimer* create(MMSprite* sp);
    bool initWithSprite(MMSprite* sp);

    MMProgressTimerType getType() { return m_eType; }
    void setType(MMProgressTimerType type);
    float getPercentage() { return m_fPercentage; }
    void setPercentage(float fPercentage);
    MMSprite* getSprite() { return m_pSprite; }
    void setSprite(MMSprite* pSprite);
    // Nothing sets it: the sweep always runs clockwise.
    bool isReverseDirection() { return m_bReverseDirection; }

    void draw() override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const mmColor3B& color) override;
    const mmColor3B& getColor() override;
    uint8_t getOpacity() override;
    virtual MMPoint getMidpoint();
    virtual void setMidpoint(MMPoint point);
    virtual MMPoint getBarChangeRate();
    virtual void setBarChangeRate(MMPoint rate);

    // The vertices as last built (tests).
    int getVertexDataCount() const { return m_nVertexDataCount; }
    const mmV2F_C4B_T2F* getVertexData() const { return m_pVertexData; }

protected:
    mmTex2F textureCoordFromAlphaPoint(MMPoint alpha);
    mmVertex2F vertexFromAlphaPoint(MMPoint alpha);
    void updateProgress();
    void updateBar();
    void updateRadial();
    void updateColor();
    MMPoint boundaryTexCoord(char index);
    void freeVertexData();

    MMProgressTimerType m_eType;
    float m_fPercentage;
    MMSprite* m_pSprite;
    int m_nVertexDataCount;
    mmV2F_C4B_T2F* m_pVertexData;
    MMPoint m_tMidpoint;
    MMPoint m_tBarChangeRate;
    bool m_bReverseDirection;
};

} // namespace marmot
