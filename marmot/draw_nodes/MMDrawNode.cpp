/*
 * Turns polygons into triangles in a CPU-side vertex array and hands that array to OpenGL when the
 * node is drawn. drawPolygon reserves room, appends its vertices and raises m_bDirty; the next
 * draw sets shader and blending, and render uploads the array again only if that flag is set. init
 * must come before drawing, because it creates the GL buffer and the first 512 vertices of room.
 * The attribute layout is recorded once in a vertex array object where the platform has them, and
 * is set again on each render where it does not.
 */
#include "marmot/draw_nodes/MMDrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"

namespace marmot {

namespace {

struct Vec2 {
    double x, y;
};

// The geometry is worked out in doubles and narrowed to float only when vertex() writes the
// result.
Vec2 v2(double x, double y) { return {x, y}; }
Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 normalize(Vec2 v)
{
    double len = std::sqrt(v.x * v.x + v.y * v.y);
    // Two equal neighbouring points give a zero normal here instead of a division by zero, so the
    // corner then takes its offset from the other edge alone.
    if (len == 0) return {0, 0};
    return {v.x / len, v.y / len};
}

// The unit normal of the edge from a to b.
Vec2 edgeNormal(Vec2 a, Vec2 b)
{
    Vec2 d = b - a;
    // This is the left side of the direction a to b: from (0,0) to (0,10) it gives (-1,0). It
    // therefore points out of the shape when the points run clockwise with y up, which is the
    // order drawPolygon's inner and outer sides assume.
    return normalize(v2(-d.y, d.x));
}

// Components must lie in 0 to 1. The cast truncates, so 0.5 becomes 127.
mmColor4B toBytes(const mmColor4F& c)
{
    return {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255),
            static_cast<uint8_t>(c.a * 255)};
}

mmV2F_C4B_T2F vertex(Vec2 p, mmColor4B c, Vec2 t)
{
    mmV2F_C4B_T2F v;
    v.vertices = {static_cast<float>(p.x), static_cast<float>(p.y)};
    v.colors = c;
    v.texCoords = {static_cast<float>(t.x), static_cast<float>(t.y)};
    return v;
}

} // namespace

MMDrawNode::MMDrawNode()
    : m_uVao(0)
    , m_uVbo(0)
    , m_uBufferCapacity(0)
    , m_nBufferCount(0)
    , m_pBuffer(nullptr)
    , m_sBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA})
    , m_bDirty(false)
{
}

MMDrawNode::~MMDrawNode()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    // GL names mean something only in the context generation that made them; after a change the
    // same numbers could belong to other objects, so they are just forgotten.
    if (mmGLIsCurrentGeneration(m_uGeneration)) {
        if (m_uVbo) glDeleteBuffers(1, &m_uVbo);
        if (m_uVao) {
            mmGLBindVAO(0);
            mmGLDeleteVertexArrays(1, &m_uVao);
        }
    }
    m_uVbo = 0;
    m_uVao = 0;
}

