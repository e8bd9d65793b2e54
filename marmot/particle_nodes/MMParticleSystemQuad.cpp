/*
 * Turns simulated particles into squares and draws them with OpenGL. The quads and indices exist
 * twice, in m_pQuads and m_pIndices and as copies in two GL buffers. In an update,
 * updateQuadWithParticle writes corners and colours into m_pQuads and postStep copies them to the
 * vertex buffer; draw then issues the first m_uParticleIdx quads. Texture coordinates and indices
 * do not depend on the particle, so they are filled for the whole allocation at setup or when the
 * texture or size changes. The arrays must be allocated and indexed before setupVBOandVAO uploads
 * them.
 */
#include "marmot/particle_nodes/MMParticleSystemQuad.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {

// Null arrays and zero GL names let the destructor run correctly even when initialisation fails
// before anything was allocated.
MMParticleSystemQuad::MMParticleSystemQuad()
    : m_pQuads(nullptr)
    , m_pIndices(nullptr)
    , m_uVAOname(0)
    , m_pBuffersVBO{0, 0}
{
}

MMParticleSystemQuad::~MMParticleSystemQuad()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
    releaseGLObjects();
}

MMParticleSystemQuad* MMParticleSystemQuad::create(const char* plistFile)
{
    MMParticleSystemQuad* ret = new MMParticleSystemQuad();
    if (ret->initWithFile(plistFile)) {
        ret->autorelease();
        return ret;
    }
    MMLog("MMParticleSystemQuad: %s not loaded", plistFile ? plistFile : "(null)");
    ret->release();
    return nullptr;
}

MMParticleSystemQuad* MMParticleSystemQuad::create()
{
    MMParticleSystemQuad* ret = new MMParticleSystemQuad();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

MMParticleSystemQuad* MMParticleSystemQuad::createWithTotalParticles(unsigned int numberOfParticles)
{
    MMParticleSystemQuad* ret = new MMParticleSystemQuad();
    if (ret->initWithTotalParticles(numberOfParticles)) {
        ret->autorelease();
        return ret;
    }
    ret->release();
    return nullptr;
}

// The order matters: the limit is checked before the base allocates or schedules anything, the
// base sets the particle counts that allocMemory and initIndices read, and the buffers are
// uploaded from the finished arrays.
bool MMParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    // Four vertices per quad make 16384 * 4 = 65536 vertices, so the highest index is 65535, the
    // largest an unsigned short holds.
    if (numberOfParticles > kMMParticleMaxTotal) {
        MMLog("MMParticleSystemQuad: %u particles exceed the limit of %d", numberOfParticles,
              static_cast<int>(kMMParticleMaxTotal));
        return false;
    }
    if (!MMParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (!allocMemory()) {
        unscheduleUpdate();  // the base scheduled it; the scheduler would keep it alive
        return false;
    }
    initIndices();
    setupVBOandVAO();
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    return true;
}

bool MMParticleSystemQuad::allocMemory()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    // calloc may return null for a size of zero, which would look like a failed allocation; one
    // spare slot keeps a system of zero particles valid.
    size_t n = m_uTotalParticles ? m_uTotalParticles : 1;
    m_pQuads = static_cast<mmV3F_C4B_T2F_Quad*>(std::calloc(n, sizeof(mmV3F_C4B_T2F_Quad)));
    m_pIndices = static_cast<unsigned short*>(std::calloc(n * 6, sizeof(unsigned short)));
    if (!m_pQuads || !m_pIndices) {
        MMLog("MMParticleSystemQuad: no memory for %u quads", m_uTotalParticles);
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        return false;
    }
    return true;
}

// Splits each quad into two triangles that share the edge between its vertices 1 and 2. Quad 1,
// for example, starts at vertex 4 and gets the indices 4, 5, 6 and 7, 6, 5. The pattern depends on
// the order of the corners in the quad structure.
void MMParticleSystemQuad::initIndices()
{
    for (unsigned int i = 0; i < m_uAllocatedParticles; ++i) {
        const unsigned int i6 = i * 6;
        const unsigned short i4 = static_cast<unsigned short>(i * 4);
        m_pIndices[i6 + 0] = i4 + 0;
        m_pIndices[i6 + 1] = i4 + 1;
        m_pIndices[i6 + 2] = i4 + 2;
        m_pIndices[i6 + 3] = i4 + 3;
        m_pIndices[i6 + 4] = i4 + 2;
        m_pIndices[i6 + 5] = i4 + 1;
    }
}

