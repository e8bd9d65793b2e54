#pragma once
// A node drawing a grid-cut texture through its own texture atlas: the texture
// is divided into equal cells and a subclass fills the atlas with one quad per
// cell to show. Colour and opacity reach the shader as a uniform.

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNodeRGBA.h"
#include "marmot/base_nodes/MMTextureProtocol.h"

namespace marmot {

class MMTexture2D;
class MMTextureAtlas;

class MMAtlasNode : public MMNodeRGBA, public MMTextureProtocol {
public:
    MMAtlasNode();
    ~MMAtlasNode() override;

    static MMAtlasNode* create(MMTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);
    bool initWithTexture(MMTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    void draw() override;
    void setOpacity(uint8_t opacity) override;
    const mmColor3B& getColor() override;
    void setColor(const mmColor3B& color) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    virtual MMTextureAtlas* getTextureAtlas();
    virtual void setTextureAtlas(MMTextureAtlas* atlas);
    mmBlendFunc getBlendFunc() override;
    void setBlendFunc(mmBlendFunc blendFunc) override;
    virtual unsigned int getQuadsToDraw();
    virtual void setQuadsToDraw(unsigned int quadsToDraw);
    // Fills the atlas with the quads to show; nothing in the base.
    virtual void updateAtlasValues();
    MMTexture2D* getTexture() override;
    void setTexture(MMTexture2D* texture) override;

    void calculateMaxItems();
    // Measures the texture in pixels instead of points.
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor);

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }

protected:
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    mmColor3B m_tColorUnmodified;
    MMTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    mmBlendFunc m_tBlendFunc;
    unsigned int m_uQuadsToDraw;
    int m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;
};

} // namespace marmot