MMDrawNode* MMDrawNode::create()
{
    MMDrawNode* node = new MMDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Makes room for count more vertices by at least doubling: with 512 in use, asking for 30 gives
// 1024 and asking for 600 gives 1112. If realloc fails, the old block and capacity stay valid and
// nothing is reported, so the caller has to compare the capacity again before writing.
void MMDrawNode::ensureCapacity(unsigned int count)
{
    if (m_nBufferCount + count > m_uBufferCapacity) {
        unsigned int newCapacity = m_uBufferCapacity + std::max(m_uBufferCapacity, count);
        void* grown = std::realloc(m_pBuffer, newCapacity * sizeof(mmV2F_C4B_T2F));
        if (!grown) return;
        m_pBuffer = static_cast<mmV2F_C4B_T2F*>(grown);
        m_uBufferCapacity = newCapacity;
    }
}

void MMDrawNode::bindAttributes()
{
    mmGLEnableVertexAttribs(kMMVertexAttribFlag_PosColorTex);
    glVertexAttribPointer(kMMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(mmV2F_C4B_T2F),
                          reinterpret_cast<void*>(offsetof(mmV2F_C4B_T2F, vertices)));
    // GL_TRUE scales the bytes to 0 to 1 for the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(mmV2F_C4B_T2F),
                          reinterpret_cast<void*>(offsetof(mmV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(mmV2F_C4B_T2F),
                          reinterpret_cast<void*>(offsetof(mmV2F_C4B_T2F, texCoords)));
}

bool MMDrawNode::init()
{
    if (!MMNode::init()) return false;
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionLengthTexureColor));

    ensureCapacity(512);

    m_uGeneration = mmGLContextGeneration();
    // Without vertex array objects m_uVao stays 0, and render takes that as the sign to call
    // bindAttributes itself.
    if (mmGLHasVAO()) {
        mmGLGenVertexArrays(1, &m_uVao);
        mmGLBindVAO(m_uVao);
    }
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(mmV2F_C4B_T2F) * m_uBufferCapacity, m_pBuffer, GL_STREAM_DRAW);
    if (m_uVao) {
        // The attribute layout lives in the vertex array object.
        glEnableVertexAttribArray(kMMVertexAttrib_Position);
        glEnableVertexAttribArray(kMMVertexAttrib_Color);
        glEnableVertexAttribArray(kMMVertexAttrib_TexCoords);
        glVertexAttribPointer(kMMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(mmV2F_C4B_T2F),
                              reinterpret_cast<void*>(offsetof(mmV2F_C4B_T2F, vertices)));
        glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(mmV2F_C4B_T2F),
                              reinterpret_cast<void*>(offsetof(mmV2F_C4B_T2F, colors)));
        glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(mmV2F_C4B_T2F),
                              reinterpret_cast<void*>(offsetof(mmV2F_C4B_T2F, texCoords)));
    }
    // The attribute pointers have already captured m_uVbo, so unbinding it does not disturb the
    // recorded layout.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_uVao) mmGLBindVAO(0);
    m_bDirty = true;
    return true;
}

void MMDrawNode::render()
{
    if (!m_uVbo) return;
    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // The whole capacity is uploaded, not just the used part; m_nBufferCount limits what is
        // drawn.
        glBufferData(GL_ARRAY_BUFFER, sizeof(mmV2F_C4B_T2F) * m_uBufferCapacity, m_pBuffer, GL_STREAM_DRAW);
        m_bDirty = false;
    }
    if (m_uVao) {
        mmGLBindVAO(m_uVao);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        bindAttributes();
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_uVao) mmGLBindVAO(0);
    MM_INCREMENT_GL_DRAWS(1);
}

