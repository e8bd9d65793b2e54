/*
 * Keeps a block of textured quads in CPU memory, mirrors it in a GL vertex buffer and draws a
 * range of it with one indexed call. Updating, inserting or removing a single quad touches only
 * the CPU copy and raises a dirty flag; the next draw uploads the quads and clears the flag. The
 * index data depends on capacity alone, so it is rebuilt on init and resize. Init has to succeed
 * before quads are edited or drawn, since it allocates both arrays and creates the buffers.
 */
#include "marmot/textures/MMTextureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "marmot/MMDirector.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {

// Null pointers and zero names let the destructor run on an atlas whose init never ran or failed.
MMTextureAtlas::MMTextureAtlas()
    : m_pIndices(nullptr)
    , m_uVAOname(0)
    , m_bDirty(false)
    , m_uTotalQuads(0)
    , m_uCapacity(0)
    , m_pTexture(nullptr)
    , m_pQuads(nullptr)
{
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
}

MMTextureAtlas::~MMTextureAtlas()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    // Buffer names are meaningful only in the context generation that created them. In a newer one
    // the same numbers may belong to other objects, so they are dropped instead of deleted.
    if (mmGLIsCurrentGeneration(m_uGeneration)) {
        if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) glDeleteBuffers(2, m_pBuffersVBO);
        if (m_uVAOname) {
            mmGLDeleteVertexArrays(1, &m_uVAOname);
            mmGLBindVAO(0);
        }
    }
    if (m_pTexture) m_pTexture->release();
}

unsigned int MMTextureAtlas::getTotalQuads() { return m_uTotalQuads; }
unsigned int MMTextureAtlas::getCapacity() { return m_uCapacity; }
MMTexture2D* MMTextureAtlas::getTexture() { return m_pTexture; }

void MMTextureAtlas::setTexture(MMTexture2D* texture)
{
    // Retaining first keeps the texture alive when the same one is set again and the atlas holds
    // its last reference.
    if (texture) texture->retain();
    if (m_pTexture) m_pTexture->release();
    m_pTexture = texture;
}

// Write through the pointer before the next draw, which clears the flag. It goes stale on
// resizeCapacity, because realloc may move the block.
mmV3F_C4B_T2F_Quad* MMTextureAtlas::getQuads()
{
    m_bDirty = true;
    return m_pQuads;
}

void MMTextureAtlas::setQuads(mmV3F_C4B_T2F_Quad* quads)
{
    m_pQuads = quads;
}

MMTextureAtlas* MMTextureAtlas::createWithTexture(MMTexture2D* texture, unsigned int capacity)
{
    MMTextureAtlas* atlas = new MMTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool MMTextureAtlas::initWithTexture(MMTexture2D* texture, unsigned int capacity)
{
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    m_pTexture = texture;
    if (m_pTexture) m_pTexture->retain();

    m_pQuads = static_cast<mmV3F_C4B_T2F_Quad*>(std::malloc(m_uCapacity * sizeof(mmV3F_C4B_T2F_Quad)));
    m_pIndices = static_cast<unsigned short*>(std::malloc(sizeof(unsigned short) * 6 * m_uCapacity));
    // malloc(0) may return null, so a null block counts as failure only above zero capacity.
    // Everything is reset here so that the destructor does not free or release it again.
    if (m_uCapacity > 0 && !(m_pQuads && m_pIndices)) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        if (m_pTexture) m_pTexture->release();
        m_pTexture = nullptr;
        return false;
    }
    if (m_pQuads) std::memset(m_pQuads, 0, m_uCapacity * sizeof(mmV3F_C4B_T2F_Quad));
    if (m_pIndices) std::memset(m_pIndices, 0, sizeof(unsigned short) * 6 * m_uCapacity);
    // The pattern has to be filled in first, because setupVBO uploads it.
    setupIndices();
    setupVBO();
    m_bDirty = true;
    return true;
}

// Two triangles per quad share the edge between corners 1 and 2. Quad 1 has base 4 and gets 4, 5,
// 6 and 7, 6, 5. Indices of 16 bits address 65536 vertices, which is 16384 quads.
void MMTextureAtlas::setupIndices()
{
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        unsigned short base = static_cast<unsigned short>(i * 4);
        m_pIndices[i * 6 + 0] = base;
        m_pIndices[i * 6 + 1] = static_cast<unsigned short>(base + 1);
        m_pIndices[i * 6 + 2] = static_cast<unsigned short>(base + 2);
        m_pIndices[i * 6 + 3] = static_cast<unsigned short>(base + 3);
        m_pIndices[i * 6 + 4] = static_cast<unsigned short>(base + 2);
        m_pIndices[i * 6 + 5] = static_cast<unsigned short>(base + 1);
    }
}

