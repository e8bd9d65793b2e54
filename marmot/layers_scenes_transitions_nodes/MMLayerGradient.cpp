/*
 * Turns two colours and a direction into four corner colours, which the base class draws and
 * OpenGL blends across the rectangle. The start colour is the layer's own colour, while the end
 * colour, both opacities and the vector are kept here. Each setter ends in updateColor, which
 * recomputes all four corners.
 */
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"

#include "marmot/MMDirector.h"

#include <cmath>

namespace marmot {

MMLayerGradient::MMLayerGradient()
    : m_endColor(mmBLACK)
    , m_cStartOpacity(255)
    , m_cEndOpacity(255)
    , m_AlongVector(0, -1)
    , m_bCompressedInterpolation(true)
{
}

MMLayerGradient* MMLayerGradient::create(const mmColor4B& start, const mmColor4B& end)
{
    MMLayerGradient* pRet = new MMLayerGradient();
    if (pRet->initWithColor(start, end)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMLayerGradient* MMLayerGradient::create(const mmColor4B& start, const mmColor4B& end, const MMPoint& v)
{
    MMLayerGradient* pRet = new MMLayerGradient();
    if (pRet->initWithColor(start, end, v)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMLayerGradient* MMLayerGradient::create()
{
    MMLayerGradient* pRet = new MMLayerGradient();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMLayerGradient::init()
{
    return initWithColor(mmc4(0, 0, 0, 255), mmc4(0, 0, 0, 255));
}

bool MMLayerGradient::initWithColor(const mmColor4B& start, const mmColor4B& end)
{
    return initWithColor(start, end, MMPoint(0, -1));
}

// The fields are filled first because the base initWithColor calls the virtual updateColor, which
// reads them. The base gets alpha 255, since start.a is kept as the start opacity and would
// otherwise be multiplied in twice.
bool MMLayerGradient::initWithColor(const mmColor4B& start, const mmColor4B& end, const MMPoint& v)
{
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    m_bCompressedInterpolation = true;
    MMSize s = MMDirector::sharedDirector()->getWinSize();
    return MMLayerColor::initWithColor(mmc4(start.r, start.g, start.b, 255), s.width, s.height);
}

void MMLayerGradient::updateColor()
{
    MMLayerColor::updateColor();

    float h = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    // A zero vector has no direction and would divide by zero, so the flat fill just made by the
    // base class stays.
    if (h == 0)
        return;

    const float c = 1.4142135f;
    MMPoint u(m_AlongVector.x / h, m_AlongVector.y / h);
    // Scales u until |x| + |y| equals c, so the corner positions below span exactly 0 to 1. For
    // (0,-1), u becomes (0,-1.414) and t is 0, 0, 1, 1: end colour at the bottom, start colour at
    // the top. Uncompressed, the same vector gives about 0.146 and 0.854, so neither full colour
    // is reached.
    if (m_bCompressedInterpolation) {
        float h2 = 1 / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }

    // The layer's opacity scales both ends: a start opacity of 255 with a layer opacity of 51
    // gives alpha 0.2.
    float opacityf = _displayedOpacity / 255.0f;
    mmColor4F S = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                   m_cStartOpacity * opacityf / 255.0f};
    mmColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                   m_cEndOpacity * opacityf / 255.0f};

    // Where each corner lies along the vector, 0 (end) to 1 (start).
    const float t[4] = {
        (c + u.x + u.y) / (2.0f * c),
        (c - u.x + u.y) / (2.0f * c),
        (c + u.x - u.y) / (2.0f * c),
        (c - u.x - u.y) / (2.0f * c),
    };
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i].r = E.r + (S.r - E.r) * t[i];
        m_pSquareColors[i].g = E.g + (S.g - E.g) * t[i];
        m_pSquareColors[i].b = E.b + (S.b - E.b) * t[i];
        m_pSquareColors[i].a = E.a + (S.a - E.a) * t[i];
    }
}

// Returns the real colour, not the displayed one that updateColor draws with.
const mmColor3B& MMLayerGradient::getStartColor() { return _realColor; }
// setColor stores the colour and then reaches this class's updateColor through the virtual call.
void MMLayerGradient::setStartColor(const mmColor3B& color) { setColor(color); }

const mmColor3B& MMLayerGradient::getEndColor() { return m_endColor; }
void MMLayerGradient::setEndColor(const mmColor3B& color)
{
    m_endColor = color;
    updateColor();
}

uint8_t MMLayerGradient::getStartOpacity() { return m_cStartOpacity; }
void MMLayerGradient::setStartOpacity(uint8_t o)
{
    m_cStartOpacity = o;
    updateColor();
}

uint8_t MMLayerGradient::getEndOpacity() { return m_cEndOpacity; }
void MMLayerGradient::setEndOpacity(uint8_t o)
{
    m_cEndOpacity = o;
    updateColor();
}

const MMPoint& MMLayerGradient::getVector() { return m_AlongVector; }
void MMLayerGradient::setVector(const MMPoint& var)
{
    m_AlongVector = var;
    updateColor();
}

bool MMLayerGradient::isCompressedInterpolation() { return m_bCompressedInterpolation; }
void MMLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

} // namespace marmot
