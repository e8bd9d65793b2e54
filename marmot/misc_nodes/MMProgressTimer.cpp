/*
 * Draws part of a sprite, as a clockwise sweep or a growing bar, from its own vertex array.
 * Geometry is worked out in alpha space, where (0, 0) is the sprite's bottom left and (1, 1) its
 * top right, then mapped to positions and texture coordinates through the sprite's quad. A change
 * of percentage rebuilds the array, and draw() renders it with the sprite's texture and blend
 * function. Changing the sprite or type drops the array, so nothing shows until the percentage
 * next changes.
 */
#include "marmot/misc_nodes/MMProgressTimer.h"

#include <cfloat>
#include <cstddef>
#include <cstdlib>

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {

// The corners of alpha space clockwise from the top right, as bit pairs.
static const int kProgressTextureCoordsCount = 4;
// Two bits per corner, x above y: the lowest pair, 11, is (1, 1), and the next, 10, is (1, 0).
static const char kProgressTextureCoords = 0x4b;

MMProgressTimer::MMProgressTimer()
    : m_eType(kMMProgressTimerTypeRadial)
    , m_fPercentage(0.0f)
    , m_pSprite(nullptr)
    , m_nVertexDataCount(0)
    , m_pVertexData(nullptr)
    , m_tMidpoint(MMPointZero)
    , m_tBarChangeRate(MMPointZero)
    , m_bReverseDirection(false)
{
}

MMProgressTimer::~MMProgressTimer()
{
    freeVertexData();
    MM_SAFE_RELEASE(m_pSprite);
}

MMProgressTimer* MMProgressTimer::create(MMSprite* sp)
{
    if (!sp) return nullptr;
    MMProgressTimer* timer = new MMProgressTimer();
    if (timer->initWithSprite(sp)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool MMProgressTimer::initWithSprite(MMSprite* sp)
{
    setPercentage(0.0f);
    freeVertexData();
    setAnchorPoint(MMPointMake(0.5f, 0.5f));
    m_eType = kMMProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(MMPointMake(0.5f, 0.5f));
    setBarChangeRate(MMPointMake(1, 1));
    setSprite(sp);
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    return true;
}

// Zeroing the count matters as much as the free: updateRadial() compares it with the size it
// needs, and a mismatch makes it write the fixed vertices again.
void MMProgressTimer::freeVertexData()
{
    std::free(m_pVertexData);
    m_pVertexData = nullptr;
    m_nVertexDataCount = 0;
}

void MMProgressTimer::setPercentage(float fPercentage)
{
    if (m_fPercentage != fPercentage) {
        // Clamped to 0..100 after the comparison, so passing 150 at 100 rebuilds the same picture.
        m_fPercentage = fPercentage < 0 ? 0 : (fPercentage > 100 ? 100 : fPercentage);
        updateProgress();
    }
}

void MMProgressTimer::setSprite(MMSprite* pSprite)
{
    if (m_pSprite != pSprite) {
        // Retained before the release for the same reason of ownership: the old sprite may hold
        // the new one. The vertices are dropped below because they were computed from the old
        // sprite's quad.
        MM_SAFE_RETAIN(pSprite);
        MM_SAFE_RELEASE(m_pSprite);
        m_pSprite = pSprite;
        setContentSize(m_pSprite ? m_pSprite->getContentSize() : MMSizeZero);
        freeVertexData();
    }
}

void MMProgressTimer::setType(MMProgressTimerType type)
{
    if (type != m_eType) {
        // The two types lay out their vertices differently, so an array made for one cannot be
        // drawn as the other.
        freeVertexData();
        m_eType = type;
    }
}

// A timer whose sprite was taken away keeps no colour of its own.
void MMProgressTimer::setColor(const mmColor3B& color)
{
    if (!m_pSprite) return;
    // The sprite is coloured first because updateColor() reads the result back from its quad.
    m_pSprite->setColor(color);
    updateColor();
}

const mmColor3B& MMProgressTimer::getColor()
{
    return m_pSprite ? m_pSprite->getColor() : MMNodeRGBA::getColor();
}

void MMProgressTimer::setOpacity(uint8_t opacity)
{
    if (!m_pSprite) return;
    m_pSprite->setOpacity(opacity);
    updateColor();
}

uint8_t MMProgressTimer::getOpacity() { return m_pSprite ? m_pSprite->getOpacity() : MMNodeRGBA::getOpacity(); }

MMPoint MMProgressTimer::getMidpoint() { return m_tMidpoint; }

void MMProgressTimer::setMidpoint(MMPoint midPoint)
{
    // Keeping the midpoint inside the unit square means a ray from it meets the border, which
    // updateRadial() relies on. No geometry is rebuilt here.
    m_tMidpoint = mmpClamp(midPoint, MMPointZero, MMPointMake(1, 1));
}

MMPoint MMProgressTimer::getBarChangeRate() { return m_tBarChangeRate; }
// Per axis, 0 keeps the bar at full extent and 1 makes it follow the percentage. The value is used
// at the next rebuild.
void MMProgressTimer::setBarChangeRate(MMPoint rate) { m_tBarChangeRate = rate; }

mmTex2F MMProgressTimer::textureCoordFromAlphaPoint(MMPoint alpha)
{
    mmTex2F ret = {0.0f, 0.0f};
    if (!m_pSprite) return ret;
    mmV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    MMPoint min = MMPointMake(quad.bl.texCoords.u, quad.bl.texCoords.v);
    MMPoint max = MMPointMake(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rectangle stored rotated in its sheet runs the other way.
    if (m_pSprite->isTextureRectRotated()) {
        float t = alpha.x;
        alpha.x = alpha.y;
        alpha.y = t;
    }
    // Linear blend between two opposite corners: u from 0.2 to 0.6 with alpha.x 0.5 gives 0.4. It
    // works whichever end is larger, so v may run downwards.
    return tex2(min.x * (1.f - alpha.x) + max.x * alpha.x, min.y * (1.f - alpha.y) + max.y * alpha.y);
}

mmVertex2F MMProgressTimer::vertexFromAlphaPoint(MMPoint alpha)
{
    mmVertex2F ret = {0.0f, 0.0f};
    if (!m_pSprite) return ret;
    mmV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    MMPoint min = MMPointMake(quad.bl.vertices.x, quad.bl.vertices.y);
    MMPoint max = MMPointMake(quad.tr.vertices.x, quad.tr.vertices.y);
    // The same blend on positions. The axes are not swapped for a rotated rectangle, since that
    // rotation concerns the texture alone.
    ret.x = min.x * (1.f - alpha.x) + max.x * alpha.x;
    ret.y = min.y * (1.f - alpha.y) + max.y * alpha.y;
    return ret;
}

void MMProgressTimer::updateColor()
{
    if (!m_pSprite) return;
    if (m_pVertexData && m_nVertexDataCount > 0) {
        // One corner's colour is copied to the whole array, so a sprite with differing corner
        // colours appears in its top-left one.
        mmColor4B sc = m_pSprite->getQuad().tl.colors;
        for (int i = 0; i < m_nVertexDataCount; ++i) m_pVertexData[i].colors = sc;
    }
}

void MMProgressTimer::updateProgress()
{
    switch (m_eType) {
    case kMMProgressTimerTypeRadial: updateRadial(); break;
    case kMMProgressTimerTypeBar: updateBar(); break;
    default: break;
    }
}

// Unpacks one corner: index 0 to 3 gives (1, 1), (1, 0), (0, 0), (0, 1). A larger index gives (0,
// 0).
MMPoint MMProgressTimer::boundaryTexCoord(char index)
{
    if (index < kProgressTextureCoordsCount) {
        return MMPointMake(static_cast<float>((kProgressTextureCoords >> ((index << 1) + 1)) & 1),
                           static_cast<float>((kProgressTextureCoords >> (index << 1)) & 1));
    }
    return MMPointZero;
}

// Builds a triangle fan: midpoint, top point, the corners already passed, and the point where the
// sweep meets the border. At 25 percent with a central midpoint the ray points right and hits edge
// 1 at (1, 0.5), so the fan has 4 vertices: (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
void MMProgressTimer::updateRadial()
{
    if (!m_pSprite) return;
    float alpha = m_fPercentage / 100.f;
    // A positive angle turns counterclockwise, so the complement is used to make the sweep run
    // clockwise: 25 percent turns by 270 degrees.
    float angle = 6.2831855f * (1.0f - alpha);

    MMPoint topMid = MMPointMake(m_tMidpoint.x, 1.f);
    MMPoint percentagePt = mmpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    MMPoint hit = MMPointZero;

    // Empty and full both point straight up, where the ray cannot tell them apart. Index 0 gives a
    // fan without area, index 4 one with all four corners and 7 vertices.
    if (alpha == 0.f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.f) {
        hit = topMid;
        index = 4;
    } else {
        float min_t = FLT_MAX;
        // Five passes for four sides, as the top edge counts twice: pass 0 is its part right of
        // the midpoint, where the sweep starts, and pass 4 the left part, where it ends.
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;

            MMPoint edgePtA = boundaryTexCoord(static_cast<char>(i % kProgressTextureCoordsCount));
            MMPoint edgePtB = boundaryTexCoord(static_cast<char>(pIndex));

            // The top edge is split at topMid.
            if (i == 0)
                edgePtB = mmpLerp(edgePtA, edgePtB, 1 - m_tMidpoint.x);
            else if (i == 4)
                edgePtA = mmpLerp(edgePtA, edgePtB, 1 - m_tMidpoint.x);

            float s = 0, t = 0;
            if (mmpLineIntersect(edgePtA, edgePtB, m_tMidpoint, percentagePt, &s, &t)) {
                // Both halves of the top edge lie on one line, so s must confirm which half was
                // hit. The other sides need no such test, because the nearest line ahead of a ray
                // from inside the square is the side it leaves by.
                if ((i == 0 || i == 4) && !(0.f <= s && s <= 1.f)) continue;
                // A negative t lies behind the midpoint; the smallest remaining one is the first
                // border the ray reaches.
                if (t >= 0.f && t < min_t) {
                    min_t = t;
                    index = i;
                }
            }
        }
        hit = mmpAdd(m_tMidpoint, mmpMult(mmpSub(percentagePt, m_tMidpoint), min_t));
    }

    bool sameIndexCount = true;
    // The vertex count changes when the sweep passes a corner or the array was dropped. Within one
    // edge the array is reused and just its last vertex moves.
    if (m_nVertexDataCount != index + 3) {
        sameIndexCount = false;
        freeVertexData();
    }

    if (!m_pVertexData) {
        m_nVertexDataCount = index + 3;
        m_pVertexData = static_cast<mmV2F_C4B_T2F*>(std::calloc(m_nVertexDataCount, sizeof(mmV2F_C4B_T2F)));
        if (!m_pVertexData) {
            // With the count back at 0 and no array, draw() skips the timer and the next update
            // tries to allocate again.
            m_nVertexDataCount = 0;
            return;
        }
    }
    // Needed after an allocation, since calloc leaves the colours at zero, which is fully
    // transparent.
    updateColor();

    if (!sameIndexCount) {
        m_pVertexData[0].texCoords = textureCoordFromAlphaPoint(m_tMidpoint);
        m_pVertexData[0].vertices = vertexFromAlphaPoint(m_tMidpoint);
        m_pVertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        m_pVertexData[1].vertices = vertexFromAlphaPoint(topMid);
        for (int i = 0; i < index; ++i) {
            MMPoint alphaPoint = boundaryTexCoord(static_cast<char>(i));
            m_pVertexData[i + 2].texCoords = textureCoordFromAlphaPoint(alphaPoint);
            m_pVertexData[i + 2].vertices = vertexFromAlphaPoint(alphaPoint);
        }
    }

    m_pVertexData[m_nVertexDataCount - 1].texCoords = textureCoordFromAlphaPoint(hit);
    m_pVertexData[m_nVertexDataCount - 1].vertices = vertexFromAlphaPoint(hit);
}

// Sizes a rectangle around the midpoint, then slides it back inside the unit square. Midpoint (0,
// 0), rate (1, 0) and 40 percent give half extents (0.2, 0.5), so x runs from -0.2 to 0.2 and is
// moved to 0..0.4, while y ends as 0..1: a bar growing from the left.
void MMProgressTimer::updateBar()
{
    if (!m_pSprite) return;
    float alpha = m_fPercentage / 100.0f;
    MMPoint alphaOffset = mmpMult(MMPointMake(1.0f * (1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                              1.0f * (1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y),
                                  0.5f);
    MMPoint min = mmpSub(m_tMidpoint, alphaOffset);
    MMPoint max = mmpAdd(m_tMidpoint, alphaOffset);

    // What sticks out on one side is added to the other, so the bar keeps its width instead of
    // being cut.
    if (min.x < 0.f) {
        max.x += -min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f) {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f) {
        max.y += -min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f) {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }

    if (!m_pVertexData) {
        m_nVertexDataCount = 4;
        m_pVertexData = static_cast<mmV2F_C4B_T2F*>(std::calloc(m_nVertexDataCount, sizeof(mmV2F_C4B_T2F)));
        if (!m_pVertexData) {
            m_nVertexDataCount = 0;
            return;
        }
    }
    // Left top, left bottom, right top, right bottom: the zigzag order a triangle strip needs to
    // fill the rectangle.
    const MMPoint corners[4] = {MMPointMake(min.x, max.y), MMPointMake(min.x, min.y), MMPointMake(max.x, max.y),
                                MMPointMake(max.x, min.y)};
    for (int i = 0; i < 4; ++i) {
        m_pVertexData[i].texCoords = textureCoordFromAlphaPoint(corners[i]);
        m_pVertexData[i].vertices = vertexFromAlphaPoint(corners[i]);
    }
    updateColor();
}

void MMProgressTimer::draw()
{
    if (!m_pVertexData || !m_pSprite || !getShaderProgram()) return;

    mmGLEnable(m_eGLServerState);
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();

    mmBlendFunc blendFunc = m_pSprite->getBlendFunc();
    mmGLBlendFunc(blendFunc.src, blendFunc.dst);
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_PosColorTex);
    // Texture name 0 stands in when the sprite has no texture.
    mmGLBindTexture2D(m_pSprite->getTexture() ? m_pSprite->getTexture()->getName() : 0);

    // The attribute pointers lead into the timer's own array, which has to stay in place until
    // glDrawArrays() has read it.
    const char* base = reinterpret_cast<const char*>(m_pVertexData);
    const GLsizei stride = sizeof(mmV2F_C4B_T2F);
    glVertexAttribPointer(kMMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(mmV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(mmV2F_C4B_T2F, texCoords));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(mmV2F_C4B_T2F, colors));

    if (m_eType == kMMProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, m_nVertexDataCount);
    } else if (m_eType == kMMProgressTimerTypeBar) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount);
    }
    MM_INCREMENT_GL_DRAWS(1);
}

} // namespace marmot