void MMDrawNode::draw()
{
    if (!getShaderProgram()) return;
    mmGLEnable(m_eGLServerState);
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();
    mmGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

// The fill is a triangle fan around the first point, so it suits convex shapes. Points are copied,
// and no GL call is made here.
void MMDrawNode::drawPolygon(MMPoint* verts, unsigned int count, const mmColor4F& fillColor, float borderWidth,
                             const mmColor4F& borderColor)
{
    if (!verts || count < 3) return;

    struct ExtrudeVerts {
        Vec2 offset;
        Vec2 n;
    };
    std::vector<ExtrudeVerts> extrude(count);
    std::vector<Vec2> p(count);
    for (unsigned int i = 0; i < count; i++) p[i] = v2(verts[i].x, verts[i].y);

    for (unsigned int i = 0; i < count; i++) {
        // Adding count before the modulo undoes the unsigned wrap at i = 0: with four points the
        // previous index is 3.
        Vec2 v0 = p[(i - 1 + count) % count];
        Vec2 v1 = p[i];
        Vec2 v2_ = p[(i + 1) % count];
        Vec2 n1 = edgeNormal(v0, v1);
        Vec2 n2 = edgeNormal(v1, v2_);
        // Mitred corner: moving the point by this offset times d moves both adjoining edges by
        // exactly d. For normals (-1,0) and (0,1) the dot product is 0 and the offset is (-1,1).
        Vec2 offset = (n1 + n2) * (1.0 / (dot(n1, n2) + 1.0));
        extrude[i] = {offset, n2};
    }

    bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // count - 2 triangles fill the shape and two more cover each edge: 4 points make 10 triangles,
    // or 30 vertices.
    unsigned int triangleCount = 3 * count - 2;
    unsigned int vertexCount = 3 * triangleCount;
    ensureCapacity(vertexCount);
    // Catches a failed growth before anything is written, so the shapes already stored stay
    // intact.
    if (m_nBufferCount + vertexCount > m_uBufferCapacity) {
        MMLog("MMDrawNode: no memory for %u more vertices", vertexCount);
        return;
    }

    mmV2F_C4B_T2F* cursor = m_pBuffer + m_nBufferCount;
    // Without an outline the fill stops half a unit inside the true edge and the strip below
    // carries the fade from there to half a unit outside. With an outline the fill reaches the
    // edge, since the border covers it.
    double inset = outline ? 0.0 : 0.5;
    mmColor4B fill = toBytes(fillColor);
    const Vec2 zero = v2(0, 0);

    for (unsigned int i = 0; i < count - 2; i++) {
        Vec2 a = p[0] - extrude[0].offset * inset;
        Vec2 b = p[i + 1] - extrude[i + 1].offset * inset;
        Vec2 c = p[i + 2] - extrude[i + 2].offset * inset;
        *cursor++ = vertex(a, fill, zero);
        *cursor++ = vertex(b, fill, zero);
        *cursor++ = vertex(c, fill, zero);
    }

    for (unsigned int i = 0; i < count; i++) {
        unsigned int j = (i + 1) % count;
        Vec2 v0 = p[i];
        Vec2 v1 = p[j];
        Vec2 n0 = extrude[i].n;
        Vec2 offset0 = extrude[i].offset;
        Vec2 offset1 = extrude[j].offset;

        // The border extends borderWidth to both sides of the edge, so a width of 2 gives a band 4
        // units wide. Its texture coordinates run from -n0 to n0, which lets both rims fade.
        if (outline) {
            double w = borderWidth;
            mmColor4B border = toBytes(borderColor);
            Vec2 inner0 = v0 - offset0 * w;
            Vec2 inner1 = v1 - offset1 * w;
            Vec2 outer0 = v0 + offset0 * w;
            Vec2 outer1 = v1 + offset1 * w;
            Vec2 neg = zero - n0;
            *cursor++ = vertex(inner0, border, neg);
            *cursor++ = vertex(inner1, border, neg);
            *cursor++ = vertex(outer1, border, n0);
            *cursor++ = vertex(inner0, border, neg);
            *cursor++ = vertex(outer0, border, n0);
            *cursor++ = vertex(outer1, border, n0);
        } else {
            Vec2 inner0 = v0 - offset0 * 0.5;
            Vec2 inner1 = v1 - offset1 * 0.5;
            Vec2 outer0 = v0 + offset0 * 0.5;
            Vec2 outer1 = v1 + offset1 * 0.5;
            *cursor++ = vertex(inner0, fill, zero);
            *cursor++ = vertex(inner1, fill, zero);
            *cursor++ = vertex(outer1, fill, n0);
            *cursor++ = vertex(inner0, fill, zero);
            *cursor++ = vertex(outer0, fill, n0);
            *cursor++ = vertex(outer1, fill, n0);
        }
    }

    m_nBufferCount += vertexCount;
    m_bDirty = true;
}

// Resets only the count, so the next polygon overwrites the array from its start without a new
// allocation.
void MMDrawNode::clear()
{
    m_nBufferCount = 0;
    m_bDirty = true;
}

} // namespace marmot
