/*
 * Draws a string by giving each of its bytes one textured quad, cut from a grid of equal cells in
 * a single texture. The create functions run initWithString(), which sets up the base node's atlas
 * and the start character and then hands the text to setString(). That makes room in the atlas,
 * stores the text and calls updateAtlasValues() to fill the quads, so a successful init has to
 * come before any later change of text. The quads sit side by side on one line; a newline is a
 * byte like the others.
 */
#include "marmot/label_nodes/MMLabelAtlas.h"

#include <cstring>

#include "marmot/MMDirector.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"

namespace marmot {

MMLabelAtlas::MMLabelAtlas() : m_uMapStartChar(0) {}

MMLabelAtlas::~MMLabelAtlas() {}

MMLabelAtlas* MMLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    MMLabelAtlas* label = new MMLabelAtlas();
    if (label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

MMLabelAtlas* MMLabelAtlas::createWithTexture(const char* string, MMTexture2D* texture, unsigned int itemWidth,
                                              unsigned int itemHeight, unsigned int startCharMap)
{
    MMLabelAtlas* label = new MMLabelAtlas();
    if (label->initWithString(string, texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool MMLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool MMLabelAtlas::initWithString(const char* string, MMTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    const char* text = string ? string : "";
    // The length is in bytes, so a character that UTF-8 encodes in two bytes asks for two quads
    // and later shows two cells.
    if (!MMAtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(strlen(text))))
        return false;
    // A texture narrower or lower than one cell has no cell layout.
    if (m_uItemsPerRow == 0 || m_uItemsPerColumn == 0) return false;
    // Stored before setString(), whose quad filling subtracts it. Just the low eight bits are
    // kept, as the text is matched byte by byte.
    m_uMapStartChar = static_cast<unsigned char>(startCharMap);
    setString(text);
    return true;
}

void MMLabelAtlas::updateAtlasValues()
{
    unsigned int n = static_cast<unsigned int>(m_sString.length());
    MMTexture2D* texture = m_pTextureAtlas->getTexture();
    float textureWide = static_cast<float>(texture->getPixelsWide());
    float textureHigh = static_cast<float>(texture->getPixelsHigh());
    float scale = m_bIgnoreContentScaleFactor ? 1.0f : MMDirector::sharedDirector()->getContentScaleFactor();
    float itemWidthInPixels = m_uItemWidth * scale;
    float itemHeightInPixels = m_uItemHeight * scale;

    mmV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    mmColor4B c = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_sString.c_str());
    for (unsigned int i = 0; i < n; i++) {
        // The subtraction wraps within eight bits, so the cell number stays between 0 and 255.
        // With start character 48, byte 53 gives cell 5; at four cells a row that is row 1, column
        // 1. Byte 47 gives 255, which may lie past the texture's last row.
        unsigned char a = static_cast<unsigned char>(s[i] - m_uMapStartChar);
        float row = static_cast<float>(a / m_uItemsPerRow);
        float col = static_cast<float>(a % m_uItemsPerRow);

        float left = col * itemWidthInPixels / textureWide;
        float right = left + itemWidthInPixels / textureWide;
        float top = row * itemHeightInPixels / textureHigh;
        float bottom = top + itemHeightInPixels / textureHigh;

        mmV3F_C4B_T2F_Quad& q = quads[i];
        q.tl.texCoords = {left, top};
        q.tr.texCoords = {right, top};
        q.bl.texCoords = {left, bottom};
        q.br.texCoords = {right, bottom};

        float x0 = static_cast<float>(i * m_uItemWidth);
        float x1 = x0 + m_uItemWidth;
        float h = static_cast<float>(m_uItemHeight);
        q.bl.vertices = {x0, 0, 0};
        q.br.vertices = {x1, 0, 0};
        q.tl.vertices = {x0, h, 0};
        q.tr.vertices = {x1, h, 0};

        q.tl.colors = c;
        q.tr.colors = c;
        q.bl.colors = c;
        q.br.colors = c;
    }
    if (n > 0) {
        m_pTextureAtlas->setDirty(true);
        unsigned int totalQuads = m_pTextureAtlas->getTotalQuads();
        // The quad count only grows here: a shorter text leaves it alone, and setString() sets the
        // number to draw in m_uQuadsToDraw.
        if (n > totalQuads) m_pTextureAtlas->increaseTotalQuadsWith(n - totalQuads);
    }
}

void MMLabelAtlas::setString(const char* label)
{
    const char* text = label ? label : "";
    unsigned int len = static_cast<unsigned int>(strlen(text));
    if (len > m_pTextureAtlas->getTotalQuads()) m_pTextureAtlas->resizeCapacity(len);
    // A failed resize leaves no room: show nothing rather than write past it.
    if (len > m_pTextureAtlas->getCapacity()) len = 0;
    // Text first, then quads: updateAtlasValues() takes its count from m_sString, so a length cut
    // to 0 above also keeps it from writing any quad.
    m_sString.assign(text, len);
    updateAtlasValues();
    setContentSize(MMSizeMake(static_cast<float>(len * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = len;
}

const char* MMLabelAtlas::getString() { return m_sString.c_str(); }

} // namespace marmot