// The attribute offsets refer to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
// bind it first. Color bytes are normalized: 255 reaches the shader as 1.0.
void MMTextureAtlas::bindAttributes()
{
    const GLsizei stride = sizeof(mmV3F_C4B_T2F);
    glEnableVertexAttribArray(kMMVertexAttrib_Position);
    glVertexAttribPointer(kMMVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(mmV3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kMMVertexAttrib_Color);
    glVertexAttribPointer(kMMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(mmV3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kMMVertexAttrib_TexCoords);
    glVertexAttribPointer(kMMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(mmV3F_C4B_T2F, texCoords)));
}

void MMTextureAtlas::setupVBO()
{
    m_uGeneration = mmGLContextGeneration();
    // A VAO records the attribute layout and the index buffer binding once, so a draw only has to
    // bind it. Without support the name stays 0, and draws then bind everything by hand.
    if (mmGLHasVAO()) {
        mmGLGenVertexArrays(1, &m_uVAOname);
        mmGLBindVAO(m_uVAOname);
    }
    glGenBuffers(2, m_pBuffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(mmV3F_C4B_T2F_Quad) * m_uCapacity, m_pQuads, GL_DYNAMIC_DRAW);
    if (m_uVAOname) bindAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(unsigned short) * m_uCapacity * 6, m_pIndices, GL_STATIC_DRAW);
    // The VAO is unbound before the element buffer, because it records that binding and would
    // otherwise lose its indices.
    if (m_uVAOname) mmGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Reallocates both stores at the current capacity under the same buffer names, so the VAO's
// recorded bindings stay valid. A draw may have left a VAO bound, and it must be unbound before
// the element buffer binding changes.
void MMTextureAtlas::mapBuffers()
{
    if (m_uVAOname) mmGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(mmV3F_C4B_T2F_Quad) * m_uCapacity, m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(unsigned short) * m_uCapacity * 6, m_pIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Writing beyond the current end extends the total. With 3 quads, updating index 5 makes the total
// 6, and slots 3 and 4 keep what they already held.
void MMTextureAtlas::updateQuad(mmV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (index >= m_uCapacity || !quad) return;
    if (index + 1 > m_uTotalQuads) m_uTotalQuads = index + 1;
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void MMTextureAtlas::insertQuad(mmV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    // The caller makes room first; a full atlas or an index past the end is a
    // programming error that must not write outside the block.
    if (!quad || m_uTotalQuads >= m_uCapacity || index > m_uTotalQuads) return;
    // With 3 quads and index 1, quads 1 and 2 move to slots 2 and 3. The ranges overlap, hence
    // memmove. An index equal to the total appends without a move.
    unsigned int remaining = m_uTotalQuads - index;
    ++m_uTotalQuads;
    if (remaining > 0) {
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], sizeof(m_pQuads[0]) * remaining);
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void MMTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    if (index >= m_uTotalQuads) return;
    // Keeps the order of the rest. With 5 quads and index 1, the 3 quads behind it move down one
    // slot.
    unsigned int remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0) {
        std::memmove(&m_pQuads[index], &m_pQuads[index + 1], sizeof(m_pQuads[0]) * remaining);
    }
    --m_uTotalQuads;
    m_bDirty = true;
}

// Only the count drops. No upload is needed, since drawQuads then asks for zero quads and returns
// at once.
void MMTextureAtlas::removeAllQuads()
{
    m_uTotalQuads = 0;
}

void MMTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    m_uTotalQuads += amount;
    if (m_uTotalQuads > m_uCapacity) m_uTotalQuads = m_uCapacity;
}

bool MMTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity) return true;
    unsigned int oldCapacity = m_uCapacity;
    if (m_uTotalQuads > newCapacity) m_uTotalQuads = newCapacity;
    m_uCapacity = newCapacity;

    size_t quadBytes = sizeof(m_pQuads[0]) * newCapacity;
    size_t indexBytes = sizeof(m_pIndices[0]) * newCapacity * 6;
    // A realloc to size 0 may return null and look like a failure, so at least one byte is
    // requested.
    mmV3F_C4B_T2F_Quad* quads = static_cast<mmV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, quadBytes ? quadBytes : 1));
    // A failed realloc leaves the old block allocated, so the pointer changes only on success. The
    // failure branch can then free both blocks and leave an empty atlas of capacity 0.
    if (quads) m_pQuads = quads;
    unsigned short* indices = static_cast<unsigned short*>(std::realloc(m_pIndices, indexBytes ? indexBytes : 1));
    if (indices) m_pIndices = indices;
    if (!quads || !indices) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uTotalQuads = 0;
        m_uCapacity = 0;
        return false;
    }
    if (newCapacity > oldCapacity) {
        // realloc does not initialize the added tail. Growing from 4 to 8 clears quads 4 to 7 and
        // index entries 24 to 47.
        std::memset(m_pQuads + oldCapacity, 0, sizeof(m_pQuads[0]) * (newCapacity - oldCapacity));
        std::memset(m_pIndices + oldCapacity * 6, 0, sizeof(m_pIndices[0]) * (newCapacity - oldCapacity) * 6);
    }
    setupIndices();
    mapBuffers();
    m_bDirty = true;
    return true;
}

void MMTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void MMTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    if (n == 0 || start >= m_uCapacity) return;
    // The limit is capacity, not the total: with capacity 64, start 60 and n 10, 4 quads are
    // drawn.
    if (start + n > m_uCapacity) n = m_uCapacity - start;
    mmGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);

    if (m_bDirty) {
        // A fresh store (the old one is orphaned) holding every quad in use,
        // so a later draw of more quads still finds them.
        unsigned int upload = m_uTotalQuads > start + n ? m_uTotalQuads : start + n;
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(m_pQuads[0]) * m_uCapacity, nullptr, GL_DYNAMIC_DRAW);
        // Mapping is optional and may fail; the fallback writes the same bytes.
        void* buf = mmGLHasMapBuffer() ? mmGLMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
        if (buf) {
            std::memcpy(buf, m_pQuads, sizeof(m_pQuads[0]) * upload);
            mmGLUnmapBuffer(GL_ARRAY_BUFFER);
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(m_pQuads[0]) * upload), m_pQuads);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }

    if (m_uVAOname) {
        mmGLBindVAO(m_uVAOname);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        bindAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    }
    // With an element buffer bound, the last argument is a byte offset: start 2 gives 2 * 6 * 2 =
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * 6 * sizeof(m_pIndices[0])));
    if (!m_uVAOname) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    MM_INCREMENT_GL_DRAWS(1);
}

} // namespace marmot
