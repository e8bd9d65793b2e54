/*
 * Draws a number of textured quads from an atlas the node holds, with one colour and opacity for
 * all of them. initWithTexture builds the atlas, sets blend function and colour mode, counts the
 * cells and looks up the shader uniform that draw fills in. Where the texture has premultiplied
 * alpha, colours are scaled by opacity before they go to the base class, and the unscaled colour
 * is kept aside so that it can be read back and scaled again.
 */
#include "marmot/base_nodes/MMAtlasNode.h"

#include "marmot/MMMacros.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"

namespace marmot {

MMAtlasNode::MMAtlasNode()
    : m_uItemsPerRow(0)
    , m_uItemsPerColumn(0)
    , m_uItemWidth(0)
    , m_uItemHeight(0)
    , m_tColorUnmodified({255, 255, 255})
    , m_pTextureAtlas(nullptr)
    , m_bIsOpacityModifyRGB(false)
    , m_tBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA})
    , m_uQuadsToDraw(0)
    , m_nUniformColor(-1)
    , m_bIgnoreContentScaleFactor(false)
{
}

MMAtlasNode::~MMAtlasNode() { MM_SAFE_RELEASE(m_pTextureAtlas); }

MMAtlasNode* MMAtlasNode::create(MMTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender)
{
    MMAtlasNode* node = new MMAtlasNode();
    if (node->initWithTexture(texture, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool MMAtlasNode::initWithTexture(MMTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender)
{
    // A cell of no size cuts nothing; there is no texture to cut without one.
    if (!texture || tileWidth == 0 || tileHeight == 0) return false;
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = {255, 255, 255};
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    MMTextureAtlas* atlas = new MMTextureAtlas();
    // The new atlas is stored only once it is ready, so a failure here leaves the node's earlier
    // atlas in place.
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    MM_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    // These three read the texture through m_pTextureAtlas, so they must follow the assignment
    // above.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;

    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTexture_uColor));
    m_nUniformColor = getShaderProgram() ? getShaderProgram()->getUniformLocationForName("u_color") : -1;
    return true;
}

void MMAtlasNode::calculateMaxItems()
{
    MMTexture2D* tex = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // Also keeps the divisions below from dividing by zero on a node that was never initialised.
    if (!tex || m_uItemWidth == 0 || m_uItemHeight == 0) {
        m_uItemsPerRow = m_uItemsPerColumn = 0;
        return;
    }
    MMSize s = m_bIgnoreContentScaleFactor ? tex->getContentSizeInPixels() : tex->getContentSize();
    // The cast keeps whole cells only: a texture of 100 by 64 with cells of 32 by 32 gives 3 per
    // row and 2 per column.
    m_uItemsPerColumn = static_cast<unsigned int>(s.height / m_uItemHeight);
    m_uItemsPerRow = static_cast<unsigned int>(s.width / m_uItemWidth);
}

void MMAtlasNode::updateAtlasValues() {}

void MMAtlasNode::draw()
{
    if (!m_pTextureAtlas || !getShaderProgram()) return;
    mmGLEnable(m_eGLServerState);
    // The program must be in use before its uniforms are set, since OpenGL writes them to the
    // current program.
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();
    mmGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    GLfloat colors[4] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                         _displayedOpacity / 255.0f};
    getShaderProgram()->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

const mmColor3B& MMAtlasNode::getColor()
{
    // The base class holds the scaled colour in this mode, so the one the caller set comes from
    // m_tColorUnmodified.
    if (m_bIsOpacityModifyRGB) return m_tColorUnmodified;
    return MMNodeRGBA::getColor();
}

void MMAtlasNode::setColor(const mmColor3B& color)
{
    mmColor3B tmp = color;
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB) {
        // Integer arithmetic that rounds down: a channel of 200 at opacity 128 becomes 100.
        tmp.r = static_cast<uint8_t>(tmp.r * _displayedOpacity / 255);
        tmp.g = static_cast<uint8_t>(tmp.g * _displayedOpacity / 255);
        tmp.b = static_cast<uint8_t>(tmp.b * _displayedOpacity / 255);
    }
    MMNodeRGBA::setColor(tmp);
}

void MMAtlasNode::setOpacity(uint8_t opacity)
{
    // The opacity goes first because setColor scales by _displayedOpacity.
    MMNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB) setColor(m_tColorUnmodified);
}

void MMAtlasNode::setOpacityModifyRGB(bool bValue)
{
    // Read under the old mode, before the flag changes, so that setColor gets the unscaled colour
    // and applies the new mode to it.
    mmColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

bool MMAtlasNode::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

void MMAtlasNode::updateOpacityModifyRGB()
{
    MMTexture2D* tex = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    m_bIsOpacityModifyRGB = tex && tex->hasPremultipliedAlpha();
}

void MMAtlasNode::updateBlendFunc()
{
    MMTexture2D* tex = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    if (tex && !tex->hasPremultipliedAlpha()) m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

MMTexture2D* MMAtlasNode::getTexture() { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

void MMAtlasNode::setTexture(MMTexture2D* texture)
{
    if (!m_pTextureAtlas) return;
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

MMTextureAtlas* MMAtlasNode::getTextureAtlas() { return m_pTextureAtlas; }

void MMAtlasNode::setTextureAtlas(MMTextureAtlas* atlas)
{
    // Retaining first keeps the atlas alive when the same one is set again. Null is accepted, and
    // draw then does nothing.
    MM_SAFE_RETAIN(atlas);
    MM_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;
}

mmBlendFunc MMAtlasNode::getBlendFunc() { return m_tBlendFunc; }
void MMAtlasNode::setBlendFunc(mmBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }
unsigned int MMAtlasNode::getQuadsToDraw() { return m_uQuadsToDraw; }
void MMAtlasNode::setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }

void MMAtlasNode::setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor)
{
    m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
}

} // namespace marmot