// The last argument of each pointer call is an offset into the buffer bound to GL_ARRAY_BUFFER, so
// the vertex buffer must be bound first. With a vertex array object this is recorded once; without
// one, draw repeats it.
static void bindParticleAttributes()
{
    const GLsizei stride = sizeof(mmV3F_C4B_T2F);
    glEnableVertexAttribArray(kMMVertexAttrib_Position);
    glVertexAttribPointer(kMMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(mmV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kMMVertexAttrib_Color);
    glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(mmV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kMMVertexAttrib_TexCoords);
    glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(mmV3F_C4B_T2F, texCoords)));
}

// GL names mean something only in the context that created them. If the context has been replaced,
// the old numbers may belong to other objects, so they are just forgotten. Zeroing them makes a
// second call do nothing.
void MMParticleSystemQuad::releaseGLObjects()
{
    if (mmGLIsCurrentGeneration(m_uGeneration)) {
        if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) glDeleteBuffers(2, m_pBuffersVBO);
        if (m_uVAOname) {
            mmGLDeleteVertexArrays(1, &m_uVAOname);
            mmGLBindVAO(0);
        }
    }
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    m_uVAOname = 0;
}

void MMParticleSystemQuad::setupVBOandVAO()
{
    releaseGLObjects();
    m_uGeneration = mmGLContextGeneration();
    if (mmGLHasVAO()) {
        mmGLGenVertexArrays(1, &m_uVAOname);
        mmGLBindVAO(m_uVAOname);
    }
    glGenBuffers(2, m_pBuffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Reserves room for the full allocation, so postStep can later overwrite the quads in place.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(m_pQuads[0]) * m_uAllocatedParticles), m_pQuads,
                 GL_DYNAMIC_DRAW);
    if (m_uVAOname) bindParticleAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(m_pIndices[0]) * m_uAllocatedParticles * 6),
                 m_pIndices, GL_STATIC_DRAW);
    // The vertex array object has to be unbound before the index buffer is: it remembers the
    // element buffer binding, and binding 0 while it is active would leave it without indices.
    if (m_uVAOname) mmGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MMParticleSystemQuad::setTexture(MMTexture2D* texture)
{
    MMSize size = texture ? texture->getContentSize() : MMSizeZero;
    MMRect rect(0, 0, size.width, size.height);
    setTextureWithRect(texture, rect);
}

void MMParticleSystemQuad::setTextureWithRect(MMTexture2D* texture, const MMRect& rect)
{
    if (!texture) {
        MMParticleSystem::setTexture(nullptr);
        return;
    }
    // The base is called only when the GL name differs, but the coordinates are recomputed either
    // way, since the rect may be new. The texture must be stored first because
    // initTexCoordsWithRect reads its pixel size.
    if (!m_pTexture || texture->getName() != m_pTexture->getName()) MMParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

// Converts points to pixels with the content scale, then divides by the texture's pixel size. With
// scale 2, a 32 point wide rect at the origin of a 128 pixel wide texture ends at 64 / 128 = 0.5.
// The smaller v goes to the top corners, so the first row of the texture data appears at the top.
void MMParticleSystemQuad::initTexCoordsWithRect(const MMRect& pointRect)
{
    const float scale = MMDirector::sharedDirector()->getContentScaleFactor();
    MMRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }
    if (wide == 0 || high == 0 || !m_pQuads) return;
    const float left = rect.origin.x / wide;
    const float bottom = rect.origin.y / high;
    const float right = left + rect.size.width / wide;
    const float top = bottom + rect.size.height / high;
    for (unsigned int i = 0; i < m_uAllocatedParticles; ++i) {
        m_pQuads[i].tl.texCoords = tex2(left, bottom);
        m_pQuads[i].tr.texCoords = tex2(right, bottom);
        m_pQuads[i].bl.texCoords = tex2(left, top);
        m_pQuads[i].br.texCoords = tex2(right, top);
    }
}

void MMParticleSystemQuad::setTotalParticles(unsigned int n)
{
    // The arrays never shrink: going from 200 to 150 keeps room for 200, and returning to 200
    // needs no allocation.
    if (n <= m_uAllocatedParticles) {
        m_uTotalParticles = n;
        resetSystem();
        return;
    }
    if (n > kMMParticleMaxTotal) {
        MMLog("MMParticleSystemQuad: %u particles exceed the limit of %d", n, static_cast<int>(kMMParticleMaxTotal));
        return;
    }
    // Each successful realloc is stored at once because the old block is gone by then. If another
    // one fails, the pointers stay valid and the unchanged counts still fit the larger blocks.
    sCCParticle* particles = static_cast<sCCParticle*>(std::realloc(m_pParticles, n * sizeof(sCCParticle)));
    if (particles) m_pParticles = particles;
    mmV3F_C4B_T2F_Quad* quads = static_cast<mmV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, n * sizeof(m_pQuads[0])));
    if (quads) m_pQuads = quads;
    unsigned short* indices = static_cast<unsigned short*>(std::realloc(m_pIndices, n * 6 * sizeof(m_pIndices[0])));
    if (indices) m_pIndices = indices;
    if (!particles || !quads || !indices) {
        MMLog("MMParticleSystemQuad: no memory to grow to %u particles", n);
        return;
    }
    std::memset(static_cast<void*>(m_pParticles), 0, n * sizeof(sCCParticle));
    std::memset(m_pQuads, 0, n * sizeof(m_pQuads[0]));
    std::memset(m_pIndices, 0, n * 6 * sizeof(m_pIndices[0]));
    // Must be set before the texture coordinates and indices are refilled, as both loops run to
    // this count.
    m_uAllocatedParticles = n;
    m_uTotalParticles = n;
    // The zeroed quads need their texture coordinates again.
    if (m_pTexture) {
        MMSize size = m_pTexture->getContentSize();
        initTexCoordsWithRect(MMRect(0, 0, size.width, size.height));
    }
    initIndices();
    setupVBOandVAO();
    resetSystem();
}

