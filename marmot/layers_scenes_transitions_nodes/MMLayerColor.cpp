/*
 * Fills a rectangle with one colour by drawing four corners as a triangle strip. Size changes
 * write the corner positions, colour and opacity changes go through updateColor into the corner
 * colours, and draw only hands both arrays to OpenGL. updateColor is virtual, so a subclass can
 * give each corner its own colour while the rest stays the same.
 */
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"

#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"

#include <cstring>

namespace marmot {

MMLayerColor::MMLayerColor()
{
    std::memset(m_pSquareVertices, 0, sizeof(m_pSquareVertices));
    std::memset(m_pSquareColors, 0, sizeof(m_pSquareColors));
    // initWithColor switches to straight alpha.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

MMLayerColor::~MMLayerColor() = default;

MMLayerColor* MMLayerColor::create()
{
    MMLayerColor* pRet = new MMLayerColor();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMLayerColor* MMLayerColor::create(const mmColor4B& color, float width, float height)
{
    MMLayerColor* pRet = new MMLayerColor();
    if (pRet->initWithColor(color, width, height)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMLayerColor* MMLayerColor::create(const mmColor4B& color)
{
    MMLayerColor* pRet = new MMLayerColor();
    if (pRet->initWithColor(color)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMLayerColor::init()
{
    MMSize s = MMDirector::sharedDirector()->getWinSize();
    return initWithColor(mmc4(0, 0, 0, 0), s.width, s.height);
}

bool MMLayerColor::initWithColor(const mmColor4B& color, float w, float h)
{
    // The qualified call matters: plain init() would dispatch to this class's init, which calls
    // back here without end.
    if (!MMLayer::init())
        return false;
    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    // Real and displayed values are set together, since updateColor reads the displayed ones.
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;

    // setContentSize writes just the coordinates that vary, so the others must be zero beforehand.
    std::memset(m_pSquareVertices, 0, sizeof(m_pSquareVertices));
    updateColor();
    setContentSize(MMSize(w, h));
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionColor));
    return true;
}

bool MMLayerColor::initWithColor(const mmColor4B& color)
{
    MMSize s = MMDirector::sharedDirector()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

// For 480 by 320 the corners become (0,0), (480,0), (0,320) and (480,320), the order in which a
// strip of two triangles covers the rectangle.
void MMLayerColor::setContentSize(const MMSize& size)
{
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    MMLayerRGBA::setContentSize(size);
}

void MMLayerColor::changeWidthAndHeight(float w, float h)
{
    setContentSize(MMSize(w, h));
}

void MMLayerColor::changeWidth(float w)
{
    setContentSize(MMSize(w, m_obContentSize.height));
}

void MMLayerColor::changeHeight(float h)
{
    setContentSize(MMSize(m_obContentSize.width, h));
}

// Converts bytes to the 0 to 1 range, so 51 becomes 0.2. It must run after each change to the
// displayed colour or opacity, or draw keeps using the old values.
void MMLayerColor::updateColor()
{
    for (unsigned int i = 0; i < 4; i++) {
        m_pSquareColors[i].r = _displayedColor.r / 255.0f;
        m_pSquareColors[i].g = _displayedColor.g / 255.0f;
        m_pSquareColors[i].b = _displayedColor.b / 255.0f;
        m_pSquareColors[i].a = _displayedOpacity / 255.0f;
    }
}

void MMLayerColor::draw()
{
    // Without a shader program, as before initialisation, nothing is drawn.
    if (!m_pShaderProgram)
        return;
    mmGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    mmGLEnableVertexAttribs(kMMVertexAttribFlag_Position | kMMVertexAttribFlag_Color);
    // Stride 0 means tightly packed elements: two floats per position here, four per colour below.
    glVertexAttribPointer(kMMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);

    mmGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    MM_INCREMENT_GL_DRAWS(1);
}

void MMLayerColor::setColor(const mmColor3B& color)
{
    // The base class goes first, because updateColor reads the displayed colour it maintains.
    MMLayerRGBA::setColor(color);
    updateColor();
}

void MMLayerColor::setOpacity(uint8_t opacity)
{
    MMLayerRGBA::setOpacity(opacity);
    updateColor();
}

} // namespace marmot