void MMParticleSystemQuad::setBatchNode(MMParticleBatchNode* batchNode)
{
    // Particles always draw their own quads; the pointer is only remembered.
    MMParticleSystem::setBatchNode(batchNode);
}

void MMParticleSystemQuad::updateQuadWithParticle(sCCParticle* particle, const MMPoint& newPosition)
{
    if (m_uParticleIdx >= m_uAllocatedParticles) return;
    mmV3F_C4B_T2F_Quad* quad = &m_pQuads[m_uParticleIdx];
    const mmColor4F& c = particle->color;
    mmColor4B color;
    if (m_bOpacityModifyRGB) {
        // Premultiplies the colour by its alpha: red 1 with alpha 0.5 gives 127.5, cut to 127.
        color = mmc4(static_cast<uint8_t>(c.r * c.a * 255), static_cast<uint8_t>(c.g * c.a * 255),
                     static_cast<uint8_t>(c.b * c.a * 255), static_cast<uint8_t>(c.a * 255));
    } else {
        color = mmc4(static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255),
                     static_cast<uint8_t>(c.a * 255));
    }
    quad->bl.colors = quad->br.colors = quad->tl.colors = quad->tr.colors = color;

    const float size2 = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0) {
        const float x1 = -size2, y1 = -size2;
        const float x2 = size2, y2 = size2;
        // Converts degrees to radians and flips the sign, since a positive angle in these formulas
        // turns counterclockwise. With rotation 90 and size 2 at the origin, the bottom left
        // corner (-1, -1) moves to (-1, 1), a clockwise quarter turn.
        const float r = -particle->rotation * 0.017453292f;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        quad->bl.vertices.x = x1 * cr - y1 * sr + x;
        quad->bl.vertices.y = x1 * sr + y1 * cr + y;
        quad->br.vertices.x = x2 * cr - y1 * sr + x;
        quad->br.vertices.y = x2 * sr + y1 * cr + y;
        quad->tr.vertices.x = x2 * cr - y2 * sr + x;
        quad->tr.vertices.y = x2 * sr + y2 * cr + y;
        quad->tl.vertices.x = x1 * cr - y2 * sr + x;
        quad->tl.vertices.y = x1 * sr + y2 * cr + y;
    } else {
        quad->bl.vertices.x = x - size2;
        quad->bl.vertices.y = y - size2;
        quad->br.vertices.x = x + size2;
        quad->br.vertices.y = y - size2;
        quad->tl.vertices.x = x - size2;
        quad->tl.vertices.y = y + size2;
        quad->tr.vertices.x = x + size2;
        quad->tr.vertices.y = y + size2;
    }
}

void MMParticleSystemQuad::postStep()
{
    if (!m_pBuffersVBO[0]) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Copies quads up to the limit in use, not just the live ones; this fits because the limit
    // never exceeds the allocation.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(m_pQuads[0]) * m_uTotalParticles), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void MMParticleSystemQuad::draw()
{
    if (!m_pTexture || m_uParticleIdx == 0) return;
    mmGLEnable(m_eGLServerState);
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();
    mmGLBindTexture2D(m_pTexture->getName());
    mmGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    if (m_uVAOname) {
        mmGLBindVAO(m_uVAOname);
    } else {
        // Unbinds any vertex array object first, so the bindings that follow are not recorded in
        // one that belongs to another node.
        mmGLBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        bindParticleAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    }
    // Six indices per live particle, so 10 particles draw 60. This relies on live quads being
    // packed at the front of the array; the null pointer is offset 0 in the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_uParticleIdx * 6), GL_UNSIGNED_SHORT, nullptr);
    if (!m_uVAOname) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    MM_INCREMENT_GL_DRAWS(1);
}

}  // namespace marmot
